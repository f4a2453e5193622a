#include "commands/window.h"

#include "commands/window_size.h"

namespace kelvo {

namespace {

constexpr SizeBounds bounds = {.default_width = 1280,
                               .default_height = 800,
                               .min_width = 320,
                               .max_width = 7680,
                               .min_height = 240,
                               .max_height = 4320};

CommandResult done(std::expected<void, std::string> step) {
    if (!step)
        return std::unexpected(step.error());
    return nullptr;
}

} // namespace

CommandResult kelvo_window_ctl(const framework::Invoke& call) {
    // Everything is decoded before the window is touched: a bad argument changes nothing, even
    // for an operation that does not use it.
    auto window = call.window();
    if (!window)
        return std::unexpected(window.error());
    auto op = call.require<std::string>("op");
    if (!op)
        return std::unexpected(op.error());
    auto width = call.optional<double>("width");
    if (!width)
        return std::unexpected(width.error());
    auto height = call.optional<double>("height");
    if (!height)
        return std::unexpected(height.error());

    const framework::Window& w = *window;
    if (*op == "size") {
        (void)w.set_fullscreen(false);
        (void)w.unmaximize();
        if (auto sized = w.set_size(bounded_size(*width, *height, bounds)); !sized)
            return std::unexpected(sized.error());
        (void)w.center();
        return nullptr;
    }
    if (*op == "close")
        return done(w.close());
    if (*op == "front") {
        (void)w.show();
        return done(w.focus());
    }
    if (*op == "framed")
        return done(w.set_decorations(true));
    if (*op == "frameless")
        return done(w.set_decorations(false));
    if (*op == "maximize")
        return done(w.maximize());
    if (*op == "fullscreen")
        return done(w.set_fullscreen(true));
    return std::unexpected(std::string("kelvo_window_ctl: unknown op"));
}

} // namespace kelvo
