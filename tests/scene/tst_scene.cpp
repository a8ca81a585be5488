// Qt Quick Test runner for the scene. Every tst_*.qml file beside this one
// gets a fresh engine whose scene sees the stand-ins through Backend; the
// test files reach them under the program's old names (ui_View, ui_Ctl…).
// To run against the program's own objects, hand those over instead.
#include "scene_standins.h"
#include "status_feed.h"
#include "window_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

QMutex warningLock;
QStringList sceneWarnings;
QtMessageHandler previousHandler = nullptr;

// Warnings that point at QML (load errors, type errors, missing pictures) are
// kept for the tests to fail on; everything is still printed.
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg
        && (message.contains(".qml") || message.contains("qrc:/") || message.contains("file:")
            || message.contains("QML") || QString::fromUtf8(context.file ? context.file : "").endsWith(".qml"))) {
        QMutexLocker lock(&warningLock);
        sceneWarnings << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

class SceneSupport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts keeping QML warnings. Called from the tests rather than at start:
    // the test library puts its own handler in place when logging starts,
    // and this one forwards to it.
    Q_INVOKABLE void captureWarnings()
    {
        QtMessageHandler current = qInstallMessageHandler(recordWarnings);
        if (current != recordWarnings)
            previousHandler = current;
    }

    // Every QML warning seen since the last call.
    Q_INVOKABLE QStringList takeWarnings()
    {
        QMutexLocker lock(&warningLock);
        QStringList w = sceneWarnings;
        sceneWarnings.clear();
        return w;
    }

    Q_INVOKABLE QString screenshotDir() const
    {
        const QString dir = QStringLiteral(R5_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        return dir;
    }

    Q_INVOKABLE bool fileExists(const QString &path) const { return QFileInfo::exists(path); }

    Q_INVOKABLE QString absolutePath(const QString &path) const { return QFileInfo(path).absoluteFilePath(); }

    // Copies `source` to `name` in a folder of the test run and returns the
    // copy's absolute path (empty on failure).
    Q_INVOKABLE QString copyToScratch(const QString &source, const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath("../test-scratch/scene");
        QDir().mkpath(dir);
        const QString target = dir + "/" + name;
        QFile::remove(target);
        return QFile::copy(source, target) ? target : QString();
    }
};

class SceneSetup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        // The scene finds its pictures as "modules/img/..." relative to the
        // program's folder, which the program makes current at start.
        QDir::setCurrent(QStringLiteral(R5_BIN_DIR));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        auto *view = ViewStandIn::create(QStringLiteral(R5_SCENE_FIXTURES), engine);
        auto *ctl = new CtlStandIn(engine);
        auto *support = new SceneSupport(engine);
        // The program's own texts from the language files beside it.
        auto *texts = new WindowTexts(QStringLiteral("./modules"), engine);
        auto *status = new StatusFeed(*texts, [] { return true; }, engine);
        SceneBackend::handOver(new SceneBackend(view, ctl, texts, status, engine));
        engine->rootContext()->setContextProperty("ui_View", view);
        engine->rootContext()->setContextProperty("ui_Ctl", ctl);
        engine->rootContext()->setContextProperty("sceneSupport", support);
        engine->rootContext()->setContextProperty("ui_Texts", texts);
        engine->rootContext()->setContextProperty("ui_Status", status);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(scene, SceneSetup)

#include "tst_scene.moc"
