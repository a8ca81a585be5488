#include "message_relay.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

QString MessageRelay::serverNameFor(const QString &title)
{
    // Titles may hold any character and be of any length; socket names may not.
    const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString name = QStringLiteral("r5conf-") + QString::fromLatin1(hash) + QLatin1Char('-') + userId();
#ifdef Q_OS_UNIX
    // Never a bare name: Qt puts those in the shared temporary folder, where
    // another user could take the name first. The user's runtime folder is
    // private; socket paths are limited to about 100 bytes.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = QDir(runtime).absoluteFilePath(name);
        if (QFile::encodeName(path).size() < 100)
            return path;
    }
    return QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("r5conf-") + userId() + QLatin1Char('/') + name);
#else
    return name;
#endif
}

QByteArray MessageRelay::encodeRecord(std::uint32_t type, std::uint32_t byteCount, const QByteArray &data)
{
    QByteArray record(kHeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(type, record.data());
    qToLittleEndian<quint32>(byteCount, record.data() + 4);
    record += data;
    record += '\0';
    return record;
}

QByteArray MessageRelay::encodeText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return encodeRecord(kTextType, std::uint32_t(utf8.size()), utf8);
}

std::optional<QString> MessageRelay::decodeText(std::uint32_t type, std::uint32_t byteCount, const QByteArray &data)
{
    if (type != kTextType)
        return std::nullopt;
    // The text ends at its terminator even when the record says otherwise;
    // a count that disagrees with the re-encoded text (a cut record, bytes
    // that are not UTF-8) drops it.
    const qsizetype zero = data.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? data : data.left(zero));
    if (std::uint64_t(text.toUtf8().size()) != byteCount)
        return std::nullopt;
    return text;
}

void MessageRelay::handleRecord(std::uint32_t type, std::uint32_t byteCount, const QByteArray &data)
{
    if (type == kRaiseType)
        emit raiseRequested();
    else if (const std::optional<QString> text = decodeText(type, byteCount, data))
        emit textReceived(*text);
}

std::unique_ptr<QMessageBox> MessageRelay::createNotice(const QString &title, const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box->setDefaultButton(static_cast<QPushButton *>(nullptr));
    return box;
}

void MessageRelay::showNotice(const QString &title, const QString &text)
{
    createNotice(title, text)->exec();
}
