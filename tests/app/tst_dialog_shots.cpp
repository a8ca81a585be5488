// Screenshots of the file dialog and of a message box over the window, in
// each skin, before and after the dialogs were taken out of the window's
// style: before, the window carried the rule "background:transparent;" for
// every widget inside it and message boxes had the desktop's light grey.
// Written into <build>/screenshots/dialogs_skinN_{before,after}.png for a
// person to look at; the checks make sure each picture shows what its name
// says.
#include "emulated_device.h"
#include "myqquickview.h"
#include "program_folder.h"
#include "skinned_boxes.h"
#include "startup.h"
#include "widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QQuickItem>
#include <QtTest>

namespace {

// The window's style sheet before dialogs were kept out of it.
constexpr const char *kOldWindowStyle = "background:transparent;";

// A top-level widget as the screen shows it: what it leaves unpainted has no
// colour of its own and comes out black.
QImage onScreen(QWidget &widget)
{
    QImage shown(widget.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    QPainter(&shown).drawPixmap(0, 0, widget.grab());
    return shown;
}

int lightnessAt(const QImage &image, QPoint at) { return QColor(image.pixel(at)).lightness(); }

} // namespace

class TestDialogShots : public QObject {
    Q_OBJECT
private slots:
    void dialogsOverTheWindow_data();
    void dialogsOverTheWindow();
};

void TestDialogShots::dialogsOverTheWindow_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("before");
    for (int skin : {1, 2}) {
        QTest::addRow("skin %d before", skin) << skin << true;
        QTest::addRow("skin %d after", skin) << skin << false;
    }
}

void TestDialogShots::dialogsOverTheWindow()
{
    QFETCH(int, skin);
    QFETCH(bool, before);
    ProgramFolder folder;
    folder.setConfig("common/1", skin);
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    if (before)
        window.setStyleSheet(QLatin1String(kOldWindowStyle));
    QVERIFY(Startup::run(window));
    QTRY_VERIFY(window.view()->rootObject()->property("isOpened").toBool());

    QFileDialog dialog(window.view(), "Load profile", folder.dir.filePath("modules/setting"), "Profile(*.pf)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(560, 360);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage dialogShown = onScreen(dialog);

    const std::unique_ptr<QMessageBox> box = SkinnedBoxes::confirmation(
        window.windowTitle(), "This is the last button with the left-click function. Change it anyway?");
    if (!before)
        box->setStyleSheet(SkinnedBoxes::styleSheet(skin));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QImage boxShown = onScreen(*box);

    // The window on a neutral desktop, the two dialogs over it as they open.
    QImage shot(1000 + 40, 600 + 40, QImage::Format_RGB32);
    QPainter p(&shot);
    QLinearGradient desktop(0, 0, 0, shot.height());
    desktop.setColorAt(0, QColor("#4a5560"));
    desktop.setColorAt(1, QColor("#262c33"));
    p.fillRect(shot.rect(), desktop);
    p.drawImage(20, 20, window.view()->grabFramebuffer());
    p.drawImage(60, 140, dialogShown);
    p.drawImage(shot.width() - boxShown.width() - 60, 70, boxShown);
    p.end();
    const QString path = QStringLiteral(R5_SCREENSHOT_DIR "/dialogs_skin%1_%2.png").arg(skin).arg(before ? "before" : "after");
    QVERIFY(QDir().mkpath(QStringLiteral(R5_SCREENSHOT_DIR)));
    QVERIFY2(shot.save(path), qPrintable(path));

    // Before, the dialog's file list was black; now it is the desktop's light list.
    auto *list = dialog.findChild<QAbstractItemView *>("listView");
    QVERIFY(list);
    const QPoint listMiddle = list->viewport()->mapTo(&dialog, list->viewport()->rect().center());
    if (before)
        QVERIFY2(lightnessAt(dialogShown, listMiddle) < 40, "the old style sheet no longer darkens the dialog");
    else
        QVERIFY2(lightnessAt(dialogShown, listMiddle) > 128, "the file list is dark");

    // The box: the desktop's light grey before, the skin's dark colour now,
    // and its text stands out from its background either way.
    const int boxBackground = lightnessAt(boxShown, QPoint(2, 2));
    QVERIFY2(before ? boxBackground > 128 : boxBackground < 64, qPrintable(QString::number(boxBackground)));
    auto *label = box->findChild<QLabel *>("qt_msgbox_label");
    QVERIFY(label);
    const int textLightness = label->palette().color(label->foregroundRole()).lightness();
    QVERIFY2(qAbs(textLightness - boxBackground) > 100,
             qPrintable(QStringLiteral("text %1 on %2").arg(textLightness).arg(boxBackground)));

    // Enter answers the question with Cancel: a hurried key changes nothing.
    QTest::keyClick(box.get(), Qt::Key_Return);
    QCOMPARE(box->result(), int(QMessageBox::Cancel));
}

QTEST_MAIN(TestDialogShots)
#include "tst_dialog_shots.moc"
