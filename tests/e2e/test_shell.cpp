// The shell with one addition for tests: KELVO_TEST_WINDOWS="label url;label url" opens more
// windows after set-up, each with the main window's scripts, so tests can call from windows the
// shell's own commands would open.
#include <sstream>

#include "framework_scripts.h"
#include "shell_main.h"

int main(int argc, char** argv) {
    return kelvo::shell_main(argc, argv, [](framework::App& app, const std::string&)
                                             -> std::expected<void, std::string> {
        const char* spec = std::getenv("KELVO_TEST_WINDOWS");
        if (!spec)
            return {};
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
    });
}
