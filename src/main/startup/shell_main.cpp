// Process entry: the command-line sign-in modes, or the windowed run.
#include "startup/shell_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "startup/app_context.h"
#include "startup/app_setup.h"
#include "startup/panel_url.h"
#include "startup/signin_modes.h"
#include "startup/signin_switches.h"
#include "startup/window_title.h"
#include "text/unicode_text.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(101);
}

std::vector<std::string> read_arguments(int argc, char** argv) {
    std::vector<std::string> args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        if (!kelvo::is_valid_utf8(argv[i]))
            fail("kelvo-banking: argument " + std::to_string(i) + " is not valid UTF-8");
        args.emplace_back(argv[i]);
    }
    return args;
}

struct ContextJob {
    kelvo::StubAssets assets;
    std::expected<kelvo::AppContext, std::string> result = std::unexpected(std::string());
};

void* build_context_thread(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    job->result = kelvo::build_app_context(std::move(job->assets));
    return nullptr;
}

// The context is a large literal structure; it is built on a thread with a deep stack.
kelvo::AppContext build_context_on_big_stack() {
    ContextJob job{kelvo::StubAssets{}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, build_context_thread, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    pthread_setname_np(thread, "build-context");
    pthread_join(thread, nullptr);
    if (!job.result)
        fail("the generated application context failed during its creation: " + job.result.error());
    return std::move(*job.result);
}

} // namespace

namespace kelvo {

int shell_main(int argc, char** argv, ExtraSetup extra) {
    const std::vector<std::string> args = read_arguments(argc, argv);

    // Before anything of the windowed run: these modes need no display.
    if (auto mode = kelvo::find_signin_mode(args))
        return kelvo::run_signin_mode(*mode);

    for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"})
        if (!std::getenv(name))
            setenv(name, "1", 0);

    static const std::string panel_url = kelvo::panel_url();
    static const std::string start_address = kelvo::choose_start_address(args, panel_url);

    std::string title = kelvo::window_title();

    framework::Builder builder;
    builder.invoke_handler(kelvo::invoke_handler);
    builder.setup([title = std::move(title), extra = std::move(extra)](
                      framework::App& app) mutable -> std::expected<void, std::string> {
        auto ok = kelvo::app_setup(app, kelvo::SetupState{std::move(title), start_address});
        if (ok && extra)
            return extra(app, start_address);
        return ok;
    });

    kelvo::AppContext context = build_context_on_big_stack();
    auto status = builder.run(std::move(context.framework));
    if (!status)
        fail("error while running kelvo desktop shell: " + status.error());
    return *status;
}

} // namespace kelvo
