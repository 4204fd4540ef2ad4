#include "windows/screen_shield.h"

#include <fmt/format.h>

#include "core/logging.h"

namespace orvane::app {
namespace {

int severity(ShieldStatus status) {
  switch (status) {
    case ShieldStatus::Unavailable:
      return 3;
    case ShieldStatus::Partial:
      return 2;
    case ShieldStatus::Disabled:
      return 1;
    case ShieldStatus::Protected:
      return 0;
  }
  return 0;
}

std::string hex(std::uint32_t value) { return fmt::format("{:#x}", value); }

}  // namespace

std::string_view status_name(ShieldStatus status) {
  switch (status) {
    case ShieldStatus::Protected:
      return "protected";
    case ShieldStatus::Partial:
      return "partial";
    case ShieldStatus::Unavailable:
      return "unavailable";
    case ShieldStatus::Disabled:
      return "disabled";
  }
  return "unavailable";
}

std::string_view status_label(ShieldStatus status) {
  switch (status) {
    case ShieldStatus::Protected:
      return "Screen Shield on";
    case ShieldStatus::Partial:
      return "Screen Shield partly on";
    case ShieldStatus::Unavailable:
      return "Screen Shield unavailable";
    case ShieldStatus::Disabled:
      return "Screen Shield off";
  }
  return "Screen Shield unavailable";
}

std::uint32_t requested_affinity(bool on, std::optional<std::uint32_t> build) {
  return on && build && *build >= kFirstExcludingBuild ? platform::kAffinityExcludeFromCapture
                                                       : platform::kAffinityNone;
}

ShieldResult classify(bool on, std::optional<std::uint32_t> build, const AffinityOutcome& outcome) {
  if (!on)
    return {ShieldStatus::Disabled, "Screen Shield is off: Orvane is visible in screen shares and recordings.", build};
  if (outcome.unsupported) return {ShieldStatus::Unavailable, *outcome.unsupported, build};
  if (!build || *build < kFirstExcludingBuild) {
    std::string suffix = build ? fmt::format(" (build {})", *build) : "";
    return {ShieldStatus::Unavailable,
            fmt::format("This Windows version{} can't hide windows from capture without showing a black box, so "
                        "Orvane stays visible in screen shares. Update to Windows 10 version 2004 or later, or "
                        "share a single window instead of the entire screen.",
                        suffix),
            build};
  }
  if (outcome.set_error)
    return {
        ShieldStatus::Unavailable,
        fmt::format("Windows refused capture protection ({}). Orvane is visible in screen shares.", *outcome.set_error),
        build};
  if (outcome.applied == platform::kAffinityExcludeFromCapture)
    return {ShieldStatus::Protected,
            "Hidden from screen shares and recordings that use Windows capture (Google Meet, Zoom, Teams, OBS, "
            "Snipping Tool). Apps using older capture methods may still show Orvane.",
            build};
  if (outcome.applied == platform::kAffinityMonitor)
    return {ShieldStatus::Partial,
            "Windows applied only the older protection mode: Orvane may appear as a black box in screen shares.",
            build};
  std::string applied = outcome.applied ? hex(*outcome.applied) : outcome.read_error;
  return {ShieldStatus::Unavailable,
          fmt::format("Windows did not apply capture protection (display affinity {}). Orvane is visible in screen "
                      "shares.",
                      applied),
          build};
}

bool replaces(ShieldStatus stored, ShieldStatus incoming) { return severity(stored) <= severity(incoming); }

Json to_json(const ShieldResult& result) {
  return {{"state", status_name(result.status)},
          {"detail", result.detail},
          {"windowsBuild", result.build ? Json(*result.build) : Json(nullptr)}};
}

void ScreenShield::clear() {
  std::lock_guard lock(mutex_);
  last_.reset();
}

std::optional<ShieldResult> ScreenShield::last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

ShieldResult ScreenShield::apply(platform::WindowShell& windows, std::string_view label, bool on, bool keep_above) {
  bool is_copilot = label == platform::kCopilotWindow;
  (void)windows.set_skip_taskbar(label, is_copilot);
  enabled_.store(on);
  auto build = affinity_.os_build();

  AffinityOutcome outcome;
  outcome.unsupported = affinity_.unsupported_reason();
  std::uint32_t requested = requested_affinity(on, build);
  if (!windows.exists(label)) {
    outcome.set_error = "not applied";
  } else {
    // The band is re-stated on every application: a window that was re-shown keeps its place.
    (void)windows.set_always_on_top(label, is_copilot && keep_above);
    if (outcome.unsupported) {
      log::info(log::kApp, fmt::format("Display affinity on {}: not supported by this desktop", label));
    } else if (auto set = affinity_.set_affinity(label, requested); !set) {
      outcome.set_error = set.error().message();
      log::warn(log::kApp,
                fmt::format("Setting display affinity {} failed on {}: {}", hex(requested), label, *outcome.set_error));
    } else {
      auto read = affinity_.read_affinity(label);
      if (read)
        outcome.applied = *read;
      else
        outcome.read_error = read.error().message();
      log::info(log::kApp, fmt::format("Display affinity on {}: requested {}, applied {}", label, hex(requested),
                                       read ? hex(*read) : outcome.read_error));
    }
  }

  ShieldResult result = classify(on, build, outcome);
  std::lock_guard lock(mutex_);
  if (!last_ || replaces(last_->status, result.status)) last_ = result;
  return result;
}

}  // namespace orvane::app
