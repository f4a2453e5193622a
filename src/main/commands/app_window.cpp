/*
 * Checks the page's address with panel_address, then starts this same program again with the
 * normalised address as its only argument. Each failure goes back to the page as an error text.
 */
#include "commands/app_window.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "commands/child_process.h"
#include "commands/panel_address.h"

namespace kelvo {

CommandResult kelvo_open_app_window(const framework::Invoke& call) {
    auto url = call.require<std::string>("url");
    if (!url)
        return std::unexpected(url.error());
    auto address = panel_address(*url);
    if (!address) {
        switch (address.error()) {
        case PanelAddressError::no_panel:
            return std::unexpected(std::string("kelvo_open_app_window: no panel address"));
        case PanelAddressError::bad:
            return std::unexpected(std::string("bad address"));
        case PanelAddressError::foreign:
            return std::unexpected(std::string("foreign host refused"));
        }
    }
    std::error_code error;
    // The link gives the path of the running program; as it contains slashes, start_child does not
    // search PATH for it.
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::unexpected(error.message());
    // The normalised address, not the page's text, is what the new process sees.
    const std::string argv[] = {self.string(), address->href()};
    auto child = start_child(argv);
    if (!child)
        return std::unexpected(child.error());
    // A JSON null tells the page that the process was started; nothing here waits for its window.
    return nullptr;
}

} // namespace kelvo
