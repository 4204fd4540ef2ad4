#include "hosts/browser/host_options.h"

#include <charconv>
#include <string_view>

namespace orvane::browser_host {

std::expected<HostOptions, std::string> parse_options(int argc, char** argv) {
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::expected<std::string_view, std::string> {
      if (i + 1 >= argc) return std::unexpected(std::string(arg) + " needs a value");
      return std::string_view(argv[++i]);
    };
    if (arg == "--port") {
      auto v = value();
      if (!v) return std::unexpected(v.error());
      int port = -1;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), port);
      if (ec != std::errc() || end != v->data() + v->size() || port < 0 || port > 65535)
        return std::unexpected("--port needs a number from 0 to 65535");
      options.port = port;
    } else if (arg == "--taken-shortcut") {
      auto v = value();
      if (!v) return std::unexpected(v.error());
      auto combination = shortcuts::parse_key_combination(*v);
      if (!combination) return std::unexpected("--taken-shortcut needs a key combination such as Ctrl+Shift+V");
      options.taken_shortcuts.push_back(*combination);
    } else if (arg == "--credentials") {
      auto v = value();
      if (!v) return std::unexpected(v.error());
      if (*v != "file" && *v != "secret-service") return std::unexpected("--credentials is 'file' or 'secret-service'");
      options.credentials = std::string(*v);
    } else {
      return std::unexpected(
          "Unknown option " + std::string(arg) +
          ". Usage: orvane-browser-host [--port N] [--taken-shortcut COMBO]... [--credentials file]");
    }
  }
  return options;
}

}  // namespace orvane::browser_host
