/*
 * Opens an address with GIO's default handler for it, returning GIO's error message as the failure
 * text.
 */
#include <gio/gio.h>

#include <string>

#include "platform/opener.h"

namespace orvane::platform {
namespace {

class GioOpener final : public Opener {
 public:
  Status open_uri(std::string_view uri) override {
    GError* error = nullptr;
    std::string address(uri);
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return {};
    // The message is copied before the GError is freed; a missing message gets a fixed text.
    std::string text = error && error->message ? error->message : "no application handles this address";
    if (error) g_error_free(error);
    return fail(std::move(text));
  }
};

}  // namespace

std::unique_ptr<Opener> make_default_opener() { return std::make_unique<GioOpener>(); }

}  // namespace orvane::platform
