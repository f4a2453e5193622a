// What a page may ask of the desktop: location and capture devices, only on the start host.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "framework/window.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;

namespace kelvo {

// The start address's host as the URL parser serialises it; none when it has no host.
std::optional<std::string> permission_host(std::string_view start_address);

// True when a request from a page whose top-level address is `current_url` may be granted at
// all (same host as `permission_host`); the request's kind is decided by the handler.
bool same_permission_host(const char* current_url,
                          const std::optional<std::string>& permission_host);

// Answers the permission requests of the window's page.
std::expected<void, std::string>
install_permission_handler(const framework::Window& window,
                           std::optional<std::string> permission_host);
void enable_media_settings(WebKitWebView* view);

} // namespace kelvo
