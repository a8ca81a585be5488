// The macro library: naming, steps, bindings, file operations, and names
// that would reach outside the macro folder.
#include "macro_library.h"
#include "storage_test_util.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace TestUtil;

namespace {

// The kind of file at path itself (a link is a link): S_IFIFO, S_IFDIR, ...
mode_t kindOf(const QString &path)
{
    // Zero-initialised so a failed lstat leaves no stale fields.
    struct stat status {};
    // lstat rather than stat, so a symbolic link reports S_IFLNK instead of its target's kind;
    // only the S_IFMT bits are kept, and 0 comes back when the path cannot be examined, which
    // differs from every real kind.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Leaves a Unix socket file at path by binding an AF_UNIX stream socket to it; the file stays on
// disk after the descriptor is closed. Returns false when the path does not fit in sun_path or
// socket or bind fails.
bool makeSocketFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // ">=" keeps at least one byte of the zero-initialised sun_path as the terminating NUL.
    if (size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind is attempted only when socket succeeded.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// Each test gets an empty temporary directory from init; MacroLibrary is built on that directory
// and keeps its macros as "<name>.bin" in its "macro" subfolder, which the helpers below write to
// directly.
class TstMacroLibrary : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so no test sees another's files.
    void init();

    void createNamesFirstFreeNumber_data();
    void createNamesFirstFreeNumber();
    void newMacroConfig();
    void listsSortedIgnoringCase();
    void saveReplacesAllSteps();
    void saveReportsBinding();
    void stepTagsAreEscapedInFile();
    void readsQt4MacroFile();
    void missingMacro();
    void configFollowsDeviceKind_data();
    void configFollowsDeviceKind();
    void renameNeverOverwrites();
    void importAndExport();
    void failedCopiesKeepOldFiles_data();
    void failedCopiesKeepOldFiles();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void listsOnlyUsableNames();
    void specialFilesAreNeitherReadNorReplaced_data();
    void specialFilesAreNeitherReadNorReplaced();
    void linkToRegularFileIsFollowed();

private:
    QString folder() const { return m_dir->path() + "/macro"; }
    // The default text holds the same config values that newMacroConfig expects create() to write.
    // A failed write is recorded as a test failure but only returns from this helper, not from the
    // calling test.
    void makeMacro(const QString &name, const QByteArray &text = "[config]\nindex=-1\ntotal=0\nrepeat=1\ndid=-1\n")
    {
        QVERIFY(writeFile(folder() + '/' + name + ".bin", text));
    }

    // Held by pointer so init can swap in a new directory; dropping the old QTemporaryDir removes
    // the previous test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstMacroLibrary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row gives the requested stem, macros already in the folder, and the name create must
// return.
void TstMacroLibrary::createNamesFirstFreeNumber_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty folder") << "Macro" << QStringList{} << "Macro 1";
    // The first free number wins, not the highest plus one: 1 and 3 taken gives 2.
    QTest::newRow("gap") << "Macro" << QStringList{"Macro 1", "Macro 3"} << "Macro 2";
    // Only an exact "<stem> <number>" occupies a number; a dot, a different case or a trailing
    // letter does not, so 1 stays free.
    QTest::newRow("other names") << "Macro" << QStringList{"Macro. 001", "macro 1", "Macro 1x"} << "Macro 1";
    QStringList many;
    for (int n = 1; n <= 999; ++n)
        many.append(QStringLiteral("Macro %1").arg(n));
    // With 1 to 999 taken the count goes on to 1000; there is no three-digit limit.
    QTest::newRow("four digits") << "Macro" << many << "Macro 1000";
    // Numbers under another stem do not count: "Macro 2" leaves 2 free for the new stem, while its
    // own "1" is taken.
    QTest::newRow("language's stem") << "新宏" << QStringList{"新宏 1", "Macro 2"} << "新宏 2";
    QTest::newRow("stem trimmed") << " New macro " << QStringList{} << "New macro 1";
    // An empty stem, or one holding a path or a slash (next rows), falls back to "Macro".
    QTest::newRow("no stem") << "" << QStringList{} << "Macro 1";
    QTest::newRow("stem with a path") << "../x" << QStringList{} << "Macro 1";
    QTest::newRow("stem with a slash") << "a/b" << QStringList{} << "Macro 1";
}

void TstMacroLibrary::createNamesFirstFreeNumber()
{
    QFETCH(QString, stem);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // Empty files are enough; only their names matter for numbering.
    for (const QString &name : existing)
        makeMacro(name, "");
    MacroLibrary library(m_dir->path());
    QCOMPARE(library.create(stem), expected);
    // create also writes the macro's file, not only picks the name.
    QVERIFY(QFileInfo(folder() + '/' + expected + ".bin").isFile());
}

void TstMacroLibrary::newMacroConfig()
{
    // create must make the macro folder itself.
    MacroLibrary library(m_dir->path()); // the folder does not exist yet
    const QString name = library.create();
    QCOMPARE(name, QStringLiteral("Macro 1"));
    // Read through a copy at another path, so the check sees the bytes on disk rather than
    // settings state this process already holds for that file.
    const QSettings file(freshCopy(library.filePath(name), m_dir->path()), QSettings::IniFormat);
    QCOMPARE(file.value("config/index").toInt(), -1);
    QCOMPARE(file.value("config/total").toInt(), 0);
    QCOMPARE(file.value("config/repeat").toInt(), 1);
    QCOMPARE(file.value("config/did").toInt(), -1);
    QVERIFY(library.load(name).isEmpty());
    // loadConfig gives {index, repeat}; with the new file's did of -1 the index is -1 whichever
    // device kind is asked.
    QCOMPARE(library.loadConfig(name, 1), (QVariantList{-1, 1}));
}

void TstMacroLibrary::listsSortedIgnoringCase()
{
    makeMacro("beta");
    makeMacro("Alpha");
    makeMacro("gamma");
    QVERIFY(writeFile(folder() + "/notes.txt", "x"));
    // A folder named like a macro must not be listed.
    QVERIFY(QDir().mkpath(folder() + "/dir.bin"));
    const MacroLibrary library(m_dir->path());
    // Only regular "*.bin" files appear, ordered without regard to case ("Alpha" before "beta");
    // fileNames keeps the extension and names drops it.
    QCOMPARE(library.fileNames(), (QStringList{"Alpha.bin", "beta.bin", "gamma.bin"}));
    QCOMPARE(library.names(), (QStringList{"Alpha", "beta", "gamma"}));
}

void TstMacroLibrary::saveReplacesAllSteps()
{
    MacroLibrary library(m_dir->path());
    const QString name = library.create();
    // A step string is its value followed by the tag of its kind, as in the lists saved below.
    const QString press = MacroLibrary::stepTag(MacroLibrary::Step::Press);
    const QString release = MacroLibrary::stepTag(MacroLibrary::Step::Release);
    const QString delay = MacroLibrary::stepTag(MacroLibrary::Step::Delay);
    // Five steps first, including a comma and spaces in values, so the second save must shrink the
    // list.
    QVERIFY(library.save(name, {"A" + press, "50" + delay, "A" + release, ", <" + press, "KP 7 " + release}));
    const QStringList two{"B" + press, "B" + release};
    QVERIFY(library.save(name, two));
    QCOMPARE(library.load(name), two);

    const QSettings file(freshCopy(library.filePath(name), m_dir->path()), QSettings::IniFormat);
    QCOMPARE(file.value("config/total").toInt(), 2);
    QCOMPARE(file.value("macro/1").toString(), two.at(1));
    // Entries beyond the new total must be removed from the file, not just left past the end.
    for (const char *gone : {"macro/2", "macro/3", "macro/4"})
        QVERIFY2(!file.contains(gone), gone);
}

void TstMacroLibrary::saveReportsBinding()
{
    // A macro whose config already holds index 11 and did 1.
    makeMacro("bound", "[config]\nindex=11\ntotal=0\nrepeat=3\ndid=1\n");
    MacroLibrary library(m_dir->path());
    int index = 99;
    // The optional pointer receives the stored index; the 99 put in beforehand must be
    // overwritten.
    QVERIFY(library.save("bound", {"A      [按下]"}, &index));
    QCOMPARE(index, 11);
    const QString unbound = library.create();
    QVERIFY(library.save(unbound, {}, &index));
    // A new macro's did of -1 reports -1.
    QCOMPARE(index, -1);
}

void TstMacroLibrary::stepTagsAreEscapedInFile()
{
    MacroLibrary library(m_dir->path());
    const QString name = library.create();
    QVERIFY(library.save(name, {QStringLiteral("A      [按下]"), QStringLiteral("A      [松开]"),
                                QStringLiteral("1000      [延时]")}));
    const QByteArray bytes = readAll(library.filePath(name));
    // Every byte written is ASCII; the non-ASCII tag characters go to the file as backslash
    // escapes and come back intact when read.
    QVERIFY2(isAscii(bytes), bytes.constData());
    QVERIFY(bytes.contains("0=A      [\\x6309\\x4e0b]\n"));
    QVERIFY(bytes.contains("1=A      [\\x677e\\x5f00]\n"));
    QVERIFY(bytes.contains("2=1000      [\\x5ef6\\x65f6]\n"));
    QCOMPARE(QSettings(freshCopy(library.filePath(name), m_dir->path()), QSettings::IniFormat)
                 .value("macro/0")
                 .toString(),
             QStringLiteral("A      [按下]"));
}

void TstMacroLibrary::readsQt4MacroFile()
{
    // Old-style file: CRLF line endings, a quoted value holding ";" and ":", and total=3 with only
    // two steps present.
    makeMacro("old", "[config]\r\nindex=2\r\ntotal=3\r\nrepeat=4\r\ndid=0\r\n\r\n[macro]\r\n"
                     "0=\"; :      [\\x6309\\x4e0b]\"\r\n1=10      [\\x5ef6\\x65f6]\r\n");
    const MacroLibrary library(m_dir->path());
    // load returns as many steps as total says.
    QCOMPARE(library.load("old"),
             (QStringList{"; :      [按下]", "10      [延时]", "0"})); // a missing step reads "0"
    QCOMPARE(library.repeatCount("old"), 4u);
    // The file's did is 0, so asking for kind 0 gets the stored index 2.
    QCOMPARE(library.loadConfig("old", 0), (QVariantList{2, 4}));
}

void TstMacroLibrary::missingMacro()
{
    MacroLibrary library(m_dir->path());
    int index = 5;
    // save refuses a macro with no file, and still sets the out value to -1.
    QVERIFY(!library.save("nothing", {"A      [按下]"}, &index));
    QCOMPARE(index, -1);
    QVERIFY(!QFileInfo::exists(folder() + "/nothing.bin"));
    QVERIFY(library.load("nothing").isEmpty());
    QVERIFY(library.loadConfig("nothing", 1).isEmpty());
    QVERIFY(!library.setConfig("nothing", {1, 1}, 1));
    QVERIFY(!QFileInfo::exists(folder() + "/nothing.bin"));
    QVERIFY(!library.remove("nothing"));
    // The repeat count of an absent macro falls back to 1.
    QCOMPARE(library.repeatCount("nothing"), 1u);
}

void TstMacroLibrary::configFollowsDeviceKind_data()
{
    QTest::addColumn<int>("boundOn");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QVariantList>("expected");
    // Rows: kind the binding is set for, kind asked, expected {index, repeat}; asking for another
    // kind hides the index but keeps the repeat.
    QTest::newRow("keyboard, mouse current") << 0 << 1 << QVariantList{-1, 7};
    QTest::newRow("mouse, mouse current") << 1 << 1 << QVariantList{4, 7};
    QTest::newRow("keyboard, keyboard current") << 0 << 0 << QVariantList{4, 7};
}

void TstMacroLibrary::configFollowsDeviceKind()
{
    QFETCH(int, boundOn);
    QFETCH(int, asked);
    QFETCH(QVariantList, expected);
    MacroLibrary library(m_dir->path());
    const QString name = library.create();
    // setConfig takes {index, repeat} and the kind the binding is made on.
    QVERIFY(library.setConfig(name, {4, 7}, boundOn));
    QCOMPARE(library.loadConfig(name, asked), expected);
    // The repeat count does not depend on the device kind.
    QCOMPARE(library.repeatCount(name), 7u);
}

void TstMacroLibrary::renameNeverOverwrites()
{
    makeMacro("one", "[config]\ntotal=1\n\n[macro]\n0=1\n");
    makeMacro("two", "[config]\ntotal=1\n\n[macro]\n0=2\n");
    MacroLibrary library(m_dir->path());
    // Renaming onto an existing macro fails and leaves that macro's steps untouched.
    QVERIFY(!library.rename("one", "two"));
    QCOMPARE(library.load("two"), QStringList{"2"});
    QVERIFY(library.rename("one", "three"));
    QCOMPARE(library.names(), (QStringList{"three", "two"}));
    QCOMPARE(library.load("three"), QStringList{"1"});
}

void TstMacroLibrary::importAndExport()
{
    const QString outside = m_dir->path() + "/elsewhere/My Macro.bin";
    QVERIFY(writeFile(outside, "[config]\ntotal=1\n\n[macro]\n0=A      [\\x6309\\x4e0b]\n"));
    MacroLibrary library(m_dir->path());
    // The imported macro takes the source file's base name, and its file is a byte-for-byte copy.
    QCOMPARE(library.importFile(outside), QStringLiteral("My Macro"));
    QCOMPARE(readAll(folder() + "/My Macro.bin"), readAll(outside));
    QCOMPARE(library.load("My Macro"), QStringList{"A      [按下]"});

    // Importing again replaces the macro of the same name.
    QVERIFY(writeFile(outside, "[config]\ntotal=0\n"));
    // Importing again under the same name replaces the earlier copy.
    QCOMPARE(library.importFile(outside), QStringLiteral("My Macro"));
    QVERIFY(library.load("My Macro").isEmpty());

    const QString target = m_dir->path() + "/export.bin";
    // An existing target is overwritten by export.
    QVERIFY(writeFile(target, "an older export"));
    QVERIFY(library.exportFile("My Macro", target));
    QCOMPARE(readAll(target), readAll(folder() + "/My Macro.bin"));
    QVERIFY(!library.exportFile("absent", m_dir->path() + "/absent.bin"));
    // A failed export leaves no file behind.
    QVERIFY(!QFileInfo::exists(m_dir->path() + "/absent.bin"));
    QVERIFY(library.remove("My Macro"));
    QVERIFY(!QFileInfo::exists(folder() + "/My Macro.bin"));
}

void TstMacroLibrary::failedCopiesKeepOldFiles_data()
{
    QTest::addColumn<bool>("import");
    QTest::newRow("import") << true;
    QTest::newRow("export") << false;
}

void TstMacroLibrary::failedCopiesKeepOldFiles()
{
    QFETCH(bool, import);
    const QByteArray small = "[config]\ntotal=0\n";
    // The big file is over 8 KiB, far past the 1 KiB limit below, so copying it fails; the small
    // one fits.
    const QByteArray big = "[config]\ntotal=1\n\n[macro]\n0=" + QByteArray(8192, 'x') + "\n";
    // Import copies big over small in the folder; export copies big over the small file outside.
    // Either way the destination holds the small content.
    makeMacro("keep", import ? small : big);
    const QString outside = m_dir->path() + "/keep.bin";
    QVERIFY(writeFile(outside, import ? big : small));
    MacroLibrary library(m_dir->path());

    // Registered before the call: QtTest also reports a failure when an ignored message never
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed, old file kept"));
    {
        // The braces end the limit before the files are read back.
        const FileSizeLimit diskFull(1024);
        if (import)
            QVERIFY(library.importFile(outside).isEmpty());
        else
            QVERIFY(!library.exportFile("keep", outside));
    }
    // The destination keeps its old bytes and the source is unchanged.
    QCOMPARE(readAll(folder() + "/keep.bin"), import ? small : big);
    QCOMPARE(readAll(outside), import ? big : small);
}

void TstMacroLibrary::unsafeNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../victim";
    QTest::newRow("dots") << "..";
    QTest::newRow("deeper") << "sub/../../victim";
    // An absolute path outside the temporary directory.
    QTest::newRow("absolute") << (QDir::tempPath() + "/victim");
    QTest::newRow("backslash") << "..\\victim";
    QTest::newRow("empty") << "";
    QTest::newRow("newline") << "a\nb";
    QTest::newRow("nul") << QString(QChar(0)) + "x";
    // 300 characters, plus ".bin", make a name longer than common file systems allow.
    QTest::newRow("too long") << QString(300, u'a');
}

// Every operation must refuse the name, and no file outside or inside the folder may change.
void TstMacroLibrary::unsafeNamesAreRefused()
{
    QFETCH(QString, name);
    // A file that a name escaping the folder would reach.
    const QString victim = m_dir->path() + "/victim.bin";
    QVERIFY(writeFile(victim, "[config]\ntotal=1\n\n[macro]\n0=keep\n"));
    makeMacro("good");
    const QByteArray goodBefore = readAll(folder() + "/good.bin");
    MacroLibrary library(m_dir->path());

    QVERIFY(!MacroLibrary::isValidName(name));
    QVERIFY(library.filePath(name).isEmpty());
    QVERIFY(!library.exists(name));
    QVERIFY(library.load(name).isEmpty());
    QVERIFY(!library.save(name, {"x"}));
    QVERIFY(!library.setConfig(name, {1, 1}, 1));
    QVERIFY(!library.remove(name));
    QVERIFY(!library.rename(name, "stolen"));
    QVERIFY(!library.rename("good", name));
    QVERIFY(!library.exportFile(name, m_dir->path() + "/copy.bin"));
    // Names with a slash cannot be one file name in the "elsewhere" folder, so the import check
    // runs only for the others.
    if (!name.contains(u'/')) {
        // An imported file's name (less ".bin") becomes the macro's name.
        const QString source = m_dir->path() + "/elsewhere/" + name + ".bin";
        writeFile(source, "[config]\ntotal=0\n"); // may fail for names no file can have
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to import"));
        QVERIFY(library.importFile(source).isEmpty());
    }

    QCOMPARE(readAll(victim), QByteArray("[config]\ntotal=1\n\n[macro]\n0=keep\n"));
    QCOMPARE(readAll(folder() + "/good.bin"), goodBefore);
    // Nothing new, such as a renamed or imported macro, appears in the listing.
    QCOMPARE(library.names(), QStringList{"good"});
    QVERIFY(!QFileInfo::exists(m_dir->path() + "/copy.bin"));
    QVERIFY(!QFileInfo::exists(folder() + "/stolen.bin"));
}

void TstMacroLibrary::listsOnlyUsableNames()
{
    // Names that show and send would refuse are not offered either; a name
    // that is printed raw must not be able to drive a terminal.
    makeMacro("good");
    // Names with "..", a backslash, a newline, an escape sequence and a C1 control character;
    // makeMacro writes each of them as a file in the folder.
    for (const QString &bad : {QStringLiteral("x..y"), QStringLiteral("back\\slash"), QStringLiteral("new\nline"),
                               QStringLiteral("red\x1b[31m"), QStringLiteral("c1") + QChar(0x9b) + "31m"})
        makeMacro(bad);
    // An upper-case extension does not count as a macro file.
    QVERIFY(writeFile(folder() + "/UPPER.BIN", "[config]\ntotal=0\n"));
    const MacroLibrary library(m_dir->path());
    QCOMPARE(library.names(), QStringList{"good"});
    QCOMPARE(library.fileNames(), QStringList{"good.bin"});
}

void TstMacroLibrary::specialFilesAreNeitherReadNorReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("import");
    QTest::newRow("export to a FIFO") << "fifo" << false;
    QTest::newRow("export to a device node") << "device" << false;
    QTest::newRow("export to a socket") << "socket" << false;
    QTest::newRow("export to a folder") << "folder" << false;
    QTest::newRow("export to a link to a FIFO") << "link to fifo" << false;
    // Only a FIFO is tried as an import source; opening it to read would wait for a writer that
    // never comes.
    QTest::newRow("import from a FIFO") << "fifo" << true;
}

// Each row puts a non-regular file at the far end of a copy; the library must refuse with a
// warning, leave that path as it was and leave no partial file on either side.
void TstMacroLibrary::specialFilesAreNeitherReadNorReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, import);
    makeMacro("special");
    const QByteArray before = readAll(folder() + "/special.bin");
    const QString outside = m_dir->path() + "/outside";
    QVERIFY(QDir().mkpath(outside));
    const QString path = outside + "/special.bin";
    const QByteArray encoded = QFile::encodeName(path);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(encoded, 0600), 0);
    } else if (kind == "device") {
        // A node like /dev/null, made where the test may break it.
        if (::mknod(encoded, S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    } else if (kind == "socket") {
        QVERIFY(makeSocketFile(path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        // The link case: a FIFO named "fifo" and special.bin as a symbolic link to it, so the
        // outside folder holds two entries.
        QCOMPARE(::mkfifo(QFile::encodeName(outside + "/fifo"), 0600), 0);
        QVERIFY(QFile::link(outside + "/fifo", path));
    }
    // lstat-based, so the link case checks that the link itself survives.
    const mode_t kindBefore = kindOf(path);
    MacroLibrary library(m_dir->path());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a regular file"));
    if (import)
        QVERIFY(library.importFile(path).isEmpty());
    else
        QVERIFY(!library.exportFile("special", path));
    QCOMPARE(kindOf(path), kindBefore);
    QCOMPARE(readAll(folder() + "/special.bin"), before);
    // No copy left half-way on either side.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
             kind == "link to fifo" ? 2 : 1);
    // No temporary or partial copy left in the macro folder.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"special.bin"});
}

// A link to a regular file is written through: the link stays a link and its target receives the
// export.
void TstMacroLibrary::linkToRegularFileIsFollowed()
{
    makeMacro("linked", "[config]\ntotal=1\n\n[macro]\n0=kept\n");
    const QString real = m_dir->path() + "/real.bin";
    const QString link = m_dir->path() + "/link.bin";
    QVERIFY(writeFile(real, "an older export"));
    QVERIFY(QFile::link(real, link));
    MacroLibrary library(m_dir->path());

    QVERIFY(library.exportFile("linked", link));
    QCOMPARE(kindOf(link), mode_t(S_IFLNK));
    QCOMPARE(readAll(real), readAll(folder() + "/linked.bin"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstMacroLibrary)
#include "tst_macro_library.moc"
