/*
 * Routes a page's call by name through a constant table that gives each command a body and a mode.
 * A synchronous body runs inside invoke_handler, while an asynchronous one is handed to the
 * application's pool together with the call it must answer. Both ways end in answer, which turns
 * the body's result into a resolve or a reject. The lookup relies on the table's order, which is
 * checked at compile time.
 */
#include "commands/dispatcher.h"

#include <array>

#include "commands/app_window.h"
#include "commands/gate.h"
#include "commands/open_window.h"
#include "commands/signin.h"
#include "commands/speech.h"
#include "commands/update.h"
#include "commands/window.h"
#include "framework/app.h"

namespace kelvo {

namespace {

using enum Mode;

// Sorted by length, then name, so a lookup compares only names of the caller's length.
constexpr std::array<CommandEntry, 17> commands = {{
    {"tts_stop", sync, tts_stop},
    {"tts_speak", sync, tts_speak},
    {"tts_available", sync, tts_available},
    {"kelvo_app_ready", sync, kelvo_app_ready},
    {"kelvo_gate_open", sync, kelvo_gate_open},
    {"kelvo_gate_show", sync, kelvo_gate_open},
    {"kelvo_window_ctl", async, kelvo_window_ctl},
    {"kelvo_open_window", async, kelvo_open_window},
    {"kelvo_signin_mint", async, kelvo_signin_mint},
    {"kelvo_signin_share", async, kelvo_signin_share},
    {"kelvo_signin_state", sync, kelvo_signin_state},
    {"kelvo_update_begin", sync, kelvo_update_begin},
    {"kelvo_update_chunk", sync, kelvo_update_chunk},
    {"kelvo_signin_forget", async, kelvo_signin_forget},
    {"kelvo_update_install", sync, kelvo_update_install},
    {"kelvo_open_app_window", sync, kelvo_open_app_window},
    {"kelvo_signin_forget_here", async, kelvo_signin_forget_here},
}};

constexpr bool sorted_for_lookup() {
    for (std::size_t i = 1; i < commands.size(); ++i) {
        const auto& a = commands[i - 1].name;
        const auto& b = commands[i].name;
        // Refusing equal names as well means that a duplicate entry stops the build.
        if (a.size() > b.size() || (a.size() == b.size() && a >= b))
            return false;
    }
    return true;
}
static_assert(sorted_for_lookup(), "the command table must be sorted by length, then name");

void answer(const framework::Invoke& call, CommandResult result) {
    if (result)
        call.resolve(std::move(*result));
    else
        call.reject(std::move(result.error()));
}

} // namespace

std::span<const CommandEntry> command_table() {
    return commands;
}

const CommandEntry* find_command(std::string_view name) {
    for (const auto& entry : commands) {
        // Lengths only grow from here on, so no later entry can match. A ten-letter name passes
        // "tts_stop" and "tts_speak" and stops at "tts_available".
        if (entry.name.size() > name.size())
            break;
        if (entry.name.size() == name.size() && entry.name == name)
            return &entry;
    }
    return nullptr;
}

bool invoke_handler(framework::Invoke&& call) {
    const CommandEntry* entry = find_command(call.command());
    // The call has not been moved from at this point, so the framework gets it back intact.
    if (!entry)
        return false;
    // The body runs on the calling thread and holds it until the answer is given, so slow work
    // belongs in an async entry.
    if (entry->mode == sync) {
        answer(call, entry->run(call));
        return true;
    }
    // Fetched before the capture below moves the call away; afterwards the call must not be used
    // here. The task owns the call, because this function returns before the body has to run.
    auto& app = call.app();
    auto task = [run = entry->run, call = std::move(call)] { answer(call, run(call)); };
    // The pool refuses work only while the application shuts down; the call's reply channel
    // then rejects the pending call as it is released.
    (void)app.spawn(std::move(task));
    return true;
}

} // namespace kelvo
