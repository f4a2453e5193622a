/*
 * Checks the small page built into the program and the Brotli decoder it depends on. The page is
 * fetched by its key, compared byte for byte with the source file on disk, and then examined line
 * by line. The decoder is also given damaged versions of the same embedded stream, which it must
 * refuse.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvo/embedded_assets.h"
#include "startup/stub_assets.h"
#include "text/brotli_decode.h"

namespace {

// Binary mode keeps line feeds untouched. A file that cannot be opened reads as an empty string,
// which then fails the comparison.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\nb\n" the pieces start at 0 and 2, and start ends at 4, the size. Text after the last
    // line feed is not returned but fails the check below.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line has no line feed";
    return lines;
}

TEST(StubAssets, IndexIsTheTenLinePage) {
    const auto page = kelvo::StubAssets{}.get("/index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->size(), 472u);
    EXPECT_EQ(*page, read_file(KELVO_STUB_PAGE_PATH));

    const std::vector<std::string> lines = lines_of(*page);
    // Must be fatal, because the lines below index up to 9.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "<!doctype html>");
    EXPECT_EQ(lines[1], "<!--");
    EXPECT_EQ(lines[8], "-->");
    EXPECT_EQ(lines[9], "<html><body></body></html>");
    for (size_t i = 2; i < 8; ++i) {
        EXPECT_EQ(lines[i].find("--"), std::string::npos) << "line " << i + 1;
        EXPECT_FALSE(lines[i].empty()) << "line " << i + 1;
    }
    EXPECT_EQ(page->find("<script"), std::string::npos);
}

TEST(StubAssets, IsStoredCompressed) {
    EXPECT_LT(kelvo::embedded::stub_index_html_br().size(), 472u);
}

TEST(StubAssets, EveryOtherKeyFindsNothing) {
    const kelvo::StubAssets assets;
    // Lookup is by exact key: letter case, slashes, queries and dot segments are not normalised.
    for (const char* key : {"", "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html/",
                            "//index.html", "/index.html?x", "/favicon.ico", "/../index.html"}) {
        EXPECT_FALSE(assets.get(key).has_value()) << key;
    }
}

TEST(BrotliDecode, RefusesBrokenStreams) {
    const auto stream = kelvo::embedded::stub_index_html_br();
    EXPECT_FALSE(kelvo::brotli_decode(stream.first(stream.size() / 2)).has_value());

    std::vector<unsigned char> trailing(stream.begin(), stream.end());
    // A complete stream followed by one extra byte is refused, not decoded up to its end.
    trailing.push_back(0);
    EXPECT_FALSE(kelvo::brotli_decode(trailing).has_value());

    const std::vector<unsigned char> garbage(64, 0xff);
    EXPECT_FALSE(kelvo::brotli_decode(garbage).has_value());
}

} // namespace
