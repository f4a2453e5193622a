/*
 * Walks the descriptors of this process and shuts down the first connected socket whose peer
 * address, peer port and local port equal those of the request. One helper turns either end of a
 * descriptor into text and a number, and the search compares both ends.
 */
#include "connection_cut.h"

#include <arpa/inet.h>
#include <charconv>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <system_error>

namespace standin {

namespace {

// The address and port of one end of a socket, as the HTTP library writes them.
bool end_of(int fd, bool peer, std::string& address, int& port) {
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    auto* sa = reinterpret_cast<sockaddr*>(&storage);
    if ((peer ? ::getpeername(fd, sa, &size) : ::getsockname(fd, sa, &size)) != 0)
        return false;
    char text[INET6_ADDRSTRLEN] = {};
    if (sa->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<sockaddr_in*>(sa);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (sa->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<sockaddr_in6*>(sa);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    } else {
        // Other families, such as a Unix socket, have no port to compare, so they count as no
        // match.
        return false;
    }
    address = text;
    return true;
}

} // namespace

bool cut_connection(const httplib::Request& request) {
    std::error_code error;
    // If the directory cannot be opened, the iterator starts at its end and the function returns
    // false.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc())
            continue;
        std::string peer_address, local_address;
        int peer_port = 0, local_port = 0;
        // Files and listening sockets have no peer, so the first call rejects them. The client's
        // end of the connection, if this process holds it too, has the two ports the other way
        // round.
        if (end_of(fd, true, peer_address, peer_port) &&
            end_of(fd, false, local_address, local_port) && peer_address == request.remote_addr &&
            peer_port == request.remote_port && local_port == request.local_port) {
            ::shutdown(fd, SHUT_RDWR);
            return true;
        }
    }
    return false;
}

} // namespace standin
