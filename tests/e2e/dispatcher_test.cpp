// The command dispatcher as a page meets it: which names it has, how it reads arguments, and
// that each call is answered once, synchronous or asynchronous. One page in the main window on
// the application host makes every call of the table, one after another.
#include <gtest/gtest.h>

#include "bridge_support.h"

namespace {

using e2e::bridge::call;
using e2e::bridge::counted_page;
using e2e::bridge::outcome_text;
using nlohmann::json;

std::string invalid(std::string_view cmd, std::string_view key, std::string_view why) {
    return "error invalid args `" + std::string(key) + "` for command `" + std::string(cmd) +
           "`: " + std::string(why);
}
std::string missing(std::string_view cmd, std::string_view key) {
    return invalid(cmd, key,
                   "command " + std::string(cmd) + " missing required key " + std::string(key));
}
std::string bytes_refused(std::string_view cmd, std::string_view key) {
    return invalid(cmd, key,
                   "command " + std::string(cmd) + " expected a value for key " + std::string(key) +
                       " but the IPC call used a bytes payload");
}
// The JSON reader's own description of a value of the wrong type.
std::string wrong_type(std::string_view cmd, std::string_view key, std::string_view want,
                       std::string_view got) {
    return invalid(cmd, key,
                   "[json.exception.type_error.302] type must be " + std::string(want) +
                       ", but is " + std::string(got));
}
// What tts_speak answers once decoded, on a PATH where no speech tool can be found.
const std::string no_tts_backend = "error no tts backend";
std::string not_found(std::string_view cmd) {
    return "error Command " + std::string(cmd) + " not found";
}

json bytes_call(std::string_view cmd, std::vector<int> bytes) {
    return {{"cmd", cmd}, {"bytes", bytes}};
}

struct DispatchRow {
    std::string name;
    json call;
    std::string expected;
};

std::vector<DispatchRow> dispatch_rows() {
    return {
        // Names that the grants admit but the dispatcher does not have.
        {"RiloDevtools", call("rilo_devtools"), not_found("rilo_devtools")},
        {"RiloPrivateWindow", call("rilo_private_window"), not_found("rilo_private_window")},
        {"RiloSetOptions", call("rilo_set_options"), not_found("rilo_set_options")},
        // Argument decoding, one key at a time in the command's order.
        {"SpeakWithoutText", call("tts_speak"), missing("tts_speak", "text")},
        {"SpeakTextNull", call("tts_speak", {{"text", nullptr}}), missing("tts_speak", "text")},
        {"SpeakTextNumber", call("tts_speak", {{"text", 5}}),
         wrong_type("tts_speak", "text", "string", "number")},
        {"SpeakRateString", call("tts_speak", {{"text", "hello"}, {"rate", "fast"}}),
         wrong_type("tts_speak", "rate", "number", "string")},
        {"SpeakFirstBadKeyWins", call("tts_speak", {{"lang", 7}, {"rate", "fast"}}),
         missing("tts_speak", "text")},
        {"SpeakLangNumber", call("tts_speak", {{"text", "hello"}, {"lang", 7}, {"rate", "fast"}}),
         wrong_type("tts_speak", "lang", "string", "number")},
        // Decoded: the body runs and, with no speech tool to be found, says so.
        {"SpeakRateNullIsNotGiven", call("tts_speak", {{"text", "hello"}, {"rate", nullptr}}),
         no_tts_backend},
        {"SpeakUnknownKeysIgnored",
         call("tts_speak", {{"text", "hello"}, {"lang", nullptr}, {"rate", 1.5}, {"volume", "x"}}),
         no_tts_backend},
        {"SpeakArgumentsNotAnObject", call("tts_speak", "hello"), missing("tts_speak", "text")},
        {"ChunkDataNumber", call("kelvo_update_chunk", {{"data", 5}}),
         wrong_type("kelvo_update_chunk", "data", "string", "number")},
        {"ChunkWithoutData", call("kelvo_update_chunk"), missing("kelvo_update_chunk", "data")},
        // A raw byte payload in place of an argument object: every key lookup refuses it, and
        // a command that reads no key does not notice.
        {"SpeakBytes", bytes_call("tts_speak", {104, 105}), bytes_refused("tts_speak", "text")},
        {"SpeakEmptyBytes", bytes_call("tts_speak", {}), bytes_refused("tts_speak", "text")},
        {"ChunkBytes", bytes_call("kelvo_update_chunk", {1, 2, 3}),
         bytes_refused("kelvo_update_chunk", "data")},
        {"ReadyBytes", bytes_call("kelvo_app_ready", {1}), "ok null"},
        // Asynchronous: decoded and answered by a task of the pool.
        {"WindowCtlAnswers", call("kelvo_window_ctl", {{"op", "no-such-op"}}),
         "error kelvo_window_ctl: unknown op"},
        {"WindowCtlWithoutOp", call("kelvo_window_ctl"), missing("kelvo_window_ctl", "op")},
        {"WindowCtlWidthString", call("kelvo_window_ctl", {{"op", "resize"}, {"width", "wide"}}),
         wrong_type("kelvo_window_ctl", "width", "number", "string")},
        {"OpenWindowWithoutUrl", call("kelvo_open_window", {{"label", "x"}}),
         missing("kelvo_open_window", "url")},
        // Synchronous and built.
        {"Ready", call("kelvo_app_ready"), "ok null"},
        {"GateOpen", call("kelvo_gate_open"), "ok null"},
        {"GateShow", call("kelvo_gate_show"), "ok null"},
    };
}

TEST(Dispatcher, EveryRowAnswersOnceWithItsOutcome) {
    const auto rows = dispatch_rows();
    json calls = json::array();
    for (const auto& row : rows)
        calls.push_back(row.call);
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    // No program on PATH: tts_speak finds no speech tool, whatever this machine has installed.
    auto run = e2e::start_shell(*platform, {counted_page(e2e::app_host, "dispatch", calls)},
                                {{"WEBSHELL_TRACE_LOADS", "1"}, {"PATH", "/nonexistent"}});
    auto posts = e2e::reports(*platform, "dispatch");
    ASSERT_EQ(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& out = posts[0]["outcomes"];
    ASSERT_EQ(out.size(), rows.size()) << posts[0].dump();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(outcome_text(out[i]), rows[i].expected);
        EXPECT_EQ(out[i]["replies"], 1);
    }
}

} // namespace
