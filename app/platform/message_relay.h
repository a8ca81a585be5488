// A short text sent to the running program by its window title: the program
// relays its demo-mode notice to itself this way, and the shell shows each
// accepted text in a warning box. On Linux the address is a local socket whose
// name is derived from the title; on Windows it is the window found by title.
//
// A record is: type (32 bits), byte count (32 bits), then the UTF-8 text and
// a terminating zero. Only type kTextType is a text; its byte count must equal
// the byte length of the text as re-encoded in UTF-8, or the text is dropped.
// Type kRaiseType (no text) asks for the window to come to the front: a
// second start of the program sends it instead of opening a second window.
// Records of other types are consumed without effect. The receiver answers
// every record with one byte once it has been handled.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QMessageBox;

class MessageRelay : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTextType = 9487;
    static constexpr std::uint32_t kRaiseType = 9488;
    static constexpr int kHeaderSize = 8;
    // Longest text accepted; a peer that sends more without a terminator is cut off.
    static constexpr int kMaxTextBytes = 64 * 1024;
    static constexpr int kDefaultSendTimeoutMs = 5000;
    // A connection that has not delivered a whole record for this long is
    // closed, and at most this many are served at once: a local client that
    // connects and stays silent must not hold the receiver's resources.
    static constexpr int kDefaultIdleTimeoutMs = 2000;
    static constexpr int kMaxConnections = 8;

    explicit MessageRelay(QObject *parent = nullptr);
    ~MessageRelay() override;

    // Starts receiving texts addressed to title. A socket left behind by a
    // crashed instance is replaced; one that a live program still serves is
    // left alone and false is returned.
    bool listen(const QString &title);
    void close();
    bool isListening() const;
    QString title() const { return m_title; }
    // For connections accepted from now on.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    int idleTimeout() const { return m_idleTimeoutMs; }

    // Sends text to the program whose window bears title and returns once
    // that program has handled it (the shell queues it for its warning box,
    // see NoticeQueue), or after timeoutMs. A receiver on the calling thread is
    // served directly, inside this call, as a message sent to a window of the
    // same thread would be. False when nobody received it in time.
    static bool send(const QString &title, const QString &text, int timeoutMs = kDefaultSendTimeoutMs);
    // Asks the program whose window bears title to bring it to the front;
    // true once that program has handled the request, as for send().
    static bool requestRaise(const QString &title, int timeoutMs = kDefaultSendTimeoutMs);

    // The local socket name for title, unique per title and user: a path in
    // the user's runtime folder where there is one, else in a folder of the
    // user's own in the temporary folder ("r5conf-<user id>", which the
    // receiver creates private and refuses when another user owns it).
    static QString serverNameFor(const QString &title);

    // Record codec, shared by both platforms' transports.
    static QByteArray encodeRecord(std::uint32_t type, std::uint32_t byteCount, const QByteArray &data);
    static QByteArray encodeText(const QString &text);
    // The accepted text of a record, or nothing for another type or a
    // mismatched byte count. data is the text's bytes up to (not including)
    // its terminator.
    static std::optional<QString> decodeText(std::uint32_t type, std::uint32_t byteCount, const QByteArray &data);

    // The warning box the shell shows for an accepted text: no parent,
    // captioned with the window title, one Ok button and no default button.
    static std::unique_ptr<QMessageBox> createNotice(const QString &title, const QString &text);
    static void showNotice(const QString &title, const QString &text);

signals:
    void textReceived(const QString &text);
    void raiseRequested();

private:
    struct Backend;
    friend struct Backend;

    // Runs one record through the acceptance rule; emits textReceived for an
    // accepted text.
    void handleRecord(std::uint32_t type, std::uint32_t byteCount, const QByteArray &data);

    QString m_title;
    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
    std::unique_ptr<Backend> m_backend;
};
