/*
 * Finds a top-level window by its exact title over a fresh X connection and sends its owner a
 * raise client message. client_windows gathers candidates from the window manager's
 * _NET_CLIENT_LIST and then from the root's direct children, window_title reads each candidate's
 * UTF-8 _NET_WM_NAME or falls back to WM_NAME, and raise_window_titled stops at the first match.
 * init_x_threads has to run before any display is opened.
 */
#include "hosts/gtk/single_instance.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace orvane::desktop {

void init_x_threads() { XInitThreads(); }

namespace {

std::optional<std::string> window_title(Display* display, Window window) {
  Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, so up to 4096 bytes of title are read.
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &remaining,
                         &data) == Success &&
      data) {
    // For 8-bit data the count is bytes, and the title need not end in a NUL, so the length is
    // passed.
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    std::string title(name);
    XFree(name);
    return title;
  }
  return std::nullopt;
}

std::vector<Window> client_windows(Display* display, Window root) {
  std::vector<Window> out;
  // Only-if-exists: without a window manager that made the atom, None comes back and only the tree
  // query below runs.
  Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", True);
  if (client_list != None) {
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, client_list, 0, 4096, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
      auto* windows = reinterpret_cast<Window*>(data);
      // The managed list comes first, so a managed window wins over a hidden one with the same
      // title; a window in both lists is simply checked twice.
      out.assign(windows, windows + count);
      XFree(data);
    }
  }
  // Hidden windows are not in the window manager's list; they are children of the root.
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root_return, &parent, &children, &count) && children) {
    out.insert(out.end(), children, children + count);
    XFree(children);
  }
  return out;
}

}  // namespace

bool raise_window_titled(const char* title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  std::optional<Window> found;
  for (Window window : client_windows(display, root)) {
    // A window without a title gives nullopt, which never equals a string.
    if (window_title(display, window) == std::string(title)) {
      found = window;
      break;
    }
  }
  if (found) {
    // The owner shows it: a toolkit withdraws a hidden window that another client maps, so mapping
    // it from here would not last.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *found;
    event.xclient.message_type = XInternAtom(display, kRaiseMessage, False);
    event.xclient.format = 32;
    // With an empty event mask, X delivers the event to the client that created the window, which
    // is the owner.
    XSendEvent(display, *found, False, NoEventMask, &event);
    // Makes the send reach the server before the connection is closed.
    XSync(display, False);
  }
  XCloseDisplay(display);
  return found.has_value();
}

}  // namespace orvane::desktop
