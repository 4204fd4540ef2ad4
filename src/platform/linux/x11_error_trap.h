#pragma once
// Catching the X errors of one display connection. Xlib reports errors through a single handler
// for the whole process, which several threads with connections of their own would otherwise swap
// in and out around their requests (and restore each other's by mistake). Ours is installed once
// and stays: an error of a connection with a trap is kept by that trap; an error of any other
// connection goes to the handler that was installed before ours (GDK's, in the app).
//
// Threads: a trap is made, read and ended on the thread that makes the requests on its connection;
// traps of different connections may be alive on different threads at once, but one connection
// has at most one trap at a time. One registry mutex is held to add or remove a trap, to record an
// error and to read what was recorded; never during an Xlib call, and not while an error is passed
// on to the earlier handler.
#include <bitset>
#include <string>

// Xlib's own declaration of the connection type, without its macros.
typedef struct _XDisplay Display;

namespace orvane::platform {

// What a trap has caught. Guarded by the registry mutex.
struct X11CaughtErrors {
  int first = 0;  // X error codes start at 1
  std::bitset<256> codes;
};

class X11ErrorTrap {
 public:
  // Errors of `display` are caught from here until the trap ends. Call XSync first if errors of
  // earlier requests must not count.
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  // Installs our handler now unless it already is. The app calls this on GDK's thread, outside
  // any GDK error trap, so GDK's handler is the one ours forwards to; otherwise the first trap
  // installs it.
  static void install_handler();

  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // What has arrived so far: XSync after the requests so their errors have.
  bool caught() const;
  bool caught(int error_code) const;
  // Xlib's text for the first error caught ("BadMatch (invalid parameter attributes)"), or "".
  std::string first_error_text() const;

 private:
  Display* const display_;
  X11CaughtErrors errors_;
};

}  // namespace orvane::platform
