// r5ctl against the emulated devices: what crosses the HID seam, what lands
// in the data folder, exit codes and messages. The commands run in-process
// through runCli(); one test runs the real binary.
#include "cli.h"
#include "controller.h"
#include "emulated_device.h"
#include "link_bench.h"
#include "macro_library.h"
#include "mouse_values.h"
#include "node_access.h"
#include "recording_pointer.h"
#include "scramble.h"
#include "shipped_data.h"
#include "user_prompts.h"
#include "wire_trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace r5ctl;

namespace {

// The emulated mouse's command node as the emulator names it. mouseExchanges keeps only traffic on
// this path, and the info test expects the device listing to report this same path.
const char *kMouseCommand = "emulated:usb-1-1/command";

// The system refuses to open the command node, as hidraw does without the udev rule.
struct DenyingBackend : hid::Backend {
    // The wrapped backend is not owned. CliBench declares backend before denying, so this wrapper
    // is destroyed first and the pointer never outlives its target.
    hid::Backend *inner;
    explicit DenyingBackend(hid::Backend *b) : inner(b) {}
    // Enumeration passes straight through, so the mouse is still listed as found even though
    // opening its command node fails.
    std::vector<hid::InterfaceInfo> enumerate(uint16_t v, uint16_t p) override { return inner->enumerate(v, p); }
    // Any path containing /command is refused: error is filled with a message naming the path and
    // null comes back. Every other node opens through the inner backend.
    std::unique_ptr<hid::Device> open(const std::string &path, std::string *error) override
    {
        if (path.find("/command") != std::string::npos) {
            *error = "permission denied on " + path;
            return nullptr;
        }
        return inner->open(path, error);
    }
};

// One traced round trip with the mouse, copied into Qt byte arrays so tests can compare it against
// head() and bytes() with QCOMPARE.
struct Exchange {
    QByteArray block = QByteArray(8, '\0'); // as built, unscrambled
    QByteArray payload;                     // written reports, report ids dropped
    // The command code is the block's first byte. For a default-constructed exchange the block is
    // eight zeros, so code() gives 0, the same code the handshake carries and the filters skip.
    int code() const { return uchar(block[0]); }
};

// Fixture for in-process runs of runCli(). It holds a private copy of the data tree, an emulated
// keyboard and/or mouse behind a tracing backend, and the captured output and error text of the
// last run.
struct CliBench {
    // Removed with everything in it when the bench goes away. snapshot() walks all of it, not only
    // modules.
    QTemporaryDir dir;
    QString modules;
    // Shared with the traced backend, which records every report. Tests read it after a run and
    // clear it when only the next run should count.
    std::shared_ptr<hid::WireTrace> trace = std::make_shared<hid::WireTrace>();
    // Owned by backend once the constructor moves it into hid::traced. This raw pointer stays
    // valid as long as backend does.
    emu::EmulatedBackend *emulator = nullptr;
    // Points into the emulator's device list. It is null when the bench is built without a mouse,
    // so only benches with a mouse may call firmware() through it.
    emu::EmulatedDevice *mouse = nullptr;
    std::unique_ptr<hid::Backend> backend;
    // Set only by denyOpens(). When present, run() hands this wrapper to runCli instead of
    // backend.
    std::unique_ptr<hid::Backend> denying;
    // Every RecordingPointer made during any run of this bench appends here, so the log
    // accumulates across runs.
    std::shared_ptr<QStringList> pointerLog = std::make_shared<QStringList>();
    QString out, err;

    // The shipped data tree in a folder of its own, and the devices asked for.
    explicit CliBench(bool withMouse = true, bool withKeyboard = true, emu::DeviceConfig mouseConfig = emu::mouseConfig())
    {
        // The shipped tree is copied so commands may write profiles and macros without touching
        // the folder R5_SOURCE_MODULES names.
        modules = dir.filePath("modules");
        copyShippedData(R5_SOURCE_MODULES, modules);
        // The devices must be added before the emulator disappears into the traced wrapper. The
        // keyboard goes in first when both are asked for.
        auto owned = std::make_unique<emu::EmulatedBackend>();
        emulator = owned.get();
        if (withKeyboard)
            emulator->add(emu::keyboardConfig());
        if (withMouse)
            mouse = &emulator->add(mouseConfig);
        // From here on, every report crossing the HID seam, in either direction, lands in trace.
        backend = hid::traced(std::move(owned), trace);
    }

    // Call before run(). Later runs use a backend that cannot open the mouse's command node.
    void denyOpens() { denying = std::make_unique<DenyingBackend>(backend.get()); }

    // Runs one r5ctl command in-process and returns its exit code. out and err are cleared first,
    // so each run's text stands alone. With withModules false, runCli must find the data folder by
    // itself from appDir.
    int run(QStringList args, bool withModules = true)
    {
        out.clear();
        err.clear();
        // --modules goes in front, so the test's own options and command follow it unchanged.
        if (withModules)
            args = QStringList{"--modules", modules} + args;
        Environment env;
        // The denying wrapper, once made, replaces the plain backend for every later run of this
        // bench.
        env.backend = denying ? denying.get() : backend.get();
        const auto log = pointerLog;
        // A factory rather than one object: each call makes a fresh RecordingPointer, and all of
        // them share one log through the captured shared_ptr.
        env.pointerSettings = [log] { return std::make_unique<RecordingPointer>(log); };
        // The temporary folder poses as the program's folder, so modules/ beside the program is
        // this bench's copy; dataFolder relies on this.
        env.appDir = dir.path();
        QTextStream o(&out), e(&err);
        return runCli(args, o, e, env);
    }

    // Gives an empty object when out is not a JSON object. Lookups then return default values, and
    // comparisons fail instead of crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }

    // Exchanges with the mouse, blocks unscrambled with its code.
    std::vector<Exchange> exchanges() const { return mouseExchanges(*trace); }
    // Static so the controller comparison can decode a trace that belongs to a separate LinkBench.
    static std::vector<Exchange> mouseExchanges(const hid::WireTrace &trace)
    {
        // The six digits between the zero bytes equal the mouseCode of the info test's connected
        // rows and the sCode1 value that test replaces in apConfig.bin. Traffic of a mouse built
        // with another code would not decode with it.
        const uint8_t code[8] = {0, '5', '8', '2', '9', '1', '4', 0};
        std::vector<Exchange> list;
        // Only exchanges on kMouseCommand are kept, so keyboard traffic never shows up in codes()
        // or setsOf().
        for (const wire::Exchange &x : wire::exchanges(trace.entries(), code, 0, kMouseCommand)) {
            Exchange e;
            e.block = QByteArray(reinterpret_cast<const char *>(x.block.data()), int(x.block.size()));
            e.payload = QByteArray(reinterpret_cast<const char *>(x.payload.data()), int(x.payload.size()));
            list.push_back(e);
        }
        return list;
    }
    // Command codes of the exchanges after the handshake.
    QList<int> codes() const
    {
        QList<int> list;
        // Code 0x00 is the handshake's, so the expected lists in the tests start at the first real
        // command.
        for (const Exchange &x : exchanges())
            if (x.code() != 0x00)
                list << x.code();
        return list;
    }
    // True when any command below 0x80 reached the mouse. Tests of refused input or failed replies
    // use it to show that nothing was set on the device.
    bool anySet() const { return !setsOf(exchanges()).empty(); }
    // Codes 0x01 to 0x7F count as Sets. Code 0x00 and the codes with bit 7 set, such as 0x83, 0x91
    // and 0x93, drop out. Order is kept, so two runs can be compared index by index.
    static std::vector<Exchange> setsOf(const std::vector<Exchange> &exchanges)
    {
        std::vector<Exchange> sets;
        for (const Exchange &x : exchanges)
            if (x.code() != 0x00 && x.code() < 0x80)
                sets.push_back(x);
        return sets;
    }
    // The n-th exchange of a command; an all-zero one when there is none.
    Exchange find(int code, int occurrence = 0) const
    {
        // occurrence counts down only on matching codes, so find(0x12, 3) skips three 0x12
        // exchanges and returns the fourth.
        for (const Exchange &x : exchanges())
            if (x.code() == code && occurrence-- == 0)
                return x;
        // With no such exchange, the result is eight zero bytes and an empty payload. A comparison
        // with head() then fails with a readable difference instead of an out-of-range access.
        return Exchange();
    }

    // Slot numbers are not padded: slot 4 is p4.bin and slot 10 is p10.bin, whatever form (3, P04,
    // p10) the command line used.
    QString slotFile(int slot) const { return QStringLiteral("%1/setting/p%2.bin").arg(modules).arg(slot); }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as empty, and tests compare that like any other
        // content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every file of the data tree with a hash of its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        // Walks the whole temporary folder, hidden files included. A file that a command creates,
        // removes or changes anywhere then makes the returned map differ.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, QCryptographicHash::hash(read(path), QCryptographicHash::Sha1));
        }
        return files;
    }
    void writeProfile(int slot, const QMap<QString, QString> &changes)
    {
        // QFile::copy does not overwrite an existing file, so the slot file is removed first.
        // Every edit starts from the default profile pD.bin.
        QFile::remove(slotFile(slot));
        QFile::copy(modules + "/setting/pD.bin", slotFile(slot));
        // Owner read and write are set so the copy can be rewritten even if the shipped file came
        // without write permission.
        QFile::setPermissions(slotFile(slot), QFile::ReadOwner | QFile::WriteOwner);
        QFile f(slotFile(slot));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // Keys come as group/key, and only the part after the first slash is searched. For
            // example, sensor/dpi_R5 matches a line that starts with dpi_R5=.
            const QString key = it.key().section('/', 1);
            // (?m) lets ^ and $ match at every line, and the escaped key matches literally. The
            // pattern does not check which group the line sits in.
            const QRegularExpression line(QStringLiteral("(?m)^%1=.*$").arg(QRegularExpression::escape(key)));
            QVERIFY2(text.contains(line), qPrintable(it.key()));
            // The whole line, old value included, becomes key=value, for every line carrying that
            // key.
            text.replace(line, key + '=' + it.value());
        }
        // Truncating makes sure a shorter text leaves no tail of the old file behind.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString macro(const QStringList &steps, int repeat = 1)
    {
        MacroLibrary library(modules);
        // create() picks the name, so tests work with the returned one.
        const QString name = library.create();
        library.save(name, steps);
        // A first value of -1 leaves the macro in no slot, and the second value is the repeat
        // count. Tests bind slots later with their own setConfig calls, where 0 is slot 1 and 2 is
        // slot 3.
        library.setConfig(name, {-1, repeat}, -1);
        return name;
    }
};

// Prompts that choose no file and decline every confirmation, so a Controller can run in a test
// with nobody to answer.
struct SilentPrompts : UserPrompts {
    QString openFileName(const QString &, Location, const QString &) override { return QString(); }
    QString saveFileName(const QString &, Location, const QString &) override { return QString(); }
    void warning(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &) override { return false; }
};

// A step string is the key, or the delay in milliseconds, followed by the library's tag for that
// kind of step.
QString press(const QString &key) { return key + MacroLibrary::stepTag(MacroLibrary::Step::Press); }
QString release(const QString &key) { return key + MacroLibrary::stepTag(MacroLibrary::Step::Release); }
QString delay(int ms) { return QString::number(ms) + MacroLibrary::stepTag(MacroLibrary::Step::Delay); }

// Each value is cut to its low byte, so 255 becomes 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Zero-fills up to size bytes. macros() uses it to match the 128-byte payload of a macro slot
// write.
QByteArray padded(QByteArray b, int size)
{
    b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

// A command block with its checksum.
QByteArray head(std::initializer_list<int> values)
{
    // Callers pass at most seven values. Unused bytes stay zero, and the eighth byte is kept for
    // the checksum.
    uint8_t b[8] = {};
    int i = 0;
    for (int v : values)
        b[i++] = uint8_t(v);
    // The checksum is taken over the block as filled, so head({0x01, 1}) matches a sent block only
    // when the program computed the same byte.
    b[7] = Scramble::checksum(b);
    return QByteArray(reinterpret_cast<const char *>(b), 8);
}

} // namespace

// Each test builds its own CliBench, so folders and emulated devices start fresh every time.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void dpiTablesFollowTheByteRule();
    void lightingAndRateValues_data();
    void lightingAndRateValues();
    void info_data();
    void info();
    void rate_data();
    void rate();
    void dpi_data();
    void dpi();
    void light_data();
    void light();
    void macros();
    void profiles();
    void apply_data();
    void apply();
    void applyReportsADroppedWrite_data();
    void applyReportsADroppedWrite();
    void badInputSendsAndWritesNothing_data();
    void badInputSendsAndWritesNothing();
    void deviceFaultsFailTheCommand_data();
    void deviceFaultsFailTheCommand();
    void outOfRangeProfileValuesFallBack_data();
    void outOfRangeProfileValuesFallBack();
    void exitCodesTellTheTruth();
    void controllerAndApplySendTheSame_data();
    void controllerAndApplySendTheSame();
    void helpForEveryCommand();
    void dataFolder();
    void filesAndNamesAreHandledSafely();
    void realBinary();
};

// Each table entry must be the byte the rule gives: bit 7 off, bit 6 a doubled
// step, bits 0-5 a step count of 250 (sensors 0, 1), 125 (2) or 100 from 100 (3).
void TestCli::dpiTablesFollowTheByteRule()
{
    // Without the 0, the menus hold 12, 11, 10 and 17 values for sensors 0 to 3; the +1 below adds
    // the off entry back.
    const int menuSizes[4] = {13, 12, 11, 18}; // with the 0 that switches a stage off
    for (int sensor = 0; sensor < MouseValues::kSensorModels; ++sensor) {
        const QList<int> menu = MouseValues::dpiMenu(sensor);
        QCOMPARE(menu.size() + 1, menuSizes[sensor]);
        for (int value : menu) {
            const uint8_t byte = MouseValues::encodeDpi(sensor, value);
            const int n = byte & 0x3F;
            // Reading a byte back by the rule: for sensor 3, 0x09 has n = 9 and gives (9 + 1) ×
            // 100 = 1000. For sensor 2, 0x02 gives 2 × 125 = 250.
            int ruled = sensor == 3 ? (n + 1) * 100 : sensor == 2 ? n * 125 : n * 250;
            if (byte & 0x40)
                ruled *= 2;
            QVERIFY2(!(byte & 0x80) && ruled == value, qPrintable(QStringLiteral("sensor %1, %2 DPI").arg(sensor).arg(value)));
            QCOMPARE(MouseValues::decodeDpi(sensor, byte), value);
        }
        for (int value : MouseValues::defaultDpiStages(sensor))
            QVERIFY(MouseValues::offersDpi(sensor, value));
        // Both 0 and a value missing from the menu encode as 0x80, the off byte with only bit 7
        // set. The loop checks that 1100 is on no sensor's menu.
        QCOMPARE(MouseValues::encodeDpi(sensor, 0), uint8_t(0x80));
        QCOMPARE(MouseValues::encodeDpi(sensor, 1100), uint8_t(0x80));
    }
    // 0x45 has bit 6 set and n = 5, so 5 × 250 = 1250, doubled to 2500.
    QCOMPARE(MouseValues::encodeDpi(0, 2500), uint8_t(0x45));
    // 0x5D has bit 6 set and n = 29, so (29 + 1) × 100 = 3000, doubled to 6000.
    QCOMPARE(MouseValues::encodeDpi(3, 6000), uint8_t(0x5D));
    // Model 4 lies past the sensors the loop covers, and nothing is offered for it, not even 0.
    QVERIFY(!MouseValues::offersDpi(4, 0));
    QCOMPARE(MouseValues::sensorLabel(2), QStringLiteral("ANDS5050"));
}

void TestCli::lightingAndRateValues_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("option1");
    // For static effects the rows fit option 1 = 1 + round(brightness × 9 / 7). Brightness 4 gives
    // 1 + 5.14, so 6; brightness 3 gives 1 + 3.86, so 5; brightness 7 gives 10.
    QTest::newRow("static, brightness 7") << 1 << 7 << 0 << 10;
    QTest::newRow("static, brightness 0") << 1 << 0 << 7 << 1;
    QTest::newRow("static, brightness 4 rounds 5.14 down") << 1 << 4 << 0 << 6;
    QTest::newRow("static, brightness 3 rounds 3.86 up") << 1 << 3 << 0 << 5;
    // For breathing the rows fit 1 + round((7 − speed) × 4 / 7). Speed 3 gives 1 + 2.29, so 3, and
    // the fastest speed, 7, gives the smallest byte, 1.
    QTest::newRow("breathing, speed 0") << 2 << 7 << 0 << 5;
    QTest::newRow("breathing, speed 7") << 2 << 7 << 7 << 1;
    QTest::newRow("breathing, speed 3 rounds 2.29 to 2") << 2 << 0 << 3 << 3;
    // For neon the rows fit 1 + round(speed × 29 / 7). Speed 1 gives 1 + 4.14, so 5; speed 5 gives
    // 1 + 20.71, so 22; speed 7 gives 30.
    QTest::newRow("neon, speed 7") << 3 << 0 << 7 << 30;
    QTest::newRow("neon, speed 1 rounds 4.14 down") << 3 << 0 << 1 << 5;
    QTest::newRow("neon, speed 5 rounds 20.71 up") << 3 << 0 << 5 << 22;
    // With the light off, option 1 is the brightness itself and the speed has no effect.
    QTest::newRow("off carries the brightness") << 0 << 3 << 5 << 3;
}

void TestCli::lightingAndRateValues()
{
    QFETCH(int, effect);
    QFETCH(int, brightness);
    QFETCH(int, speed);
    QFETCH(int, option1);
    QCOMPARE(int(MouseValues::lightingOption1(effect, brightness, speed)), option1);

    // The report-rate byte and the button a stored byte shows.
    const int rateBytes[4] = {8, 4, 2, 1};
    // Byte and index convert both ways, and the Hz of each index leads back to that index. With
    // the rate test's values, the byte is 1000 divided by the rate: 125 Hz is 8 and 1000 Hz is 1.
    for (int index = 0; index < 4; ++index) {
        QCOMPARE(int(MouseValues::reportRateByte(index)), rateBytes[index]);
        QCOMPARE(MouseValues::reportRateIndex(uint(rateBytes[index])), index);
        QCOMPARE(MouseValues::reportRateIndexForHz(MouseValues::reportRateHz(index)), index);
    }
    // A stored 0 shows on index 3, the same button as byte 1.
    QCOMPARE(MouseValues::reportRateIndex(0), 3);
    // A rate that is not offered gives -1, not the nearest offered rate.
    QCOMPARE(MouseValues::reportRateIndexForHz(300), -1);
}

void TestCli::info_data()
{
    QTest::addColumn<bool>("withMouse");
    QTest::addColumn<bool>("withKeyboard");
    QTest::addColumn<int>("sensor");
    QTest::addColumn<int>("stages");
    QTest::addColumn<QString>("mouseCode");
    QTest::addColumn<bool>("deny");
    QTest::addColumn<QString>("sCode1");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mouseState");
    QTest::addColumn<QString>("keyboardState");
    QTest::addColumn<QStringList>("errTexts");
    // Columns: which devices exist, the mouse's sensor model, stage count and code, whether opens
    // are denied, and an sCode1 to write into apConfig.bin. Then come the expected exit code, the
    // two device states and texts that stderr must contain.
    QTest::newRow("mouse and keyboard") << true << true << 3 << 8 << "582914" << false << "" << 0 << "connected"
                                        << "connected" << QStringList();
    QTest::newRow("ANDS3050 with 5 stages, no keyboard")
        << true << false << 0 << 5 << "582914" << false << "" << 0 << "connected" << "not attached" << QStringList();
    // Without a mouse, info exits 3 but still reports the keyboard and names the vendor:product
    // pair it searched for.
    QTest::newRow("no mouse") << false << true << 3 << 8 << "582914" << false << "" << 3 << "failed" << "connected"
                              << QStringList{"no R5 Gaming Mouse found", "04d9:a09f"};
    // The error text must carry the open failure, the udev rule exactly as NodeAccess gives it,
    // and the steps that load it.
    QTest::newRow("node not permitted")
        << true << false << 3 << 8 << "582914" << true << "" << 3 << "failed" << "not attached"
        << QStringList{"permission denied on emulated:usb-1-1/command", QString::fromStdString(NodeAccess::udevRule()),
                       "udevadm control --reload && sudo udevadm trigger", "plug it in again"};
    // A mouse answering the link check with another code gives exit 4, and the message points at
    // the common/sCode1 key.
    QTest::newRow("other secrecy code") << true << false << 3 << 8 << "111111" << false << "" << 4 << "failed"
                                        << "not attached" << QStringList{"answered the link check with another code", "common/sCode1"};
    // With no devices at all and sCode1 changed, info exits 0 and reports the mouse state as demo.
    QTest::newRow("demo code") << false << false << 3 << 8 << "582914" << false << "r-kestan" << 0 << "demo"
                               << "not attached" << QStringList{"demo mode"};
}

void TestCli::info()
{
    QFETCH(bool, withMouse);
    QFETCH(bool, withKeyboard);
    QFETCH(int, sensor);
    QFETCH(int, stages);
    QFETCH(QString, mouseCode);
    QFETCH(bool, deny);
    QFETCH(QString, sCode1);
    QFETCH(int, exitCode);
    QFETCH(QString, mouseState);
    QFETCH(QString, keyboardState);
    QFETCH(QStringList, errTexts);

    // Config changes must come before the bench is built, because the constructor adds the device.
    emu::DeviceConfig config = emu::mouseConfig();
    config.sensorType = uint8_t(sensor);
    config.dpiStageCount = uint8_t(stages);
    config.secrecyCode = mouseCode.toStdString();
    CliBench bench(withMouse, withKeyboard, config);
    if (deny)
        bench.denyOpens();
    // Edits the bench's copy of apConfig.bin in place: read everything, replace the sCode1 line,
    // cut the file to zero, write the text back.
    if (!sCode1.isEmpty()) {
        QFile config(bench.modules + "/setting/apConfig.bin");
        QVERIFY(config.open(QIODevice::ReadWrite));
        const QByteArray text = config.readAll().replace("sCode1=582914", "sCode1=" + sCode1.toUtf8());
        config.resize(0);
        config.write(text);
    }

    // JSON output first: the exit code must also appear inside the document.
    QCOMPARE(bench.run({"--json", "info"}), exitCode);
    const QJsonObject json = bench.json();
    QCOMPARE(json.value("exitCode").toInt(), exitCode);
    const QJsonObject mouse = json.value("mouse").toObject();
    QCOMPARE(mouse.value("state").toString(), mouseState);
    QCOMPARE(json.value("keyboard").toObject().value("state").toString(), keyboardState);
    const QJsonArray devices = json.value("devices").toArray();
    // The listing always has two entries. The second is the mouse, found once or not at all.
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices[1].toObject().value("found").toArray().size(), withMouse ? 1 : 0);
    if (withMouse)
        QCOMPARE(devices[1].toObject().value("found").toArray()[0].toObject().value("command").toString(),
                 QString(kMouseCommand));
    for (const QString &text : errTexts)
        QVERIFY2(bench.err.contains(text), qPrintable(bench.err));
    // A connected mouse reports what its queries returned and leaves stderr empty.
    if (mouseState == "connected") {
        QCOMPARE(mouse.value("sensor").toInt(), sensor);
        QCOMPARE(mouse.value("sensorLabel").toString(), MouseValues::sensorLabel(sensor));
        QCOMPARE(mouse.value("dpiStages").toInt(), stages);
        QVERIFY(bench.err.isEmpty());
    }
    if (keyboardState == "connected")
        QCOMPARE(json.value("keyboard").toObject().value("firmware").toString(), QStringLiteral("1.0A"));
    // info only asks; in no row may a Set reach the mouse.
    QVERIFY(!bench.anySet());

    // The same for a person.
    QCOMPARE(bench.run({"info"}), exitCode);
    // The plain-text run must state the same facts in words: the sensor label followed by its
    // model number.
    if (mouseState == "connected")
        QVERIFY2(bench.out.contains(QStringLiteral("sensor: %1 (model %2)").arg(MouseValues::sensorLabel(sensor)).arg(sensor)),
                 qPrintable(bench.out));
    QVERIFY(bench.out.contains(withKeyboard ? "firmware 1.0A" : "Keyboard: not attached"));
}

void TestCli::rate_data()
{
    QTest::addColumn<QString>("hz");
    QTest::addColumn<int>("rateByte");
    QTest::addColumn<QString>("profileOption");
    QTest::addColumn<int>("slot");
    // Columns: the Hz argument, the rate byte expected on the wire and in the profile, the
    // --profile word (empty for none) and the slot whose file must receive it.
    QTest::newRow("125 Hz") << "125" << 8 << "" << 1;
    QTest::newRow("250 Hz") << "250" << 4 << "" << 1;
    QTest::newRow("500 Hz into 3") << "500" << 2 << "3" << 3;
    // --profile takes the slot as a bare number or as the list shows it, with P or p and a leading
    // zero.
    QTest::newRow("500 Hz into P04, as listed") << "500" << 2 << "P04" << 4;
    QTest::newRow("1000 Hz into p10") << "1000" << 1 << "p10" << 10;
}

void TestCli::rate()
{
    QFETCH(QString, hz);
    QFETCH(int, rateByte);
    QFETCH(QString, profileOption);
    QFETCH(int, slot);
    CliBench bench;
    QStringList args{"rate", hz};
    if (!profileOption.isEmpty())
        args << "--profile" << profileOption;
    QCOMPARE(bench.run(args), 0);
    // Exactly one Set and no query after the handshake: the rate command reads nothing else from
    // the mouse.
    QCOMPARE(bench.codes(), QList<int>{0x01});
    QCOMPARE(bench.find(0x01).block, head({0x01, rateByte}));
    // The emulated firmware must hold the byte as well; the wire carrying it is not enough.
    QCOMPARE(int(bench.mouse->firmware().reportRate), rateByte);
    // On disk before r5ctl returned, in the profile asked for only.
    QVERIFY(CliBench::read(bench.slotFile(slot)).contains(QStringLiteral("reportRate_R5=%1\n").arg(rateByte).toUtf8()));
    // A fresh bench has no p1.bin, so it exists afterwards only when the rate went to slot 1.
    QCOMPARE(QFile::exists(bench.slotFile(1)), slot == 1);
    QVERIFY(bench.out.contains(QStringLiteral("Report rate %1 Hz").arg(hz)));
}

void TestCli::dpi_data()
{
    QTest::addColumn<int>("sensor");
    QTest::addColumn<int>("stages");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("stage");
    QTest::newRow("ANDS3325 with a current stage")
        << 3 << 8 << QStringList{"1000", "2000", "4000", "8000", "--stage", "2"}
        << bytes({0x09, 0x13, 0x27, 0x67, 0x80, 0x80, 0x80, 0x80}) << "1000, 2000, 4000, 8000, 0, 0, 0, 0" << 2;
    QTest::newRow("ANDS3050, off in the middle")
        << 0 << 8 << QStringList{"250", "off", "4000", "2500"} << bytes({0x01, 0x80, 0x48, 0x45, 0x80, 0x80, 0x80, 0x80})
        << "250, 0, 4000, 2500, 0, 0, 0, 0" << 0;
    QTest::newRow("ANDS3320, all eight") << 1 << 8 << QStringList{"500", "1000", "1750", "2000", "2500", "3000", "5000", "7000"}
                                         << bytes({0x02, 0x04, 0x07, 0x08, 0x0A, 0x0C, 0x4A, 0x4E})
                                         << "500, 1000, 1750, 2000, 2500, 3000, 5000, 7000" << 0;
    QTest::newRow("ANDS5050 with 4 stages") << 2 << 4 << QStringList{"2750", "1500", "250", "--stage", "3"}
                                            << bytes({0x4B, 0x46, 0x02, 0x80, 0x80, 0x80, 0x80, 0x80})
                                            << "2750, 1500, 250, 0, 0, 0, 0, 0" << 3;
}

void TestCli::dpi()
{
    QFETCH(int, sensor);
    QFETCH(int, stages);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, encoded);
    QFETCH(QString, stored);
    QFETCH(int, stage);
    emu::DeviceConfig config = emu::mouseConfig();
    config.sensorType = uint8_t(sensor);
    config.dpiStageCount = uint8_t(stages);
    CliBench bench(true, false, config);

    QCOMPARE(bench.run(QStringList{"dpi"} + args), 0);
    // The sensor and stage count are asked first; the stage count goes back as it came.
    QList<int> expected{0x83, 0x91, 0x11};
    // 0x0B, which sets the current stage, is sent only when --stage was given, and it comes after
    // the table.
    if (stage)
        expected << 0x0B;
    QCOMPARE(bench.codes(), expected);
    // The stage count in the block is the one the mouse reported, 4 in the ANDS5050 row, not the
    // number of values given on the command line.
    QCOMPARE(bench.find(0x11).block, head({0x11, stages, 0x08}));
    // The first eight payload bytes are the table, with stages not given filled with 0x80. For
    // sensor 3, 8000 is 0x67: bit 6 doubles n = 39, so (39 + 1) × 100 × 2 = 8000.
    QCOMPARE(bench.find(0x11).payload.left(8), encoded);
    const auto firmware = bench.mouse->firmware();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(firmware.dpiTable.data()), 8), encoded);
    const QByteArray profile = CliBench::read(bench.slotFile(1));
    // The profile stores DPI values, not bytes: always eight of them, with off stages written as
    // 0.
    QVERIFY2(profile.contains("dpi_R5=" + stored.toUtf8() + "\n"), profile.constData());
    if (stage) {
        QCOMPARE(bench.find(0x0B).block, head({0x0B, stage}));
        QCOMPARE(int(firmware.dpiStage), stage);
        QVERIFY(profile.contains(QStringLiteral("stage_R5=%1\n").arg(stage).toUtf8()));
    } else {
        // Without --stage, the profile gets no stage_R5 line at all.
        QVERIFY(!profile.contains("stage_R5"));
    }
}

void TestCli::light_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QByteArray>("options"); // effect, option 1, option 2
    QTest::addColumn<QString>("record");
    // Columns: the command's arguments, a ledEffect record stored in P01 beforehand (empty for
    // none), the effect and two option bytes sent, and the record written back as effect,
    // brightness, speed.
    QTest::newRow("static, brightness 7") << QStringList{"static", "--brightness", "7"} << "" << bytes({1, 10, 2}) << "1, 7, 7";
    QTest::newRow("breathing, speed 0") << QStringList{"breathing", "--speed", "0"} << "" << bytes({2, 5, 2}) << "2, 7, 0";
    // With no stored record, a slider that is not given counts as 7. The record reads 2, 7, 7, and
    // speed 7 sends option 1 as 1.
    QTest::newRow("breathing, default speed 7") << QStringList{"breathing"} << "" << bytes({2, 1, 2}) << "2, 7, 7";
    QTest::newRow("neon, speed 7") << QStringList{"neon", "--speed", "7"} << "" << bytes({3, 30, 2}) << "3, 7, 7";
    QTest::newRow("off, brightness 3") << QStringList{"off", "--brightness", "3"} << "" << bytes({0, 3, 2}) << "0, 3, 7";
    // The stored record 3, 2, 4 supplies brightness 2 and speed 4. Static at brightness 2 gives 1
    // + round(18 / 7) = 4, and the new record keeps both sliders.
    QTest::newRow("static keeps the stored sliders") << QStringList{"static"} << "3, 2, 4" << bytes({1, 4, 2}) << "1, 2, 4";
}

void TestCli::light()
{
    QFETCH(QStringList, args);
    QFETCH(QString, storedBefore);
    QFETCH(QByteArray, options);
    QFETCH(QString, record);
    CliBench bench(true, false);
    if (!storedBefore.isEmpty())
        bench.writeProfile(1, {{"color_R5/ledEffect", storedBefore}});

    QCOMPARE(bench.run(QStringList{"light"} + args), 0);
    // Lighting needs no query, so the only code after the handshake is the 0x0D Set.
    QCOMPARE(bench.codes(), QList<int>{0x0D});
    QCOMPARE(bench.find(0x0D).block, head({0x0D, options[0], options[1], options[2]}));
    const auto effect = bench.mouse->firmware().rgbEffect;
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(effect.data()), 3), options);
    QVERIFY(CliBench::read(bench.slotFile(1)).contains("ledEffect=" + record.toUtf8() + "\n"));
}

void TestCli::macros()
{
    CliBench bench(true, false);
    // The first macro repeats twice and holds no slot.
    const QString name = bench.macro({press("A"), delay(50), release("A")}, 2);
    const QString other = bench.macro({press("B"), release("B")});
    // The first value is the slot index from 0, so 2 is slot 3. send takes that slot over further
    // down.
    MacroLibrary(bench.modules).setConfig(other, {2, 1}, 1); // placed in slot 3 before
    // The first macro's encoding, zero-filled to the 128 bytes of a macro slot write. show must
    // report the same bytes that send puts on the wire.
    const QByteArray sent = padded(bytes({0x00, 0x02, 0x05, 0x04, 0x81, 0x04, 0x00, 0x00}), 128);

    QCOMPARE(bench.run({"--json", "macro", "list"}), 0);
    const QJsonArray list = bench.json().value("macros").toArray();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].toObject().value("name").toString(), name);
    // A macro in no slot lists its slot as JSON null, while slot index 2 lists as 3.
    QVERIFY(list[0].toObject().value("slot").isNull());
    QCOMPARE(list[1].toObject().value("slot").toInt(), 3);
    // --names prints bare names, one per line, in the order of the JSON list above.
    QCOMPARE(bench.run({"macro", "list", "--names"}), 0);
    QCOMPARE(bench.out, name + '\n' + other + '\n');

    QCOMPARE(bench.run({"--json", "macro", "show", name}), 0);
    QJsonObject shown = bench.json();
    QCOMPARE(shown.value("steps").toArray()[1].toObject(), (QJsonObject{{"action", "delay"}, {"value", "50"}}));
    QCOMPARE(shown.value("encodedLength").toInt(), 8);
    QByteArray shownBytes;
    for (const QJsonValue &v : shown.value("bytes").toArray())
        shownBytes.append(char(v.toInt()));
    QCOMPARE(shownBytes, sent);
    QVERIFY(bench.trace->entries().empty()); // list and show never touch a device

    // Sending to a slot is the encoded macro as a 0x13 Set, followed by a 0x93 read-back of the
    // same slot.
    QCOMPARE(bench.run({"macro", "send", name, "3"}), 0);
    QCOMPARE(bench.codes(), (QList<int>{0x13, 0x93}));
    QCOMPARE(bench.find(0x13).block, head({0x13, 3, 0x80}));
    QCOMPARE(bench.find(0x13).payload, sent);
    QCOMPARE(bench.find(0x93).block, head({0x93, 3}));
    MacroLibrary library(bench.modules);
    // The saved config is now slot index 2 (slot 3), and repeat count 2 is kept.
    QCOMPARE(library.loadConfig(name, 1), (QVariantList{2, 2}));
    // The slot held the other macro: it is free now.
    QCOMPARE(library.loadConfig(other, 1), (QVariantList{-1, 1}));
    QVERIFY(bench.err.contains(QStringLiteral("'%1' no longer holds slot 3").arg(other)));

    // A slot the mouse takes but loses is reported.
    emu::DeviceConfig dropping = emu::mouseConfig();
    // With dropWrite set, the emulated mouse loses one write. The read-back after the macro write
    // then finds other bytes, and send exits 4.
    dropping.dropWrite = 2;
    CliBench lossy(true, false, dropping);
    const QString lost = lossy.macro({press("A"), release("A")});
    QCOMPARE(lossy.run({"macro", "send", lost, "1"}), 4);
    QVERIFY2(lossy.err.contains("macro slot 1 of R5 Gaming Mouse holds other bytes"), qPrintable(lossy.err));
}

void TestCli::profiles()
{
    CliBench bench(true, false);
    const QString pD = bench.modules + "/setting/pD.bin";

    // reset makes the slot a byte-for-byte copy of the default profile pD.bin.
    QCOMPARE(bench.run({"profile", "reset", "2"}), 0);
    QCOMPARE(CliBench::read(bench.slotFile(2)), CliBench::read(pD));

    // export writes the slot file unchanged to the given path.
    const QString exported = bench.dir.filePath("two.pf");
    QCOMPARE(bench.run({"profile", "export", "2", exported}), 0);
    QCOMPARE(CliBench::read(exported), CliBench::read(bench.slotFile(2)));

    // A profile from elsewhere replaces P03 byte for byte.
    QFile edited(exported);
    QVERIFY(edited.open(QIODevice::ReadWrite));
    // The default holds reportRate_R5=2 (500 Hz). The edit makes the exported file say 8 (125 Hz),
    // so P03 will differ from P02.
    QByteArray text = edited.readAll().replace("reportRate_R5=2", "reportRate_R5=8");
    edited.resize(0);
    edited.write(text);
    edited.close();
    QCOMPARE(bench.run({"profile", "import", "3", exported}), 0);
    // import copies the file exactly as it is, with no rewriting of keys or their order.
    QCOMPARE(CliBench::read(bench.slotFile(3)), text);

    QCOMPARE(bench.run({"--json", "profile", "list"}), 0);
    const QJsonArray list = bench.json().value("profiles").toArray();
    // All ten slots are listed whether or not their files exist. P01 was never written, so it
    // shows as empty.
    QCOMPARE(list.size(), 10);
    QVERIFY(list[0].toObject().value("empty").toBool());
    // P02 is the reset default at 500 Hz; P03 is the imported file at 125 Hz, with all eight DPI
    // stages listed.
    QCOMPARE(list[1].toObject().value("rateHz").toInt(), 500);
    QCOMPARE(list[2].toObject().value("rateHz").toInt(), 125);
    QCOMPARE(list[2].toObject().value("dpi").toArray().size(), 8);
    // Profiles are files: nothing reaches the mouse.
    QVERIFY(bench.trace->entries().empty());
}

void TestCli::apply_data()
{
    QTest::addColumn<bool>("logoLight");
    QTest::addColumn<QByteArray>("indicatorBlock");
    QTest::addColumn<QByteArray>("indicatorPayload");
    QTest::addColumn<QString>("slotWord");
    // P02: a macro button (slot 1), a gun switch (mode 6), scroll swap,
    // 1000 Hz, a DPI value the sensor lacks, static light.
    QTest::newRow("RGB indicator") << false << head({0x10, 1, 0x18})
                                   << bytes({255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0})
                                   << "2";
    // Columns: whether the emulated mouse has a logo light, the 0x10 block and payload expected
    // for its indicator, and the slot word given to apply.
    QTest::newRow("8-colour indicator with the logo light, slot named as listed")
        << true << head({0x10, 2, 0x04}) << bytes({0x20, 0x31, 0x45, 0x76}) << "P02";
}

void TestCli::apply()
{
    QFETCH(bool, logoLight);
    QFETCH(QByteArray, indicatorBlock);
    QFETCH(QByteArray, indicatorPayload);
    QFETCH(QString, slotWord);
    emu::DeviceConfig config = emu::mouseConfig();
    config.logoLight = logoLight;
    CliBench bench(true, false, config);
    const QString name = bench.macro({press("A"), delay(50), release("A")});
    // Binds the macro to slot index 0 (slot 1), which the record for keydefine_R5/12 refers to.
    // apply sends the macro as a 0x13 Set before the layers.
    MacroLibrary(bench.modules).setConfig(name, {0, 1}, 1);
    // P02 over the default. 1100 is not on the ANDS3325 menu, and ledEffect 1, 4, 0 is static at
    // brightness 4.
    bench.writeProfile(2, {{"keydefine_R5/12", "9, 0, 1, 0"},
                           {"keydefine_R5/13", "8, 0, 1, 6"},
                           {"keydefine_R5/scrollswap", "true"},
                           {"sensor/reportRate_R5", "1"},
                           {"sensor/dpi_R5", "1000, 1100, 4000, 0, 0, 0, 0, 0"},
                           {"sensor/stage_R5", "3"},
                           {"sensor/cursorSpeed_R5", "7"},
                           {"color_R5/ledEffect", "1, 4, 0"}});

    // Exit 0 even though a DPI value goes out as off: that case is a warning on stderr, not a
    // failure.
    QCOMPARE(bench.run({"--json", "apply", slotWord}), 0);
    // Queries, then the buttons with their macro and gun layers, sensor,
    // indicator, lighting, rate, scroll swap; then the read-back.
    QCOMPARE(bench.codes(), (QList<int>{0x83, 0x87, 0x91, 0x13, 0x12, 0x12, 0x12, 0x12, 0x11, 0x10, 0x0D, 0x01, 0x0B,
                                        0x83, 0x81, 0x03, 0x92, 0x91, 0x93, 0x90}));
    // The macro goes to slot 1 before any of the button layers that point at it.
    QCOMPARE(bench.find(0x13).block, head({0x13, 1, 0x80}));
    QCOMPARE(bench.find(0x13).payload.left(8), bytes({0x00, 0x01, 0x05, 0x04, 0x81, 0x04, 0x00, 0x00}));
    const QByteArray layer1 = bench.find(0x12).payload;
    QCOMPARE(layer1.mid(0, 4), bytes({0x01, 0x00, 0xF0, 0x00}));
    QCOMPARE(layer1.mid(48, 8), bytes({0x09, 0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00})); // mode 6 is 0 in layer 1
    QCOMPARE(bench.find(0x12, 3).block, head({0x12, 4, 0x40, 0x08}));
    QCOMPARE(bench.find(0x12, 3).payload.mid(52, 4), bytes({0x08, 0x00, 0x01, 0x01}));
    // 1000 encodes as 0x09, 1100 goes out as off (0x80), and 4000 as 0x27, since n = 39 gives (39
    // + 1) × 100.
    QCOMPARE(bench.find(0x11).payload.left(8), bytes({0x09, 0x80, 0x27, 0x80, 0x80, 0x80, 0x80, 0x80}));
    QCOMPARE(bench.find(0x0B).block, head({0x0B, 3}));
    QCOMPARE(bench.find(0x10).block, indicatorBlock);
    QCOMPARE(bench.find(0x10).payload.left(indicatorPayload.size()), indicatorPayload);
    // Static at brightness 4 gives 1 + round(36 / 7) = 1 + 5.14, so option 1 is 6.
    QCOMPARE(bench.find(0x0D).block, head({0x0D, 1, 6, 2}));
    // reportRate_R5=1 goes out unchanged as rate byte 1.
    QCOMPARE(bench.find(0x01).block, head({0x01, 1}));
    // The 0x03 block is sent after the 0x83 and 0x81 read-backs. It carries the sensor model and
    // the rate back together with the swap bit.
    const QByteArray swap = bench.find(0x03).block;
    QCOMPARE(int(swap[1]), 3);         // the sensor model as read
    QCOMPARE(int(swap[2]), 1);         // the rate just set
    QCOMPARE(swap[3] & 0x40, 0x40);    // scroll swap on
    // Settings meant for the desktop pointer reach the RecordingPointer in this order, with these
    // values.
    QCOMPARE(*bench.pointerLog, (QStringList{"cursor 14", "lines 3", "double-click 550"}));

    const QJsonObject json = bench.json();
    QVERIFY(json.value("verified").toBool());
    QVERIFY(json.value("differences").toArray().isEmpty());
    // The warning names the stage, the value, the sensor and what was sent in its place.
    QVERIFY2(bench.err.contains("stage 2: 1100 DPI is not offered by the ANDS3325 sensor; it is sent as off"), qPrintable(bench.err));
    const auto firmware = bench.mouse->firmware();
    // All 64 bytes of the first layer in the emulated firmware equal the first 0x12 payload.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(firmware.layers[0].data()), 64), layer1);
    QCOMPARE(firmware.rgbEffect[1], uint8_t(6));
}

void TestCli::applyReportsADroppedWrite_data()
{
    QTest::addColumn<int>("dropWrite");
    QTest::addColumn<QString>("difference");
    // P01 at the defaults: writes 1 and 2 carry the button layer, 3 the DPI table.
    QTest::newRow("button layer") << 1 << "button 0: the mouse holds 00 00 00 00, sent 01 00 F0 00";
    // After a dropped DPI write, stage 1 holds 00, which maps to no offered value and prints as ?.
    QTest::newRow("DPI table") << 3 << "DPI stage 1: the mouse holds 00 (?), sent 09 (1000)";
    QTest::newRow("indicator colours") << 4 << "indicator colours: the mouse holds";
}

void TestCli::applyReportsADroppedWrite()
{
    QFETCH(int, dropWrite);
    QFETCH(QString, difference);
    emu::DeviceConfig config = emu::mouseConfig();
    config.dropWrite = dropWrite;
    CliBench bench(true, false, config);
    // reset first, so P01 exists; an empty slot would fail with exit 5 before anything is sent.
    QCOMPARE(bench.run({"profile", "reset", "1"}), 0);

    // A read-back that differs from what was sent gives exit 4.
    QCOMPARE(bench.run({"--json", "apply", "1"}), 4);
    const QJsonObject json = bench.json();
    QVERIFY(!json.value("verified").toBool());
    // The first difference listed is the one the dropped write caused; on failure the whole JSON
    // is printed.
    QVERIFY2(json.value("differences").toArray().first().toString().startsWith(difference), qPrintable(bench.out));
    QVERIFY(bench.err.contains("R5 Gaming Mouse does not hold what was sent: " + difference));
    QCOMPARE(json.value("exitCode").toInt(), 4);
}

void TestCli::badInputSendsAndWritesNothing_data()
{
    QTest::addColumn<bool>("withMouse");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("rate not offered") << true << QStringList{"rate", "300"} << 2 << "'300' is not a report rate";
    QTest::newRow("DPI the sensor lacks") << true << QStringList{"dpi", "1000", "1100"} << 2
                                          << "1100 DPI is not offered by the ANDS3325 sensor of R5 Gaming Mouse";
    QTest::newRow("DPI not a number") << true << QStringList{"dpi", "fast"} << 2 << "'fast' is not a DPI value";
    QTest::newRow("current stage that is off") << true << QStringList{"dpi", "1000", "--stage", "2"} << 2
                                               << "stage 2 is off";
    QTest::newRow("nine DPI stages") << true << QStringList{"dpi", "1", "2", "3", "4", "5", "6", "7", "8", "9"} << 2
                                     << "1 to 8 stages";
    QTest::newRow("unknown effect") << true << QStringList{"light", "disco"} << 2 << "'disco' is not a lighting effect";
    QTest::newRow("brightness 8") << true << QStringList{"light", "static", "--brightness", "8"} << 2
                                  << "--brightness takes 0 to 7";
    QTest::newRow("profile slot 11") << true << QStringList{"profile", "export", "11", "x.pf"} << 2
                                     << "'11' is not a profile slot";
    QTest::newRow("apply slot 11") << true << QStringList{"apply", "11"} << 2 << "'11' is not a profile slot";
    QTest::newRow("apply slot P0") << true << QStringList{"apply", "P0"} << 2 << "'P0' is not a profile slot";
    QTest::newRow("--profile 0") << true << QStringList{"rate", "500", "--profile", "0"} << 2 << "--profile takes";
    QTest::newRow("macro slot 13") << true << QStringList{"macro", "send", "x", "13"} << 2 << "'13' is not a macro slot";
    QTest::newRow("option of another command") << true << QStringList{"rate", "500", "--speed", "3"} << 2
                                                << "rate takes no --speed";
    QTest::newRow("unknown option") << true << QStringList{"--fast", "info"} << 2 << "unknown option --fast";
    QTest::newRow("unknown command") << true << QStringList{"frobnicate"} << 2 << "unknown command 'frobnicate'";
    QTest::newRow("no command") << true << QStringList{} << 2 << "no command given";
    QTest::newRow("import of a missing file") << true << QStringList{"profile", "import", "2", "missing.pf"} << 5
                                              << "cannot read";
    QTest::newRow("import of something else") << true << QStringList{"profile", "import", "2", "notes.txt"} << 5
                                              << "is not a profile";
    QTest::newRow("import of a file whose only key is out of range")
        << true << QStringList{"profile", "import", "2", "bad.pf"} << 5 << "none of its keys is a profile key holding a value";
    QTest::newRow("every DPI stage off") << true << QStringList{"dpi", "0"} << 2 << "every DPI stage is off";
    QTest::newRow("every DPI stage off, by name") << true << QStringList{"dpi", "off", "off"} << 2 << "every DPI stage is off";
    QTest::newRow("export of an empty profile") << true << QStringList{"profile", "export", "4", "x.pf"} << 5
                                                << "P04 holds nothing yet";
    QTest::newRow("apply of an empty profile") << true << QStringList{"apply", "6"} << 5 << "P06 holds nothing yet";
    QTest::newRow("missing macro") << true << QStringList{"macro", "send", "Nope", "3"} << 5 << "no macro 'Nope'";
    QTest::newRow("no mouse for rate") << false << QStringList{"rate", "500"} << 3 << "no R5 Gaming Mouse found";
    QTest::newRow("no mouse for apply") << false << QStringList{"apply", "1"} << 3 << "no R5 Gaming Mouse found";
}

void TestCli::badInputSendsAndWritesNothing()
{
    QFETCH(bool, withMouse);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    CliBench bench(withMouse, false);
    // P01 exists, so commands on it reach their checks. Slots 4 and 6 stay empty for the
    // nothing-yet rows.
    QVERIFY(QFile::copy(bench.modules + "/setting/pD.bin", bench.slotFile(1)));
    QFile notes(bench.dir.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("shopping list\n");
    notes.close();
    QFile bad(bench.dir.filePath("bad.pf"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // ledEffect 9 is out of range and shopping is not a profile key, so no key in the file holds a
    // usable value.
    bad.write("[color_R5]\nledEffect=9, 0, 0\n[sensor]\nshopping=list\n");
    bad.close();
    QDir::setCurrent(bench.dir.path()); // relative file names of the command line
    // A hash of every file before the run; a single write by a refused command would change it.
    const auto before = bench.snapshot();

    QCOMPARE(bench.run(args), exitCode);
    QVERIFY2(bench.err.contains(message), qPrintable(bench.err));
    // Every error line begins with the program name.
    QVERIFY(bench.err.startsWith("r5ctl: "));
    QVERIFY(!bench.anySet());
    QCOMPARE(bench.snapshot(), before);
    // The command must not change the current directory.
    QCOMPARE(QDir::currentPath(), bench.dir.path());

    // The same input in JSON mode gives the same exit code and carries the message in the error
    // field.
    QCOMPARE(bench.run(QStringList{"--json"} + args), exitCode);
    QCOMPARE(bench.json().value("exitCode").toInt(), exitCode);
    QVERIFY(bench.json().value("error").toString().contains(message));
}

using Fault = std::function<void(emu::DeviceConfig &)>;
// Registers the std::function type, so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Fault)

// A reply that fails its check stops the command before it sends: reply 1
// is the handshake's, then 0x83 (sensor), 0x87 (indicator type), 0x91.
void TestCli::deviceFaultsFailTheCommand_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage sensor reply") << Fault([](emu::DeviceConfig &c) { c.garbageReply = 2; })
                                          << QStringList{"apply", "1"} << "command 83: the reply failed its check";
    QTest::newRow("wrong checksum on the indicator type") << Fault([](emu::DeviceConfig &c) { c.wrongChecksum = 3; })
                                                          << QStringList{"apply", "1"} << "command 87: the reply failed its check";
    // dpi sends no 0x87 query, so its third reply belongs to 0x91.
    QTest::newRow("short DPI reply") << Fault([](emu::DeviceConfig &c) { c.shortReply = 3; }) << QStringList{"dpi", "1000"}
                                     << "command 91: short reply";
    // 229 is far beyond the eight stages the table holds. The command names the count and sends
    // nothing.
    QTest::newRow("DPI stage count out of range") << Fault([](emu::DeviceConfig &c) { c.dpiStageCount = 229; })
                                                  << QStringList{"dpi", "1000"} << "command 91: the reply names 229 DPI stages";
}

void TestCli::deviceFaultsFailTheCommand()
{
    QFETCH(Fault, fault);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    emu::DeviceConfig config = emu::mouseConfig();
    // The fault is applied to the config before the emulated device exists.
    fault(config);
    CliBench bench(true, false, config);
    // reset only touches files and succeeds even with a faulty mouse, so apply has a profile to
    // work with.
    QCOMPARE(bench.run({"profile", "reset", "1"}), 0);
    QCOMPARE(bench.run(QStringList{"--json"} + args), 4);
    QVERIFY2(bench.err.contains(message), qPrintable(bench.err));
    QVERIFY(!bench.json().value("ok").toBool());
    // Every failing reply comes before the first Set, so none reaches the mouse.
    QVERIFY(!bench.anySet());
}

// A value out of range is sent as the default profile's, with one note
// naming the key: the Sets are those of an untouched default profile.
void TestCli::outOfRangeProfileValuesFallBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("lighting effect 9") << "color_R5/ledEffect" << "9, 0, 0";
    QTest::newRow("button record FF FF FF FF") << "keydefine_R5/3" << "255, 255, 255, 255";
    QTest::newRow("macro slot 200") << "keydefine_R5/5" << "9, 0, 200, 0";
    QTest::newRow("report rate byte 3") << "sensor/reportRate_R5" << "3";
    QTest::newRow("current stage that is off") << "sensor/stage_R5" << "8";
}

void TestCli::outOfRangeProfileValuesFallBack()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    CliBench bench(true, false);
    // Reference run: the Sets of applying an untouched default profile, in order.
    QCOMPARE(bench.run({"profile", "reset", "1"}), 0);
    QCOMPARE(bench.run({"apply", "1"}), 0);
    std::vector<Exchange> expected;
    for (const Exchange &x : bench.exchanges())
        if (x.code() != 0x00 && x.code() < 0x80)
            expected.push_back(x);
    // Cleared so the second apply's exchanges are read on their own.
    bench.trace->clear();

    // P02 is the default with one key changed to an out-of-range value.
    bench.writeProfile(2, {{key, value}});
    QCOMPARE(bench.run({"--json", "apply", "2"}), 0);
    QVERIFY(bench.json().value("verified").toBool());
    // The key is named exactly once: one note for the bad value, whatever uses it.
    QCOMPARE(bench.err.count(key), 1);
    QVERIFY2(bench.err.contains(key + '=' + value), qPrintable(bench.err));
    std::vector<Exchange> sent;
    for (const Exchange &x : bench.exchanges())
        if (x.code() != 0x00 && x.code() < 0x80)
            sent.push_back(x);
    // Same count, then the same blocks and payloads index by index: the bad value fell back to the
    // default's.
    QCOMPARE(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].block, expected[i].block);
        QCOMPARE(sent[i].payload, expected[i].payload);
    }
}

// The window's ALL SAVE and r5ctl apply are one controller operation: the
// same profile gives the same Sets, the same pointer settings, and leaves
// every file as it was.
void TestCli::controllerAndApplySendTheSame_data()
{
    QTest::addColumn<int>("sensorType");
    QTest::addColumn<QStringList>("changes"); // key=value over the default profile; with "raw" first, the file's lines
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("status");
    // Statuses are compared as ints, so the data column needs no extra metatype.
    const int sent = int(ProfileApplication::Status::Sent);
    // raw with no lines after it writes an empty p3.bin.
    QTest::newRow("empty profile") << 3 << QStringList{"raw"} << 0 << sent;
    QTest::newRow("partial profile") << 3
                                     << QStringList{"raw", "[sensor]", "dpi_R5=400, 800, 0, 0, 0, 0, 0, 0", "stage_R5=2",
                                                    "[color_R5]", "ledEffect=3, 2, 9"}
                                     << 0 << sent;
    QTest::newRow("full profile with a macro and a gun switch")
        << 3
        << QStringList{"keydefine_R5/12=9, 0, 1, 0", "keydefine_R5/13=8, 0, 1, 6", "keydefine_R5/scrollswap=true",
                       "sensor/reportRate_R5=1", "sensor/dpi_R5=1000, 1100, 4000, 0, 0, 0, 0, 0", "sensor/stage_R5=3",
                       "sensor/cursorSpeed_R5=7", "color_R5/ledEffect=1, 4, 0"}
        << 0 << sent;
    // Sensor model 9 is unknown. The CLI exits 4, the controller reports UnknownSensor, and both
    // must still send the same Sets.
    QTest::newRow("unknown sensor") << 9 << QStringList{"sensor/stage_R5=3"} << 4
                                    << int(ProfileApplication::Status::UnknownSensor);
}

void TestCli::controllerAndApplySendTheSame()
{
    QFETCH(int, sensorType);
    QFETCH(QStringList, changes);
    QFETCH(int, exitCode);
    QFETCH(int, status);
    emu::DeviceConfig config = emu::mouseConfig();
    config.sensorType = uint8_t(sensorType);
    CliBench bench(true, false, config);
    const QString name = bench.macro({press("A"), delay(50), release("A")});
    // Slot 1 holds the macro that button 12 of the full profile binds to.
    MacroLibrary(bench.modules).setConfig(name, {0, 1}, 1);
    // raw rows write the given lines as the whole file; the other rows edit a copy of pD.bin key
    // by key.
    if (changes.value(0) == QLatin1String("raw")) {
        QFile file(bench.slotFile(3));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(changes.mid(1).join('\n').toUtf8());
    } else {
        QMap<QString, QString> values;
        for (const QString &change : std::as_const(changes))
            values.insert(change.section('=', 0, 0), change.section('=', 1));
        bench.writeProfile(3, values);
    }
    // Taken before either path runs, because neither may change a file.
    const auto files = bench.snapshot();

    QCOMPARE(bench.run({"apply", "3"}), exitCode);
    const std::vector<Exchange> applied = CliBench::setsOf(bench.exchanges());

    // A separate link with its own trace and a fresh emulated mouse of the same config, so the
    // controller's traffic is compared with the CLI's from the same starting state.
    LinkBench link(false);
    link.emulator->add(config);
    link.connect();
    auto pointerLog = std::make_shared<QStringList>();
    SilentPrompts prompts;
    // The controller reads the same modules folder the CLI used, and logs pointer settings into
    // its own list.
    Controller controller(link.link.get(), &prompts, std::make_unique<RecordingPointer>(pointerLog), bench.modules);
    QList<CommandOutcome> outcomes;
    QObject::connect(&controller, &Controller::commandFinished, &controller,
                     [&outcomes](const CommandOutcome &outcome) { outcomes << outcome; });
    // Index 2 selects P03, the profile the CLI applied.
    controller.ui_02H_SetCurrentProfile(2);
    const ProfileApplication result = controller.applyProfile();
    // The link must have drained its queue before its trace is read.
    QVERIFY(link.idle());
    // Background work started by the apply gets up to five seconds to finish.
    QThreadPool::globalInstance()->waitForDone(5000);

    QCOMPARE(int(result.status), status);
    const std::vector<Exchange> sent = CliBench::setsOf(CliBench::mouseExchanges(*link.trace));
    QCOMPARE(sent.size(), applied.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].block, applied[i].block);
        QCOMPARE(sent[i].payload, applied[i].payload);
    }
    QCOMPARE(*pointerLog, *bench.pointerLog);
    // One outcome per Set, each taken by the mouse.
    // (They reach the controller's thread through its event loop.)
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), qsizetype(sent.size()), 30000);
    // Every outcome must report that the mouse took its Set.
    for (const CommandOutcome &outcome : std::as_const(outcomes))
        QVERIFY2(outcome.ok, qPrintable(outcome.text));
    // A result reported as sent must have put at least one Set on the wire.
    if (result.sent())
        QVERIFY(!sent.empty());
    // Makes the controller write its current profile out, so the snapshot also shows whether that
    // write changed any file.
    controller.profiles().current()->sync();
    QCOMPARE(bench.snapshot(), files);
}

void TestCli::exitCodesTellTheTruth()
{
    CliBench bench(true, false);
    QCOMPARE(bench.run({"profile", "reset", "1"}), 0);

    // A binding that cannot be written: the macro file lies where nothing can be written.
    const QString name = bench.macro({press("A"), release("A")});
    const QString macroFile = bench.modules + "/macro/" + name + ".bin";
    QVERIFY(QFile::remove(macroFile));
    // A symbolic link to /proc/version, which cannot be written, now lies where the macro's file
    // was. Binding the macro to a slot must then fail with 5 before any Set.
    QVERIFY(QFile::link("/proc/version", macroFile));
    QCOMPARE(bench.run({"--json", "macro", "send", name, "2"}), 5);
    QVERIFY(!bench.json().value("ok").toBool());
    QVERIFY(!bench.anySet());
    QVERIFY(QFile::remove(macroFile));

    // Too long: sent as far as it fits, the rest named, exit 4.
    QStringList steps;
    // Seventy presses encode to more than one macro slot holds.
    for (int i = 0; i < 70; ++i)
        steps << press("B");
    const QString tooLong = bench.macro(steps);
    QCOMPARE(bench.run({"macro", "send", tooLong, "1"}), 4);
    // The message names step 64, the first that does not fit, and oversize input must not end in
    // an allocation failure.
    QVERIFY2(bench.err.contains("step 64 (") && !bench.err.contains("Out of memory"), qPrintable(bench.err));
    // The part that fits still goes out as a full 128-byte payload.
    QCOMPARE(bench.find(0x13).payload.size(), 128);

    // A repeat count beyond two bytes is refused.
    const QString many = bench.macro({press("A")}, 70000);
    // Cleared so anySet() below sees only the next run.
    bench.trace->clear();
    // 70000 does not fit in two bytes, whose maximum is 65535, so the send is refused with 5 and
    // nothing is sent.
    QCOMPARE(bench.run({"macro", "send", many, "1"}), 5);
    QVERIFY(!bench.anySet());

    // A trace that cannot be written.
    QCOMPARE(bench.run({"--trace", "/dev/full", "rate", "500"}), 5);
    // Every write to /dev/full fails, so the trace cannot be written and the run exits 5.
    QVERIFY2(bench.err.contains("cannot write the trace file /dev/full"), qPrintable(bench.err));

    // A profile that cannot be recorded: no line claims it is, one message says so.
    const QString slot1 = bench.slotFile(1);
    QVERIFY(QFile::remove(slot1));
    // P01 becomes a link to a file that cannot be written, so rate cannot record its value there.
    QVERIFY(QFile::link("/proc/version", slot1));
    QCOMPARE(bench.run({"rate", "500"}), 5);
    QVERIFY2(!bench.out.contains("recorded in"), qPrintable(bench.out));
    // Exactly one error line: the failure to record is stated once, with no second r5ctl: message
    // after it.
    QCOMPARE(bench.err.count("nothing was recorded"), 1);
    QVERIFY2(bench.err.count("r5ctl: ") == 1, qPrintable(bench.err));
    QVERIFY(QFile::remove(slot1));
    // A handshake whose one read fails: the device did not answer; the code is not blamed.
    emu::DeviceConfig silent = emu::mouseConfig();
    silent.failCall = 5; // the handshake's reply
    CliBench once(true, false, silent);
    // A failed read during the handshake is a device fault with exit 4, and the message must not
    // point at the secrecy code.
    QCOMPARE(once.run({"rate", "500"}), 4);
    QVERIFY2(once.err.contains("did not answer the link check") && !once.err.contains("secrecy"), qPrintable(once.err));
}

void TestCli::helpForEveryCommand()
{
    CliBench bench;
    QCOMPARE(bench.run({"--help"}), 0);
    const QString general = bench.out;
    QVERIFY(general.contains("Exit codes: 0 done, 2"));
    // Each command has its own indented line in the general help.
    for (const QString command : {"info", "rate", "dpi", "light", "macro", "profile", "apply"}) {
        QVERIFY2(general.contains("\n  " + command + ' '), qPrintable(command));
        QCOMPARE(bench.run({"help", command}), 0);
        const QString help = bench.out;
        QVERIFY2(help.startsWith("Usage: r5ctl " + command), qPrintable(help));
        QCOMPARE(bench.run({command, "--help"}), 0);
        // help X and X --help print the same text.
        QCOMPARE(bench.out, help);
    }
    QCOMPARE(bench.run({"help", "dpi"}), 0);
    // The dpi help lists each sensor's menu on a line that starts with the sensor's label.
    QVERIFY(bench.out.contains("ANDS3325  600 800 1000"));
    // help for an unknown command is an input error, exit 2.
    QCOMPARE(bench.run({"help", "nope"}), 2);
    // No help text opens a device.
    QVERIFY(bench.trace->entries().empty());
}

void TestCli::dataFolder()
{
    // Without --modules: the writable modules/ beside the program.
    CliBench bench;
    // false leaves --modules out, so runCli finds modules/ beside appDir, the temporary folder.
    QCOMPARE(bench.run({"--json", "macro", "list"}, false), 0);
    // Compared as canonical paths, because the temporary path may pass through a symbolic link.
    QCOMPARE(bench.json().value("modules").toString(), QDir(bench.modules).canonicalPath());

    // A --modules path that does not exist gives exit 5 and a hint that the folder itself is
    // wanted.
    QCOMPARE(bench.run({"--modules", bench.dir.filePath("none"), "macro", "list"}, false), 5);
    QVERIFY(bench.err.contains("is not a folder. --modules takes the modules folder itself"));
}

void TestCli::filesAndNamesAreHandledSafely()
{
    CliBench bench(true, false);
    // A name that would print backwards from its middle on.
    const QString spoof = QStringLiteral("report") + QChar(0x202E) + QStringLiteral("fdp.exe");
    // An empty macro is renamed to a name containing U+202E, the right-to-left override.
    QVERIFY(MacroLibrary(bench.modules).rename(bench.macro({}), spoof));
    QCOMPARE(bench.run({"macro", "list", "--names"}), 0);
    QCOMPARE(bench.out, QStringLiteral("report\\u{202e}fdp.exe\n"));

    // A profile is neither written over a FIFO nor read from one.
    QVERIFY(QFile::copy(bench.modules + "/setting/pD.bin", bench.slotFile(1)));
    const QString fifo = bench.dir.filePath("pipe");
    // Opening a FIFO for reading blocks until a writer appears, so a refusal that came only after
    // opening would hang the import run.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray slotBefore = CliBench::read(bench.slotFile(1));
    for (const char *sub : {"export", "import"}) {
        QCOMPARE(bench.run({"profile", sub, "1", fifo}), 5);
        QVERIFY2(bench.err.contains(fifo + " is a device, FIFO or socket, not a regular file"), qPrintable(bench.err));
        struct stat status {};
        // lstat does not follow links, so the path must still be the FIFO and must not have been
        // replaced by a regular file.
        QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        // Neither direction may touch P01.
        QCOMPARE(CliBench::read(bench.slotFile(1)), slotBefore);
    }
}

void TestCli::realBinary()
{
    CliBench bench(false, false);
    const QString trace = bench.dir.filePath("wire.txt");
    QProcess r5ctl;
    // R5_BIN_DIR names the folder of the built r5ctl. The child gets --emulate instead of the
    // in-process backend.
    r5ctl.setProgram(QStringLiteral(R5_BIN_DIR "/r5ctl"));

    // The bench has no devices, because the child process makes its own emulated mouse and
    // keyboard.
    r5ctl.setArguments({"--emulate", "--modules", bench.modules, "--trace", trace, "rate", "1000"});
    r5ctl.start();
    QVERIFY(r5ctl.waitForFinished(30000));
    QCOMPARE(r5ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(r5ctl.exitCode(), 0);
    QVERIFY(r5ctl.readAllStandardOutput().startsWith("Report rate 1000 Hz (rate byte 1), sent to R5 Gaming Mouse"));
    QVERIFY(CliBench::read(bench.slotFile(1)).contains("reportRate_R5=1\n"));
    // The trace file shows the rate block unscrambled, the same bytes head({0x01, 1}) builds.
    QVERIFY2(CliBench::read(trace).contains("plain [01 01 00 00 00 00 00 FD]"), CliBench::read(trace).constData());

    // The real binary's JSON must name the ANDS3325 sensor and keyboard firmware 1.0A.
    r5ctl.setArguments({"--emulate", "--modules", bench.modules, "--json", "info"});
    r5ctl.start();
    QVERIFY(r5ctl.waitForFinished(30000));
    QCOMPARE(r5ctl.exitCode(), 0);
    const QJsonObject info = QJsonDocument::fromJson(r5ctl.readAllStandardOutput()).object();
    QCOMPARE(info.value("mouse").toObject().value("sensorLabel").toString(), QStringLiteral("ANDS3325"));
    QCOMPARE(info.value("keyboard").toObject().value("firmware").toString(), QStringLiteral("1.0A"));

    // 700 is not on the ANDS3325 menu, so the run exits 2 and stderr gives the reason.
    r5ctl.setArguments({"--emulate", "--modules", bench.modules, "dpi", "1000", "700"});
    r5ctl.start();
    QVERIFY(r5ctl.waitForFinished(30000));
    QCOMPARE(r5ctl.exitCode(), 2);
    QVERIFY(r5ctl.readAllStandardError().contains("700 DPI is not offered"));
}

// Runs every private slot of TestCli as a test, without a GUI application.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
