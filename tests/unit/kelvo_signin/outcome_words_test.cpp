// Every failure underneath becomes one outcome word; the texts underneath never come through.
#include <gtest/gtest.h>

#include "signin/outcome.h"

namespace {

using namespace kelvo::signin;

// The fixed kinds have set words, while an error made with word() hands back its own text
// unchanged.
TEST(OutcomeWords, SigninErrorsAreTheirWordsAndATextIsItselfWithoutPrefix) {
    EXPECT_EQ(word_of(SigninError::busy()), "busy");
    EXPECT_EQ(word_of(SigninError::refused()), "refused");
    EXPECT_EQ(word_of(SigninError::no_vault()), "no-vault");
    EXPECT_EQ(word_of(SigninError::word("unavailable")), "unavailable");
    EXPECT_EQ(word_of(SigninError::word("bad-token")), "bad-token");
}

TEST(OutcomeWords, ServiceFailuresMapOneWayForEveryRequest) {
    struct Row {
        NetError error;
        const char* word;
    };
    // Each element names Row because a range-for over a braced list needs one common type to
    // deduce.
    for (const Row& row :
         {Row{NetError::Rejected, "refused"}, Row{NetError::Transient, "unavailable"},
          Row{NetError::Malformed, "bad-reply"}})
        EXPECT_EQ(word_of(from_net_error(row.error)), row.word) << net_error_name(row.error);
    // The word alone could also come from an error made with word("refused"), so the kind is
    // checked too.
    EXPECT_EQ(from_net_error(NetError::Rejected).kind, SigninError::Kind::Refused);
}

TEST(OutcomeWords, EitherLockFailureIsBusyAndItsSystemTextIsDropped) {
    // The sample text holds a path, which must not show in the word.
    EXPECT_EQ(word_of(from_lock_error(LockError::io("Permission denied: /secret/path"))), "busy");
    EXPECT_EQ(word_of(from_lock_error(LockError::timeout())), "busy");
    // Looks at the stored text itself, since the word would be the same even if the system's text
    // were still carried along.
    EXPECT_EQ(from_lock_error(LockError::io("x")).text, "");
}

// A separate overload with its own type; refused, busy and no-vault read the same here as for
// SigninError.
TEST(OutcomeWords, StartOutcomesHaveTheirWords) {
    struct Row {
        StartOutcome outcome;
        const char* word;
    };
    for (const Row& row :
         {Row{StartOutcome::NoRecord, "no-record"}, Row{StartOutcome::Refused, "refused"},
          Row{StartOutcome::Offline, "offline"}, Row{StartOutcome::Busy, "busy"},
          Row{StartOutcome::NoVault, "no-vault"}})
        EXPECT_EQ(word_of(row.outcome), row.word);
}

} // namespace
