// The window as its user meets it: dialogs that stay readable over the
// translucent window, boxes in the skin's colours, the status of what was
// sent, the question before losing unapplied changes, the texts of the
// language files and a start without a display.
#include "emulated_device.h"
#include "myqquickview.h"
#include "node_access.h"
#include "program_folder.h"
#include "skinned_boxes.h"
#include "sound_cues.h"
#include "startup.h"
#include "status_feed.h"
#include "ui_controler.h"
#include "widget.h"
#include "window_texts.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Answers the window's questions from the script and remembers them.
struct ScriptedAnswers : UserPrompts {
    // Value returned by every confirm call.
    bool answer = false;
    // Texts of both warnings and confirmations, in the order they were asked.
    QStringList asked;
    // No file is ever chosen: both file prompts return an empty string.
    QString openFileName(const QString &, Location, const QString &) override { return {}; }
    QString saveFileName(const QString &, Location, const QString &) override { return {}; }
    void warning(const QString &, const QString &text) override { asked << text; }
    bool confirm(const QString &, const QString &text) override
    {
        asked << text;
        return answer;
    }
};

// The colour in the middle of what a top-level widget shows.
QColor shownColourOf(QWidget &widget, QPoint at)
{
    // grab renders the widget into a pixmap; the colour is read at the given point in widget
    // coordinates.
    return widget.grab().toImage().pixelColor(at);
}

// The window's ALL SAVE of the current profile: its outcome once every Set is
// on its way (empty when it never came).
QVariantMap saveProfile(Widget &window)
{
    // The spy is created before the start, so an emission during startProfileApplication is still
    // seen.
    QSignalSpy applied(&window.view()->calls(), &SceneView::profileApplied);
    // Returns an empty map when the application does not start or profileApplied does not come
    // within 10 s.
    if (!window.view()->calls().startProfileApplication() || !applied.wait(10000))
        return {};
    // First emission, first argument, read as a map.
    return applied.first().first().toMap();
}

// Command interface calls a mouse takes to connect and, optionally, to take
// a whole profile: the numbers to place a fault on.
struct CallCount {
    // Command calls counted right after checkDevice.
    int connect = 0;
    // Cumulative count after the whole save, including the connect calls. If the connect took c
    // calls and the save s, this holds c + s, the index of the last Set.
    int applied = 0;
};
// Runs a full connect and save on a fresh emulated mouse with its own window, so the counts come
// from a run separate from the test that uses them.
CallCount countCalls()
{
    emu::EmulatedBackend backend;
    emu::EmulatedDevice &mouse = backend.add(emu::mouseConfig());
    Widget window(&backend);
    window.checkDevice();
    CallCount calls;
    calls.connect = mouse.commandCalls();
    saveProfile(window);
    // Waits for queued sends to finish so that the count read next includes every Set.
    window.hid().waitForIdle(5000);
    calls.applied = mouse.commandCalls();
    return calls;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void fileDialogOverTheWindowIsOpaque();
    void messageBoxWearsTheSkin_data();
    void messageBoxWearsTheSkin();
    void statusSettlesAfterTheDevice_data();
    void statusSettlesAfterTheDevice();
    void singleSetGivesItsOwnStatus();
    void soundsWaitForTheFirstFrame();
    void storedSkinIsTheOnlyOneLoaded();
    void closeAsksOnlyWithUnappliedChanges_data();
    void closeAsksOnlyWithUnappliedChanges();
    void closeDuringSaveEndsAfterTheLastSet();
    void notDetectedSaysWhatToCheck_data();
    void notDetectedSaysWhatToCheck();
    void shownStepComesFromTheLanguage_data();
    void shownStepComesFromTheLanguage();
    void everyLanguageHasEveryWindowText();
    void languagesByTheirOwnNames();
    void graphicalSession_data();
    void graphicalSession();
    void withoutDisplay_data();
    void withoutDisplay();
};

void TestWindow::fileDialogOverTheWindowIsOpaque()
{
    ProgramFolder folder;
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    QFileDialog dialog(window.view(), "Open File", folder.dir.path());
    // Without a native dialog, the dialog is a Qt widget tree whose "listView" child can be found
    // and grabbed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(600, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QAbstractItemView *>("listView");
    QVERIFY(list);
    const QColor listColour = shownColourOf(*list->viewport(), list->viewport()->rect().center());
    // Alpha 255 means the list is drawn fully opaque over the translucent window.
    QCOMPARE(listColour.alpha(), 255);
    // Lightness runs from 0 to 255, so above 128 means a light list background.
    QVERIFY2(listColour.lightness() > 128, qPrintable(listColour.name()));
    // The dialog's Window colour equals the application palette's for it, so it does not take the
    // skinned window's colours.
    QCOMPARE(dialog.palette().color(QPalette::Window), QApplication::palette(&dialog).color(QPalette::Window));
}

void TestWindow::messageBoxWearsTheSkin_data()
{
    QTest::addColumn<QVariant>("skin");
    QTest::addColumn<QColor>("background");
    QTest::newRow("skin 1") << QVariant(1) << QColor("#0d2630");
    QTest::newRow("skin 2") << QVariant(2) << QColor("#1c1c1e");
    // An unknown skin number and a missing setting both give skin 1's colour.
    QTest::newRow("unknown skin") << QVariant(7) << QColor("#0d2630");
    QTest::newRow("no skin set") << QVariant() << QColor("#0d2630");
}

void TestWindow::messageBoxWearsTheSkin()
{
    QFETCH(QVariant, skin);
    QFETCH(QColor, background);
    ProgramFolder folder;
    folder.setConfig("common/1", skin);
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    QColor shown;
    QString text;
    // The zero-delay timer fires inside confirm's modal loop; it reads the box's colour near the
    // top-left corner and its text, then clicks Cancel.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        shown = shownColourOf(*box, QPoint(2, 2));
        text = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    // Cancel makes confirm return false.
    QVERIFY(!window.view()->confirm("title", "Change it anyway?"));
    QCOMPARE(text, QString("Change it anyway?"));
    // QColor comparison is exact, so the box's corner must show precisely the skin's colour.
    QCOMPARE(shown, background);
}

void TestWindow::statusSettlesAfterTheDevice_data()
{
    QTest::addColumn<bool>("lastSetFails");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("every Set taken") << false << "success" << "Saved to the mouse";
    QTest::newRow("the last Set refused") << true << "failure"
                                          << "Not saved: the mouse did not confirm. Check the cable and try again.";
}

void TestWindow::statusSettlesAfterTheDevice()
{
    QFETCH(bool, lastSetFails);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    ProgramFolder folder;
    emu::DeviceConfig config = emu::mouseConfig();
    // failCall is set to the last call of a full save, counted on a separate run, so exactly the
    // last Set is refused.
    if (lastSetFails)
        config.failCall = countCalls().applied;
    emu::EmulatedBackend backend;
    emu::EmulatedDevice &mouse = backend.add(config);
    Widget window(&backend);
    window.checkDevice();
    QVERIFY(window.hid().isConnected());
    StatusFeed *status = window.controler()->status();
    // What the device had received whenever the status changed.
    QList<QPair<QString, int>> changes;
    // Records each status kind together with the device's call count at that moment.
    connect(status, &StatusFeed::changed, this,
            [&] { changes.append({status->kind(), mouse.commandCalls()}); });
    // The save is bracketed as one sequence, so the status changes twice: "working", then the
    // outcome.
    status->beginSequence();
    // saveProfile returns once every Set is on its way, so "sent" comes back even when the last
    // Set is refused.
    QCOMPARE(saveProfile(window).value("status").toString(), QString("sent"));
    status->endSequence();
    QTRY_COMPARE(changes.size(), 2);
    QVERIFY(window.hid().waitForIdle(5000));
    QCOMPARE(changes[0].first, QString("working"));
    QCOMPARE(changes[1].first, kind);
    // The outcome was reported only when the device's call count had reached its final value.
    QCOMPARE(changes[1].second, mouse.commandCalls()); // settled after the device's last answer
    QCOMPARE(status->text(), text);
}

void TestWindow::singleSetGivesItsOwnStatus()
{
    ProgramFolder folder;
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    window.checkDevice();
    // The status text below is checked in this language.
    window.controler()->texts()->setLanguage("025044");
    StatusFeed *status = window.controler()->status();
    // A single Set, outside any sequence, still ends in "success" with the language's saved text.
    window.view()->calls().ui_0BH_SetCurrentDPIStage(3);
    QTRY_COMPARE(status->kind(), QString("success"));
    QCOMPARE(status->text(), QString("已保存到鼠标"));
}

void TestWindow::soundsWaitForTheFirstFrame()
{
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    auto *sounds = window.view()->findChild<SoundCues *>();
    QVERIFY(sounds);
    // Queued startup work runs first, so the hold is checked after it and before any frame is
    // drawn.
    QCoreApplication::processEvents();
    QVERIFY2(sounds->isHeld(), "the sounds were let go before the window was drawn");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(!sounds->isHeld(), "the sounds are still held after the window was drawn");
}

void TestWindow::storedSkinIsTheOnlyOneLoaded()
{
    ProgramFolder folder;
    folder.setConfig("common/1", 2);
    // Pictures of skin 2 only: any picture asked for in skin 1 fails to load,
    // and says so. (The folder's img is a link to the generated pictures.)
    const QString pictures = folder.dir.filePath("modules/img");
    // symLinkTarget is empty when the path is not a link, so the check confirms the folder layout
    // first.
    const QString generated = QFileInfo(pictures).symLinkTarget();
    QVERIFY(!generated.isEmpty());
    // The link is replaced by a real folder that links only skin2's pictures.
    QVERIFY(QFile::remove(pictures));
    QVERIFY(QDir().mkpath(pictures));
    QVERIFY(QFile::link(generated + "/skin2", pictures + "/skin2"));
    // Any warning that mentions skin1 fails the test, so even one skin 1 picture requested makes
    // it fail.
    QTest::failOnWarning(QRegularExpression("skin1"));
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    QObject *scene = window.view()->rootObject();
    QVERIFY(scene);
    QVERIFY(Startup::run(window));
    // The scene is expected to settle on skin 2's folder, as a relative file URL.
    QTRY_COMPARE(scene->property("skinFolder").toString(), QString("file:modules/img/skin2/"));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestWindow::closeAsksOnlyWithUnappliedChanges_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    // %1 is filled per row with the value that hasUnappliedChanges returns.
    const QString withFunction = "import QtQuick\nItem { width: 100; height: 100\n"
                                 "function hasUnappliedChanges() { return %1 } }\n";
    // A scene without the function closes without asking, as does one that returns false.
    QTest::newRow("scene without the function") << "import QtQuick\nItem { width: 100; height: 100 }\n" << false
                                                << false << true;
    QTest::newRow("nothing unapplied") << withFunction.arg("false") << false << false << true;
    QTest::newRow("unapplied, closed anyway") << withFunction.arg("true") << true << true << true;
    QTest::newRow("unapplied, cancelled") << withFunction.arg("true") << false << true << false;
}

void TestWindow::closeAsksOnlyWithUnappliedChanges()
{
    QFETCH(QString, scene);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    ProgramFolder folder;
    QFile file(folder.dir.filePath("scene.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scene.toUtf8());
    file.close();
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    // An empty result from loadScene is expected, so the written scene must load without errors.
    QVERIFY(window.view()->loadScene(QUrl::fromLocalFile(file.fileName())).isEmpty());
    ScriptedAnswers answers;
    answers.answer = answer;
    // The scripted answers take the place of real question boxes.
    window.setPrompts(&answers);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // close returns whether the window closed; with unapplied changes and answer false it stays
    // open.
    QCOMPARE(window.close(), closes);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(answers.asked, asked ? QStringList{"Some changes have not been applied to the mouse yet. Close anyway?"}
                                  : QStringList{});
    QCoreApplication::processEvents(); // the close quits the loop, which is not running here
}

void TestWindow::closeDuringSaveEndsAfterTheLastSet()
{
    // Reference counts from a separate run of a full save.
    const CallCount calls = countCalls();
    ProgramFolder folder;
    emu::EmulatedBackend backend;
    emu::EmulatedDevice &mouse = backend.add(emu::mouseConfig());
    Widget window(&backend);
    window.checkDevice();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy applied(&window.view()->calls(), &SceneView::profileApplied);
    QVERIFY(window.view()->calls().startProfileApplication());
    // The sending goes on behind the event loop, so it is still on its way.
    QVERIFY(!window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(applied.count(), 0);
    // Exit code 99 only if the program never ends by itself.
    QTimer::singleShot(60000, this, [] { QCoreApplication::exit(99); });
    // exec returns 0 when the program ends by itself after the last Set, rather than 99 from the
    // guard timer.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(applied.count(), 1);
    QVERIFY(window.hid().waitForIdle(5000));
    // Every call of a full save reached the mouse, the same total as the reference run.
    QCOMPARE(mouse.commandCalls(), calls.applied);
}

void TestWindow::notDetectedSaysWhatToCheck_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("advice");
    // An empty reason gives the plug-in advice; a denied node gives the udev reload hint.
    QTest::newRow("nothing attached") << QString() << "Check that the mouse is plugged in";
    QTest::newRow("node without access") << QString::fromStdString(NodeAccess::deniedError("/dev/hidraw3"))
                                       << "udevadm control --reload";
}

void TestWindow::notDetectedSaysWhatToCheck()
{
    QFETCH(QString, reason);
    QFETCH(QString, advice);
    // The first line has the same form the shell test checks: "Can not detect ", the name, then "
    // !".
    const QString text = Widget::notDetectedText("R5", reason);
    QCOMPARE(text.section('\n', 0, 0), QString("Can not detect R5 !"));
    QVERIFY2(text.contains(advice), qPrintable(text));
    // Every variant of the text mentions the emulated start.
    QVERIFY2(text.contains("r5conf --emulate"), qPrintable(text));
}

void TestWindow::shownStepComesFromTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The bracketed tag of a stored step is translated per language, and the spacing before it is
    // kept.
    QTest::newRow("English press") << "031000" << QString::fromUtf8("A      [按下]") << "A      [PRESS]";
    QTest::newRow("English release") << "031000" << QString::fromUtf8("A      [松开]") << "A      [RELEASE]";
    QTest::newRow("English delay") << "031000" << QString::fromUtf8("50      [延时]") << "50      [DELAY]";
    QTest::newRow("Traditional delay") << "025208" << QString::fromUtf8("50      [延时]")
                                       << QString::fromUtf8("50      [延遲]");
    QTest::newRow("Simplified keeps its tag") << "025044" << QString::fromUtf8("A      [按下]")
                                              << QString::fromUtf8("A      [按下]");
    // A language code without a file falls back to English.
    QTest::newRow("missing language falls back to English") << "099999" << QString::fromUtf8("A      [松开]")
                                                            << "A      [RELEASE]";
    // A step without a tag is shown unchanged.
    QTest::newRow("no tag") << "031000" << "A" << "A";
}

void TestWindow::shownStepComesFromTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    WindowTexts texts(R5_MODULES_DIR);
    texts.setLanguage(language);
    QCOMPARE(texts.shownStep(stored), shown);
}

void TestWindow::everyLanguageHasEveryWindowText()
{
    const ShownTexts texts(R5_MODULES_DIR);
    // The English file is the reference: every key in its language, shown and status sections must
    // have a non-empty value in each of the three files.
    QSettings english(QString(R5_MODULES_DIR) + "/i18n/lang_031000.ini", QSettings::IniFormat);
    QStringList keys;
    for (const char *section : {"language", "shown", "status"}) {
        english.beginGroup(section);
        const QStringList inSection = english.childKeys();
        english.endGroup();
        // An empty section fails and names that section.
        QVERIFY2(!inSection.isEmpty(), qPrintable(section));
        for (const QString &key : inSection)
            keys << QString::fromLatin1(section) + "/" + key;
    }
    for (const char *code : {"031000", "025044", "025208"}) {
        QSettings file(QString(R5_MODULES_DIR) + "/i18n/lang_" + QLatin1String(code) + ".ini", QSettings::IniFormat);
        for (const QString &key : keys)
            QVERIFY2(!file.value(key).toString().isEmpty(), qPrintable(QLatin1String(code) + " " + key));
    }
}

void TestWindow::languagesByTheirOwnNames()
{
    // ownNames maps each language code to the language's name in that language.
    const QVariantMap names = ShownTexts(R5_MODULES_DIR).ownNames();
    QCOMPARE(names.value("031000").toString(), QString("English"));
    QCOMPARE(names.value("025044").toString(), QString::fromUtf8("简体中文"));
    QCOMPARE(names.value("025208").toString(), QString::fromUtf8("繁體中文"));
}

void TestWindow::graphicalSession_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("graphical");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << false;
    QTest::newRow("X") << QStringList{"DISPLAY=:0"} << QStringList{} << true;
    QTest::newRow("Wayland without X") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << true;
    QTest::newRow("platform chosen by the user") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{} << true;
    QTest::newRow("platform on the command line") << QStringList{} << QStringList{"-platform", "offscreen"} << true;
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << QStringList{} << false;
}

void TestWindow::graphicalSession()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, graphical);
    // These three variables are saved and unset, set per row, and restored after the call, because
    // qputenv changes the environment for the rest of the test process.
    const char *variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QHash<QByteArray, QByteArray> saved;
    for (const char *variable : variables) {
        saved.insert(variable, qgetenv(variable));
        qunsetenv(variable);
    }
    for (const QString &setting : environment)
        qputenv(setting.section('=', 0, 0).toUtf8().constData(), setting.section('=', 1).toUtf8());
    // storage owns the bytes that argv points into and outlives the call; argv[0] is the program
    // name.
    QList<QByteArray> storage{"r5conf"};
    for (const QString &argument : arguments)
        storage << argument.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    const bool answer = Startup::hasGraphicalSession(int(argv.size()), argv.data());
    for (const char *variable : variables)
        saved.value(variable).isEmpty() ? qunsetenv(variable) : qputenv(variable, saved.value(variable));
    QCOMPARE(answer, graphical);
}

void TestWindow::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    // A start without a display exits with code 1 and a single stderr line; --help and --version
    // exit with 0, write to stdout and leave stderr empty.
    QTest::newRow("start") << QStringList{"--emulate"} << 1 << QString()
                           << QString("r5conf: %1\n").arg(Startup::kNoDisplay);
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--emulate" << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << "r5conf " << QString();
}

void TestWindow::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing all three variables leaves the child with no display and no chosen platform.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(variable);
    program.setProcessEnvironment(environment);
    program.start(QString(R5_BIN_DIR) + "/r5conf", arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).contains(output));
    // stderr is compared exactly, so any extra warning fails the row.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
