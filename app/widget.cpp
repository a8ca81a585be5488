/*
 * Builds the main window around the scene and wires the device link, the device-change monitor and
 * the input capture to it. The constructor makes this window the link's owner and observer before
 * the controller builds the view on that link. The destructor undoes this in reverse order: the
 * monitors stop, the view is released, and then the observer is cleared. When the link cannot use
 * the device, deviceNotDetected warns and queues a close. Closing goes through the controller's
 * question about unapplied changes and waits for a profile apply to finish before quitting.
 */
#include "widget.h"

#include "device_change_monitor.h"
#include "input_capture.h"
#include "myqquickview.h"
#include "node_access.h"
#include "ui_controler.h"
#include "user_event.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QQuickItem>
#include <QScreen>
#include <QWindow>

namespace {

// Makes a queued call to the scene's root object with up to four QVariant arguments. Arguments
// beyond four are dropped, and unused slots stay empty generic arguments. Nothing happens before
// the scene has a root.
void callScene(myQQuickView *view, const char *function, const QVariantList &args)
{
    if (!view || !view->rootObject())
        return;
    QGenericArgument a[4];
    for (int i = 0; i < args.size() && i < 4; ++i)
        a[i] = Q_ARG(QVariant, args[i]);
    QMetaObject::invokeMethod(view->rootObject(), function, Qt::QueuedConnection, a[0], a[1], a[2], a[3]);
}

} // namespace

Widget::Widget(hid::Backend *backend, QWidget *parent)
    : QWidget(parent), m_deviceChanges(new DeviceChangeMonitor(this)), m_controler(new Ui_Controler),
      m_hid(backend)
{
    // Set before setupUi, which builds the view on this link.
    m_hid.setOwnerWindow(this);
    m_hid.setObserver(this);
    m_controler->setupUi(this, &m_hid);
    // Fits against the screen known at construction; showEvent fits again once the window handle
    // exists.
    fitToScreen();
    // A burst of device changes settles into one check, 2048 ms after the last.
    connect(m_deviceChanges, &DeviceChangeMonitor::settled, this, &Widget::checkDevice);
}

Widget::~Widget()
{
    // The monitor and the link's watch stop before anything they call into is destroyed.
    m_deviceChanges->stop();
    m_hid.stopMonitor();
    // The scene refers to the view, the controller and the connection object:
    // it goes first.
    m_controler->releaseView();
    delete m_controler;
    // Cleared after the view is gone, so the link keeps no pointer to this window.
    m_hid.setObserver(nullptr);
}

myQQuickView *Widget::view() const { return m_controler->view(); }

void Widget::routeCapture(InputCapture &capture)
{
    connect(&capture, &InputCapture::keyEvent, this,
            [this](bool isDown, int usage) { callScene(view(), "detectKeyboard", {isDown, usage}); });
    connect(&capture, &InputCapture::mouseButtonEvent, this, [this](bool isDown, int code, int x, int y) {
        // The code and coordinates reach the scene as unsigned values, so a negative x or y
        // arrives wrapped.
        callScene(view(), "detectMouse", {isDown, uint(code), uint(x), uint(y)});
    });
}

void Widget::checkDevice()
{
    m_hid.checkDevice();
    // After releaseView there is no view, so the scene is synced only while it exists.
    if (view())
        view()->syncFW();
}

QString Widget::notDetectedText(const QString &name, const QString &reason)
{
    QString text = QStringLiteral("Can not detect %1 !").arg(name);
    // A denied reason gets the udev rule and the reload steps; any other reason gets the cabling
    // hints instead.
    if (NodeAccess::isDenied(reason))
        text += QStringLiteral("\n\nThe device is attached, but its HID node cannot be opened (%1).\n"
                               "Install the udev rule that comes with r5conf "
                               "(%2), then run\n"
                               "  udevadm control --reload && udevadm trigger\n"
                               "and plug the mouse in again.")
                    .arg(reason, QString::fromStdString(NodeAccess::udevRule()));
    else
        text += QStringLiteral("\n\nCheck that the mouse is plugged in, directly or through a powered hub, "
                               "and try another USB port or cable.");
    text += QStringLiteral("\n\nTo look around the program without a mouse, start it as\n  r5conf --emulate");
    return text;
}

void Widget::deviceNotDetected(const QString &name, const QString &reason)
{
    const QString text = notDetectedText(name, reason);
    // An empty reason is not logged, but the box is still shown.
    if (!reason.isEmpty())
        qDebug().noquote() << text;
    // Without any prompts the box is skipped, but the close is still queued.
    if (UserPrompts *answer = prompts())
        answer->warning(windowTitle(), text);
    // Ends the program once the event loop sees it, shown or not.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Widget::customEvent(QEvent *event)
{
    // Only the start code is acted on, and only while the view exists.
    if (event->type() == QEvent::User && static_cast<UserEvent *>(event)->code() == UserEvent::kStartScene && view())
        view()->runUI();
}

void Widget::fitToScreen()
{
    // Without a screen or a view yet, the size is left as it is.
    const QScreen *where = screen();
    if (!where || !view())
        return;
    view()->fitInto(where->availableGeometry().size());
    resize(view()->size());
}

void Widget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen is known for sure once the window exists; moving the window
    // to another screen fits it again.
    if (QWindow *handle = windowHandle()) {
        // UniqueConnection keeps repeated shows from connecting the screen change more than once.
        connect(handle, &QWindow::screenChanged, this, &Widget::fitToScreen, Qt::UniqueConnection);
        fitToScreen();
    }
}

UserPrompts *Widget::prompts() const { return m_prompts ? m_prompts : view(); }

void Widget::closeEvent(QCloseEvent *event)
{
    // The window stays open when the scene holds unapplied changes and the prompt is declined.
    if (!m_controler->mayClose(prompts())) {
        event->ignore();
        return;
    }
    if (view() && view()->controller().isApplyingProfile()) {
        // Ending now would leave the mouse with part of the profile.
        event->ignore();
        hide();
        // The quit is connected only once, however often the hidden window is closed again during
        // the apply.
        if (!m_quitAfterSave) {
            m_quitAfterSave = true;
            connect(&view()->controller(), &Controller::profileApplied, this, [] { QCoreApplication::quit(); });
        }
        return;
    }
    // A window that was never shown does not end the event loop by closing.
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}
