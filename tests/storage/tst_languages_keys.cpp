// Languages and strings, the key-name table, and the consistency of the
// shipped data files.
#include "app_config.h"
#include "ini_codec.h"
#include "key_names.h"
#include "languages.h"
#include "macro_library.h"
#include "profile_store.h"
#include "storage_test_util.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestUtil;

// Root of the shipped data tree, given at build time. Tests that only read open it directly;
// others first copy files into the temporary directory.
static const QString shipped = QStringLiteral(R5_MODULES_SOURCE);

class TstLanguagesKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void displayNames_data();
    void displayNames();
    void languageMenuOfShippedFiles();
    void languageMenuSkipsOtherFiles();
    void checkValue_data();
    void checkValue();
    void globalStringsOfFile();
    void missingOrBadLanguage_data();
    void missingOrBadLanguage();
    void shippedLanguageFiles_data();
    void shippedLanguageFiles();

    void keyLookup_data();
    void keyLookup();
    void keyTableShape();

    void shippedConfiguration();
    void shippedDefaultProfile();
    void shippedBinFilesAreQt4Text_data();
    void shippedBinFilesAreQt4Text();

private:
    // Replaced by init before each test function and data row, so every test starts from an empty
    // tree.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstLanguagesKeys::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// ---------------------------------------------------------------- languages

void TstLanguagesKeys::displayNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // In these rows a last three digits of "000" give the language name alone, and other values
    // add a country in brackets.
    QTest::newRow("english") << "031000" << "ENGLISH";
    QTest::newRow("simplified") << "025044" << "CHINESE (Simp)";
    QTest::newRow("traditional") << "025208" << "CHINESE (Trad)";
    // Qt 4.8 numbers and names: Qt 6 has other numbers and blanks in names.
    QTest::newRow("us english") << "031225" << "ENGLISH (UNITEDSTATES)";
    QTest::newRow("german") << "042082" << "GERMAN (GERMANY)";
    // Numbers that are not known give UNKNOWN for both parts rather than an empty name.
    QTest::newRow("unknown numbers") << "999998" << "UNKNOWN (UNKNOWN)";
}

void TstLanguagesKeys::displayNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(Languages::displayName(code), name);
}

void TstLanguagesKeys::languageMenuOfShippedFiles()
{
    // chkLanguages maps display name to code. QVariantMap keeps its keys sorted, so the menu is
    // alphabetical by name.
    const QVariantMap map = Languages(shipped).chkLanguages();
    QCOMPARE(map.keys(), (QStringList{"CHINESE (Simp)", "CHINESE (Trad)", "ENGLISH"}));
    QCOMPARE(map.values(), (QVariantList{"025044", "025208", "031000"}));
}

void TstLanguagesKeys::languageMenuSkipsOtherFiles()
{
    const QString dir = m_dir->path() + "/i18n";
    // Only "lang_031000.ini" may be listed. The upper-case prefix, the letters in place of a code,
    // the seven-digit code and the unrelated name must all be skipped.
    for (const char *f : {"lang_031000.ini", "LANG_042082.ini", "lang_en.ini", "lang_0310000.ini", "other.ini"})
        QVERIFY(writeFile(dir + '/' + f, "[font]\ntotal=0\n"));
    // A directory whose name looks like a language file must be skipped too.
    QVERIFY(QDir().mkpath(dir + "/lang_025044.ini"));
    QCOMPARE(Languages(m_dir->path()).chkLanguages(), (QVariantMap{{"ENGLISH", "031000"}}));
    // A tree without an i18n folder yields an empty menu.
    QVERIFY(Languages(m_dir->path() + "/none").chkLanguages().isEmpty());
}

void TstLanguagesKeys::checkValue_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("100") << 100 << "17431881";
    QTest::newRow("0") << 0 << "7418700";
    QTest::newRow("69") << 69 << "14302220";
    QTest::newRow("18000") << 18000 << "154112241"; // L / 70 = 257, taken mod 256
}

void TstLanguagesKeys::checkValue()
{
    QFETCH(int, length);
    QFETCH(QString, expected);
    // Split over several strings: the rule counts the total length.
    const QStringList strings{QString(length / 2, u'a'), QString(length - length / 2, u'按')};
    QCOMPARE(Languages::checkValue(strings), expected);
}

void TstLanguagesKeys::globalStringsOfFile()
{
    const QString path = m_dir->path() + "/i18n/lang_031000.ini";
    // The file declares three strings but defines only 1 and 2, and [msg] has only indexes 0 and
    // 3, so the gaps show how missing entries are filled.
    QVERIFY(writeFile(path, "[font]\nfamily=Sans\ntotal=3\n\n[strings]\n1=ONE\n2=\"TWO, 2\"\n\n"
                            "[msg]\n0=title\n3=\"text: \"\n\n[R5_7F2E04B]\n0=KEY 1\n15=KEY 16\n"));
    const Languages languages(m_dir->path());
    // The stale entry must be replaced, not kept or appended to.
    QStringList messages{"stale"};
    // The check value covers the strings without the font family, including the empty third one.
    const QString cs = Languages::checkValue({"ONE", "TWO, 2", ""});
    // globalStrings logs this value at debug level, and the test fails if that exact message does
    // not appear.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("cs: \"" + cs + '"'));
    // The family comes first, then strings 1 to total, with "" for the missing third. The quoted
    // "TWO, 2" stays one string.
    QCOMPARE(languages.globalStrings("031000", &messages), (QStringList{"Sans", "ONE", "TWO, 2", ""}));
    // Messages fill six slots, indexes 0 to 5, and are empty wherever [msg] has no entry.
    QCOMPARE(messages, (QStringList{"title", "", "", "text: ", "", ""}));
    // Sixteen labels come back even though only the first and last are set; the gaps are empty
    // strings.
    const QStringList labels = languages.productLayoutStrings("031000");
    QCOMPARE(labels.size(), 16);
    QCOMPARE(labels.first(), QStringLiteral("KEY 1"));
    QCOMPARE(labels.last(), QStringLiteral("KEY 16"));
    QCOMPARE(labels.at(1), QString());

    // A new tree is used because QSettings could reuse its parsed copy of the rewritten path.
    QVERIFY(writeFile(path, "[font]\nfamily=Sans\ntotal=0\n"));
    const QString fresh = m_dir->path() + "/fresh";
    QVERIFY(writeFile(fresh + "/i18n/lang_031000.ini", readAll(path)));
    // With total 0 there are no strings, and the logged value equals the length-0 row of
    // checkValue_data.
    QTest::ignoreMessage(QtDebugMsg, "cs: \"7418700\"");
    QCOMPARE(Languages(fresh).globalStrings("031000"), QStringList{"Sans"});
}

void TstLanguagesKeys::missingOrBadLanguage_data()
{
    QTest::addColumn<QString>("code");
    // 031225 has no shipped file. The other rows are a path-like code and a too-short code, and
    // all three must give the empty result checked below.
    QTest::newRow("no such file") << "031225";
    QTest::newRow("path in code") << "../../setting/x";
    QTest::newRow("short code") << "031";
}

void TstLanguagesKeys::missingOrBadLanguage()
{
    QFETCH(QString, code);
    const Languages languages(shipped);
    QStringList messages{"old", "old"};
    QTest::ignoreMessage(QtDebugMsg, "cs: \"7418700\"");
    // A failed lookup gives one empty string rather than an empty list.
    QCOMPARE(languages.globalStrings(code, &messages), QStringList{QString()});
    // The two old messages are dropped and six empty ones take their place.
    QCOMPARE(messages, QStringList(6, QString()));
    QCOMPARE(languages.productLayoutStrings(code), QStringList(16, QString()));
}

void TstLanguagesKeys::shippedLanguageFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("english") << "031000";
    QTest::newRow("simplified chinese") << "025044";
    QTest::newRow("traditional chinese") << "025208";
}

void TstLanguagesKeys::shippedLanguageFiles()
{
    QFETCH(QString, code);
    const Languages languages(shipped);
    // Opened with QSettings directly, to read the stored total and check value beside what
    // Languages returns.
    const QSettings file(languages.filePath(code), QSettings::IniFormat);
    QCOMPARE(file.status(), QSettings::NoError);
    QCOMPARE(file.value("font/total").toInt(), 140);

    QStringList messages;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^cs: "));
    const QStringList strings = languages.globalStrings(code, &messages);
    // 141 is the family plus the 140 strings that font/total names.
    QCOMPARE(strings.size(), 141);
    // The stored check value must match the one computed over the 140 strings, leaving out the
    // family at index 0.
    QCOMPARE(file.value("font/cs").toString(), Languages::checkValue(strings.mid(1)));
    for (int i = 0; i < strings.size(); ++i)
        QVERIFY2(!strings.at(i).isEmpty(), qPrintable(QString::number(i)));
    QCOMPARE(messages.size(), 6);
    for (const QString &m : messages)
        QVERIFY(!m.isEmpty());
    // Texts that the recoil and button pages show by index.
    if (code == "031000") {
        QCOMPARE(strings.at(0), QStringLiteral("Arial"));
        QCOMPARE(strings.at(1), QStringLiteral("OPTIONS"));
        QCOMPARE(strings.at(59), QStringLiteral("PLAY / PAUSE"));
        QCOMPARE(strings.at(115), QStringLiteral("DPI +"));
        QCOMPARE(strings.at(116), QStringLiteral("DPI -"));
        QCOMPARE(strings.at(125), QStringLiteral("SYSTEM"));
        QCOMPARE(strings.mid(132, 6), (QStringList{"LOOP SWITCH", "TWO GUN LOOP", "THREE GUN LOOP",
                                                    "Default Value 1", "Default Value 2", "Custom value"}));
    }
    // Every shipped language must set at least the first product label.
    const QStringList labels = languages.productLayoutStrings(code);
    QCOMPARE(labels.size(), 16);
    QVERIFY(!labels.first().isEmpty());
}

// ---------------------------------------------------------------- key names

void TstLanguagesKeys::keyLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("A") << "A" << 0x04;
    // Lookup is exact, so case and blanks matter; 0 means no such name.
    QTest::newRow("lower a") << "a" << 0;
    QTest::newRow("Z") << "Z" << 0x1D;
    QTest::newRow("1") << "1" << 0x1E;
    QTest::newRow("0") << "0" << 0x27;
    // The keypad name carries a trailing blank, so the name without it is not found.
    QTest::newRow("KP 7 with blank") << "KP 7 " << 0x5F;
    QTest::newRow("KP 7 without blank") << "KP 7" << 0;
    // These two similar international names map to different codes, and only the exact spelling
    // picks one.
    QTest::newRow("Intl'2") << "Intl'2" << 0x88;
    QTest::newRow("Int'l 2") << "Int'l 2" << 0x89;
    QTest::newRow("quote key") << "' \"" << 0x34;
    QTest::newRow("backslash key") << "\\ |" << 0x31;
    QTest::newRow("right arrow") << QString(QChar(0x25BA)) << 0x4F;
    QTest::newRow("up arrow") << QString(QChar(0x25B2)) << 0x52;
    QTest::newRow("L Ctrl") << "L Ctrl" << 0xE0;
    QTest::newRow("R Win") << "R Win" << 0xE7;
    QTest::newRow("MS-B5") << "MS-B5" << 0xF4;
    QTest::newRow("empty") << "" << 0;
    // A usage with no entry in the table also gives 0.
    QTest::newRow("unlisted usage") << "Non-US #" << 0;
}

void TstLanguagesKeys::keyLookup()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(int(KeyNames::code(name)), code);
}

void TstLanguagesKeys::keyTableShape()
{
    const QList<KeyNames::Entry> &entries = KeyNames::entries();
    // Each of the 132 entries needs a distinct name and a strictly increasing code, and each name
    // and code must map back to the other.
    QCOMPARE(entries.size(), 132);
    QSet<QString> names;
    int previous = 0;
    for (const KeyNames::Entry &e : entries) {
        QVERIFY2(e.code > previous, qPrintable(e.name)); // listed in code order
        previous = e.code;
        names.insert(e.name);
        QCOMPARE(KeyNames::code(e.name), e.code);
        QCOMPARE(KeyNames::name(e.code), e.name);
    }
    QCOMPARE(names.size(), 132);
    // These codes fall inside the table's range but have no entry, so name returns an empty
    // string.
    for (int c : {0x32, 0x74, 0x84, 0x86, 0x8C, 0x92, 0xDF, 0xF5})
        QVERIFY(KeyNames::name(quint8(c)).isEmpty());
    // Every name a stored macro can carry goes through the file format.
    QStringList steps;
    // Each entry name plus the press tag makes one macro step, so saving all 132 passes every key
    // name through the settings file format.
    for (const KeyNames::Entry &e : entries)
        steps.append(e.name + MacroLibrary::stepTag(MacroLibrary::Step::Press));
    MacroLibrary library(m_dir->path());
    const QString macro = library.create();
    QVERIFY(library.save(macro, steps));
    const QString fresh = m_dir->path() + "/fresh";
    // The saved file is copied under a new tree as m.bin, so loading parses the bytes rather than
    // anything cached for the original path.
    QVERIFY(writeFile(fresh + "/macro/m.bin", readAll(library.filePath(macro))));
    // Loading must give back every step unchanged and in order.
    QCOMPARE(MacroLibrary(fresh).load("m"), steps);
}

// ---------------------------------------------------------------- shipped data

void TstLanguagesKeys::shippedConfiguration()
{
    // The default configuration file must be byte-identical to the working one.
    QCOMPARE(readAll(shipped + "/setting/apConfig.bin"), readAll(shipped + "/setting/apConfigD.bin"));
    // Read from a copy: nothing here may touch the files in the source tree.
    QVERIFY(writeFile(m_dir->path() + "/setting/apConfig.bin", readAll(shipped + "/setting/apConfig.bin")));
    const AppConfig config(m_dir->path());
    const QVariantList values = config.load();
    // The stored configuration holds 32 values; the checks below pin selected positions.
    QCOMPARE(values.size(), 32);
    QCOMPARE(values.at(0).toInt(), 1);
    QCOMPARE(values.at(1).toInt(), 1);
    // The language position points at English in the language menu.
    const QStringList menu = Languages(shipped).chkLanguages().keys();
    // Position 4 indexes the sorted menu, where ENGLISH is the third name after the two Chinese
    // ones, so it must hold 2.
    QCOMPARE(menu.value(values.at(4).toInt()), QStringLiteral("ENGLISH"));
    // Twenty-one presets fill positions 8 to 28, just before the last three fixed values.
    const QList<int> presets{0, 255, 255, 255, 200, 150, 255, 180, 0, 200, 200, 100,
                             200, 170, 255, 255, 180, 180, 160, 190, 160};
    for (int i = 0; i < presets.size(); ++i)
        QCOMPARE(values.at(8 + i).toInt(), presets.at(i));
    QCOMPARE(values.at(29).toInt(), 0);
    QCOMPARE(values.at(30).toInt(), 7);
    QCOMPARE(values.at(31).toString(), QStringLiteral("https://github.com/r5conf/r5conf"));
    // The remaining getters are checked on the same AppConfig, built over the copied tree.
    QCOMPARE(config.loadDevice(), QVariantList{8});
    QCOMPARE(config.windowTitle(), QStringLiteral("R5 Gaming Mouse"));
    QCOMPARE(config.productNames(), (QStringList{"Gaming Keyboard", "R5 Gaming Mouse"}));
    QCOMPARE(config.secrecyCode(0), QStringLiteral("582914"));
    QCOMPARE(config.secrecyCode(1), QStringLiteral("582914"));
}

void TstLanguagesKeys::shippedDefaultProfile()
{
    // Read in place through QSettings only; ProfileStore gets a copy below.
    const QSettings file(shipped + "/setting/pD.bin", QSettings::IniFormat);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(file.value(QStringLiteral("keydefine_R5/%1").arg(k)).toStringList().size(), 4);
    QCOMPARE(file.value("keydefine_R5/scrollswap").toString(), QStringLiteral("false"));
    QCOMPARE(file.value("color_R5/type0").toStringList().size(), 24);
    QCOMPARE(file.value("color_R5/type1").toStringList().size(), 24);
    // The third colour type holds 8 values, where the first two hold 24.
    QCOMPARE(file.value("color_R5/type2").toStringList().size(), 8);
    QCOMPARE(file.value("color_R5/ledEffect").toStringList(), (QStringList{"2", "7", "7"}));
    QCOMPARE(file.value("sensor/dpi_R5").toStringList().size(), 8);
    QVERIFY(writeFile(m_dir->path() + "/setting/pD.bin", readAll(shipped + "/setting/pD.bin")));
    // loadDefaultProfile(0) must return 64 values from the copied pD.bin.
    QCOMPARE(ProfileStore(m_dir->path()).loadDefaultProfile(0).size(), 64);
}

// One row per shipped settings file, named by its path under the data tree.
void TstLanguagesKeys::shippedBinFilesAreQt4Text_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : {"setting/apConfig.bin", "setting/apConfigD.bin", "setting/pD.bin", "gun/gunData0.bin",
                          "gun/gunData1.bin", "gun/gunData2.bin", "gun/selGunData.bin"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TstLanguagesKeys::shippedBinFilesAreQt4Text()
{
    QFETCH(QString, file);
    // An empty read means the file is missing or unreadable, which must fail here rather than pass
    // the checks below.
    const QByteArray bytes = readAll(shipped + '/' + file);
    QVERIFY(!bytes.isEmpty());
    // The same rule as for files the program writes: printable ASCII and newlines only.
    QVERIFY(isAscii(bytes));
    // Exactly what the program itself writes for the same values.
    QSettings::SettingsMap map;
    QVERIFY(IniCodec::decode(bytes, map));
    // Encoding the decoded map must reproduce every byte, so the shipped files must already have
    // the section order, key order and escaping that encode produces.
    QCOMPARE(IniCodec::encode(map), bytes);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstLanguagesKeys)
#include "tst_languages_keys.moc"
