// The shell with a few additions, for tests only:
//   KELVO_TEST_WINDOWS="label url;label url" opens more windows (non-focused, 640x480), with the
//   page API but without the main window's init script, so tests can call from windows the
//   shell's own commands would open. They open once the main window's first load has finished:
//   by then the test build has taken the stand-in's certificate, and windows that all meet it
//   at once could cancel each other's loads.
//   KELVO_TEST_EVAL="label script" evaluates `script` in the page's own (main) script world of
//   window `label` each time a document that a load of that window committed has loaded, so a
//   test can make a page that has no script of its own (the stub page, a blank document) call
//   commands.
//   KELVO_TEST_EXIT_ON_SIGNAL=<status>: on SIGUSR1 a task of the asynchronous run time calls
//   App::exit(status), so a test can end the application from another thread at a moment of
//   its choosing.
//   KELVO_TEST_HOOKS=1 writes "test-shell: <label> gained focus" to standard error each time a
//   window gains the focus, and on SIGUSR2 clears the website data from a task thread, then
//   writes "test-shell: website data cleared" (or why not).
//   KELVO_TEST_CONSOLE=1 writes every window's console messages, failed loads and the end of any
//   web process to standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <glib-unix.h>
#include <optional>
#include <sstream>
#include <webkit2/webkit2.h>

#include "startup/shell_main.h"

namespace {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::expected<void, std::string> open_test_windows(framework::App& app, const std::string& spec) {
    std::stringstream all(spec);
    std::string item;
    while (std::getline(all, item, ';')) {
        auto space = item.find(' ');
        if (space == std::string::npos)
            continue;
        framework::WindowConfig config;
        config.label = item.substr(0, space);
        config.page = framework::ExternalPage{item.substr(space + 1)};
        config.title = config.label;
        config.inner_size = {640, 480};
        config.focus = false;
        if (auto w = app.create_window(std::move(config)); !w)
            return std::unexpected(w.error());
    }
    return {};
}

struct Evaluation {
    std::string script;
    bool committed = false;
};

// Only a load that committed a document runs the script: a load that fails before any page
// arrives also finishes, in whatever document the window held (its initial empty one, say).
void evaluate_when_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* evaluation = static_cast<Evaluation*>(data);
    if (event == WEBKIT_LOAD_COMMITTED)
        evaluation->committed = true;
    if (event != WEBKIT_LOAD_FINISHED || !evaluation->committed)
        return;
    evaluation->committed = false;
    webkit_web_view_evaluate_javascript(view, evaluation->script.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

std::expected<void, std::string> evaluate_in_window(const framework::Window& window,
                                                    std::string script) {
    return window.with_webview([script = std::move(script)](WebKitWebView* v) {
        g_signal_connect_data(
            v, "load-changed", G_CALLBACK(evaluate_when_loaded), new Evaluation{script},
            [](gpointer p, GClosure*) { delete static_cast<Evaluation*>(p); }, GConnectFlags(0));
    });
}

void report_termination(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
    const char* uri = webkit_web_view_get_uri(view);
    std::fprintf(stderr, "test-shell: the web process of %s ended (%s)\n", uri ? uri : "",
                 reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                 : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit"
                                                                      : "terminated by the API");
}

gboolean report_failed_load(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    std::fprintf(stderr, "test-shell: loading %s failed: %s\n", uri ? uri : "",
                 error ? error->message : "");
    return FALSE;
}

void trace_page(const framework::Window& window) {
    (void)window.with_webview([](WebKitWebView* v) {
        webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(v),
                                                                    TRUE);
        g_signal_connect(v, "web-process-terminated", G_CALLBACK(report_termination), nullptr);
        g_signal_connect(v, "load-failed", G_CALLBACK(report_failed_load), nullptr);
    });
}

std::expected<void, std::string> report_focus(const framework::Window& window) {
    return window.on_focus([label = window.label()] {
        std::fprintf(stderr, "test-shell: %s gained focus\n", label.c_str());
    });
}

gboolean clear_data_from_task(gpointer data) {
    auto* app = static_cast<framework::App*>(data);
    app->spawn([app = *app] {
        auto main = app.window("main");
        auto cleared =
            main ? main->clear_website_data() : std::unexpected(std::string("no main window"));
        if (cleared)
            std::fprintf(stderr, "test-shell: website data cleared\n");
        else
            std::fprintf(stderr, "test-shell: clearing website data failed: %s\n",
                         cleared.error().c_str());
    });
    return G_SOURCE_CONTINUE;
}

// What the switches ask of one window, as soon as it exists.
std::expected<void, std::string> instrument(const framework::Window& window) {
    if (env("KELVO_TEST_HOOKS") == "1")
        if (auto ok = report_focus(window); !ok)
            return ok;
    if (env("KELVO_TEST_CONSOLE") == "1")
        trace_page(window);
    if (auto spec = env("KELVO_TEST_EVAL")) {
        auto space = spec->find(' ');
        if (space == std::string::npos)
            return std::unexpected(std::string("KELVO_TEST_EVAL: expected \"label script\""));
        if (spec->substr(0, space) == window.label())
            return evaluate_in_window(window, spec->substr(space + 1));
    }
    return {};
}

std::expected<void, std::string> open_and_instrument(framework::App& app, const std::string& spec) {
    if (auto ok = open_test_windows(app, spec); !ok)
        return ok;
    for (auto& window : app.windows())
        if (window.label() != "main")
            if (auto ok = instrument(window); !ok)
                return ok;
    return {};
}

struct PendingWindows {
    framework::App app;
    std::string spec;
    gulong handler = 0;
};

void open_after_first_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    auto* pending = static_cast<PendingWindows*>(data);
    framework::App app = pending->app;
    std::string spec = pending->spec;
    g_signal_handler_disconnect(view, pending->handler); // frees `pending`
    if (auto ok = open_and_instrument(app, spec); !ok) {
        std::fprintf(stderr, "test-shell: %s\n", ok.error().c_str());
        app.exit(101);
    }
}

gboolean exit_from_task(gpointer data) {
    auto* app = static_cast<framework::App*>(data);
    const int status = std::atoi(env("KELVO_TEST_EXIT_ON_SIGNAL")->c_str());
    app->spawn([app = *app, status]() mutable { app.exit(status); });
    return G_SOURCE_CONTINUE;
}

std::expected<void, std::string> test_setup(framework::App& app) {
    if (env("KELVO_TEST_EXIT_ON_SIGNAL"))
        g_unix_signal_add(SIGUSR1, exit_from_task, new framework::App(app));
    if (env("KELVO_TEST_HOOKS") == "1")
        g_unix_signal_add(SIGUSR2, clear_data_from_task, new framework::App(app));
    auto main = app.window("main");
    if (!main)
        return std::unexpected(std::string("test-shell: no main window"));
    if (auto ok = instrument(*main); !ok)
        return ok;
    auto spec = env("KELVO_TEST_WINDOWS");
    if (!spec)
        return {};
    return main->with_webview([&app, spec = *spec](WebKitWebView* v) {
        auto* pending = new PendingWindows{app, spec};
        pending->handler = g_signal_connect_data(
            v, "load-changed", G_CALLBACK(open_after_first_load), pending,
            [](gpointer p, GClosure*) { delete static_cast<PendingWindows*>(p); },
            GConnectFlags(0));
    });
}

} // namespace

int main(int argc, char** argv) {
    return kelvo::shell_main(
        argc, argv, [](framework::App& app, const std::string&) { return test_setup(app); });
}
