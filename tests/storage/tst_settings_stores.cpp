// Application configuration, profile slots and recoil tables.
#include "app_config.h"
#include "profile_store.h"
#include "recoil_data.h"
#include "storage_files.h"
#include "storage_test_util.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestUtil;

// Folder of the shipped files, given by the R5_MODULES_SOURCE macro; copyShipped reads from it.
static const QString shipped = QStringLiteral(R5_MODULES_SOURCE);

// Each test gets a temporary base holding empty "setting" and "gun" folders, on which AppConfig,
// ProfileStore and RecoilData are built.
class TstSettingsStores : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // configuration
    void configRoundTrip();
    void configShorterListKeepsOldPositions();
    void configDefaults();
    void configReset();
    void configResetFailureKeepsLiveFile();
    void configSharedWithQtIniReader();

    // profiles
    void exportWritesSlotCopy();
    void importIntoCurrentSlot();
    void importDropsWritesPendingOnOldSlot();
    void resetSlotCopiesDefaultProfile();
    void failedImportKeepsSlot_data();
    void failedImportKeepsSlot();
    void currentIndexStaysInRange();
    void defaultPages_data();
    void defaultPages();
    void keydefineByDeviceKind_data();
    void keydefineByDeviceKind();
    void listsReadBackAsText();
    void staleLockOfKilledRunIsTakenOver();
    void profileChangedElsewhere_data();
    void profileChangedElsewhere();

    // recoil tables
    void gunTableRoundTrip();
    void gunTablePartialFile();
    void shortGunListIsPadded();
    void gunFilesAreNeverCreated();
    void gameNumberMustBeWhole_data();
    void gameNumberMustBeWhole();
    void selectionRoundTrip();

private:
    QString base() const { return m_dir->path(); }
    QString setting(const QString &file) const { return base() + "/setting/" + file; }
    void copyShipped(const QString &relative) const
    {
        // Places a shipped file at the same relative path under the test base.
        QVERIFY(writeFile(base() + '/' + relative, readAll(shipped + '/' + relative)));
    }
    // Delivers pending DeferredDelete events now, so objects scheduled with deleteLater are
    // destroyed at this point rather than never, since these tests run no event loop.
    static void deferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstSettingsStores::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(base() + "/setting"));
    QVERIFY(QDir().mkpath(base() + "/gun"));
}

// ---------------------------------------------------------------- configuration

static QVariantList sceneConfig()
{
    // Eight leading values of mixed type (a bool and a URL among them), then 21 numbers and three
    // more: 32 in all.
    QVariantList list{1, 2, 1, 0, 2, true, QStringLiteral("file:/home/u/pic.png"), 1};
    // 0, 12, 24, … 240.
    for (int c = 0; c < 21; ++c)
        list.append(c * 12);
    list << 3 << 7 << QStringLiteral("https://www.example.com/r5");
    return list;
}

void TstSettingsStores::configRoundTrip()
{
    const QVariantList given = sceneConfig();
    QVariantList expected;
    // Every value is expected back as its QVariant::toString text, so true becomes "true".
    for (const QVariant &v : given)
        expected.append(v.toString());
    {
        AppConfig config(base());
        QVERIFY(config.save(given));
        QCOMPARE(config.load(), expected);
    }
    // A fresh file shows what was stored: every value as text.
    const QString copy = base() + "/copy";
    // Copies the file to a second base, so a new AppConfig parses what is on disk.
    QVERIFY(writeFile(copy + "/setting/apConfig.bin", readAll(setting("apConfig.bin"))));
    const QVariantList fresh = AppConfig(copy).load();
    // 8 + 21 + 3 = 32.
    QCOMPARE(fresh.size(), 32);
    QCOMPARE(fresh, expected);
    QCOMPARE(fresh.at(5), QVariant("true"));
}

void TstSettingsStores::configShorterListKeepsOldPositions()
{
    AppConfig config(base());
    QVERIFY(config.save(sceneConfig()));
    // Saving 3 values after 32 sets total to 3; load returns only that many.
    QVERIFY(config.save({1, 1, 0}));
    QCOMPARE(config.load(), (QVariantList{"1", "1", "0"}));
    const QSettings file(freshCopy(setting("apConfig.bin"), base()), QSettings::IniFormat);
    QCOMPARE(file.value("common/total").toInt(), 3);
    // Positions past the new total keep their old values in the file.
    QCOMPARE(file.value("common/31").toString(), QStringLiteral("https://www.example.com/r5"));
}

void TstSettingsStores::configDefaults()
{
    AppConfig config(base());
    QVERIFY(config.load().isEmpty());
    // With no file, loadDevice still returns one value, 8.
    QCOMPARE(config.loadDevice(), QVariantList{8});
    QCOMPARE(config.windowTitle(), QString());
    QCOMPARE(config.secrecyCode(1), QStringLiteral("582914"));
    QVERIFY(config.productNames().isEmpty());
    // Reading defaults never creates the file.
    QVERIFY(!QFileInfo::exists(setting("apConfig.bin")));
}

void TstSettingsStores::configReset()
{
    copyShipped("setting/apConfigD.bin");
    AppConfig config(base());
    QVERIFY(config.save({7, 7, 7}));
    // reset copies apConfigD.bin over apConfig.bin byte for byte.
    QVERIFY(config.reset());
    QCOMPARE(readAll(setting("apConfig.bin")), readAll(setting("apConfigD.bin")));
    const QVariantList values = config.load();
    // After reset, load returns the factory file's 32 values, not the {7, 7, 7} saved just before.
    QCOMPARE(values.size(), 32);
    QCOMPARE(values.first(), QVariant("1"));
    QCOMPARE(config.windowTitle(), QStringLiteral("R5 Gaming Mouse"));
}

void TstSettingsStores::configResetFailureKeepsLiveFile()
{
    AppConfig config(base());
    QVERIFY(config.save({1, 2, 3}));
    const QByteArray live = readAll(setting("apConfig.bin"));
    // No factory file: the copy fails and must not cost the live file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read"));
    QVERIFY(!config.reset());
    QCOMPARE(readAll(setting("apConfig.bin")), live);
    // The live file and what load returns both stay as saved.
    QCOMPARE(config.load(), (QVariantList{"1", "2", "3"}));
}

void TstSettingsStores::configSharedWithQtIniReader()
{
    copyShipped("setting/apConfig.bin");
    // Other layers read the configuration with Qt's own INI format; objects
    // on one path share what was read, whatever their format.
    const QSettings deviceSide(setting("apConfig.bin"), QSettings::IniFormat);
    QCOMPARE(deviceSide.value("common/product_name").toStringList().size(), 2);
    {
        AppConfig config(base());
        QCOMPARE(config.windowTitle(), QStringLiteral("R5 Gaming Mouse"));
        // Saving two values must keep keys save does not manage, checked in the fresh copy below.
        QVERIFY(config.save({1, 2}));
    }
    const QSettings fresh(freshCopy(setting("apConfig.bin"), base()), QSettings::IniFormat);
    QCOMPARE(fresh.value("common/total").toInt(), 2);
    QCOMPARE(fresh.value("common/31").toString(), QStringLiteral("https://github.com/r5conf/r5conf"));
    QCOMPARE(fresh.value("common/sCode1").toString(), QStringLiteral("582914"));
    QCOMPARE(fresh.value("R5/colorMaxStage").toInt(), 8);
    QCOMPARE(fresh.value("common/product_name").toStringList(),
             (QStringList{"Gaming Keyboard", "R5 Gaming Mouse"}));
    // The file stays pure ASCII after saving.
    QVERIFY(isAscii(readAll(setting("apConfig.bin"))));
}

// ---------------------------------------------------------------- profiles

void TstSettingsStores::exportWritesSlotCopy()
{
    ProfileStore store(base());
    // Export must include this unflushed change.
    store.slot(0)->setValue("sensor/stage_R5", 4); // not flushed yet
    const QString target = base() + "/out.pf";
    QVERIFY(writeFile(target, "old export"));
    QVERIFY(store.exportSlot(0, target));
    // The slot file itself equals the export, so the change was written to the slot as well.
    QCOMPARE(readAll(target), readAll(store.slotPath(0)));
    QCOMPARE(QSettings(freshCopy(target, base()), QSettings::IniFormat).value("sensor/stage_R5"),
             QVariant("4"));
}

void TstSettingsStores::importIntoCurrentSlot()
{
    const QString source = base() + "/in.pf";
    // A CRLF file whose dpi value is a comma-separated list.
    QVERIFY(writeFile(source, "[sensor]\r\nstage_R5=6\r\ndpi_R5=800, 1600\r\n"));
    ProfileStore store(base());
    QVERIFY(store.setCurrentIndex(2));
    store.current()->setValue("sensor/stage_R5", 1);
    QVERIFY(store.sync());
    QSettings *before = store.current();
    QVERIFY(store.importSlot(2, source));
    // Import replaces the current slot's settings object with a new one on the slot file's
    // absolute path.
    QVERIFY(store.current() != before);
    QCOMPARE(store.current()->fileName(), QFileInfo(store.slotPath(2)).absoluteFilePath());
    QCOMPARE(store.current()->value("sensor/stage_R5"), QVariant("6"));
    QCOMPARE(store.current()->value("sensor/dpi_R5").toStringList(), (QStringList{"800", "1600"}));
    // The slot file becomes a byte-for-byte copy of the source.
    QCOMPARE(readAll(store.slotPath(2)), readAll(source));
    deferredDeletes();
}

void TstSettingsStores::importDropsWritesPendingOnOldSlot()
{
    const QString source = base() + "/in.pf";
    QVERIFY(writeFile(source, "[sensor]\nstage_R5=6\n"));
    ProfileStore store(base());
    // Written but not flushed: the old slot's object and the new one share
    // their pending changes, which must not land in the imported file.
    store.current()->setValue("keydefine_R5/0", QVariantList{9, 9, 9, 9});
    QVERIFY(store.importSlot(0, source));
    // Destroying the replaced object before sync checks that its pending write does not reach the
    // imported file on the way out.
    deferredDeletes();
    QVERIFY(store.sync());
    QVERIFY(!store.current()->contains("keydefine_R5/0"));
    QCOMPARE(readAll(store.slotPath(0)), readAll(source));
}

// Only slot 4's object is replaced; every other slot keeps the same object, and all point at their
// slot files.
void TstSettingsStores::resetSlotCopiesDefaultProfile()
{
    copyShipped("setting/pD.bin");
    ProfileStore store(base());
    QList<QSettings *> before;
    for (int i = 0; i < ProfileStore::slotCount; ++i)
        before.append(store.slot(i));
    QVERIFY(store.resetSlot(4));
    QCOMPARE(readAll(store.slotPath(4)), readAll(store.defaultPath()));
    for (int i = 0; i < ProfileStore::slotCount; ++i) {
        if (i == 4)
            QVERIFY(store.slot(i) != before.at(i));
        else
            QCOMPARE(store.slot(i), before.at(i));
        QCOMPARE(store.slot(i)->fileName(), QFileInfo(store.slotPath(i)).absoluteFilePath());
    }
    QVERIFY(store.setCurrentIndex(4));
    // Device kind 1 reads the keydefine_R5 section; key 0 now holds the default profile's first
    // button record.
    QCOMPARE(store.getKeydefine(0, 1), (QVariantList{"1", "0", "240", "0"}));
    deferredDeletes();
}

void TstSettingsStores::failedImportKeepsSlot_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("source missing") << false;
    QTest::newRow("disk full") << true;
}

void TstSettingsStores::failedImportKeepsSlot()
{
    QFETCH(bool, diskFull);
    const QString source = base() + "/big.pf";
    // A source over 8 KiB, beyond the 1 KiB limit of the full-disk row.
    QVERIFY(writeFile(source, "[sensor]\nstage_R5=" + QByteArray(8192, '7') + "\n"));
    ProfileStore store(base());
    store.slot(1)->setValue("sensor/stage_R5", 3);
    QVERIFY(store.sync());
    const QByteArray old = readAll(store.slotPath(1));
    QSettings *object = store.slot(1);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(diskFull ? "failed, old file kept" : "cannot read"));
    {
        // RLIM_INFINITY sets no limit for the missing-source row, so both rows run the same code.
        const FileSizeLimit limit(diskFull ? 1024 : RLIM_INFINITY);
        QVERIFY(!store.importSlot(1, diskFull ? source : base() + "/missing.pf"));
    }
    QCOMPARE(readAll(store.slotPath(1)), old);
    // Same object, same file contents, same value: the failed import left the slot untouched.
    QCOMPARE(store.slot(1), object);
    QCOMPARE(store.slot(1)->value("sensor/stage_R5").toInt(), 3);
}

void TstSettingsStores::currentIndexStaysInRange()
{
    ProfileStore store(base());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no slot"));
    // Index 10 and -1 are refused with a warning and the current index stays 0; 9 is accepted
    // below.
    QVERIFY(!store.setCurrentIndex(10));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no slot"));
    QVERIFY(!store.setCurrentIndex(-1));
    QCOMPARE(store.currentIndex(), 0);
    QVERIFY(store.setCurrentIndex(9));
    QCOMPARE(store.current()->fileName(), QFileInfo(store.slotPath(9)).absoluteFilePath());
    // Import and export also reject slot numbers outside the range.
    QVERIFY(!store.importSlot(10, store.defaultPath()));
    QVERIFY(!store.exportSlot(-1, base() + "/x.pf"));
}

void TstSettingsStores::defaultPages_data()
{
    QTest::addColumn<bool>("withShippedFile");
    QTest::addColumn<int>("page");
    QTest::addColumn<QVariantList>("expected");

    // Sixteen button records of four values each, 64 strings in all.
    QVariantList buttons;
    for (const auto &record : {QList<int>{1, 0, 240, 0}, {1, 0, 241, 0}, {1, 0, 242, 0}, {1, 0, 244, 0},
                               {1, 0, 243, 0}, {7, 0, 3, 0}, {11, 0, 0, 0}, {7, 0, 3, 0}, {5, 0, 3, 0},
                               {3, 0, 0x8A, 1}, {3, 0, 0x23, 2}, {3, 0, 0x94, 1}, {0, 0, 0, 0},
                               {0, 0, 0, 0}, {4, 0, 1, 0}, {4, 0, 2, 0}}) {
        for (int b : record)
            buttons.append(QString::number(b));
    }
    const QStringList rgb{"255", "0", "0", "0", "0", "255", "0", "255", "0", "255", "0", "255",
                          "255", "255", "0", "0", "255", "255", "255", "255", "255", "0", "0", "0"};
    QVariantList lighting;
    for (const QString &v : rgb)
        lighting.append(v);
    // 24 colour values plus three more: 27 for the lighting page.
    lighting << "2" << "7" << "7";
    // The five numeric entries here are also returned when pD.bin is absent (last sensor row), so
    // they do not come from the file.
    QVariantList sensor{2, 5, 2, 5, "1000", "2000", "4000", "8000", "0", "0", "0", "0", 2};
    for (const QString &v : rgb)
        sensor.append(v);
    // 13 + 24 + 8 = 45 sensor values, matched by the size check below.
    for (const char *v : {"0", "2", "1", "3", "5", "4", "6", "7"})
        sensor.append(QString::fromLatin1(v));

    QTest::newRow("buttons") << true << 0 << buttons;
    QTest::newRow("macro page") << true << 1 << QVariantList{};
    QTest::newRow("lighting") << true << 2 << lighting;
    QTest::newRow("sensor") << true << 3 << sensor;
    // Page 1 and unknown pages give an empty list.
    QTest::newRow("other page") << true << 200 << QVariantList{};
    QTest::newRow("sensor, no file") << false << 3 << QVariantList{2, 5, 2, 5, 2};
    QTest::newRow("buttons, no file") << false << 0 << QVariantList{};
}

void TstSettingsStores::defaultPages()
{
    QFETCH(bool, withShippedFile);
    QFETCH(int, page);
    QFETCH(QVariantList, expected);
    if (withShippedFile)
        copyShipped("setting/pD.bin");
    const ProfileStore store(base());
    const QVariantList values = store.loadDefaultProfile(quint8(page));
    QCOMPARE(values, expected);
    if (page == 3 && withShippedFile)
        QCOMPARE(values.size(), 45);
    // Loading defaults never creates pD.bin.
    QVERIFY(withShippedFile || !QFileInfo::exists(store.defaultPath()));
}

void TstSettingsStores::keydefineByDeviceKind_data()
{
    QTest::addColumn<int>("deviceKind");
    QTest::addColumn<QVariant>("matrixId");
    QTest::addColumn<QVariantList>("expected");
    // Kind 0 reads [keydefine], kind 1 [keydefine_R5], any other kind gets nothing; the id may be
    // a number or text.
    QTest::newRow("keyboard") << 0 << QVariant(3) << QVariantList{"4", "0", "30", "0"};
    QTest::newRow("mouse") << 1 << QVariant(3) << QVariantList{"1", "0", "244", "0"};
    QTest::newRow("mouse, id as text") << 1 << QVariant("3") << QVariantList{"1", "0", "244", "0"};
    QTest::newRow("missing key") << 1 << QVariant(7) << QVariantList{};
    QTest::newRow("other device") << 2 << QVariant(3) << QVariantList{};
    // A key with one value gives a one-element list.
    QTest::newRow("single value") << 0 << QVariant(5) << QVariantList{"5"};
}

void TstSettingsStores::keydefineByDeviceKind()
{
    QFETCH(int, deviceKind);
    QFETCH(QVariant, matrixId);
    QFETCH(QVariantList, expected);
    QVERIFY(writeFile(setting("p1.bin"),
                      "[keydefine]\n3=4, 0, 30, 0\n5=5\n\n[keydefine_R5]\n3=1, 0, 244, 0\n"));
    ProfileStore store(base());
    QCOMPARE(store.getKeydefine(matrixId, deviceKind), expected);
}

void TstSettingsStores::listsReadBackAsText()
{
    {
        ProfileStore store(base());
        // Stored as a list of ints, read back as text.
        store.current()->setValue("keydefine_R5/2", QVariantList{1, 0, 242, 0});
        QVERIFY(store.sync());
        QCOMPARE(store.getKeydefine(2, 1), (QVariantList{"1", "0", "242", "0"}));
    }
    const QString copy = base() + "/copy";
    QVERIFY(writeFile(copy + "/setting/p1.bin", readAll(setting("p1.bin"))));
    // A fresh store on a copy of the file sees the same text values, which still convert to
    // numbers.
    const QVariantList fresh = ProfileStore(copy).getKeydefine(2, 1);
    QCOMPARE(fresh, (QVariantList{"1", "0", "242", "0"}));
    QCOMPARE(fresh.at(2).toInt(), 242);
}

// ---------------------------------------------------------------- recoil tables

static QVariantList gunTable(const QString &firstName)
{
    // One 7-field row per weapon (name, index, 0, 5 + index, 1, 1, 0), only the first row named;
    // row 1 is "", 1, 0, 6, 1, 1, 0.
    QVariantList list;
    for (int g = 0; g < RecoilData::weaponCount; ++g)
        list << (g == 0 ? firstName : QString()) << g << 0 << 5 + g << 1 << 1 << 0;
    return list;
}

void TstSettingsStores::gunTableRoundTrip()
{
    copyShipped("gun/gunData0.bin");
    // A name with a comma and quotes must survive the file's list quoting.
    const QVariantList table = gunTable(QStringLiteral("AK, \"47\""));
    QVariantList expected;
    for (const QVariant &v : table)
        expected.append(v.toString());
    QVERIFY(RecoilData(base()).saveGundata(0, table));
    QCOMPARE(RecoilData(base()).getGundata(0), expected);
    const QString copy = base() + "/copy";
    QVERIFY(writeFile(copy + "/gun/gunData0.bin", readAll(base() + "/gun/gunData0.bin")));
    // A whole double, 0.0, is accepted as game number 0.
    QCOMPARE(RecoilData(copy).getGundata(QVariant(0.0)), expected);
}

void TstSettingsStores::gunTablePartialFile()
{
    QVERIFY(writeFile(base() + "/gun/gunData1.bin", "[gunData]\n0=AKM, 4, 0, 7, 1, 1, 1\n"));
    // A file holding only row 0 reads back as just those seven values.
    QCOMPARE(RecoilData(base()).getGundata(1), (QVariantList{"AKM", "4", "0", "7", "1", "1", "1"}));
}

void TstSettingsStores::shortGunListIsPadded()
{
    copyShipped("gun/gunData2.bin");
    // Built before another RecoilData saves, yet it reads the new table.
    const RecoilData recoil(base());
    QVERIFY(RecoilData(base()).saveGundata(2, QVariantList{"X", 0, 0, 9, 1, 1, 1, "Y", 1}));
    const QVariantList table = recoil.getGundata(2);
    // A 9-value save reads back at full tableSize: missing numbers as "0", and the row starting at
    // 77 (row 11) with an empty name.
    QCOMPARE(table.size(), RecoilData::tableSize);
    QCOMPARE(table.mid(0, 9), (QVariantList{"X", "0", "0", "9", "1", "1", "1", "Y", "1"}));
    QCOMPARE(table.mid(9, 5), (QVariantList{"0", "0", "0", "0", "0"}));
    QCOMPARE(table.mid(77, 7), (QVariantList{"", "0", "0", "0", "0", "0", "0"}));
}

void TstSettingsStores::gunFilesAreNeverCreated()
{
    RecoilData recoil(base());
    // Saving into a game or selection file that does not exist fails and creates nothing.
    QVERIFY(!recoil.saveSelGundata(2, {1, 5, 0, 10}));
    QVERIFY(!recoil.saveGundata(1, gunTable("A")));
    QVERIFY(!QFileInfo::exists(recoil.selectionPath()));
    QVERIFY(!QFileInfo::exists(recoil.tablePath(1)));
    QVERIFY(recoil.getSelGundata(2).isEmpty());
    QVERIFY(recoil.getGundata(1).isEmpty());
}

void TstSettingsStores::gameNumberMustBeWhole_data()
{
    QTest::addColumn<QVariant>("gameNo");
    // A number that is really a path aimed at apConfig, then a negative, a fraction and an empty
    // value.
    QTest::newRow("path") << QVariant("0/../../setting/apConfig");
    QTest::newRow("negative") << QVariant(-1);
    QTest::newRow("fraction") << QVariant(0.5);
    QTest::newRow("empty") << QVariant(QString());
}

void TstSettingsStores::gameNumberMustBeWhole()
{
    QFETCH(QVariant, gameNo);
    copyShipped("gun/gunData0.bin");
    const QByteArray before = readAll(base() + "/gun/gunData0.bin");
    RecoilData recoil(base());
    // No path for any of them, so nothing is read or written.
    QVERIFY(recoil.tablePath(gameNo).isEmpty());
    QVERIFY(!recoil.saveGundata(gameNo, gunTable("Z")));
    QVERIFY(recoil.getGundata(gameNo).isEmpty());
    QCOMPARE(readAll(base() + "/gun/gunData0.bin"), before);
    // The path row must not have reached the configuration file.
    QVERIFY(!QFileInfo::exists(setting("apConfig.bin")));
}

void TstSettingsStores::selectionRoundTrip()
{
    copyShipped("gun/selGunData.bin");
    RecoilData recoil(base());
    // Each selection entry is four values, read as text.
    QCOMPARE(recoil.getSelGundata(1), (QVariantList{"0", "1", "10", "10"}));
    // The game number may be given as text.
    QVERIFY(recoil.saveSelGundata(QVariant("2"), {1, 5, 30, 50}));
    QCOMPARE(RecoilData(base()).getSelGundata(2), (QVariantList{"1", "5", "30", "50"}));
    // Entries not saved keep their values.
    QCOMPARE(recoil.getSelGundata(0), (QVariantList{"0", "0", "10", "10"}));
    // A selection number past the stored entries reads empty.
    QVERIFY(recoil.getSelGundata(7).isEmpty());
}

// Another program's writes: a separate process, since settings objects of
// this process share what they parsed and would see each other's writes.
void TstSettingsStores::profileChangedElsewhere_data()
{
    QTest::addColumn<QString>("otherProgram"); // shell script, $1 content, $2 file; empty: none
    QTest::addColumn<bool>("ownWriteBefore");  // a write Qt flushes by itself, before the other program
    QTest::addColumn<bool>("sameSizeAndTime"); // the other program's file keeps size and time
    QTest::addColumn<bool>("checkAtShow");     // looked at before showing, else only when saving
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<QVariant>("liftAfter"); // the key the other program writes and no page does

    // Three ways another program changes the file: rewrite in place, delete it, or write a new
    // file and rename it over the old.
    const QString inPlace = QStringLiteral("printf '%s' \"$1\" > \"$2\"");
    const QString deleted = QStringLiteral("rm \"$2\"");
    const QString imported = QStringLiteral("printf '%s' \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\"");
    // Rows with no other program must not reload; every row with one must, even when size and time
    // are put back.
    QTest::newRow("untouched") << QString() << false << false << true << false << QVariant("1");
    QTest::newRow("own write only") << QString() << true << false << true << false << QVariant("1");
    QTest::newRow("rewritten, seen at show") << inPlace << false << false << true << true << QVariant("7");
    QTest::newRow("rewritten, seen at save") << inPlace << false << false << false << true << QVariant("7");
    QTest::newRow("rewritten after own write") << inPlace << true << false << false << true << QVariant("7");
    // The new content has the same length as the original, and the time is reset below, so size
    // and time alone cannot reveal the change.
    QTest::newRow("same size and time") << inPlace << false << true << false << true << QVariant("7");
    // After deletion and reload lift_R5 is gone, so it reads back invalid.
    QTest::newRow("deleted") << deleted << false << false << true << true << QVariant();
    QTest::newRow("replaced by import") << imported << false << false << false << true << QVariant("7");
}

void TstSettingsStores::profileChangedElsewhere()
{
    QFETCH(QString, otherProgram);
    QFETCH(bool, ownWriteBefore);
    QFETCH(bool, sameSizeAndTime);
    QFETCH(bool, checkAtShow);
    QFETCH(bool, reloaded);
    QFETCH(QVariant, liftAfter);
    const QString path = setting("p1.bin");
    QVERIFY(writeFile(path, "[sensor]\nlift_R5=1\nstage_R5=2\n"));
    ProfileStore store(base());
    // Counts slotReloaded signals; each row expects at most one.
    QSignalSpy reloads(&store, &ProfileStore::slotReloaded);

    // Shown.
    QVERIFY(!store.reloadIfChangedElsewhere(0));
    QCOMPARE(store.current()->value("sensor/lift_R5"), QVariant("1"));
    if (ownWriteBefore) {
        store.current()->setValue("sensor/cursorSpeed_R5", 9);
        // QSettings flushes its pending writes when it handles UpdateRequest, as it would on its
        // own with an event loop.
        QCoreApplication::sendPostedEvents(store.current(), QEvent::UpdateRequest);
        QVERIFY(readAll(path).contains("cursorSpeed_R5=9"));
    }
    const QFileInfo before(path);
    const qint64 sizeBefore = before.size();
    const QDateTime timeBefore = before.lastModified();
    if (!otherProgram.isEmpty()) {
        const QByteArray content = "[sensor]\nlift_R5=7\nstage_R5=3\n";
        // sh -c runs the script with "sh" as $0, the content as $1 and the path as $2.
        QCOMPARE(QProcess::execute("/bin/sh", {"-c", otherProgram, "sh", content, path}), 0);
    }
    if (sameSizeAndTime) {
        QCOMPARE(QFileInfo(path).size(), sizeBefore);
        QFile file(path);
        // setFileTime needs an open file; this puts back the time recorded before the other
        // program ran.
        QVERIFY(file.open(QIODevice::ReadOnly) && file.setFileTime(timeBefore, QFileDevice::FileModificationTime));
    }

    if (checkAtShow) {
        QCOMPARE(store.reloadIfChangedElsewhere(0), reloaded);
        QCOMPARE(store.current()->value("sensor/lift_R5"), liftAfter);
    }
    // Saved: a page writes its value, everything goes to disk.
    store.current()->setValue("sensor/stage_R5", 5);
    QVERIFY(store.sync());
    // A reload seen at show is not repeated at save, and a change first seen at save reloads
    // exactly once.
    QCOMPARE(reloads.count(), reloaded ? 1 : 0);
    // The store's own save is not taken for a change made elsewhere.
    QVERIFY(!store.reloadIfChangedElsewhere(0));

    const QSettings saved(freshCopy(path, base()), QSettings::IniFormat);
    QCOMPARE(saved.value("sensor/stage_R5"), QVariant("5"));
    // The other program's value survives the save, or stays absent after deletion.
    QCOMPARE(saved.value("sensor/lift_R5"), liftAfter);
    // The store's earlier flushed write survives only when no other program replaced the file.
    QCOMPARE(saved.contains("sensor/cursorSpeed_R5"), ownWriteBefore && otherProgram.isEmpty());
}

void TstSettingsStores::staleLockOfKilledRunIsTakenOver()
{
    // A run killed while writing leaves "<file>.lock" naming a process that
    // is gone; the next write takes the lock over without asking anyone.
    QProcess killed;
    // A short-lived process whose id is certain to belong to no running process once it is killed.
    killed.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(killed.waitForStarted());
    const qint64 deadPid = killed.processId();
    killed.kill();
    QVERIFY(killed.waitForFinished());
    const QString path = setting("apConfig.bin");
    // A lock file naming the dead process id, a program name and this host, one per line.
    QVERIFY(writeFile(path + ".lock", QByteArray::number(deadPid) + "\nr5conf\n" + QSysInfo::machineHostName().toUtf8() + "\n"));

    const auto settings = StorageFiles::open(path);
    settings->setValue("common/name", "after the crash");
    QVERIFY(StorageFiles::flush(*settings));
    QVERIFY(readAll(path).contains("name=after the crash"));
    // The flush writes the file and leaves no lock behind.
    QVERIFY(!QFileInfo::exists(path + ".lock"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstSettingsStores)
#include "tst_settings_stores.moc"
