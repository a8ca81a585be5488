// The scene inside a QQuickWidget, reached the way the program reaches it:
// loaded from qrc:/modules/qml/main.qml out of the linked static module,
// its Backend handed over before loading, root functions called by name with
// QVariant arguments (queued, and "setProtectUI" directly), translucent
// background kept in the rendered frame.
#include "scene_standins.h"
#include "window_texts.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

class TestSceneHost : public QObject
{
    Q_OBJECT

private:
    QQuickWidget *m_widget = nullptr;
    ViewStandIn *m_view = nullptr;
    CtlStandIn *m_ctl = nullptr;

    QObject *root() const { return m_widget->rootObject(); }

    // Animation off, English: the configuration the tests start from.
    static QVariantList quickConfig(ViewStandIn *view)
    {
        QVariantList c = view->storedApConfig();
        if (c.size() < 32) {
            c = {1, 1, 0, 1, 0, false, "", 0};
            for (int i = 0; i < 7; ++i)
                c << 200 << 200 << 200;
            c << 0 << 7 << "https://www.example.com";
        }
        c[3] = 1;
        return c;
    }

private slots:
    void initTestCase()
    {
        QDir::setCurrent(QStringLiteral(R5_BIN_DIR));
    }

    void init()
    {
        m_widget = new QQuickWidget;
        m_widget->setResizeMode(QQuickWidget::SizeViewToRootObject);
        m_widget->setClearColor(Qt::transparent);
        m_widget->setAttribute(Qt::WA_AlwaysStackOnTop);
        m_view = ViewStandIn::create(QStringLiteral(R5_SCENE_FIXTURES), this);
        m_ctl = new CtlStandIn(this);
        m_view->setApConfig(quickConfig(m_view));
        // As the program does: the backend is handed over before loading,
        // and nothing in the scene calls it before "initUI".
        SceneBackend::handOver(new SceneBackend(m_view, m_ctl, new WindowTexts(QStringLiteral("./modules"), m_widget),
                                                nullptr, m_widget));
        m_widget->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_widget->setSource(QUrl("qrc:/modules/qml/main.qml"));
    }

    void cleanup()
    {
        // The view goes before the objects its scene refers to.
        delete m_widget;
        m_widget = nullptr;
        delete m_view;
        delete m_ctl;
    }

    void loadsFromTheLinkedModule()
    {
        QCOMPARE(m_widget->status(), QQuickWidget::Ready);
        QVERIFY2(m_widget->errors().isEmpty(), qPrintable(m_widget->errors().value(0).toString()));
        QVERIFY(root());
        QCOMPARE(m_widget->size(), QSize(1000, 600));
        QCOMPARE(root()->property("visible").toBool(), false);
        QCOMPARE(m_view->calls(), QVariantList());
    }

    void startsThroughQueuedCalls()
    {
        QVERIFY(QMetaObject::invokeMethod(root(), "initUI", Qt::QueuedConnection));
        QVERIFY(QMetaObject::invokeMethod(root(), "run", Qt::QueuedConnection));
        QVERIFY(!root()->property("visible").toBool());
        QTRY_VERIFY(root()->property("isOpened").toBool());
        QVERIFY(root()->property("visible").toBool());
        const QStringList names = m_view->callNames();
        QVERIFY(names.indexOf("loadApConfig") >= 0);
        QVERIFY(names.indexOf("loadDeviceApConfig") > names.indexOf("loadApConfig"));
        QCOMPARE(m_view->argsOf("playMedia_Index").value(0).toList(), QVariantList{1});
    }

    void busyLockThroughDirectCall()
    {
        QVERIFY(QMetaObject::invokeMethod(root(), "initUI"));
        m_view->clearCalls();
        QVERIFY(QMetaObject::invokeMethod(root(), "setProtectUI", Q_ARG(QVariant, QVariant(200))));
        QCOMPARE(m_view->argsOf("setEnabled"), QVariantList{QVariant(QVariantList{false})});
        QTRY_COMPARE(m_view->count("setEnabled"), 2);
        QCOMPARE(m_view->argsOf("setEnabled").value(1).toList(), QVariantList{true});
    }

    void keyEventsThroughQueuedCalls()
    {
        QVERIFY(QMetaObject::invokeMethod(root(), "initUI"));
        QVERIFY(QMetaObject::invokeMethod(root(), "detectKeyboard", Qt::QueuedConnection,
                                          Q_ARG(QVariant, QVariant(true)), Q_ARG(QVariant, QVariant(0xE4))));
        QVERIFY(QMetaObject::invokeMethod(root(), "detectMouse", Qt::QueuedConnection,
                                          Q_ARG(QVariant, QVariant(true)), Q_ARG(QVariant, QVariant(0xF0u)),
                                          Q_ARG(QVariant, QVariant(10u)), Q_ARG(QVariant, QVariant(20u))));
        QObject *frame = root()->property("mainFrame").value<QObject *>();
        QVERIFY(frame);
        QTRY_COMPARE(frame->property("lastKey").toInt(), 0xE4);
    }

    // Outside the window's outline the frame stays clear, so the desktop
    // shows through the frameless window; inside it is solid.
    void keepsTheBackgroundTranslucent()
    {
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget));
        QVERIFY(QMetaObject::invokeMethod(root(), "initUI"));
        QVERIFY(QMetaObject::invokeMethod(root(), "run"));
        QTRY_VERIFY(root()->property("isOpened").toBool());
        const QImage frame = m_widget->grabFramebuffer();
        QCOMPARE(frame.size(), QSize(1000, 600));
        QCOMPARE(qAlpha(frame.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(frame.pixel(2, 590)), 0);
        QVERIFY(qAlpha(frame.pixel(500, 300)) > 240);
        QVERIFY(qAlpha(frame.pixel(60, 580)) > 240);
    }
};

QTEST_MAIN(TestSceneHost)
#include "tst_scene_host.moc"
