// The command dispatcher: matches a page's command name and runs or schedules its body.
#pragma once

#include "framework/invoke.h"

namespace kelvo {

enum class Mode { sync, async };

struct CommandEntry {
    std::string_view name;
    Mode mode;
    void (*run)(const framework::Invoke&);
};

// The entry for `name`, matched exactly and case-sensitively, without allocating.
const CommandEntry* find_command(std::string_view name);

// Returns false for names that are not ours; the framework then answers the call.
bool invoke_handler(framework::Invoke&& call);

} // namespace kelvo
