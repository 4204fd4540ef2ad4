// Opens an address with the handler Windows has for it (the default browser for http and https).
#include <windows.h>
#include <shellapi.h>

#include "platform/opener.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {
namespace {

class ShellOpener final : public Opener {
 public:
  Status open_uri(std::string_view uri) override {
    // ShellExecuteW may load shell extensions that expect COM; it is set up for this thread here
    // (a thread that already has another model keeps it).
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", win::wide(uri).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    DWORD error = GetLastError();
    if (SUCCEEDED(com)) CoUninitialize();
    // Values above 32 mean success; below, an old-style code whose detail is in the last error.
    if (result > 32) return {};
    if (error == 0) error = result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : ERROR_FILE_NOT_FOUND;
    return fail(win::error_text(error));
  }
};

}  // namespace

std::unique_ptr<Opener> make_default_opener() { return std::make_unique<ShellOpener>(); }

}  // namespace orvane::platform
