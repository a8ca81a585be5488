/*
 * Maps six-digit language codes to files under i18n and to display names, and reads a language
 * file's strings. Display names come from a tab-separated resource table, which is parsed into two
 * number-to-name hashes the first time any name is asked for. chkLanguages() lists the folder and
 * keys each valid code by displayName(). globalStrings() and productLayoutStrings() go through
 * filePath(), so a code that is not six digits reads as a missing file. globalStrings() also logs
 * the checkValue() of what it read.
 */
#include "languages.h"

#include "storage_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

using namespace StorageFiles;

namespace {

struct LocaleNames
{
    QHash<int, QString> languages;
    QHash<int, QString> countries;
};

// Language file names carry Qt 4.8's numbers; Qt 6 renumbered its enums, so
// the names come from Qt 4.8's table compiled in as a resource.
const LocaleNames &localeNames()
{
    static const LocaleNames names = [] {
        LocaleNames table;
        QFile file(QStringLiteral(":/r5_storage/qt48-locale-numbers.tsv"));
        // Without the resource both hashes stay empty, and every number's name becomes "Unknown".
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qWarning() << "languages: locale table missing";
            return table;
        }
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
            // A usable line is kind, number and name separated by tabs. Comment lines, lines whose
            // number toInt() rejects, and kinds other than "language" and "country" are skipped.
            if (fields.size() != 3 || fields.at(0).startsWith('#'))
                continue;
            bool ok = false;
            const int number = fields.at(1).toInt(&ok);
            if (!ok)
                continue;
            if (fields.at(0) == "language")
                table.languages.insert(number, QString::fromLatin1(fields.at(2)));
            else if (fields.at(0) == "country")
                table.countries.insert(number, QString::fromLatin1(fields.at(2)));
        }
        return table;
    }();
    return names;
}

bool isCode(const QString &code)
{
    // The pattern is anchored and allows ASCII digits only, so "31000" and "0310001" both fail.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(code).hasMatch();
}

qint64 nonNegativeMod(qint64 value, qint64 modulus)
{
    // In C++, % keeps the dividend's sign, so -69 % 256 is -69; adding 256 gives 187.
    const qint64 r = value % modulus;
    return r < 0 ? r + modulus : r;
}

} // namespace

Languages::Languages(const QString &baseDir)
    : m_folder(baseDir + QStringLiteral("/i18n"))
{
}

QString Languages::filePath(const QString &code) const
{
    return isCode(code) ? m_folder + QStringLiteral("/lang_") + code + QStringLiteral(".ini") : QString();
}

QString Languages::qt4LanguageName(int language)
{
    return localeNames().languages.value(language, QStringLiteral("Unknown"));
}

QString Languages::qt4CountryName(int country)
{
    return localeNames().countries.value(country, QStringLiteral("Unknown"));
}

QString Languages::displayName(const QString &code)
{
    // For "025044", left(3) gives "025" → 25 and mid(3, 3) gives "044" → 44, because toInt() drops
    // the leading zeros. Country 0 adds nothing, 44 and 208 get fixed suffixes, and any other
    // country gets its table name in brackets.
    const int language = code.left(3).toInt();
    const int country = code.mid(3, 3).toInt();
    QString name = qt4LanguageName(language).toUpper();
    switch (country) {
    case 0:
        break;
    case 44:
        name += QStringLiteral(" (Simp)");
        break;
    case 208:
        name += QStringLiteral(" (Trad)");
        break;
    default:
        name += QStringLiteral(" (") + qt4CountryName(country).toUpper() + u')';
    }
    return name;
}

QVariantMap Languages::chkLanguages() const
{
    QVariantMap map;
    const QStringList entries = QDir(m_folder).entryList({QStringLiteral("lang_*.ini")}, QDir::Files | QDir::CaseSensitive,
                                                         QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        const QString code = entry.mid(5, 6);
        // "lang_" + code + ".ini" exactly, in the case that the file is
        // opened with later; anything else is not a language.
        if (!isCode(code) || entry.size() != 15)
            continue;
        // Keyed by display name, so two codes with the same display name leave only the code whose
        // file comes later in the listing. The map orders its entries by display name, not by file
        // name.
        map.insert(displayName(code), code);
    }
    return map;
}

QStringList Languages::globalStrings(const QString &code, QStringList *messages) const
{
    const QString path = filePath(code);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // The returned list still holds one element, so element 0 (the font) always exists for
        // callers.
        if (messages)
            *messages = QStringList(messageCount, QString());
        qDebug() << "cs:" << checkValue({});
        return {QString()};
    }
    // Language files are UTF-8, which is how Qt 6 reads INI files.
    const QSettings file(path, QSettings::IniFormat);
    QStringList strings{textOf(file.value(QStringLiteral("font/family")))};
    // The strings are numbered from 1, so the list ends up as the font followed by `total`
    // strings. Any key that is missing is added as whatever textOf() makes of an empty value.
    const int total = storedCount(file.value(QStringLiteral("font/total"), 0));
    for (int i = 1; i <= total; ++i)
        strings.append(textOf(file.value(QStringLiteral("strings/%1").arg(i))));
    if (messages) {
        messages->clear();
        for (int i = 0; i < messageCount; ++i)
            messages->append(textOf(file.value(QStringLiteral("msg/%1").arg(i))));
    }
    qDebug() << "cs:" << checkValue(strings.mid(1));
    return strings;
}

QStringList Languages::productLayoutStrings(const QString &code) const
{
    QStringList labels(layoutCount, QString());
    const QString path = filePath(code);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return labels;
    const QSettings file(path, QSettings::IniFormat);
    for (int i = 0; i < layoutCount; ++i)
        labels[i] = textOf(file.value(QStringLiteral("R5_7F2E04B/%1").arg(i)));
    return labels;
}

QString Languages::checkValue(const QStringList &strings)
{
    qint64 length = 0;
    for (const QString &s : strings)
        length += s.size();
    // The four remainders are concatenated with no separator. A total length of 0 gives 74, 187, 0
    // and 0, that is "7418700". A length of 100 gives 174, 31, 7000 mod 256 = 88 and 100 / 70 = 1,
    // that is "17431881".
    return QString::number(nonNegativeMod(length + 74, 256))
           + QString::number(nonNegativeMod(length - 69, 256))
           + QString::number(nonNegativeMod(length * 70, 256))
           + QString::number(nonNegativeMod(length / 70, 256));
}
