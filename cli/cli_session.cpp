/*
 * Builds one command-line run around the device link and the controller. open() picks the data
 * folder and makes it current, opens the trace, wraps the HID backend so it starts only on first
 * use, and routes every command outcome the link reports into a locked log. Commands then call
 * connectMouse(), take a mark(), and call settle() or settledProblem() to learn what failed since
 * that mark. Qt warnings reach stderr directly only from the main thread; warnings from other
 * threads wait until note(), fail() or finish() flushes them. finish() comes last: it waits for
 * transfers, writes the profiles, then prints either the collected lines or one JSON object.
 */
#include "cli_session.h"

#include "app_config.h"
#include "controller.h"
#include "emulated_device.h"
#include "command_outcome.h"
#include "hid_thread.h"
#include "modules_location.h"
#include "node_access.h"
#include "pointer_settings.h"
#include "user_prompts.h"
#include "wire_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QThreadPool>

#include <map>
#include <mutex>

namespace r5ctl {

namespace {
// Long enough for a 512-byte transfer with its acknowledge waits; a Set that
// takes longer hangs.
constexpr int kIdleMs = 10000;
} // namespace

// ---- Pieces the session is built from ---------------------------------------

// Nobody is asked anything: file names come from the command line, warnings
// become messages on stderr, and every confirmation is answered no.
class CliPrompts : public UserPrompts {
public:
    // Holds only a reference, so the session must outlive these prompts.
    explicit CliPrompts(Session &session) : m_session(session) {}
    QStringList fileNames; // answers to the next file dialogs, in order

    QString openFileName(const QString &, Location, const QString &) override { return next(); }
    QString saveFileName(const QString &, Location, const QString &) override { return next(); }
    void warning(const QString &title, const QString &text) override
    {
        // Newlines become spaces so each warning stays one stderr line and one entry in the JSON
        // notes.
        m_session.note(QString(title + ": " + text).replace('\n', ' '));
    }
    bool confirm(const QString &title, const QString &text) override
    {
        m_session.note(QString(title + ": " + text + " (answered no)").replace('\n', ' '));
        // Refusing every confirmation means any step that needs a yes is skipped, and the note
        // says so.
        return false;
    }

private:
    // When the queued names run out, each further dialog gets an empty string.
    QString next() { return fileNames.isEmpty() ? QString() : fileNames.takeFirst(); }
    Session &m_session;
};

// A backend of someone else's, used without taking it over.
class BorrowedBackend : public hid::Backend {
public:
    // Does not own the inner backend: destroying this wrapper leaves it alive, so its owner must
    // keep it until the session ends.
    explicit BorrowedBackend(hid::Backend *inner) : m_inner(inner) {}
    std::vector<hid::InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override
    {
        return m_inner->enumerate(vendorId, productId);
    }
    std::unique_ptr<hid::Device> open(const std::string &path, std::string *error) override
    {
        return m_inner->open(path, error);
    }

private:
    hid::Backend *m_inner;
};

// Starts hidapi (or the emulated devices) on first use: commands that never
// talk to a device never touch the system's HID layer.
class LazyBackend : public hid::Backend {
public:
    using Factory = std::function<std::unique_ptr<hid::Backend>(std::string *error)>;
    explicit LazyBackend(Factory factory) : m_factory(std::move(factory)) {}

    std::vector<hid::InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override
    {
        hid::Backend *backend = inner();
        // A backend that failed to start finds nothing, rather than failing the enumeration.
        return backend ? backend->enumerate(vendorId, productId) : std::vector<hid::InterfaceInfo>{};
    }
    std::unique_ptr<hid::Device> open(const std::string &path, std::string *error) override
    {
        hid::Backend *backend = inner();
        if (!backend) {
            // Every open after a failed start reports the same start error.
            if (error)
                *error = m_error;
            return nullptr;
        }
        return backend->open(path, error);
    }
    QString startError()
    {
        // Forces the start, so the error is known even when no command has touched the backend
        // yet.
        inner();
        return QString::fromStdString(m_error);
    }

private:
    hid::Backend *inner()
    {
        // Transfers open the interface from a pool thread.
        std::call_once(m_once, [this] { m_inner = m_factory(&m_error); });
        return m_inner.get();
    }
    Factory m_factory;
    std::once_flag m_once;
    std::unique_ptr<hid::Backend> m_inner;
    std::string m_error;
};

// The desktop's pointer settings, made on first use (finding out which
// desktop runs costs a process start), remembering what was refused.
class PointerOutcome : public PointerSettings {
public:
    using Factory = std::function<std::unique_ptr<PointerSettings>()>;
    explicit PointerOutcome(Factory factory) : m_factory(std::move(factory)) {}

    QStringList refused;

    QString backendName() const override { return inner().backendName(); }
    bool setCursorSpeed(int systemSpeed) override { return noted(inner().setCursorSpeed(systemSpeed), "cursor speed"); }
    bool setWheelScrollLines(int lines) override { return noted(inner().setWheelScrollLines(lines), "wheel scroll lines"); }
    bool setDoubleClickTime(int ms) override { return noted(inner().setDoubleClickTime(ms), "double-click time"); }
    // Reading acceleration is not recorded as a refusal; only the setters feed `refused`.
    bool acceleration(bool *ok) const override { return inner().acceleration(ok); }
    bool setAcceleration(bool on) override { return noted(inner().setAcceleration(on), "acceleration"); }

private:
    PointerSettings &inner() const
    {
        // Built on the first call of any member, from the given factory or else the platform
        // default; there is no lock, so this assumes one thread.
        if (!m_inner)
            m_inner = m_factory ? m_factory() : createPointerSettings();
        return *m_inner;
    }
    bool noted(bool ok, const char *what)
    {
        // Each refused call appends its name, so refusing the same setting twice lists it twice.
        if (!ok)
            refused << QString::fromLatin1(what);
        return ok;
    }
    Factory m_factory;
    mutable std::unique_ptr<PointerSettings> m_inner;
};

// Why the handshake failed, as the link tells whoever shows it.
class RecordingObserver : public LinkObserver {
public:
    QString reason;
    // `called` tells a reported failure with an empty reason apart from no report at all; only the
    // latest reason is kept.
    bool called = false;
    void deviceNotDetected(const QString &, const QString &why) override
    {
        called = true;
        reason = why;
    }
};

// Every command outcome the link reports, from whichever thread reports it.
class OutcomeLog {
public:
    void add(const CommandOutcome &outcome)
    {
        // Called from the pool thread through the direct connection, so every access takes the
        // mutex.
        QMutexLocker lock(&m_mutex);
        m_outcomes << outcome;
    }
    qsizetype size() const
    {
        QMutexLocker lock(&m_mutex);
        return m_outcomes.size();
    }
    QList<CommandOutcome> since(qsizetype mark) const
    {
        QMutexLocker lock(&m_mutex);
        // Everything added at or after index `mark`; for example, a mark of 3 with five outcomes
        // logged returns the last two, and a mark equal to the size returns an empty list.
        return m_outcomes.mid(mark);
    }

private:
    mutable QMutex m_mutex;
    QList<CommandOutcome> m_outcomes;
};

// The program's debug lines ("Device Connect", "cmd Failed 11") are the
// link's log, not messages for the user. Warnings are passed on to stderr.
class MessageCapture {
public:
    explicit MessageCapture(QTextStream &err) : m_err(err)
    {
        // Only one capture is active at a time: the static handler forwards to whichever instance
        // was built last.
        s_current = this;
        m_previous = qInstallMessageHandler(handle);
    }
    ~MessageCapture()
    {
        // The old handler goes back before s_current is cleared, so no message reaches a
        // half-destroyed capture; anything still queued is printed last.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        flushQueued();
    }

    // While muted, warnings are dropped: the caller words the failure itself.
    void setMuted(bool muted)
    {
        QMutexLocker lock(&m_mutex);
        m_muted = muted;
    }

    void flushQueued()
    {
        QStringList queued;
        {
            QMutexLocker lock(&m_mutex);
            // Swapping under the lock lets the stream be written without holding it, while the
            // handler keeps queuing.
            queued.swap(m_queued);
        }
        for (const QString &text : std::as_const(queued))
            m_err << "r5ctl: " << text << '\n';
        m_err.flush();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        MessageCapture *self = s_current;
        if (!self)
            return;
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        QMutexLocker lock(&self->m_mutex);
        if (self->m_muted)
            return;
        // stderr is written by the main thread only.
        const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (!mainThread) {
            self->m_queued << text;
            return;
        }
        self->m_err << "r5ctl: " << text << '\n';
        self->m_err.flush();
    }

    static MessageCapture *s_current;
    QTextStream &m_err;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_queued;
    bool m_muted = false;
};

MessageCapture *MessageCapture::s_current = nullptr;

// ---- Session -----------------------------------------------------------------

Session::Session(const Options &options, QTextStream &out, QTextStream &err, const Environment &env)
    : m_options(options), m_out(out), m_err(err), m_env(env), m_startDir(QDir::currentPath()),
      m_capture(std::make_unique<MessageCapture>(err)), m_outcomes(std::make_unique<OutcomeLog>()),
      m_trace(std::make_shared<hid::WireTrace>())
{
}

// Teardown order matters: the controller goes before the link it was given, the link before the
// backend it holds a raw pointer to; then the message handler is restored and the working
// directory set back.
Session::~Session()
{
    m_controller.reset();
    m_link.reset();
    m_backend.reset();
    m_capture.reset();
    QDir::setCurrent(m_startDir);
}

// Resolves against the start folder, not the current one, which open() changes; an absolute path
// comes back unchanged.
QString Session::absolute(const QString &path) const { return QDir(m_startDir).absoluteFilePath(path); }

int Session::open()
{
    if (!m_options.modules.isEmpty()) {
        const QFileInfo given(absolute(m_options.modules));
        // The given path must be the modules folder itself; its canonical path becomes m_modules
        // and its parent becomes the data folder, so for example ./data/modules yields the folder
        // .../data.
        if (!given.isDir())
            return fail(ExitFile, QStringLiteral("%1 is not a folder. --modules takes the modules folder itself, the one "
                                                 "that holds setting/ and macro/")
                                      .arg(given.filePath()));
        m_modules = given.canonicalFilePath();
        m_folder = QFileInfo(m_modules).absolutePath();
    } else {
        // Environment values override the defaults; an empty value means use the application
        // folder and the user data home.
        const QString appDir = m_env.appDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_env.appDir;
        const QString dataHome = m_env.dataHome.isEmpty() ? ModulesLocation::userDataHome() : m_env.dataHome;
        const ModulesLocation::Choice choice = ModulesLocation::choose(appDir, dataHome);
        if (choice.folder.isEmpty())
            return fail(ExitFile, QStringLiteral("no data folder: %1. Name one with --modules DIR").arg(choice.error));
        m_folder = QDir(choice.folder).absolutePath();
        m_modules = m_folder + QStringLiteral("/modules");
    }
    // The program's files are found as ./modules/... from here, as r5conf does.
    QDir::setCurrent(m_folder);

    // As r5conf: --trace FILE, else the environment's R5CONF_TRACE.
    const QString traceFile = m_options.trace.isEmpty() ? qEnvironmentVariable("R5CONF_TRACE") : m_options.trace;
    if (!traceFile.isEmpty()) {
        std::string reason;
        // A trace file that cannot be opened stops the run before any backend exists.
        if (!m_trace->writeTo(absolute(traceFile).toStdString(), &reason))
            return fail(ExitFile, QString::fromStdString(reason));
    }

    const bool emulate = m_options.emulate;
    hid::Backend *given = m_env.backend;
    // given and emulate are captured by value because the lambda runs later, at the first device
    // call; the order is the borrowed backend, then the emulator, then hidapi.
    auto lazy = std::make_unique<LazyBackend>([given, emulate](std::string *error) -> std::unique_ptr<hid::Backend> {
        if (given)
            return std::make_unique<BorrowedBackend>(given);
        if (emulate) {
            auto emulated = std::make_unique<emu::EmulatedBackend>();
            emulated->add(emu::keyboardConfig());
            emulated->add(emu::mouseConfig());
            return emulated;
        }
        return hid::createHidapiBackend(error);
    });
    // A raw pointer is kept only to ask startError() later; ownership passes into the traced
    // wrapper.
    m_lazy = lazy.get();
    m_backend = hid::traced(std::move(lazy), m_trace);

    m_observer = std::make_unique<RecordingObserver>();
    // The link gets a raw pointer to the backend, which the destructor keeps alive until the link
    // is gone.
    m_link = std::make_unique<Hid_Thread>(m_backend.get());
    m_link->setTrace(m_trace.get());
    m_link->setObserver(m_observer.get());
    // Direct: a Set's outcome comes from the pool thread and no event loop runs here.
    QObject::connect(m_link.get(), &Hid_Thread::commandFinished, m_link.get(),
                     [log = m_outcomes.get()](const CommandOutcome &outcome) { log->add(outcome); }, Qt::DirectConnection);

    m_prompts = std::make_unique<CliPrompts>(*this);
    auto pointer = std::make_unique<PointerOutcome>(m_env.pointerSettings);
    // m_pointer stays valid only while the controller that now owns it exists.
    m_pointer = pointer.get();
    m_controller = std::make_unique<Controller>(m_link.get(), m_prompts.get(), std::move(pointer), m_modules);
    m_json.insert(QStringLiteral("modules"), m_modules);
    return ExitOk;
}

QString Session::configPath() const { return m_modules + QStringLiteral("/setting/apConfig.bin"); }

QString Session::mouseName() const
{
    // Product name 1 is the mouse; value() gives an empty string when the list is shorter, and
    // then the default name is used.
    const QString name = m_controller ? m_controller->config().productNames().value(1) : QString();
    return name.isEmpty() ? QStringLiteral("the R5 mouse") : name;
}

QString Session::keyboardName() const
{
    const QString name = m_controller ? m_controller->config().productNames().value(0) : QString();
    return name.isEmpty() ? QStringLiteral("the keyboard") : name;
}

QList<DeviceEntry> Session::deviceRows() const
{
    // Dereferences the controller, so it is only valid after open() succeeded.
    return DeviceTable::read(QString::fromLatin1(DeviceTable::resourcePath), m_controller->config().productNames());
}

QList<FoundDevice> Session::find(const DeviceEntry &row)
{
    // Paired per physical device, as the link pairs them.
    std::map<std::string, FoundDevice> byDevice;
    // Interfaces are grouped by physical device; one enumerated interface can fill both paths when
    // both usage pairs match.
    for (const hid::InterfaceInfo &info : m_backend->enumerate(row.vid, row.pid)) {
        FoundDevice &found = byDevice[info.physicalDevice];
        found.physicalDevice = QString::fromStdString(info.physicalDevice);
        if (info.usagePage == row.usagePage && info.usage == row.usage)
            found.commandPath = QString::fromStdString(info.path);
        if (info.usagePage == row.usagePage2 && info.usage == row.usage2)
            found.eventPath = QString::fromStdString(info.path);
    }
    QList<FoundDevice> list;
    for (const auto &entry : byDevice) {
        // Only devices with both a command and an event interface are kept; for example A with
        // both and B with only a command path gives just A, in the map's key order.
        if (!entry.second.commandPath.isEmpty() && !entry.second.eventPath.isEmpty())
            list << entry.second;
    }
    return list;
}

QString Session::backendError() const { return m_lazy ? m_lazy->startError() : QString(); }

bool Session::isDemo() const { return m_link && m_link->isDemo(); }

int Session::connectMouse()
{
    // After a failed check, the causes below are tried from the most basic up: no mouse row,
    // nothing enumerated, permission, open error, wrong code, no answer.
    m_link->checkDevice();
    if (m_link->isConnected()) {
        if (m_link->isDemo())
            note(QStringLiteral("demo mode: common/sCode1 in %1 is the demo code, so nothing reaches a device; "
                                "settings are only recorded in the profile")
                     .arg(configPath()));
        return ExitOk;
    }

    const QList<DeviceEntry> rows = deviceRows();
    const QString name = mouseName();
    // Row 1 of the table is the mouse row, so fewer than two rows means there is none.
    if (rows.size() < 2)
        return fail(ExitNoDevice, QStringLiteral("the device table has no mouse row"));
    const DeviceEntry &row = rows[1];
    // Four lower-case hex digits each, padded with zeros: vid 0x1234 and pid 0xab give
    // "1234:00ab".
    const QString id = QStringLiteral("%1:%2").arg(row.vid, 4, 16, QLatin1Char('0')).arg(row.pid, 4, 16, QLatin1Char('0'));
    if (find(row).isEmpty()) {
        QString message = QStringLiteral("no %1 found (USB id %2). Check that it is plugged in; --emulate works with "
                                         "an emulated one")
                              .arg(name, id);
        const QString startError = backendError();
        if (!startError.isEmpty())
            message += QStringLiteral(" (%1)").arg(startError);
        return fail(ExitNoDevice, message);
    }
    // A reason the link gave its observer wins over the last open error.
    const QString reason = m_observer->called ? m_observer->reason : m_link->lastOpenError();
    if (NodeAccess::isDenied(reason)) {
        return fail(ExitNoDevice,
                    QStringLiteral("%1 is attached, but %2. The udev rule %3, "
                                   "shipped with the package, gives the logged-in user access to its hidraw nodes: "
                                   "install the package (or copy the rule there), run "
                                   "'sudo udevadm control --reload && sudo udevadm trigger', "
                                   "then unplug the mouse and plug it in again")
                        .arg(name, reason, QString::fromStdString(NodeAccess::udevRule())));
    }
    if (!reason.isEmpty())
        return fail(ExitNoDevice, QStringLiteral("%1 was found but cannot be opened: %2. Unplug it and plug it in again")
                                      .arg(name, reason));
    if (m_link->lastHandshake() == HandshakeResult::Mismatched)
        return fail(ExitDevice, QStringLiteral("%1 answered the link check with another code: its secrecy code differs "
                                               "from common/sCode1 in %2")
                                    .arg(name, configPath()));
    return fail(ExitDevice, QStringLiteral("%1 did not answer the link check; unplug it, plug it in again and retry")
                                .arg(name));
}

// A mark is only the number of outcomes logged so far; refusalsSince counts from there.
Session::Mark Session::mark() const { return Mark{m_outcomes->size()}; }

QStringList Session::refusalsSince(const Mark &mark) const
{
    QStringList refusals;
    for (const CommandOutcome &outcome : m_outcomes->since(mark.outcomes)) {
        if (!outcome.ok)
            refusals << QStringLiteral("command %1: %2").arg(outcome.code, 2, 16, QLatin1Char('0')).arg(outcome.text);
    }
    // A command refused several times with the same text is listed once.
    refusals.removeDuplicates();
    return refusals;
}

QString Session::settledProblem(const Mark &mark, bool *finished)
{
    const bool ended = m_link->waitForIdle(kIdleMs);
    if (finished)
        *finished = ended;
    // On a timeout the pool is not waited for and no refusals are checked.
    if (!ended)
        return QStringLiteral("a transfer to %1 did not finish").arg(mouseName());
    // The pool is waited for as well, so outcomes reported from its threads are logged before the
    // log is read.
    QThreadPool::globalInstance()->waitForDone(kIdleMs);
    return refusalsSince(mark).join(QLatin1String("; "));
}

int Session::settle(const Mark &mark, const QString &failure)
{
    bool finished = true;
    const QString problem = settledProblem(mark, &finished);
    if (problem.isEmpty())
        return ExitOk;
    // A transfer that never ended gets its own wording, without the `failure` text.
    if (!finished)
        return fail(ExitDevice, problem + QStringLiteral("; unplug it and plug it in again"));
    return fail(ExitDevice, QStringLiteral("%1 %2: %3. Unplug it, plug it in again and retry").arg(mouseName(), failure, problem));
}

QStringList Session::pointerRefusals() const { return m_pointer ? m_pointer->refused : QStringList(); }

// Buffered until finish(), which drops them if the profiles could not be written and prints none
// with --json.
void Session::line(const QString &text) { m_lines << text; }

void Session::stream(const QString &text)
{
    m_out << text << '\n';
    m_out.flush();
}

void Session::note(const QString &text)
{
    // Queued warnings go first so stderr keeps the order things happened in.
    m_capture->flushQueued();
    m_err << "r5ctl: " << text << '\n';
    m_err.flush();
    m_notes.append(text);
}

int Session::fail(int code, const QString &message)
{
    // Only the first failure is kept for error() and the JSON, but every message is printed.
    if (m_error.isEmpty())
        m_error = message;
    m_capture->flushQueued();
    m_err << "r5ctl: " << message << '\n';
    m_err.flush();
    return code;
}

int Session::finish(int code)
{
    // No Set may be lost: the last transfer runs on after its command returned.
    if (m_link) {
        // A timeout only changes the exit code when it was still ExitOk; an earlier failure code
        // stays.
        if (!m_link->waitForIdle(kIdleMs) && code == ExitOk)
            code = fail(ExitDevice, QStringLiteral("a transfer to %1 did not finish").arg(mouseName()));
        QThreadPool::globalInstance()->waitForDone(kIdleMs);
    }
    if (m_controller) {
        // Slot objects replaced by an import are released here, not left to an event loop that never runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Muted during the write so the store's own warnings do not print; the failure is worded
        // below.
        m_capture->setMuted(true);
        const bool recorded = m_controller->profiles().sync();
        // After a failure the store tries again as it closes; it has been said once.
        m_capture->setMuted(!recorded);
        if (!recorded) {
            // Nothing above may claim a setting is recorded.
            m_lines.clear();
            fail(ExitFile, QStringLiteral("nothing was recorded: the profiles in %1/setting could not be written; "
                                          "check that the folder is writable and the disk not full")
                               .arg(m_modules));
            // An earlier failure code wins over ExitFile.
            code = code == ExitOk ? int(ExitFile) : code;
        }
    }
    // A trace write error found during the run is reported even when everything else worked.
    const std::string traceError = m_trace->writeError();
    if (!traceError.empty()) {
        fail(ExitFile, QString::fromStdString(traceError));
        code = code == ExitOk ? int(ExitFile) : code;
    }
    m_capture->flushQueued();

    if (m_options.json) {
        // With --json nothing from line() is printed; ok, the exit code, the first error and the
        // notes go in one compact object.
        m_json.insert(QStringLiteral("ok"), code == ExitOk);
        m_json.insert(QStringLiteral("exitCode"), code);
        if (!m_error.isEmpty())
            m_json.insert(QStringLiteral("error"), m_error);
        if (!m_notes.isEmpty())
            m_json.insert(QStringLiteral("notes"), m_notes);
        m_out << QString::fromUtf8(QJsonDocument(m_json).toJson(QJsonDocument::Compact)) << '\n';
    } else {
        for (const QString &text : std::as_const(m_lines))
            m_out << text << '\n';
    }
    m_out.flush();
    return code;
}

bool parseNumber(const QString &text, int min, int max, int *value)
{
    bool ok = false;
    // Spaces around the number are ignored and only base 10 is accepted: " 42 " within 1..100
    // gives 42, while "0x10" fails and leaves *value untouched.
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok || number < min || number > max)
        return false;
    *value = number;
    return true;
}

} // namespace r5ctl
