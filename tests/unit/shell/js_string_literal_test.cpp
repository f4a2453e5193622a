/*
 * Checks the JavaScript string literals made from arbitrary bytes, and the start script built with
 * them. A table pins the exact spelling of each literal. A JavaScriptCore context then evaluates
 * literals and hands the text back percent-encoded, which is decoded and compared with the input,
 * so the spelling is proved to mean what it should. The last tests pin the whole start script,
 * where such literals are assigned to globals ahead of the bridge code.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include "startup/main_init_script.h"
#include "text/js_string_literal.h"

namespace {

using namespace std::string_literals;

// Both are std::string because a text may hold NUL bytes: "a\0b"s has three bytes, where a C
// string would end after the first.
struct LiteralCase {
    std::string text;
    std::string literal;
};

class JsStringLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(JsStringLiteral, WritesTheExactLiteral) {
    EXPECT_EQ(kelvo::js_string_literal(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsStringLiteral,
    testing::ValuesIn(std::vector<LiteralCase>{
        {"", R"("")"},
        {"https://app.kelvo.test/app/banking?standalone=1&sv=1.0.0.15",
         R"("https://app.kelvo.test/app/banking?standalone=1&sv=1.0.0.15")"},
        {"fa", R"("fa")"},
        {R"(a"b)", R"("a\"b")"},
        {R"(a\b)", R"("a\\b")"},
        {R"(\")", R"("\\\"")"},
        {"'", R"("'")"},
        {"`${x}`", R"("`${x}`")"},
        {"\t\r\n", R"("\t\r\n")"},
        {"a\0b"s, R"("a\0b")"},
        {"\0"s, R"("\0")"},
        {"\0"s
         "7",
         R"("\u{0}7")"}, // "\07" would be an octal escape
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\x0b\x0c\x08", R"("\u{b}\u{c}\u{8}")"},
        {"\u0085", R"("\u{85}")"},
        {"a b", R"("a b")"},
        {"\u00A0\u2009\u3000", R"("\u{a0}\u{2009}\u{3000}")"},
        {"\u2028\u2029", R"("\u{2028}\u{2029}")"},
        {"\u200B\u200C\u200D\u200E\u202E\u2066\uFEFF\u00AD",
         R"("\u{200b}\u{200c}\u{200d}\u{200e}\u{202e}\u{2066}\u{feff}\u{ad}")"},
        {"e\u0301", R"("e\u{301}")"},                   // non-spacing mark
        {"\u0915\u0903", "\"\u0915\\u{903}\""},         // spacing mark after a letter
        {"\u20DD", R"("\u{20dd}")"},                    // enclosing mark
        {"\u0628\u064E", "\"\u0628\\u{64e}\""},         // Arabic vowel mark
        {"\uE000\U000F0000", R"("\u{e000}\u{f0000}")"}, // private use
        {"\u0378\U0010FFFF", R"("\u{378}\u{10ffff}")"}, // unassigned
        {"\u00E9\u20AC\u062D\u0633\u0627\u0628 \U0001F600",
         "\"\u00E9\u20AC\u062D\u0633\u0627\u0628 \U0001F600\""},
        {"</script><!--", R"("</script><!--")"},
        {"\xff", R"("\u{fffd}")"},
        {"a\xc3", R"("a\u{fffd}")"},
        {"\xc0\xaf", R"("\u{fffd}\u{fffd}")"},                         // over-long form
        {"\xed\xa0\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"},             // an encoded surrogate
        {"\xf0\x9f\x98!", R"("\u{fffd}!")"},                           // truncated sequence
        {"\xf4\x90\x80\x80", R"("\u{fffd}\u{fffd}\u{fffd}\u{fffd}")"}, // past U+10FFFF
    }));

// A real script engine reads each literal back, in strict code, as the text it was made from.
class ScriptEngine : public testing::Test {
protected:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };

    // Evaluates `"use strict"; encodeURIComponent(<literal>)`, so the comparison is byte-exact
    // also for NUL.
    std::string read_back(const std::string& literal) {
        // The percent form is plain ASCII, so NUL travels as %00 and cannot cut the returned C
        // string short. Strict code makes an octal escape such as \07 a syntax error, which would
        // then show up as an exception.
        const std::string code = "\"use strict\"; encodeURIComponent(" + literal + ")";
        const std::unique_ptr<JSCValue, Unref> value(
            jsc_context_evaluate(context_.get(), code.data(), static_cast<gssize>(code.size())));
        // Checked before the value is used, because a failed evaluation has no text to compare.
        // The message is copied first, as clearing may free the exception, and clearing keeps it
        // from being reported for the next literal.
        if (JSCException* exception = jsc_context_get_exception(context_.get())) {
            std::string message = jsc_exception_get_message(exception);
            jsc_context_clear_exception(context_.get());
            return "exception: " + message;
        }
        // The engine returns a newly allocated string that the caller must release with g_free,
        // not delete.
        const std::unique_ptr<char, decltype(&g_free)> encoded(jsc_value_to_string(value.get()),
                                                               g_free);
        return percent_decode(encoded.get());
    }

    static std::string percent_decode(std::string_view text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // Decodes only when two characters follow the percent sign: %41 has them, while a
            // cut-off %4 is copied as it stands.
            if (text[i] == '%' && i + 2 < text.size()) {
                out +=
                    static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                // Skips the two digits; the loop's own step passes the percent sign.
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    // Created anew for each test, but shared by all literals read within it.
    std::unique_ptr<JSCContext, Unref> context_{jsc_context_new()};
};

TEST_F(ScriptEngine, ReadsEveryLiteralBackAsItsText) {
    // The row with NULs puts them before 0, before 9 and before a letter, the two ends of the
    // digit range and a case outside it. It is split into pieces so that the C++ compiler does not
    // read \0 and the digit as one octal escape.
    const std::vector<std::string> texts = {
        "",
        "https://app.kelvo.test/app/banking?standalone=1&sv=1.0.0.15#frag",
        R"(quote " backslash \ both \" end\)",
        "\t\r\n\0"s
        "0\0"s
        "9\0"s
        "a",
        "\x01\x7f\u0085\u00A0\u2028\u2029\u200C\uFEFF",
        "e\u0301\u0915\u0903\u20DD",
        "\uE000\U0010FFFF\u0378",
        "\u062D\u0633\u0627\u0628\u200C\u0647\u0627 \u0648 \u0628\u0648\u062F\u062C\u0647",
        "\U0001F600 \u20AC '`${1}`' </script>",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(read_back(kelvo::js_string_literal(text)), text)
            << kelvo::js_string_literal(text);
    }
}

TEST_F(ScriptEngine, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    // Split after \xff because b is a hex digit and would be taken into the escape; the same goes
    // for c after \x80.
    EXPECT_EQ(read_back(kelvo::js_string_literal("a\xff"
                                                 "b\xed\xa0\x80"
                                                 "c")),
              "a\uFFFD"
              "b\uFFFD\uFFFD\uFFFD"
              "c");
}

// The order matters: the globals must be set before the bridge code runs, or it could not read
// them. The bridge text is appended as given, without quoting.
TEST(MainInitScript, SetsBothGlobalsThenRunsTheBridge) {
    EXPECT_EQ(kelvo::compose_main_init_script("https://app.kelvo.test/a?b=\"c\"", "fa",
                                              "(function(){})();\n"),
              "window.__KV_PANEL_URL=\"https://app.kelvo.test/a?b=\\\"c\\\"\";\n"
              "window.__KV_BOOT_LANG=\"fa\";\n"
              "(function(){})();\n");
}

// An empty language is still assigned, so the global is an empty string and not undefined.
TEST(MainInitScript, EmptyBootLanguageIsAnEmptyLiteral) {
    EXPECT_EQ(kelvo::compose_main_init_script("x", "", ""),
              "window.__KV_PANEL_URL=\"x\";\nwindow.__KV_BOOT_LANG=\"\";\n");
}

} // namespace
