/*
 * Builds the sentence a page shows for an Error by putting its detail into a fixed wording for
 * each kind.
 */
#include "core/error.h"

namespace orvane {

std::string Error::message() const {
  switch (kind_) {
    case Kind::Database:
      return "Database error: " + detail_;
    case Kind::File:
      return "File error: " + detail_;
    case Kind::SettingsJson:
      return "Settings file is not valid JSON: " + detail_;
    case Kind::WindowNotFound:
      return "Window '" + detail_ + "' was not found";
    case Kind::SessionState:
      // For example, action "pause" with status "ended" gives "Cannot pause while the session is
      // ended".
      return "Cannot " + action_ + " while the session is " + detail_;
    case Kind::Plain:
      return detail_;
  }
  return detail_;
}

}  // namespace orvane
