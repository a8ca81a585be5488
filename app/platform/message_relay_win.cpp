// The relay on Windows: WM_COPYDATA to the top-level window that bears the
// title (relay_copydata_win), seen here through Qt's native event filter.
// SendMessage to a window of the same thread runs the receiving filter (and
// the shell's warning box) inside the sending call.
#include "message_relay.h"
#include "relay_copydata_win.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

struct MessageRelay::Backend : QAbstractNativeEventFilter {
    explicit Backend(MessageRelay *owner) : relay(owner) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (!installed || eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_COPYDATA)
            return false;
        // A refused record is consumed without effect, like one of another type.
        const auto *record = reinterpret_cast<const COPYDATASTRUCT *>(msg->lParam);
        if (record && record->dwData == RelayCopyData::kRaiseType) {
            emit relay->raiseRequested();
        } else if (record) {
            if (const std::optional<std::string> text = RelayCopyData::readText(*record))
                emit relay->textReceived(QString::fromStdString(*text));
        }
        if (result)
            *result = 1;
        return true;
    }

    MessageRelay *relay;
    bool installed = false;
};

MessageRelay::MessageRelay(QObject *parent)
    : QObject(parent), m_backend(std::make_unique<Backend>(this))
{
}

MessageRelay::~MessageRelay()
{
    close();
}

bool MessageRelay::listen(const QString &title)
{
    close();
    if (!QCoreApplication::instance())
        return false;
    QCoreApplication::instance()->installNativeEventFilter(m_backend.get());
    m_backend->installed = true;
    m_title = title;
    return true;
}

void MessageRelay::close()
{
    if (!m_backend->installed)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_backend.get());
    m_backend->installed = false;
    m_title.clear();
}

bool MessageRelay::isListening() const
{
    return m_backend->installed;
}

bool MessageRelay::send(const QString &title, const QString &text, int timeoutMs)
{
    return RelayCopyData::sendText(title.toStdWString(), text.toStdString(), unsigned(qMax(0, timeoutMs)));
}

bool MessageRelay::requestRaise(const QString &title, int timeoutMs)
{
    return RelayCopyData::sendRaise(title.toStdWString(), unsigned(qMax(0, timeoutMs)));
}
