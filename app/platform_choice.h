// Which Qt platform the program runs on in a Wayland session, and what follows
// from it for window dragging and key capture. A Wayland client can neither
// place its own window nor see keys typed into other windows; as an X11
// client of the session's X server (XWayland) it can do both. So the X11
// platform is the default wherever an X server answers; the user's own
// choice (QT_QPA_PLATFORM, -platform) always stands.
#pragma once

class InputCapture;
class QWidget;

namespace PlatformChoice {

// Sets the platform and input-method defaults in the environment; to be
// called before the application object exists.
void beforeApplication(int argc, char **argv);

// After the application object exists: whether move() places the window.
// Where it cannot, a drag is handed to the compositor.
bool windowPlacesItself();

// The key capture for the running platform, not yet started: the global
// capture where the display server offers one, the window's own key events
// on Wayland (which then reach the scene while the window has the focus).
InputCapture *createKeyCapture(QWidget *window);

// True when the capture of this platform sees keys typed into other windows.
bool captureSeesOtherWindows();

} // namespace PlatformChoice
