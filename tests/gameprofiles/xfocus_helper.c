/*
 * Creates one 10x10 window per command-line argument, each with that argument as both WM_CLASS
 * name and class. It then reads decimal indexes from stdin and sets the root window's
 * _NET_ACTIVE_WINDOW to the matching window.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>
int main(int argc, char **argv) {
  Display *d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window w[8]; int n = argc - 1;
  for (int i = 0; i < n; ++i) {
    w[i] = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XClassHint h = {argv[i + 1], argv[i + 1]};
    XSetClassHint(d, w[i], &h);
    XMapWindow(d, w[i]);
  }
  XFlush(d);
  char line[64]; int k;
  Atom a = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  while (fgets(line, sizeof line, stdin)) {
    /* Lines that do not parse or fall outside the created windows are skipped. */
    if (sscanf(line, "%d", &k) == 1 && k >= 0 && k < n) {
      long id = (long)w[k];
      XChangeProperty(d, DefaultRootWindow(d), a, XA_WINDOW, 32, PropModeReplace, (unsigned char *)&id, 1);
      XFlush(d);
    }
  }
  return 0;
}
