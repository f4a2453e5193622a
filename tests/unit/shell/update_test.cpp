// The update path's pure parts: the piece decoder, the installer name, the percent and payload
// of the progress event, the slot's poison, the download directory's refusals, and the signature
// check against files signed by the real minisign tool.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands/child_process.h"
#include "commands/download_dir.h"
#include "commands/installer_name.h"
#include "commands/update_progress.h"
#include "commands/update_signature.h"
#include "commands/update_slot.h"
#include "kelvo/build_settings.h"
#include "text/lenient_base64.h"

namespace {

namespace fs = std::filesystem;

// Turns the decoder's bytes into a string, so that rows can be written as literals. A refusal
// stays nullopt and thus differs from an empty result.
std::optional<std::string> decoded(std::string_view text) {
    auto bytes = kelvo::decode_lenient_base64(text);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Six bits come from each letter, and a byte is given out once eight are there. "Q" alone has six
// bits and gives nothing. "QR" is 010000 010001, of which the first eight bits are 0x41, "A", and
// the remaining 0001 is dropped.
TEST(UpdatePieces, DecodeLeniently) {
    struct Row {
        std::string text;
        std::optional<std::string> bytes; // nullopt: "bad base64"
    };
    const std::vector<Row> rows = {
        {"QQ==", "A"},
        {"QQ", "A"},
        {"Q", ""},
        {"QR==", "A"},          // leftover bits not checked
        {"QQ==!!", "A"},        // everything after the first "=" ignored
        {"QQ=-_", "A"},         // even bytes that would be refused before it
        {"QQ-_", std::nullopt}, // the URL-safe alphabet is not ours
        {"QQ\xC3\xA9", std::nullopt},
        {"Q Q\t=\n", "A"},
        {"", ""},
        {"SGVsbG8sIHdvcmxkIQ", "Hello, world!"},
        {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(decoded(row.text), row.bytes);
    }
}

TEST(UpdatePieces, LineBreaksEvery76ColumnsAreIgnored) {
    // As 7 and 256 share no factor, the 1000 bytes run through each of the 256 values. 1000 is
    // also one more than a multiple of 3, so the last group is padded.
    std::string raw;
    for (int i = 0; i < 1000; ++i)
        raw.push_back(static_cast<char>(i * 7));
    // The same bytes encoded without breaks (from the decoder's own inverse, the page API's).
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string flat;
    // Three bytes are packed into 24 bits and read back as four groups of six. Bytes beyond the
    // end count as zero bits.
    for (std::size_t i = 0; i < raw.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(raw[i]) << 16;
        if (i + 1 < raw.size())
            v |= static_cast<unsigned char>(raw[i + 1]) << 8;
        if (i + 2 < raw.size())
            v |= static_cast<unsigned char>(raw[i + 2]);
        flat += alphabet[(v >> 18) & 63];
        flat += alphabet[(v >> 12) & 63];
        // For the last group i is 999 and no second or third byte exists, so the text ends in two
        // "=".
        flat += i + 1 < raw.size() ? alphabet[(v >> 6) & 63] : '=';
        flat += i + 2 < raw.size() ? alphabet[v & 63] : '=';
    }
    // The 1336 characters make 17 full lines and one of 44. The last line gets a break as well,
    // which then stands after the padding.
    std::string wrapped;
    for (std::size_t i = 0; i < flat.size(); i += 76)
        wrapped += flat.substr(i, 76) + "\r\n";
    EXPECT_EQ(decoded(flat), raw);
    EXPECT_EQ(decoded(wrapped), raw);
}

// What follows the last slash or backslash is kept, characters such as spaces and non-ASCII
// letters are dropped, and dots at either end are trimmed. The length limit shows at 128: 124
// letters plus ".deb" pass, 125 do not.
TEST(UpdateNames, AreCleanedAndTheirKindJudgedInLowerCase) {
    struct Row {
        std::string filename;
        std::string expected; // the name, or the error
        // Read just for names that are accepted, so rows that expect an error leave it out.
        kelvo::InstallerKind kind = kelvo::InstallerKind::other;
    };
    using enum kelvo::InstallerKind;
    const std::vector<Row> rows = {
        {"C:\\Users\\me\\Downloads\\Kelvo Setup.EXE", "KelvoSetup.EXE", windows_setup},
        {"../../x.deb", "x.deb", other},
        {"...", "bad installer name"},
        {".exe", "unsupported installer kind"},
        {std::string(125, 'a') + ".deb", "bad installer name"},
        {std::string(124, 'a') + ".deb", std::string(124, 'a') + ".deb", other},
        {"..kelvo-1.2_3.AppImage..", "kelvo-1.2_3.AppImage", appimage},
        {"setup.msi", "setup.msi", windows_setup},
        {"k\xC3\xA9lvo.msi/", "bad installer name"},
        {"k\xC3\xA9lvo.msi", "klvo.msi", windows_setup},
        {"notes.txt", "unsupported installer kind"},
        {"", "bad installer name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filename);
        auto name = kelvo::clean_installer_name(row.filename);
        // Merges both outcomes into one string, so a name where an error was expected, or the
        // reverse, shows up as a plain mismatch.
        EXPECT_EQ(name ? *name : name.error(), row.expected);
        if (name) {
            // The kind is judged from the cleaned name, which keeps its capitals: "KelvoSetup.EXE"
            // must still count as a Windows setup.
            EXPECT_EQ(kelvo::installer_kind(*name), row.kind);
        }
    }
}

TEST(UpdateProgress, PercentRoundsHalfAwayFromZeroAndStopsAt100) {
    struct Row {
        // A total of 0 stands for an unknown size. The largest 64-bit value is among the rows
        // because multiplying it by 100 in 64 bits would overflow.
        std::uint64_t received, total;
        // -1 if the total is 0, else 0 to 100. One of 200 is 0.5 and gives 1, one of 201 is just
        // below 0.5 and gives 0, and 301 of 300 is held at 100.
        std::int32_t percent;
    };
    const std::vector<Row> rows = {
        {0, 0, -1},  {5, 0, -1},   {200, 300, 67},  {301, 300, 100},
        {1, 200, 1}, {1, 201, 0},  {0, 300, 0},     {300, 300, 100},
        {1, 8, 13},  {5, 1000, 1}, {~0ull, 1, 100}, {1048576, 4194304, 25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.received) + " of " + std::to_string(row.total));
        EXPECT_EQ(kelvo::update_percent(row.received, row.total), row.percent);
    }
    // The payload is compared as text, so the order of the keys and the absence of spaces count.
    EXPECT_EQ(kelvo::update_progress_payload(1048576, 4194304, 25),
              R"({"received":1048576,"total":4194304,"percent":25})");
    EXPECT_EQ(kelvo::update_progress_payload(0, 0, -1), R"({"received":0,"total":0,"percent":-1})");
}

TEST(UpdateSlot, AFailureWhileHeldPoisonsItForGood) {
    kelvo::UpdateSlot slot;
    using Result = std::expected<int, std::string>;
    // While the slot is healthy, the callable's own result is handed back unchanged.
    EXPECT_EQ(slot.with([](kelvo::UpdateDownload& d) -> Result {
        d.received = 3;
        return 1;
    }),
              Result(1));
    // The exception must reach the caller; the slot notes the failure but does not turn it into an
    // error value.
    EXPECT_THROW(
        slot.with([](kelvo::UpdateDownload&) -> Result { throw std::runtime_error("mid-write"); }),
        std::runtime_error);
    // Asked twice, since the first refusal must not clear the poison. The callable would return 2,
    // so getting the error shows that its result is not used.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(slot.with([](kelvo::UpdateDownload&) -> Result { return 2; }),
                  Result(std::unexpected("state poisoned")));
}

// Gives each test an empty directory of its own and points TMPDIR at it, so that code which looks
// up the temporary directory works inside it. The old value is put back afterwards, because the
// environment is shared by the whole process.
class ScratchTmp : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before TMPDIR is changed, as temp_directory_path reads that variable. The
        // process id and the test name keep runs side by side apart.
        dir_ = fs::temp_directory_path() /
               ("update-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a directory of this
        // name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const char* old = std::getenv("TMPDIR");
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // setenv changes the variable.
        old_tmp_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (old_tmp_)
            ::setenv("TMPDIR", old_tmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    // Empty if TMPDIR was not set, in which case the teardown removes it instead of setting it to
    // an empty string.
    std::optional<std::string> old_tmp_;
};

using DownloadDir = ScratchTmp;

TEST_F(DownloadDir, IsMadeOwnerOnlyAndItsFilesReplacedFresh) {
    auto dir = kelvo::open_download_dir();
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir->path, (dir_ / "kelvo-update").string());
    EXPECT_EQ(fs::status(dir->path).permissions(), fs::perms::owner_all);
    ASSERT_TRUE(kelvo::create_empty_file(*dir, "a.deb"));
    EXPECT_EQ(fs::status(dir->path + "/a.deb").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(dir->path + "/a.deb") << "old";
    // Read-only and with content, so the second call must put a fresh file in its place to arrive
    // at size 0.
    fs::permissions(dir->path + "/a.deb", fs::perms::owner_read);
    ASSERT_TRUE(kelvo::create_empty_file(*dir, "a.deb"));
    EXPECT_EQ(fs::file_size(dir->path + "/a.deb"), 0u);

    // A directory of ours that others may enter is closed again.
    fs::permissions(dir->path, fs::perms::all);
    // Opening again is not refused for the wide permissions; it narrows them back to the owner.
    ASSERT_TRUE(kelvo::open_download_dir());
    EXPECT_EQ(fs::status(dir->path).permissions(), fs::perms::owner_all);
}

TEST_F(DownloadDir, MissingParentsAreMade) {
    ::setenv("TMPDIR", (dir_ / "a/b/").c_str(), 1);
    // Neither a nor a/b exists yet. The slash at the end of TMPDIR must not show up doubled in the
    // resulting path.
    auto dir = kelvo::open_download_dir();
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir->path, (dir_ / "a/b/kelvo-update").string());
}

TEST_F(DownloadDir, APlantedLinkIsRefusedAndNotFollowed) {
    fs::create_directories(dir_ / "elsewhere");
    // The link leads to a real directory, so following it would succeed; the refusal therefore
    // concerns the link itself.
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "kelvo-update");
    auto dir = kelvo::open_download_dir();
    ASSERT_FALSE(dir);
    EXPECT_EQ(dir.error(), "Too many levels of symbolic links");
    // A link to a file is refused the same way.
    fs::remove(dir_ / "kelvo-update");
    // Creating the temporary stream and destroying it at once leaves an empty file behind.
    std::ofstream(dir_ / "plain");
    fs::create_symlink(dir_ / "plain", dir_ / "kelvo-update");
    EXPECT_EQ(kelvo::open_download_dir().error(), "Too many levels of symbolic links");

    // A plain file there is no directory.
    fs::remove(dir_ / "kelvo-update");
    std::ofstream(dir_ / "kelvo-update");
    EXPECT_EQ(kelvo::open_download_dir().error(), "Not a directory");

    // Inside a good directory, a planted link in place of the file is not written through.
    fs::remove(dir_ / "kelvo-update");
    // The name is free again, so this call makes a real directory, and the link is then placed
    // inside it.
    auto good = kelvo::open_download_dir();
    ASSERT_TRUE(good);
    fs::create_symlink(dir_ / "plain", dir_ / "kelvo-update/x.deb");
    auto append = kelvo::open_for_append(*good, "x.deb");
    ASSERT_FALSE(append);
    EXPECT_EQ(append.error(), "Too many levels of symbolic links");
}

// The folder with the test key pair, whose path is fixed when the test is compiled.
fs::path key_dir() {
    return fs::path(KELVO_TEST_UPDATE_KEY_DIR);
}

// Signs `file` with the real minisign tool; gives the signature file's text.
std::string minisign(const fs::path& file, const fs::path& secret_key,
                     std::vector<std::string> extra = {}) {
    // -S signs, -s names the secret key and -m the file. The tool writes its result next to the
    // file, under the same name plus .minisig, so signing one file twice would overwrite the first
    // signature.
    std::vector<std::string> argv = {"minisign",          "-S", "-s",
                                     secret_key.string(), "-m", file.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto status = kelvo::run_child(argv, {.quiet = true});
    // Not fatal, since a function that returns a value cannot use ASSERT. If the tool fails, the
    // failure is recorded and the text read below may be empty.
    EXPECT_TRUE(status && *status == 0) << (status ? std::to_string(*status) : status.error());
    std::ifstream in(file.string() + ".minisig");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string read_line(const fs::path& file, int index) {
    std::ifstream in(file);
    std::string line;
    for (int i = 0; i <= index; ++i)
        std::getline(in, line);
    return line;
}

using Signature = ScratchTmp;

TEST_F(Signature, OfTheRealToolIsCheckedAgainstTheKey) {
    const auto file = dir_ / "kelvo.AppImage";
    std::ofstream(file, std::ios::binary) << std::string(300000, '\x7f') << "end";
    const std::string good = minisign(file, key_dir() / "test.key");
    // Signed on a copy, so that the signature file of the original stays as it is. The -l option
    // asks for the older format, which signs the content itself and not its hash.
    const std::string legacy = [&] {
        auto copy = dir_ / "legacy.AppImage";
        fs::copy_file(file, copy);
        return minisign(copy, key_dir() / "test.key", {"-l"});
    }();
    const fs::path other_pub = dir_ / "other.pub", other_key = dir_ / "other.key";
    // -G makes a new key pair and -W leaves out the password, so the tool does not stop to ask for
    // one.
    ASSERT_TRUE(
        kelvo::run_child(std::vector<std::string>{"minisign", "-G", "-W", "-p", other_pub.string(),
                                                  "-s", other_key.string()},
                         {.quiet = true}));
    const std::string by_other = [&] {
        auto copy = dir_ / "other.AppImage";
        fs::copy_file(file, copy);
        return minisign(copy, other_key);
    }();
    const std::string key{kelvo::build::update_public_key};
    // The rows rely on the key built into the program being the test key. Stopping here names that
    // cause, where otherwise the good rows would fail too.
    ASSERT_EQ(key, read_line(key_dir() / "test.pub", 1));

    auto edited = good;
    // The leading line feed keeps the search from matching inside "untrusted comment: ". The
    // pattern is 18 characters long, so the next 9, the word "timestamp", are replaced and the
    // comment changes while its signature does not.
    edited.replace(edited.find("\ntrusted comment: ") + 18, 9, "timestamp:0");
    // Searching from the second-last character skips the final line feed, so the cut falls before
    // the last line and removes it whole.
    auto truncated = good.substr(0, good.rfind('\n', good.size() - 2));

    struct Row {
        std::string name;
        std::string signature;
        std::string key;
        // The rows pin the exact message, so each kind of failure must stay distinguishable from
        // the others.
        std::string expected; // "" for success
    };
    const std::vector<Row> rows = {
        {"Good", good, key, ""},
        {"GoodWithCrLf",
         [&] {
             std::string s;
             for (char c : good)
                 s += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return s;
         }(),
         key, ""},
        {"Missing", "", key, "update signature missing"},
        {"Garbage", "not a signature", key, "update signature malformed"},
        {"Truncated", truncated, key, "update signature malformed"},
        {"ByAnotherKey", by_other, key, "update signature by another key"},
        {"Legacy", legacy, key, "update signature not prehashed"},
        {"TrustedCommentEdited", edited, key, "update signature trusted comment invalid"},
        {"NoKeyBuiltIn", good, "", "update public key missing"},
        {"KeyGarbage", good, "RWQ", "update public key malformed"},
        {"CheckedWithAnotherKey", good, read_line(other_pub, 1), "update signature by another key"},
    };
    // The rows share one descriptor. Both the first and the second row must succeed, so the check
    // cannot depend on where the previous one left the file position.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = kelvo::verify_update_signature(fd, row.signature, row.key);
        EXPECT_EQ(r ? std::string() : r.error(), row.expected);
    }
    ::close(fd);

    // One byte changed after signing.
    {
        // Opening for both reading and writing keeps the content; writing alone would empty the
        // file. The block closes the stream, so the new byte is on file before it is opened again.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 1234 lies within the run of 0x7f bytes, so writing 0x7e is a real change and the
        // size stays the same.
        f.seekp(1234);
        f.put('\x7e');
    }
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Signature and key are the pair that passed above, so the changed content is the sole reason
    // left for a refusal.
    auto r = kelvo::verify_update_signature(fd, good, key);
    ::close(fd);
    EXPECT_EQ(r ? std::string() : r.error(), "update signature invalid");
}

} // namespace
