// A second X client for the desktop app's system test.
//   orvane-x11-test-helper grab ctrl+shift+v   holds that key grab on the root window until killed
//   orvane-x11-test-helper close WINDOW_ID      asks the window to close, as a window manager's close button does
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int grab(Display* display, std::string spec) {
  unsigned modifiers = 0;
  std::size_t plus;
  while ((plus = spec.find('+')) != std::string::npos) {
    std::string word = spec.substr(0, plus);
    spec.erase(0, plus + 1);
    if (word == "ctrl") modifiers |= ControlMask;
    if (word == "shift") modifiers |= ShiftMask;
    if (word == "alt") modifiers |= Mod1Mask;
  }
  KeyCode code = XKeysymToKeycode(display, XStringToKeysym(spec.c_str()));
  if (code == 0) return 2;
  XGrabKey(display, code, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  std::printf("GRABBED\n");
  std::fflush(stdout);
  for (;;) pause();
}

int close_window(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 3;
  if (std::strcmp(argv[1], "grab") == 0) return grab(display, argv[2]);
  if (std::strcmp(argv[1], "close") == 0) return close_window(display, std::strtoul(argv[2], nullptr, 0));
  return 2;
}
