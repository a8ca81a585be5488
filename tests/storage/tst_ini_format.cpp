// The settings-file format: files of the earlier Qt 4 builds read right,
// written files readable by a reader without text codec, write failures
// reported.
#include "ini_codec.h"
#include "storage_files.h"
#include "storage_test_util.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestUtil;

// Tests StorageFiles and IniCodec against exact bytes. Most rows also read the result with
// QSettings' own INI reader, so the two readers must agree on every case listed.
class TstIniFormat : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsQt4File_data();
    void readsQt4File();
    void writesValuesAsQt4Text_data();
    void writesValuesAsQt4Text();
    void writesSectionsAndKeysInOrder();
    void keyEscapes_data();
    void keyEscapes();
    void unreadableLinesKeepTheRest();
    void flushReportsUnwritableFile_data();
    void flushReportsUnwritableFile();

private:
    // Held by pointer so that init can swap in a new empty directory before every test function
    // and data row, leaving no file from an earlier row.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstIniFormat::init()
{
    // QtTest calls init before each test function and each data row. Reassigning the pointer
    // destroys the old QTemporaryDir, which removes it with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// As a Qt 4 build on Windows wrote it: CRLF, "\x" escapes, quotes.
static const QByteArray qt4Fixture =
    "[General]\r\n"
    "top=level\r\n"
    "\r\n"
    "[macro]\r\n"
    "0=A      [\\x6309\\x4e0b]\r\n"
    "1=\\x6309\\x31\\x61\r\n"
    "2=\"quoted, with comma\"\r\n"
    "3=\" padded \"\r\n"
    "4=a\\\\b \\\"q\\\"\r\n"
    "; a comment line\r\n"
    "5=trailing blanks   \r\n"
    "\r\n"
    "[list]\r\n"
    "four=1, 2, 3, 4\r\n"
    "empty=@Invalid()\r\n"
    "at=@@literal\r\n"
    "key%20space=x\r\n"
    "sub\\key=nested\r\n"
    "first=, 8, 0\r\n";

// Keys use "/" between section and name. Keys of [General] carry no section prefix, as "top"
// shows.
void TstIniFormat::readsQt4File_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("general section") << "top" << QVariant(QStringLiteral("level"));
    QTest::newRow("escaped step tag") << "macro/0" << QVariant(QStringLiteral("A      [按下]"));
    QTest::newRow("escaped hex digits") << "macro/1" << QVariant(QStringLiteral("按1a"));
    QTest::newRow("quoted comma") << "macro/2" << QVariant(QStringLiteral("quoted, with comma"));
    QTest::newRow("quoted blanks") << "macro/3" << QVariant(QStringLiteral(" padded "));
    QTest::newRow("backslash and quote") << "macro/4" << QVariant(QStringLiteral("a\\b \"q\""));
    // Unquoted values lose their trailing blanks, while the quoted row above keeps both its
    // leading and trailing blank.
    QTest::newRow("unquoted trailing blanks") << "macro/5" << QVariant(QStringLiteral("trailing blanks"));
    QTest::newRow("list") << "list/four" << QVariant(QStringList{"1", "2", "3", "4"});
    // "@Invalid()" reads back as a null QVariant, not as text.
    QTest::newRow("empty list") << "list/empty" << QVariant();
    QTest::newRow("doubled at") << "list/at" << QVariant(QStringLiteral("@literal"));
    QTest::newRow("escaped key") << "list/key space" << QVariant(QStringLiteral("x"));
    QTest::newRow("nested key") << "list/sub/key" << QVariant(QStringLiteral("nested"));
    // A leading comma alone marks this as a list whose first element is empty.
    QTest::newRow("empty first element") << "list/first" << QVariant(QStringList{"", "8", "0"});
}

void TstIniFormat::readsQt4File()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    // Every row rewrites the same file name; init has already given a new directory.
    const QString path = m_dir->filePath("qt4.bin");
    QVERIFY(writeFile(path, qt4Fixture));

    const auto ours = StorageFiles::open(path);
    QCOMPARE(ours->status(), QSettings::NoError);
    QCOMPARE(ours->value(key), expected);
    // Qt's own reader agrees, so files we read are read as Qt reads them.
    const QSettings qt(freshCopy(path, m_dir->path()), QSettings::IniFormat);
    QCOMPARE(qt.value(key), expected);
}

// Each row gives a value, the exact line it must become under section g, and what either reader
// returns afterwards. That result differs from the value wherever the format keeps only text.
void TstIniFormat::writesValuesAsQt4Text_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("readBack");

    const auto text = [](const char *s) { return QVariant(QString::fromUtf8(s)); };
    QTest::newRow("step tag") << text("A      [按下]") << QByteArray("k=A      [\\x6309\\x4e0b]")
                              << text("A      [按下]");
    QTest::newRow("release tag") << text("MS-L      [松开]") << QByteArray("k=MS-L      [\\x677e\\x5f00]")
                                 << text("MS-L      [松开]");
    // A hex digit right after an escape would be read as part of it, so "1a" following the escaped
    // character is escaped too, as "\x31\x61". The latin-1 row shows the same for the digit 9.
    QTest::newRow("hex digits after escape") << text("按1a") << QByteArray("k=\\x6309\\x31\\x61")
                                             << text("按1a");
    QTest::newRow("latin-1") << text("é9") << QByteArray("k=\\xe9\\x39") << text("é9");
    QTest::newRow("delete char") << QVariant(QStringLiteral("x\x7fy")) << QByteArray("k=x\\x7fy")
                                 << QVariant(QStringLiteral("x\x7fy"));
    // A value holding a comma or a leading blank is written in quotes; otherwise a reader would
    // split or trim it.
    QTest::newRow("comma quoted") << text(", <      [按下]") << QByteArray("k=\", <      [\\x6309\\x4e0b]\"")
                                  << text(", <      [按下]");
    QTest::newRow("leading blank quoted") << text(" a") << QByteArray("k=\" a\"") << text(" a");
    QTest::newRow("backslash and quote") << text("\\ |\"") << QByteArray("k=\\\\ |\\\"") << text("\\ |\"");
    QTest::newRow("tab") << text("a\tb") << QByteArray("k=a\\tb") << text("a\tb");
    // Numbers and booleans are stored as text and come back as QString, so readBack differs from
    // value in type.
    QTest::newRow("int") << QVariant(42) << QByteArray("k=42") << text("42");
    QTest::newRow("bool") << QVariant(false) << QByteArray("k=false") << text("false");
    QTest::newRow("byte-sized int") << QVariant::fromValue<quint8>(200) << QByteArray("k=200") << text("200");
    QTest::newRow("at sign") << text("@x") << QByteArray("k=@@x") << text("@x");
    // A list becomes comma-separated text and each element comes back as a string: {1, 0, 240, 0}
    // reads as {"1", "0", "240", "0"}.
    QTest::newRow("list") << QVariant(QVariantList{1, 0, 240, 0}) << QByteArray("k=1, 0, 240, 0")
                          << QVariant(QStringList{"1", "0", "240", "0"});
    QTest::newRow("empty list") << QVariant(QVariantList{}) << QByteArray("k=@Invalid()") << QVariant();
    // One element writes no comma, so nothing marks it as a list and it reads back as the plain
    // string "5".
    QTest::newRow("one-element list") << QVariant(QVariantList{5}) << QByteArray("k=5") << text("5");
    QTest::newRow("list with empty name") << QVariant(QStringList{"", "7"}) << QByteArray("k=, 7")
                                          << QVariant(QStringList{"", "7"});
    // An invalid value writes the same line as the empty list, so both read back as an invalid
    // QVariant.
    QTest::newRow("invalid") << QVariant() << QByteArray("k=@Invalid()") << QVariant();
}

void TstIniFormat::writesValuesAsQt4Text()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, line);
    QFETCH(QVariant, readBack);
    const QString path = m_dir->filePath("written.bin");
    {
        // The object leaves scope before the bytes are read, and flush's result is checked rather
        // than left to destruction.
        const auto settings = StorageFiles::open(path);
        settings->setValue("g/k", value);
        QVERIFY(StorageFiles::flush(*settings));
    }
    const QByteArray bytes = readAll(path);
    // Every byte must be printable ASCII or a newline: no carriage return, raw tab or raw UTF-8.
    QVERIFY2(isAscii(bytes), bytes.constData());
    // Splitting on "\n" alone also proves there is no CR before the newline, since a line ending
    // in "\r" would not match.
    QVERIFY2(bytes.split('\n').contains(line), bytes.constData());

    // On a fresh path (no shared cache) both readers see the same value;
    // for pure-ASCII files Qt 6's INI reader behaves as Qt 4's.
    const QString fresh = freshCopy(path, m_dir->path());
    QCOMPARE(QSettings(fresh, QSettings::IniFormat).value("g/k"), readBack);
    // A second, separate copy, so that each reader parses its own new path and neither can be
    // served from the other's cache.
    QCOMPARE(StorageFiles::open(freshCopy(path, m_dir->path()))->value("g/k"), readBack);
    // asStored must predict, without any file, the value a reader gets back after writing.
    QCOMPARE(StorageFiles::asStored(value), readBack);
}

void TstIniFormat::writesSectionsAndKeysInOrder()
{
    QSettings::SettingsMap map;
    // A key without a slash belongs to [General], which is written first.
    map.insert("z", 1);
    map.insert("common/2", "y");
    map.insert("common/10", "x");
    map.insert("common/0", 1);
    map.insert("R5/colorMaxStage", 8);
    // A real section named General is written as [%General] to keep it apart from keys without a
    // section; decode maps it back to "General/k".
    map.insert("General/k", "v");
    // Sections and keys follow the map's sorted order, compared as strings, so "10" comes before
    // "2". A blank line separates sections.
    QCOMPARE(IniCodec::encode(map), QByteArray("[General]\nz=1\n\n"
                                               "[%General]\nk=v\n\n"
                                               "[R5]\ncolorMaxStage=8\n\n"
                                               "[common]\n0=1\n10=x\n2=y\n"));
    QSettings::SettingsMap back;
    QVERIFY(IniCodec::decode(IniCodec::encode(map), back));
    QCOMPARE(back.keys(), map.keys());
    QCOMPARE(back.value("General/k"), QVariant("v"));
}

// Rows show the key escapes. A blank becomes %20 and "/" becomes a backslash. A character up to
// 0xFF becomes % with two uppercase hex digits, and a wider one becomes %U with four.
void TstIniFormat::keyEscapes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("plain") << "keydefine_R5" << QByteArray("keydefine_R5");
    QTest::newRow("blank") << "Macro. 001" << QByteArray("Macro.%20001");
    QTest::newRow("slash") << "a/b" << QByteArray("a\\b");
    QTest::newRow("latin-1") << QString::fromUtf8("é") << QByteArray("%E9");
    QTest::newRow("wide") << QString::fromUtf8("按") << QByteArray("%U6309");
}

void TstIniFormat::keyEscapes()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, escaped);
    QByteArray out;
    IniCodec::appendEscapedKey(key, out);
    QCOMPARE(out, escaped);
    // unescapedKey must undo each escape exactly.
    QCOMPARE(IniCodec::unescapedKey(escaped), key);
}

void TstIniFormat::unreadableLinesKeepTheRest()
{
    const QString path = m_dir->filePath("damaged.bin");
    // A UTF-8 byte order mark precedes the first section, and one line has no "=".
    QVERIFY(writeFile(path, "\xef\xbb\xbf[a]\ngood=1\nno equals sign here\nalso=2\n"));
    // Opening must warn about the bad line; QtTest fails the test if an expected message never
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lines not understood"));
    {
        const auto settings = StorageFiles::open(path);
        QCOMPARE(settings->value("a/good"), QVariant("1"));
        QCOMPARE(settings->value("a/also"), QVariant("2"));
        // A write must not drop the keys that were readable.
        settings->setValue("a/new", 3);
        QVERIFY(StorageFiles::flush(*settings));
    }
    // The rewrite drops the byte order mark and the unreadable line, sorts the keys and ends lines
    // with "\n" only.
    QCOMPARE(readAll(path), QByteArray("[a]\nalso=2\ngood=1\nnew=3\n"));
}

// Two ways a flush fails: the parent folder cannot be created, or the file size limit stops the
// write.
void TstIniFormat::flushReportsUnwritableFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("folder cannot be made") << false;
    QTest::newRow("disk full") << true;
}

void TstIniFormat::flushReportsUnwritableFile()
{
    QFETCH(bool, diskFull);
    QString path;
    const QByteArray before("[g]\nold=1\n");
    // Only the disk-full row starts from an existing file, so its old contents can be checked
    // afterwards.
    if (diskFull) {
        path = m_dir->filePath("full.bin");
        QVERIFY(writeFile(path, before));
    } else {
        // A plain file where the folder should be: not even root can write.
        QVERIFY(writeFile(m_dir->filePath("notAFolder"), "x"));
        // Creating the folder for p1.bin fails because notAFolder is a plain file.
        path = m_dir->filePath("notAFolder/p1.bin");
    }
    const auto settings = StorageFiles::open(path);
    // 8192 characters is far beyond the 1024-byte limit set below.
    settings->setValue("g/big", QString(8192, u'x'));
    // Registered before the flush, which must warn when it fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write"));
    {
        // The limit lasts only for the flush. With RLIM_INFINITY the folder row writes under no
        // size limit, so only the missing folder can make it fail.
        const FileSizeLimit limit(diskFull ? 1024 : RLIM_INFINITY);
        QVERIFY(!StorageFiles::flush(*settings));
    }
    QCOMPARE(settings->status(), QSettings::AccessError);
    // A failed write must leave the earlier file byte for byte; in the folder case no file may
    // appear.
    if (diskFull)
        QCOMPARE(readAll(path), before);
    else
        QVERIFY(!QFileInfo::exists(path));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstIniFormat)
#include "tst_ini_format.moc"
