// Opt-in log of the start's phases: with R5CONF_STARTUP_TRACE=1 each phase
// prints "startup: <phase> <ms>" to stderr, the milliseconds counted from the
// program's exec. A launcher that knows the exec time passes it in
// R5CONF_EXEC_NS (CLOCK_MONOTONIC nanoseconds); otherwise the kernel's record
// of the process start is used (10 ms resolution). Painted frames are logged
// too ("frame"), for the first ten seconds, so that the end of the opening
// animation can be told.
#pragma once

class QObject;
class QQuickWindow;
class QWidget;

namespace StartupTrace {

bool enabled();
void mark(const char *phase);
// Logs "first frame" and then each "frame" once it is on the screen: for a
// widget, once its paint has been flushed; for a Quick window, at each swap.
void watchFrames(QWidget *widget);
void watchFrames(QQuickWindow *window);

} // namespace StartupTrace
