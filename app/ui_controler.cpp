#include "ui_controler.h"

#include "hid_thread.h"
#include "myqquickview.h"
#include "platform_choice.h"
#include "sound_cues.h"
#include "status_feed.h"
#include "startup_trace.h"
#include "storage_files.h"
#include "window_texts.h"

#include <QQuickItem>
#include <QWidget>
#include <QWindow>

Ui_Controler::~Ui_Controler() { releaseView(); }

void Ui_Controler::setupUi(QWidget *window, Hid_Thread *hid)
{
    if (window->objectName().isEmpty())
        window->setObjectName("Widget");
    m_window = window;
    StartupTrace::mark("window");
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    window->setWindowOpacity(1.0);
    window->setAttribute(Qt::WA_TranslucentBackground);
    // Only the window itself: a rule without a selector would reach every
    // dialog opened over it and make it black.
    window->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(window->objectName()));

    auto *sounds = new SoundCues(QStringLiteral("./modules/media"));
    m_view = new myQQuickView(hid, sounds, window);
    sounds->setParent(m_view); // outlives the scene, which the view tears down first
    StartupTrace::mark("view");
    m_view->setObjectName("ui_View");
    m_view->installEventFilter(this);
    m_texts = new WindowTexts(QStringLiteral("./modules"), m_view);
    m_status = new StatusFeed(*m_texts, [hid] { return hid->waitForIdle(0); }, m_view);
    connect(&m_view->controller(), &Controller::commandFinished, m_status, &StatusFeed::onOutcome);
    // Handed over before the scene is created, so no binding ever meets
    // Backend's parts null.
    SceneBackend::handOver(new SceneBackend(&m_view->calls(), this, m_texts, m_status, m_view));
    m_view->loadScene(QUrl(kScene));
    StartupTrace::mark("scene loaded");
    window->resize(m_view->size());

    window->setWindowTitle(configuredTitle());
}

QString Ui_Controler::configuredTitle()
{
    return StorageFiles::open("./modules/setting/apConfig.bin")->value("common/name", QString()).toString();
}

void Ui_Controler::releaseView()
{
    delete m_view; // and the texts, the status and the backend with it
    m_view = nullptr;
    m_texts = nullptr;
    m_status = nullptr;
}

void Ui_Controler::onMinimize()
{
    if (m_window)
        m_window->close();
}

void Ui_Controler::onXChanged(int x) { dragBy(x, 0); }

void Ui_Controler::onYChanged(int y) { dragBy(0, y); }

void Ui_Controler::dragBy(int dx, int dy)
{
    if (!m_window)
        return;
    if (PlatformChoice::windowPlacesItself()) {
        // The scene reports scene units; a scaled-down scene moves the window
        // by as many screen pixels as the pointer moved.
        const qreal scale = m_view ? m_view->sceneScale() : 1.0;
        m_window->move(m_window->pos() + QPoint(qRound(dx * scale), qRound(dy * scale)));
        return;
    }
    // A Wayland client cannot place its window: the compositor moves it
    // with the pointer until the button is released. The scene reports the
    // drag from its first movement, while the press is still the latest input,
    // which is what the compositor accepts the request for.
    if (m_dragHandedOver || (dx == 0 && dy == 0) || !m_window->windowHandle())
        return;
    m_dragHandedOver = true;
    if (!m_window->windowHandle()->startSystemMove())
        qWarning("The compositor refused to move the window");
}

bool Ui_Controler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::MouseButtonPress)
        m_dragHandedOver = false;
    return QObject::eventFilter(watched, event);
}

void Ui_Controler::setWindowKeysOnly(bool only)
{
    if (only == m_windowKeysOnly)
        return;
    m_windowKeysOnly = only;
    emit windowKeysOnlyChanged();
}

void Ui_Controler::setEmulated(bool emulated)
{
    if (emulated == m_emulated)
        return;
    m_emulated = emulated;
    emit emulatedChanged();
}

bool Ui_Controler::mayClose(UserPrompts *prompts)
{
    QObject *root = m_view ? m_view->rootObject() : nullptr;
    if (!prompts || !root || root->metaObject()->indexOfMethod("hasUnappliedChanges()") < 0)
        return true;
    QVariant unapplied;
    if (!QMetaObject::invokeMethod(root, "hasUnappliedChanges", Qt::DirectConnection, Q_RETURN_ARG(QVariant, unapplied)) ||
        !unapplied.toBool())
        return true;
    return prompts->confirm(m_window ? m_window->windowTitle() : QString(), m_texts->text("status/closeQuestion"));
}

void Ui_Controler::setBusy(int busyTime)
{
    if (m_window && m_view && m_view->rootObject())
        QMetaObject::invokeMethod(m_view->rootObject(), "setProtectUI", Qt::DirectConnection,
                                  Q_ARG(QVariant, QVariant(busyTime)));
}

void Ui_Controler::setBusy() { setBusy(0); }
