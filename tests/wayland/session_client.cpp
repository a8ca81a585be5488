// The shell as the program builds it (platform choice, window, scene, key
// capture) with an emulated mouse, reporting on stdout what the test watches:
//   PLATFORM <name>, MAPPED, KEY <down> <usage> (a key reached the scene's key
//   assignment), STEP <tag> <name> (a macro step was recorded).
// It reads commands from stdin: "key <native scan code> <1|0>" delivers a key
// event to the window as the platform does; "drag" drags the scene from
// (10, 10) to (30, 25); "pos" prints POS <x> <y>.
#include "emulated_device.h"
#include "input_capture.h"
#include "myqquickview.h"
#include "platform_choice.h"
#include "shipped_data.h"
#include "startup.h"
#include "ui_controler.h"
#include "widget.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QQuickItem *macroPage(QQuickItem *root)
{
    for (QQuickItem *item : root->findChildren<QQuickItem *>())
        if (QByteArray(item->metaObject()->className()).startsWith("Page_Macro_QMLTYPE"))
            return item;
    return nullptr;
}

// Reports every step the macro page records (recording is switched on once
// the scene has started, which stops it).
void watchRecording(QQuickItem *page)
{
    auto *steps = qvariant_cast<QAbstractItemModel *>(page->property("steps"));
    if (!steps)
        return;
    // The model learns its roles from the first step appended.
    QObject::connect(steps, &QAbstractItemModel::rowsInserted, steps, [steps](const QModelIndex &, int first, int last) {
        const int valueRole = steps->roleNames().key("value");
        const int tagRole = steps->roleNames().key("tag");
        for (int row = first; row <= last; ++row)
            say(QStringLiteral("STEP %1 %2")
                    .arg(steps->index(row, 0).data(tagRole).toString(),
                         steps->index(row, 0).data(valueRole).toString()));
    });
}

struct KeyWatch : QObject {
    Q_OBJECT
public slots:
    void report(const QVariant &isDown, const QVariant &usage)
    {
        say(QStringLiteral("KEY %1 %2").arg(isDown.toBool() ? 1 : 0).arg(usage.toInt()));
    }
};

void runCommand(Widget &window, const QByteArray &line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.value(0) == "key" && words.size() == 3 && window.windowHandle()) {
        const bool down = words[2] == "1";
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier, words[1].toUInt(), 0, 0);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    } else if (words.value(0) == "drag") {
        QWidget *view = window.view();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), view->mapToGlobal(QPointF(30, 25)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 25));
        say(QStringLiteral("DRAGGED"));
    } else if (words.value(0) == "pos") {
        say(QStringLiteral("POS %1 %2").arg(window.x()).arg(window.y()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    PlatformChoice::beforeApplication(argc, argv);
    QApplication app(argc, argv);
    say(QStringLiteral("PLATFORM %1").arg(QGuiApplication::platformName()));

    QTemporaryDir folder;
    copyShippedDataWithMedia(R5_MODULES_DIR, folder.filePath("modules"));
    QDir::setCurrent(folder.path());

    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    std::unique_ptr<InputCapture> capture(PlatformChoice::createKeyCapture(&window));
    window.routeCapture(*capture);
    window.controler()->setWindowKeysOnly(!PlatformChoice::captureSeesOtherWindows());
    capture->start();
    if (!Startup::run(window))
        return 1;

    QQuickItem *root = window.view()->rootObject();
    KeyWatch keys;
    QObject::connect(root, SIGNAL(msg_KB(QVariant, QVariant)), &keys, SLOT(report(QVariant, QVariant)));
    // Pages are made when first shown: the macro page is opened as a user would.
    QObject *frame = root->property("mainFrame").value<QObject *>();
    if (frame)
        QMetaObject::invokeMethod(frame, "show", Q_ARG(QVariant, QVariant(1)));
    QQuickItem *page = macroPage(root);
    if (page)
        watchRecording(page);

    QTimer mapped;
    mapped.setInterval(20);
    QObject::connect(&mapped, &QTimer::timeout, &window, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed() && root->isVisible()) {
            mapped.stop();
            if (page)
                page->setProperty("recording", true);
            say(QStringLiteral("MAPPED"));
        }
    });
    mapped.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QByteArray &line : QByteArray(buffer, int(got)).split('\n'))
            if (!line.isEmpty())
                runCommand(window, line);
    });

    const int code = app.exec();
    capture->stop();
    return code;
}

#include "session_client.moc"
