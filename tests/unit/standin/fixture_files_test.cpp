/*
 * Checks the fixture helpers against a small real directory tree: which relative paths resolve to
 * a file, which content type a name gets, and what reading a file gives back. The tree is built
 * before each test and removed after it, so the tests share nothing on disk. Resolving and reading
 * are checked apart, each against the same root.
 */
#include <standin/fixture_files.h>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FixtureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's trees.
        base = fs::temp_directory_path() / ("standin-fixtures-" + std::to_string(::getpid()));
        root = base / "fixtures";
        fs::create_directories(root / "sub");
        std::ofstream(root / "page.html") << "<p>page</p>";
        std::ofstream(root / "sub" / "script.js") << "1;";
        // Lies beside root, so "../outside.txt" names a file that exists and its refusal is not
        // just a missing file.
        std::ofstream(base / "outside.txt") << "secret";
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base;
    fs::path root;
};

TEST_F(FixtureFilesTest, OnlyPlainRelativePathsToFilesInsideResolve) {
    struct Case {
        std::string relative;
        bool found;
    };
    // The length 11 keeps the NUL and the "x" in the string; without it the text would end at
    // "page.html", which resolves.
    const std::vector<Case> cases{
        {"page.html", true},
        {"sub/script.js", true},
        {"sub", false},
        {"", false},
        {"/page.html", false},
        {"../outside.txt", false},
        {"sub/../page.html", false},
        {"./page.html", false},
        {"sub//script.js", false},
        {"page.html/", false},
        {"sub\\script.js", false},
        {std::string("page.html\0x", 11), false},
        {"missing.html", false},
    };
    for (const auto& c : cases) {
        auto file = standin::resolve_fixture(root, c.relative);
        EXPECT_EQ(file.has_value(), c.found) << c.relative;
        if (file) {
            EXPECT_EQ(*file, root / c.relative);
        }
    }
}

TEST_F(FixtureFilesTest, ContentTypesFollowTheExtension) {
    EXPECT_EQ(standin::content_type_for("a.html"), "text/html; charset=utf-8");
    EXPECT_EQ(standin::content_type_for("a/b.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(standin::content_type_for("x.json"), "application/json");
    EXPECT_EQ(standin::content_type_for("x.png"), "image/png");
    EXPECT_EQ(standin::content_type_for("noext"), "application/octet-stream");
}

TEST_F(FixtureFilesTest, ReadFileGivesTheBytesOrSaysWhichFileFailed) {
    EXPECT_EQ(standin::read_file(root / "page.html").value(), "<p>page</p>");
    auto missing = standin::read_file(root / "none");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("none"), std::string::npos);
}

} // namespace
