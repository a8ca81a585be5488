// The window on a screen smaller than itself, at a device pixel ratio of 2:
// it scales down to fit, keeps its proportions and still takes clicks where
// its controls are shown, and the skin's pictures come from their 2x
// drawings. The test's screen is 1600 x 1000 pixels at ratio 2, which is an
// 800 x 500 desktop.
#include "emulated_device.h"
#include "myqquickview.h"
#include "program_folder.h"
#include "startup.h"
#include "widget.h"

#include <QApplication>
#include <QFile>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QSize kDesktop(800, 500);

QImage picture(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The four 8-bit channels of a pixel, by their place in it.
constexpr int kChannelShifts[] = {0, 8, 16, 24};
int channel(QRgb pixel, int shift) { return int((pixel >> shift) & 0xff); }

// Sum of squared neighbour differences: a re-drawn edge is one pixel wide,
// an enlarged one spreads over two and scores about half.
double edgeEnergy(const QImage &image)
{
    double energy = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const QRgb here = image.pixel(x, y), right = image.pixel(x + 1, y), below = image.pixel(x, y + 1);
            for (const int shift : kChannelShifts) {
                const double dx = channel(here, shift) - channel(right, shift);
                const double dy = channel(here, shift) - channel(below, shift);
                energy += dx * dx + dy * dy;
            }
        }
    return energy;
}

// Largest channel difference between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : kChannelShifts)
                largest = qMax(largest, qAbs(channel(p, shift) - channel(q, shift)));
        }
    return largest;
}

QString twiceName(const QString &name)
{
    QString twice = name;
    return twice.insert(twice.lastIndexOf(u'.'), QStringLiteral("@2x"));
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitScale_data();
    void fitScale();
    void windowFitsTheSmallScreen();
    void everyPictureHasATwiceDrawing();
    void twiceDrawingsAreSharper_data();
    void twiceDrawingsAreSharper();
    void sceneShowsTheTwiceDrawing_data();
    void sceneShowsTheTwiceDrawing();
};

void TestScreens::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->availableGeometry().size(), kDesktop);
    QCOMPARE(screen->devicePixelRatio(), 2.0);
}

void TestScreens::fitScale_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("large desktop") << QSize(1920, 1080) << 1.0;
    QTest::newRow("exactly the window") << QSize(1000, 600) << 1.0;
    QTest::newRow("one pixel narrower") << QSize(999, 600) << 0.999;
    QTest::newRow("narrow") << QSize(800, 600) << 0.8;
    QTest::newRow("low") << QSize(1280, 480) << 0.8;
    QTest::newRow("narrow and low, width decides") << QSize(800, 500) << 0.8;
    QTest::newRow("narrow and low, height decides") << QSize(900, 450) << 0.75;
    QTest::newRow("no screen size known") << QSize() << 1.0;
}

void TestScreens::fitScale()
{
    QFETCH(QSize, available);
    QFETCH(qreal, scale);
    QCOMPARE(myQQuickView::fitScale(QSizeF(1000, 600), available), scale);
}

void TestScreens::windowFitsTheSmallScreen()
{
    ProgramFolder folder;
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    QVERIFY(Startup::run(window));
    QQuickItem *root = window.view()->rootObject();
    QTRY_VERIFY(root->property("isOpened").toBool());

    // The whole window on the desktop, in the scene's proportions.
    QCOMPARE(window.size(), QSize(800, 480));
    QCOMPARE(window.view()->size(), window.size());
    QCOMPARE(window.view()->sceneScale(), 0.8);
    QVERIFY(QRect(QPoint(0, 0), kDesktop).contains(QRect(QPoint(0, 0), window.size())));

    // For a person to look at: the scaled window in screen pixels.
    const QImage picture = window.view()->grabFramebuffer();
    QCOMPARE(picture.size(), window.size() * 2);
    QVERIFY(QDir().mkpath(QStringLiteral(R5_SCREENSHOT_DIR)));
    QVERIFY(picture.save(QStringLiteral(R5_SCREENSHOT_DIR "/small_screen_ratio2.png")));

    // Buttons keep their pictures' size in scene units (36 x 36 in the
    // manifest), though the pictures they show have twice the pixels.
    auto *button = root->findChild<QQuickItem *>("btnSetting");
    QVERIFY(button);
    QCOMPARE(button->size(), QSizeF(36, 36));

    // The settings button sits beyond the desktop's right edge in scene
    // units; a click where the scaled window shows it still opens the panel.
    QVERIFY(button->mapToItem(root, button->boundingRect().center()).x() > kDesktop.width());
    const QPoint shown = button->mapToScene(button->boundingRect().center()).toPoint();
    QVERIFY(window.view()->rect().contains(shown));
    QObject *panel = root->property("settingPanel").value<QObject *>();
    QVERIFY(panel);
    QVERIFY(!panel->property("opened").toBool());
    QTest::mouseClick(window.view(), Qt::LeftButton, {}, shown);
    QTRY_VERIFY(panel->property("opened").toBool());

}

void TestScreens::everyPictureHasATwiceDrawing()
{
    QFile manifest(QStringLiteral(R5_MODULES_DIR "/img/manifest.txt"));
    QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    int pictures = 0;
    while (!manifest.atEnd()) {
        const QString line = QString::fromUtf8(manifest.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString name = line.section(u'\t', 0, 0);
        for (const char *skin : {"skin1", "skin2"}) {
            const QString stem = QStringLiteral(R5_MODULES_DIR "/img/%1/").arg(QLatin1String(skin));
            const QSize once = QImage(stem + name).size();
            const QSize twice = QImage(stem + twiceName(name)).size();
            QVERIFY2(!once.isEmpty(), qPrintable(stem + name));
            QVERIFY2(twice == once * 2, qPrintable(QStringLiteral("%1: %2x%3").arg(twiceName(name)).arg(twice.width()).arg(twice.height())));
        }
        ++pictures;
    }
    QVERIFY2(pictures > 0, "the manifest lists no picture");
}

void TestScreens::twiceDrawingsAreSharper_data()
{
    QTest::addColumn<QString>("name");
    for (const char *skin : {"skin1", "skin2"})
        for (const char *name : {"common/apply_0.png", "list_fn/fnKeydefine_1.png", "gun/0/4.png",
                                 "model_ms/model_R5_KeyDefine.png", "frame/web_0.png", "common/checkbox_1.png"})
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(skin), QLatin1String(name))))
                << QStringLiteral("%1/%2").arg(QLatin1String(skin), QLatin1String(name));
}

// Drawn again at twice the size, not enlarged: its edges carry clearly more
// energy than those of the single-size picture enlarged smoothly.
void TestScreens::twiceDrawingsAreSharper()
{
    QFETCH(QString, name);
    const QImage once = picture(QStringLiteral(R5_MODULES_DIR "/img/") + name);
    const QImage twice = picture(QStringLiteral(R5_MODULES_DIR "/img/") + twiceName(name));
    QCOMPARE(twice.size(), once.size() * 2);
    const QImage enlarged = once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double ratio = edgeEnergy(twice) / edgeEnergy(enlarged);
    QVERIFY2(ratio > 1.3, qPrintable(QString::number(ratio)));
}

void TestScreens::sceneShowsTheTwiceDrawing_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("name");
    QTest::newRow("Image") << "Image" << "skin1/common/apply_1.png";
    QTest::newRow("BorderImage") << "BorderImage { border { left: 14; right: 14; top: 14; bottom: 14 } }"
                                 << "skin2/list_center/panel.png";
}

// Qt Quick picks "<name>@2x.png" at ratio 2: what the scene shows is the
// 2x drawing pixel for pixel, not the single-size picture enlarged.
void TestScreens::sceneShowsTheTwiceDrawing()
{
    QFETCH(QString, element);
    QFETCH(QString, name);
    ProgramFolder folder;
    const QImage twice = picture(QStringLiteral("modules/img/") + twiceName(name));
    const QImage once = picture(QStringLiteral("modules/img/") + name);
    QVERIFY(!twice.isNull() && !once.isNull());

    QQuickWidget view;
    view.setClearColor(Qt::transparent);
    view.setResizeMode(QQuickWidget::SizeViewToRootObject);
    QString type = element;
    const QString source = QStringLiteral("source: \"file:modules/img/%1\"").arg(name);
    type = type.contains(u'{') ? type.replace(QStringLiteral("{ border"), QStringLiteral("{ %1; border").arg(source))
                               : QStringLiteral("%1 { %2 }").arg(type, source);
    QFile qml(folder.dir.filePath(QStringLiteral("picture.qml")));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write(("import QtQuick\n" + type + "\n").toUtf8());
    qml.close();
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    QVERIFY2(view.errors().isEmpty(), qPrintable(view.errors().value(0).toString()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.size(), once.size());

    const QImage shown = view.grabFramebuffer().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.size(), twice.size());
    const QImage enlarged = once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int fromTwice = largestDifference(shown, twice);
    // The comparison tells the two apart, else it proves nothing.
    QVERIFY2(largestDifference(enlarged, twice) > 32, "the 2x drawing looks like the enlarged picture");
    QVERIFY2(fromTwice <= 3, qPrintable(QString::number(fromTwice)));
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString screen = dir.filePath(QStringLiteral("screen.json"));
    QFile file(screen);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(R"({ "screens": [ { "name": "small", "x": 0, "y": 0, "width": 1600, "height": 1000 } ] })") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
