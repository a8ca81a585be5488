/*
 * Holds the out-of-line members of ViewCalls. The constructor relays the Controller's signals to
 * the scene's, and the sound calls pass through to the shell's player, doing nothing when there is
 * none. The game profiles panel reads open windows from an X server when built with X11 focus
 * watching; otherwise that read fails with an error text.
 */
#include "view_calls.h"

#include <QWidget>

#ifdef R5_FOCUS_WATCH_X11
#include "focus_watch_x11.h"
#endif

namespace {
// Appends the identity of each open window. On failure it returns false, sets error, and adds
// nothing.
bool listOpenWindows(QList<WindowIdentity> *windows, QString *error)
{
#ifdef R5_FOCUS_WATCH_X11
    FocusWatchX11 watch;
    if (!watch.open(error))
        return false;
    for (const OpenWindow &window : watch.openWindows())
        windows->append(window.identity);
    return true;
#else
    Q_UNUSED(windows)
    *error = QStringLiteral("the open windows are read from an X server, and this system has none");
    return false;
#endif
}
} // namespace

ViewCalls::ViewCalls(Controller &controller, QWidget &window, SoundCuePlayer *sounds, QObject *parent)
    : SceneView(parent),
      m_controller(controller),
      m_window(window),
      m_sounds(sounds),
      m_gameProfiles(controller.modulesDir(), GameProfilesPanel::runProcess, listOpenWindows)
{
    // Queued: a Set's outcome arrives from the pool thread, the scene lives here.
    connect(&m_controller, &Controller::commandFinished, this,
            [this](const CommandOutcome &outcome) { emit commandOutcome(outcome.code, outcome.ok, outcome.text); },
            Qt::QueuedConnection);
    // Passed on as is, with no conversion.
    connect(&m_controller, &Controller::profileReloaded, this, &ViewCalls::profileReloaded);
    // The scene receives the outcome as a variant map; see ProfileApplication::toVariantMap.
    connect(&m_controller, &Controller::profileApplied, this,
            [this](const ProfileApplication &outcome) { emit profileApplied(outcome.toVariantMap()); });
}

bool ViewCalls::isEnabled() const { return m_window.isEnabled(); }

void ViewCalls::setEnabled(bool enabled) { m_window.setEnabled(enabled); }

void ViewCalls::setEnableAudio(bool isEnable)
{
    // m_sounds may be null for a silent view; the call is then dropped.
    if (m_sounds)
        m_sounds->setEnableAudio(isEnable);
}

void ViewCalls::playMedia_Index(uchar index)
{
    if (m_sounds)
        m_sounds->playMedia_Index(index);
}

void ViewCalls::playMedia_Background()
{
    if (m_sounds)
        m_sounds->playMedia_Background();
}

void ViewCalls::clearAllMedia()
{
    if (m_sounds)
        m_sounds->clearAllMedia();
}
