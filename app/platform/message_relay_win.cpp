// The relay on Windows: WM_COPYDATA to the top-level window that bears the
// title. SendMessage to a window of the same thread runs the receiving filter
// (and the shell's warning box) inside the sending call.
#include "message_relay.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

struct MessageRelay::Backend : QAbstractNativeEventFilter {
    explicit Backend(MessageRelay *owner) : relay(owner) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (!installed || eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_COPYDATA)
            return false;
        const auto *record = reinterpret_cast<const COPYDATASTRUCT *>(msg->lParam);
        if (record) {
            // Only cbData bytes are copied into this process: the text's
            // terminator is not among them, so never read past cbData.
            const QByteArray data = record->lpData
                ? QByteArray(static_cast<const char *>(record->lpData), qsizetype(record->cbData))
                : QByteArray();
            relay->handleRecord(std::uint32_t(record->dwData), std::uint32_t(record->cbData), data);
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
    const std::wstring wideTitle = title.toStdWString();
    HWND window = FindWindowW(nullptr, wideTitle.c_str());
    if (!window || !IsWindow(window))
        return false;

    QByteArray utf8 = text.toUtf8();
    const DWORD byteCount = DWORD(utf8.size());
    utf8.append('\0');
    COPYDATASTRUCT record;
    record.dwData = kTextType;
    record.cbData = byteCount;
    record.lpData = utf8.data();
    DWORD_PTR answer = 0;
    // Within the same thread the message is handled directly whatever the timeout.
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record),
                               SMTO_NORMAL, UINT(qMax(0, timeoutMs)), &answer) != 0;
}
