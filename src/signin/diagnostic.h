// The one diagnostic line of the shared sign-in: "[kelvo-signin] " and the message on standard
// error. Messages carry step names and outcome words only, never a token, ticket or user id.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::signin {

// "[kelvo-signin] " + message + "\n".
std::string diagnostic_line(std::string_view message);

// Writes diagnostic_line(message) to standard error in one write, so lines of several threads
// never interleave.
void log_signin(std::string_view message);

// The messages that have a fixed text.
inline constexpr std::string_view msg_start_off = "start: off";
inline constexpr std::string_view msg_start_handoff =
    "start: shared session \u2192 ticket hand-off";
inline constexpr std::string_view msg_mint_written = "mint: shared record written";
inline constexpr std::string_view msg_adopt_written = "adopt: shared record written";
inline constexpr std::string_view msg_forget_removed = "forget: record removed";
inline constexpr std::string_view msg_forget_none = "forget: no record";
inline constexpr std::string_view msg_forget_here = "forget: this app clears its cookies now";
inline constexpr std::string_view msg_signed_out_elsewhere =
    "signed out elsewhere: clearing this app's cookies and showing the sign-in wall";

// "start: own sign-in (<word>)".
std::string msg_start_own(std::string_view word);
// "<step>: <word>", for "mint", "adopt" and "forget".
std::string msg_step_failed(std::string_view step, std::string_view word);

} // namespace kelvo::signin
