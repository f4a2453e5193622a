// What run-suite.sh promises the tests: an X screen with a window manager on it, and a session
// bus whose keyring has an unlocked default collection. Checked only inside run-suite.sh, which
// sets KELVO_SUITE=1; plain ctest runs skip it.
#include "harness/child_process.h"
#include "harness/temp_dir.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

class SuiteEnvironmentTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so neither test touches a developer's own
    // display or keyring.
    void SetUp() override {
        if (!std::getenv("KELVO_SUITE"))
            GTEST_SKIP() << "only inside tests/harness/run-suite.sh";
    }
};

// Returns whatever dbus-send printed on both streams, or the error text if it could not be
// started. Callers search this text for the expected reply, so a failure shows up in their
// assertion message.
std::string run(std::vector<std::string> args) {
    auto dir = harness::TempDir::make("kelvo-suite-check-");
    if (!dir)
        return dir.error();
    auto child = harness::ChildProcess::spawn(
        {.executable = "dbus-send", .args = std::move(args), .output_dir = dir->path()});
    if (!child)
        return child.error();
    auto status = child->wait(20s);
    return child->stdout_text() + child->stderr_text() + (status ? "" : "(still running)");
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed XOpenDisplay never leads
// to XCloseDisplay.
struct DisplayClose {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

TEST_F(SuiteEnvironmentTest, TheScreenHasAWindowManager) {
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display) << "no X display";
    // True means "only if it exists": the result is 0 when no client has created the atom on this
    // server.
    Atom check = XInternAtom(display.get(), "_NET_SUPPORTING_WM_CHECK", True);
    ASSERT_NE(check, static_cast<Atom>(0)) << "no window manager has ever named itself";
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // An atom outlives the client that made it, so the root window must also carry the property.
    // One item is requested, of type window; a missing property or another type leaves the count
    // at 0.
    XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), check, 0, 1, False,
                       XA_WINDOW, &type, &format, &count, &after, &data);
    EXPECT_EQ(count, 1u);
    if (data)
        XFree(data);
}

TEST_F(SuiteEnvironmentTest, TheKeyringsDefaultCollectionIsUnlocked) {
    auto alias = run({"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                      "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.ReadAlias",
                      "string:default"});
    auto start = alias.find("object path \"");
    ASSERT_NE(start, std::string::npos) << alias;
    // 13 is the length of the text searched for, quote included, so a reply of object path "/a/b"
    // yields /a/b.
    start += 13;
    const auto collection = alias.substr(start, alias.find('"', start) - start);
    // The Secret Service answers "/" when an alias points to no collection.
    ASSERT_NE(collection, "/") << "no default collection";
    auto locked = run({"--session", "--print-reply", "--dest=org.freedesktop.secrets", collection,
                       "org.freedesktop.DBus.Properties.Get",
                       "string:org.freedesktop.Secret.Collection", "string:Locked"});
    // An error reply or a timeout lacks this text too, so it fails the test rather than passing as
    // unlocked.
    EXPECT_NE(locked.find("boolean false"), std::string::npos) << locked;
}

} // namespace
