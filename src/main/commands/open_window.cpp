/*
 * Opens a further panel window for a page, or raises the one that already has the label. The
 * arguments are read first, then the address must pass panel_address, and only then is the label
 * cleaned and looked up. A new window gets its title, a size worked out from the bounds here, and
 * an init script that sets the panel address ahead of the desktop bridge.
 */
#include "commands/open_window.h"

#include "commands/panel_address.h"
#include "commands/window_size.h"
#include "framework/app.h"
#include "shell_scripts.h"
#include "startup/panel_url.h"
#include "text/js_string_literal.h"
#include "weburl/url.h"

namespace kelvo {

namespace {

constexpr SizeBounds bounds = {.default_width = 1280,
                               .default_height = 800,
                               .min_width = 480,
                               .max_width = 7680,
                               .min_height = 360,
                               .max_height = 4320};
constexpr std::size_t max_label = 48;
constexpr std::string_view fallback_label = "kelvo-game";

bool label_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

} // namespace

// Unsuitable characters are dropped, not replaced, so different wishes can meet in one label: "a
// b" and "ab" both give "ab". The limit counts kept characters only.
std::string clean_window_label(std::optional<std::string_view> wanted) {
    std::string label;
    for (char c : wanted.value_or(fallback_label)) {
        if (label.size() == max_label)
            break;
        // Bytes of multi-byte characters are all >= 0x80, so non-ASCII letters drop out whole.
        if (label_char(c))
            label += c;
    }
    return label.empty() ? std::string(fallback_label) : label;
}

std::string default_window_title(const std::optional<std::string>& title) {
    return title ? *title : std::string("کلوو");
}

std::string child_init_script() {
    std::string script = "window.__KV_PANEL_URL=";
    // The normalised address is preferred. The raw text is a fallback for an address that does not
    // parse, a case kelvo_open_window has already refused through panel_address.
    auto panel = weburl::parse(panel_url());
    script += js_string_literal(panel ? panel->href() : panel_url());
    script += ";\n";
    script += desktop_bridge_script();
    return script;
}

CommandResult kelvo_open_window(const framework::Invoke& call) {
    auto url = call.require<std::string>("url");
    if (!url)
        return std::unexpected(url.error());
    auto width = call.optional<double>("width");
    if (!width)
        return std::unexpected(width.error());
    auto height = call.optional<double>("height");
    if (!height)
        return std::unexpected(height.error());
    auto label_arg = call.optional<std::string>("label");
    if (!label_arg)
        return std::unexpected(label_arg.error());
    auto title = call.optional<std::string>("title");
    if (!title)
        return std::unexpected(title.error());

    // Checked before the label is looked up, so a bad or foreign address is refused even when a
    // window of that label is already open.
    auto address = panel_address(*url);
    if (!address) {
        switch (address.error()) {
        case PanelAddressError::no_panel:
            return std::unexpected(std::string("kelvo_open_window: no panel address"));
        case PanelAddressError::bad:
            return std::unexpected(std::string("kelvo_open_window: bad address"));
        case PanelAddressError::foreign:
            return std::unexpected(std::string("kelvo_open_window: foreign host refused"));
        }
    }

    framework::App& app = call.app();
    std::string label = clean_window_label(*label_arg);
    // An open window is shown and focused as it stands; the address, title and size of this call
    // are not applied to it.
    if (auto open = app.window(label)) {
        (void)open->show();
        (void)open->focus();
        return nullptr;
    }

    framework::WindowConfig config;
    config.label = label;
    // Loads the parsed address, not the page's own text, so what is opened is what was checked.
    config.page = framework::ExternalPage{address->href()};
    config.title = default_window_title(*title);
    config.inner_size = bounded_size(*width, *height, bounds);
    config.focus = true;
    config.init_scripts = {child_init_script()};
    auto window = app.create_window(std::move(config));
    if (!window)
        return std::unexpected(window.error());
    (void)window->focus();
    return nullptr;
}

} // namespace kelvo
