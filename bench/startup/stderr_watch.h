// Waiting for a line on a child's standard error with a fine enough clock for start-up timing.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "harness/child_process.h"

namespace bench {

// The moment `needle` was first seen on the child's standard error, polling every millisecond;
// an error when the child ends first or `timeout` passes.
std::expected<std::chrono::steady_clock::time_point, std::string>
wait_for_stderr(harness::ChildProcess& child, std::string_view needle,
                std::chrono::milliseconds timeout);

} // namespace bench
