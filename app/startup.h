// The start order of the program once its window exists: check the device,
// then — only for an answering device or in demo mode — show the window,
// queue the scene's "initUI", post the event whose handling calls "run", and
// announce demo mode through the message relay.
#pragma once

class Widget;

namespace Startup {
inline constexpr const char *kDemoNotice = "===== Demo Mode =====";
inline constexpr const char *kNoDisplay =
    "r5conf needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "r5ctl configures the mouse from a terminal";

// Whether a window can be opened: an X or Wayland display is named, or the
// user chose a platform (QT_QPA_PLATFORM, -platform), which then stands.
// To be asked before the application object exists, which aborts without one.
bool hasGraphicalSession(int argc, char **argv);

// True when the window was shown.
bool run(Widget &window);
} // namespace Startup
