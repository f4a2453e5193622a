// The event that tells pages how far an installer download has got.
#pragma once

#include <cstdint>
#include <string>

namespace framework {
class App;
}

namespace kelvo {

inline constexpr const char* update_progress_event = "kelvo://update-progress";

// -1 when `total` is 0 (unknown); else received / total in per cent, rounded half away from
// zero, at most 100 (more bytes than announced still give 100).
std::int32_t update_percent(std::uint64_t received, std::uint64_t total);

// {"received":…,"total":…,"percent":…}, compact, keys in this order.
std::string update_progress_payload(std::uint64_t received, std::uint64_t total,
                                    std::int32_t percent);

// Sends the payload to every web view of the application and its in-process listeners.
void emit_update_progress(framework::App& app, std::uint64_t received, std::uint64_t total,
                          std::int32_t percent);

} // namespace kelvo
