/*
 * Works out download progress and sends it to pages as JSON text built by hand, which fixes the
 * key order.
 */
#include "commands/update_progress.h"

#include <algorithm>
#include <cmath>

#include "framework/app.h"

namespace kelvo {

std::int32_t update_percent(std::uint64_t received, std::uint64_t total) {
    if (total == 0)
        return -1;
    // 1 of 3 bytes gives 33, and 1500 of 1000 gives 150, cut to 100. The cut comes before the
    // cast, so a huge ratio cannot overflow the 32-bit result.
    const double share = static_cast<double>(received) / static_cast<double>(total) * 100.0;
    return static_cast<std::int32_t>(std::min(std::round(share), 100.0));
}

std::string update_progress_payload(std::uint64_t received, std::uint64_t total,
                                    std::int32_t percent) {
    return "{\"received\":" + std::to_string(received) + ",\"total\":" + std::to_string(total) +
           ",\"percent\":" + std::to_string(percent) + "}";
}

void emit_update_progress(framework::App& app, std::uint64_t received, std::uint64_t total,
                          std::int32_t percent) {
    app.emit_json_text(update_progress_event, update_progress_payload(received, total, percent));
}

} // namespace kelvo
