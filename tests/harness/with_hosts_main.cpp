// kelvo-with-hosts: runs a command with a hosts file of its own as /etc/hosts, in a mount
// namespace that it and everything it starts share (harness/private_hosts.h); the machine's
// /etc/hosts stays as it is. with-standin uses it; a script can too:
//   kelvo-with-hosts HOSTS_FILE COMMAND [ARGS...]
#include "harness/private_hosts.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: kelvo-with-hosts HOSTS_FILE COMMAND [ARGS...]\n", stderr);
        return 2;
    }
    const harness::PrivateHosts hosts(argv[1]);
    const char* failed = nullptr;
    if (int error = hosts.enter(&failed)) {
        std::fprintf(stderr, "kelvo-with-hosts: cannot use %s as /etc/hosts (%s): %s\n", argv[1],
                     failed, std::strerror(error));
        return 126;
    }
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "kelvo-with-hosts: cannot run %s: %s\n", argv[2], std::strerror(errno));
    return 127;
}
