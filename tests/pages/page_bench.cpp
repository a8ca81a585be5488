/*
 * Builds a disposable copy of the program for QML page tests and answers its dialogs from a
 * script. restart() lays out a temporary program folder, an emulated mouse behind a traced
 * backend, the HID link, the real view and the window's controller, texts and status feed.
 * publish() then hands these to the scene and, once qmlEngineAvailable() has stored an engine, to
 * its root context. The trace, the emulator pointer and the pointer log are shared by the link,
 * r5ctl runs and the read-back methods, so exchanges(), firmware() and pointerLog() report what
 * any of them did. holdAcknowledges() gates the link's acknowledge pause through a mutex and a
 * wait condition.
 */
#include "page_bench.h"

#include "channel_on_progress.h"
#include "cli.h"
#include "emulated_device.h"
#include "hid_thread.h"
#include "key_names.h"
#include "myqquickview.h"
#include "recording_pointer.h"
#include "shipped_data.h"
#include "status_feed.h"
#include "storage_files.h"
#include "ui_controler.h"
#include "wire_exchanges.h"
#include "wire_trace.h"
#include "window_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThread>

namespace {
// Copies any iterable byte container into a list of ints, so QML sees numbers rather than bytes or
// chars; an empty container gives an empty list.
template <typename Bytes> QVariantList listOf(const Bytes &bytes)
{
    QVariantList list;
    for (auto b : bytes)
        list << int(b);
    return list;
}
} // namespace

// The constructor runs restart(), so a bench is usable before any test calls it.
PageBench::PageBench() { restart(); }

PageBench::~PageBench()
{
    // Held acknowledges are released first, so a link call blocked in the ack pause can return
    // before the link is destroyed. m_status goes before m_hid because its idle check calls into
    // the link, and the view goes before the link it was built on.
    holdAcknowledges(false);
    m_status.reset();
    m_texts.reset();
    m_view.reset();
    m_controler.reset();
    m_hid.reset();
}

void PageBench::restart()
{
    // Same order as the destructor: release any held acknowledge, then drop the view before the
    // link it points to, and the link before the backend it was built on.
    holdAcknowledges(false);
    m_view.reset();
    m_controler.reset();
    m_hid.reset();
    m_backend.reset();

    // Assigning a new QTemporaryDir destroys the previous one, which removes the previous run's
    // folder; the shipped modules are copied in fresh each time.
    m_dir = std::make_unique<QTemporaryDir>();
    const QString modules = m_dir->filePath("modules");
    copyShippedDataWithMedia(R5_SOURCE_MODULES, R5_MODULES_DIR, modules);
    // Relative paths the program uses then resolve inside the temporary folder.
    QDir::setCurrent(m_dir->path());

    m_trace = std::make_shared<hid::WireTrace>();
    auto emulated = std::make_unique<emu::EmulatedBackend>();
    // The raw pointer is kept before ownership of the emulator moves into the traced backend; it
    // stays valid as long as m_backend does.
    m_emulator = emulated.get();
    m_emulator->add(emu::mouseConfig());
    m_backend = hid::traced(std::move(emulated), m_trace);
    m_hid = std::make_unique<Hid_Thread>(m_backend.get());
    m_hid->setTrace(m_trace.get());
    // The link calls this with a pause in milliseconds. It first blocks while
    // holdAcknowledges(true) is in force, woken by m_ackReleased, and only then sleeps the
    // requested time. The lock is dropped before the sleep, so holdAcknowledges() is never kept
    // waiting by it.
    m_hid->setAckPause([this](int ms) {
        {
            QMutexLocker lock(&m_ackMutex);
            while (m_acksHeld)
                m_ackReleased.wait(&m_ackMutex);
        }
        QThread::msleep(ulong(ms));
    });
    pollChannelOnProgress(*m_hid);
    m_pointerLog = std::make_shared<QStringList>();
    // The view gets a RecordingPointer on the shared log, so pointer settings land in m_pointerLog
    // instead of on the desktop.
    m_view = std::make_unique<myQQuickView>(m_hid.get(), nullptr, nullptr, std::make_unique<RecordingPointer>(m_pointerLog));
    // As in the window: the device check comes after the view, whose
    // controller hands the link the secrecy code from the configuration.
    m_hid->checkDevice();
    // The controller's dialogs are answered by the bench's UserPrompts overrides.
    m_view->controller().setPrompts(this);
    m_controler = std::make_unique<Ui_Controler>();
    // As the window has them: texts from the copied language files, and the
    // status line fed by every command's outcome.
    m_texts = std::make_unique<WindowTexts>(modules);
    Hid_Thread *hid = m_hid.get();
    // The status feed's idle check asks the link with a zero timeout; the raw pointer is captured
    // so the lambda does not refer to the m_hid member itself.
    m_status = std::make_unique<StatusFeed>(*m_texts, [hid] { return hid->waitForIdle(0); });
    connect(&m_view->controller(), &Controller::commandFinished, m_status.get(), &StatusFeed::onOutcome);
    // Scripted answers, recorded warnings and the trace start empty on each restart, so the counts
    // a test reads cover only its own run.
    m_fileNames.clear();
    m_warnings.clear();
    m_confirmations = 0;
    m_confirmAnswer = false;
    m_trace->clear();
    publish();
}

QString PageBench::programFolder() const { return m_dir->path(); }

QStringList PageBench::pointerLog() const { return *m_pointerLog; }

void PageBench::setEmulatedMark(bool emulated) { m_controler->setEmulated(emulated); }

void PageBench::setMousePlugged(bool plugged) { m_emulator->device(0).setPlugged(plugged); }

void PageBench::refuseNext(int code) { m_emulator->device(0).refuseNext(uint8_t(code)); }

void PageBench::holdAcknowledges(bool held)
{
    QMutexLocker lock(&m_ackMutex);
    m_acksHeld = held;
    if (!held)
        m_ackReleased.wakeAll();
}

int PageBench::runR5ctl(const QStringList &args)
{
    QString output, errors;
    QTextStream out(&output), err(&errors);
    r5ctl::Environment env;
    env.backend = m_backend.get();
    // The factory captures its own copy of the shared log pointer. Each r5ctl request for pointer
    // settings gets a new RecordingPointer that writes to the same list the view uses.
    const std::shared_ptr<QStringList> log = m_pointerLog;
    env.pointerSettings = [log] { return std::make_unique<RecordingPointer>(log); };
    // The bench's modules folder comes first, so the CLI works on the same files as the view; the
    // test's arguments follow.
    const int code = r5ctl::runCli(QStringList{QStringLiteral("--modules"), m_dir->filePath("modules")} + args, out, err, env);
    // Standard output, then error output, joined one after the other rather than interleaved.
    m_r5ctlOutput = output + errors;
    return code;
}

void PageBench::qmlEngineAvailable(QQmlEngine *engine)
{
    m_engine = engine;
    engine->addImportPath(QStringLiteral("qrc:/"));
    // Published before publish() so the QML can call the bench's invokables under the name bench.
    engine->rootContext()->setContextProperty("bench", this);
    publish();
}

void PageBench::publish()
{
    // Runs on every restart, so the scene and, once there is an engine, the context properties
    // point at the objects just built rather than at destroyed ones. Before an engine exists, only
    // the scene is updated.
    m_scene.replaceParts(&m_view->calls(), m_controler.get(), m_texts.get(), m_status.get());
    SceneBackend::handOver(&m_scene);
    if (!m_engine)
        return;
    QQmlContext *context = m_engine->rootContext();
    context->setContextProperty("ui_View", &m_view->calls());
    context->setContextProperty("ui_Ctl", m_controler.get());
    context->setContextProperty("ui_Texts", m_texts.get());
    context->setContextProperty("ui_Status", m_status.get());
}

QString PageBench::openFileName(const QString &, Location, const QString &)
{
    // Open and save dialogs share one queue in call order: each dialog takes the next name the
    // test scripted, and an empty string once the queue is empty.
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString PageBench::saveFileName(const QString &, Location, const QString &)
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

// Each warning is kept as a [title, text] pair for warnings() to return.
void PageBench::warning(const QString &title, const QString &text) { m_warnings << QVariant(QStringList{title, text}); }

bool PageBench::confirm(const QString &, const QString &)
{
    // Counts every confirmation asked for and gives the one scripted answer, which stays false
    // unless setConfirmAnswer(true) was called.
    ++m_confirmations;
    return m_confirmAnswer;
}

void PageBench::clearTrace() { m_trace->clear(); }

// Waits up to ten seconds for the link to finish its queued work, and gives false if it has not.
bool PageBench::waitIdle() { return m_hid->waitForIdle(10000); }

QVariantList PageBench::exchanges() const
{
    QVariantList out;
    // When the link scrambles its reports, the secrecy code is passed so blocks come back
    // unscrambled; otherwise no code is used. The current report length tells wire::exchanges how
    // to split the trace.
    const uint8_t *code = m_hid->isEncode() ? m_hid->secrecyCode() : nullptr;
    for (const wire::Exchange &x : wire::exchanges(m_trace->entries(), code, size_t(m_hid->currentReportLength())))
        out << QVariantMap{{"block", listOf(x.block)}, {"payload", listOf(x.payload)}};
    return out;
}

QVariantMap PageBench::firmware() const
{
    // A snapshot of the device's firmware; the lists below are built from this copy.
    const emu::Firmware f = m_emulator->device(0).firmware();
    QVariantList layers, tables;
    for (const auto &layer : f.layers)
        layers << QVariant(listOf(layer));
    for (const auto &table : f.colourTables)
        tables << QVariant(listOf(table));
    QVariantMap macros;
    // QVariantMap keys are strings, so macro ids are written as decimal text.
    for (const auto &[id, bytes] : f.mouseMacros)
        macros[QString::number(id)] = listOf(bytes);
    return {{"reportRate", f.reportRate},
            {"dpiStage", f.dpiStage},
            {"dpiStageCount", f.dpiStageCount},
            {"dpiTable", listOf(f.dpiTable)},
            {"rgbEffect", listOf(f.rgbEffect)},
            {"options", listOf(f.options)},
            {"sensitivity", listOf(f.sensitivity)},
            {"layers", layers},
            {"colourTables", tables},
            {"macros", macros}};
}

void PageBench::setSensorType(int type)
{
    // Writes only the first option byte and leaves the rest of the firmware as it is.
    m_emulator->device(0).setFirmware([type](emu::Firmware &f) { f.options[0] = uint8_t(type); });
}

void PageBench::setLogoLight(bool on)
{
    // The stored value is inverted: on writes 0 and off writes 1.
    m_emulator->device(0).setFirmware([on](emu::Firmware &f) { f.ledInstruct[0][0] = on ? 0 : 1; });
}

void PageBench::setDpiStageCount(int count)
{
    m_emulator->device(0).setFirmware([count](emu::Firmware &f) { f.dpiStageCount = uint8_t(count); });
}

void PageBench::setOptionBytes(const QVariantList &options)
{
    m_emulator->device(0).setFirmware([options](emu::Firmware &f) {
        // Takes at most four bytes: a longer list is cut, and a shorter list leaves the remaining
        // option bytes unchanged.
        for (int i = 0; i < 4 && i < options.size(); ++i)
            f.options[size_t(i)] = uint8_t(options[i].toInt());
    });
}

QVariant PageBench::fileValue(const QString &relativePath, const QString &key) const
{
    // The file is opened anew on each call, so the value is what is on disk now, not a cached
    // copy.
    const auto settings = StorageFiles::open(m_dir->filePath("modules/" + relativePath));
    return settings->value(key);
}

bool PageBench::fileExists(const QString &relativePath) const { return QFile::exists(m_dir->filePath("modules/" + relativePath)); }

QVariant PageBench::profileValue(const QString &key) const
{
    // Reads the controller's current profile as held in memory, which can differ from its file
    // until saveProfile() is called.
    return m_view->controller().profiles().current()->value(key);
}

// -- Button and macro pages --

QVariantList PageBench::keyNames() const
{
    QVariantList out;
    for (const KeyNames::Entry &e : KeyNames::entries())
        out << QVariant(QVariantList{e.name, int(e.code)});
    return out;
}

bool PageBench::setFileValue(const QString &relativePath, const QString &key, const QVariant &value)
{
    // A list from QML arrives as a script value; the file takes its plain form.
    QVariant plain = value;
    // A QJSValue from QML is turned into its plain variant, so arrays are stored as lists, not as
    // script objects.
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    const auto settings = StorageFiles::open(m_dir->filePath("modules/" + relativePath));
    // An invalid variant, which is what undefined becomes, removes the key instead of writing it.
    if (plain.isValid())
        settings->setValue(key, plain);
    else
        settings->remove(key);
    // The result is whether the write reached the disk.
    return StorageFiles::flush(*settings);
}

// -- end of button and macro pages --

// -- Sensor, lighting and recoil pages --

QString PageBench::screenshotDir() const
{
    // Resolved from the test binary's folder. mkpath runs on each call and does nothing if the
    // folder exists.
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../screenshots");
    QDir().mkpath(dir);
    return dir;
}

// True only for an existing file with at least one byte; a missing file and an empty file both
// give false.
bool PageBench::pathExists(const QString &absolutePath) const { return QFileInfo(absolutePath).size() > 0; }

void PageBench::setProfileValue(const QString &key, const QVariant &value)
{
    // A list from QML may arrive wrapped; the profile wants the plain list.
    const QVariant plain = value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    // Changes only the in-memory profile: nothing goes to the device, and nothing to disk until
    // saveProfile().
    m_view->controller().profiles().current()->setValue(key, plain);
}

// Flushes the current profile to its file, so an r5ctl run, which reads files, sees values set by
// setProfileValue().
bool PageBench::saveProfile() { return StorageFiles::flush(*m_view->controller().profiles().current()); }

// -- end of sensor, lighting and recoil pages --
