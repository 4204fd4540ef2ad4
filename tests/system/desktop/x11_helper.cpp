// A second X client for the desktop app's system test.
//   orvane-x11-test-helper grab ctrl+shift+v   holds that key grab on the root window until killed
//   orvane-x11-test-helper close WINDOW_ID      asks the window to close, as a window manager's close button does
//   orvane-x11-test-helper shot WINDOW_ID FILE  writes the window's pixels as a PNG and prints how many
//                                               different colours it shows
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <unistd.h>

#include <set>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Every word before a '+' may set a modifier ("ctrl", "shift", "alt"; others are ignored), and the
// remainder is the key name. For example, "ctrl+shift+v" gives ControlMask|ShiftMask and key "v".
// Returns 2 if the key has no keycode; otherwise it never returns.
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
  // XSync sends the grab to the server before "GRABBED" is printed, and the flush lets a parent
  // reading through a pipe see that line at once.
  XSync(display, False);
  std::printf("GRABBED\n");
  std::fflush(stdout);
  for (;;) pause();
}

// Sends the WM_DELETE_WINDOW client message that a window manager's close button sends, so the app
// handles it as a user close.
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

// Returns 4 if the window's size or pixels can't be read, 5 if the PNG can't be written, and 0
// after printing the count of distinct colours.
int shot(Display* display, Window window, const char* file) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 4;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return 4;
  std::set<unsigned long> colours;
  std::vector<png_byte> rows(static_cast<std::size_t>(attributes.width) * attributes.height * 3);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      // Only the low 24 bits are kept, then split into red, green and blue bytes below.
      unsigned long pixel = XGetPixel(image, x, y) & 0xffffff;
      colours.insert(pixel);
      png_byte* out = &rows[(static_cast<std::size_t>(y) * attributes.width + x) * 3];
      out[0] = (pixel >> 16) & 0xff, out[1] = (pixel >> 8) & 0xff, out[2] = pixel & 0xff;
    }
  XDestroyImage(image);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = attributes.width;
  png.height = attributes.height;
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 lets libpng take it from width and format, here width*3 bytes.
  if (!png_image_write_to_file(&png, file, 0, rows.data(), 0, nullptr)) return 5;
  std::printf("%zu\n", colours.size());
  return 0;
}

}  // namespace

// Exit code 2 means bad usage and 3 means no X display. The window id is parsed with base 0, so
// ids given in hex such as "0x1a00003" are accepted.
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 3;
  if (std::strcmp(argv[1], "grab") == 0) return grab(display, argv[2]);
  if (std::strcmp(argv[1], "close") == 0) return close_window(display, std::strtoul(argv[2], nullptr, 0));
  if (std::strcmp(argv[1], "shot") == 0 && argc == 4) return shot(display, std::strtoul(argv[2], nullptr, 0), argv[3]);
  return 2;
}
