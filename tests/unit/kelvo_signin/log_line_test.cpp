// The one diagnostic line format, with every message the sign-in writes.
#include <gtest/gtest.h>

#include <string>

#include "signin/diagnostic.h"
#include "stderr_capture.h"

namespace {

using namespace kelvo::signin;

// The expected lines are written out in full and not built from the tag, so a change to the tag, a
// message or the line feed fails here.
TEST(LogLine, EveryMessageIsTaggedAndEndsWithOneLineFeed) {
    // The message is an owned string so that fixed texts and those put together by msg_start_own
    // and msg_step_failed fit the same row.
    struct Row {
        std::string message;
        const char* line;
    };
    const Row rows[] = {
        {std::string(msg_start_off), "[kelvo-signin] start: off\n"},
        {msg_start_own("no-record"), "[kelvo-signin] start: own sign-in (no-record)\n"},
        {std::string(msg_start_handoff),
         "[kelvo-signin] start: shared session \xE2\x86\x92 ticket hand-off\n"},
        {std::string(msg_mint_written), "[kelvo-signin] mint: shared record written\n"},
        {msg_step_failed("mint", "bad-token"), "[kelvo-signin] mint: bad-token\n"},
        {std::string(msg_adopt_written), "[kelvo-signin] adopt: shared record written\n"},
        {msg_step_failed("adopt", "unavailable"), "[kelvo-signin] adopt: unavailable\n"},
        {std::string(msg_forget_removed), "[kelvo-signin] forget: record removed\n"},
        {std::string(msg_forget_none), "[kelvo-signin] forget: no record\n"},
        {msg_step_failed("forget", "no-vault"), "[kelvo-signin] forget: no-vault\n"},
        {std::string(msg_forget_here), "[kelvo-signin] forget: this app clears its cookies now\n"},
        {std::string(msg_signed_out_elsewhere),
         "[kelvo-signin] signed out elsewhere: clearing this app's cookies and showing the "
         "sign-in wall\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(diagnostic_line(row.message), row.line);
}

// Checks the way out to the real stream, where the test above checks only the formatted text.
TEST(LogLine, GoesToStandardErrorAsOneLine) {
    StderrCapture capture;
    log_signin(msg_forget_none);
    // A formatting function would take the braces for a placeholder; a message must pass through
    // as plain text.
    log_signin("braces {} are text");
    // One comparison over both calls also proves their order and that nothing is written between
    // them.
    EXPECT_EQ(capture.text(),
              "[kelvo-signin] forget: no record\n[kelvo-signin] braces {} are text\n");
}

} // namespace
