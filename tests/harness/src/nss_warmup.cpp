// Preloaded right after nss_wrapper into every process a test starts. nss_wrapper reads its
// hosts file at a process's first lookup, and two first lookups at once race on that read: one
// of them fails ("Name or service not known") now and then, or the process crashes. GLib's
// resolver, in WebKit's network process, looks up IPv4 and IPv6 addresses in two threads at
// once, so a shell's first page load failed that way about once in a hundred starts. One lookup
// while the process still has a single thread reads the file before anyone can race on it.
#include <netdb.h>

namespace {

__attribute__((constructor)) void read_the_hosts_file_once() {
    addrinfo* found = nullptr;
    if (getaddrinfo("localhost", nullptr, nullptr, &found) == 0)
        freeaddrinfo(found);
}

} // namespace
