/*
 * Turns the host's command-line words into a HostOptions, reading argv from index 1 onward. The
 * first bad or unknown option ends parsing with an error. Options that are not given keep the
 * defaults set in HostOptions. Options that take a value read it through a lambda that advances
 * the same loop index.
 */
#include "hosts/browser/host_options.h"

#include <charconv>
#include <string_view>

namespace orvane::browser_host {

Result<HostOptions> parse_options(int argc, char** argv) {
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // value() takes the next word by incrementing i, so the loop does not read it again as an
    // option; when the option is the last word, e.g. a lone "--port", it fails with "--port needs
    // a value".
    auto value = [&]() -> Result<std::string_view> {
      if (i + 1 >= argc) return fail(std::string(arg) + " needs a value");
      return std::string_view(argv[++i]);
    };
    if (arg == "--port") {
      auto v = value();
      if (!v) return fail(v.error());
      int port = -1;
      // The whole word must parse and fall in range: "80x" stops at 'x' and fails the end check,
      // and "70000" or "-1" fail the range check.
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), port);
      if (ec != std::errc() || end != v->data() + v->size() || port < 0 || port > 65535)
        return fail("--port needs a number from 0 to 65535");
      options.port = port;
    } else if (arg == "--taken-shortcut") {
      auto v = value();
      if (!v) return fail(v.error());
      auto combination = platform::parse_key_combination(*v);
      if (!combination) return fail("--taken-shortcut needs a key combination such as Ctrl+Shift+V");
      // Each repeat of --taken-shortcut appends another combination; duplicates are not removed.
      options.taken_shortcuts.push_back(*combination);
    } else if (arg == "--credentials") {
      auto v = value();
      if (!v) return fail(v.error());
      // "secret-service" is the Linux name the option had first.
      if (*v == "secret-service") v = "system";
      // The check runs after the rename, so both "secret-service" and "system" are stored as
      // "system".
      if (*v != "file" && *v != "system") return fail("--credentials is 'file' or 'system'");
      options.credentials = std::string(*v);
    } else if (arg == "--open") {
      options.open_pages = true;
    } else if (arg == "--system-audio-input") {
      auto v = value();
      if (!v) return fail(v.error());
      if (v->empty()) return fail("--system-audio-input needs an input device's name");
      options.system_audio_input = std::string(*v);
    } else {
      return fail("Unknown option " + std::string(arg) +
                  ". Usage: orvane-browser-host [--port N] [--open] [--taken-shortcut COMBO]... "
                  "[--credentials file|system] [--system-audio-input DEVICE]");
    }
  }
  return options;
}

}  // namespace orvane::browser_host
