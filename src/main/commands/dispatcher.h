// The command dispatcher: matches a page's command name, runs or schedules its body, and answers
// the page with what the body gives.
#pragma once

#include <span>
#include <string_view>

#include "commands/command.h"

namespace kelvo {

enum class Mode { sync, async };

struct CommandEntry {
    std::string_view name;
    Mode mode;
    CommandBody run;
};

// Every command the shell answers itself, sorted as find_command expects.
std::span<const CommandEntry> command_table();

// The entry for `name`, matched exactly and case-sensitively, without allocating.
const CommandEntry* find_command(std::string_view name);

// Returns false for names that are not ours; the framework then answers the call.
bool invoke_handler(framework::Invoke&& call);

} // namespace kelvo
