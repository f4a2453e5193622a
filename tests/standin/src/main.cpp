// kelvo-standin: the stand-in platform as a process of its own, for `./dev run` and for trying
// pages by hand. Serves until SIGINT or SIGTERM.
#include "standin/server.h"
#include "standin/test_hosts.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after a bad
// argument.
void usage(std::FILE* to) {
    std::fputs(
        "usage: kelvo-standin [--bind ADDRESS|auto] [--port N] [--cert PEM] [--key PEM]\n"
        "                     [--fixtures DIR] [--hosts-file PATH] [--log]\n"
        "Serves the stand-in platform over HTTPS and prints the address it listens on.\n"
        "  --bind        loopback address to listen on (auto: one of this process's own)\n"
        "  --port        port (443; binding below 1024 needs root or CAP_NET_BIND_SERVICE)\n"
        "  --hosts-file  write a hosts file (the machine's, test hosts first) sending them there\n"
        "  --log         print every request on standard error\n",
        to);
}

} // namespace

// The exit status is 2 for bad arguments, 1 when the server cannot start or the hosts file cannot
// be written, and 0 after a signal or --help.
int main(int argc, char** argv) {
    standin::ServerOptions options{
        .cert_file = KELVO_STANDIN_DEFAULT_CERT,
        .key_file = KELVO_STANDIN_DEFAULT_KEY,
        .fixtures_dir = KELVO_STANDIN_DEFAULT_FIXTURES,
    };
    std::string hosts_file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read the value as an option of its own.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kelvo-standin: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--bind") {
            std::string address = value();
            // An empty address makes Server::start try the loopback candidates of this process in
            // turn.
            options.bind_address = address == "auto" ? "" : address;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value(), &end, 10);
            // Trailing text such as the "x" of "443x" leaves end short of the terminator. A number
            // too large for long is clamped by strtol and then fails the range check.
            if (*end != '\0' || port < 0 || port > 65535) {
                std::fprintf(stderr, "kelvo-standin: bad port\n");
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--cert")
            options.cert_file = value();
        else if (arg == "--key")
            options.key_file = value();
        else if (arg == "--fixtures")
            options.fixtures_dir = value();
        else if (arg == "--hosts-file")
            hosts_file = value();
        else if (arg == "--log")
            options.log_requests = true;
        else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "kelvo-standin: unknown argument %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }

    // Taken by sigwait below; blocked before the server's threads exist so they inherit it.
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    // Unblocked, either signal would end the process by default, without the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    standin::Server server;
    if (auto started = server.start(options); !started) {
        std::fprintf(stderr, "kelvo-standin: %s\n", started.error().c_str());
        return 1;
    }
    // This has to follow start(), because with an automatic address the one to write is known only
    // once it is bound.
    if (!hosts_file.empty())
        if (auto written = standin::write_hosts_file(hosts_file, server.address()); !written) {
            std::fprintf(stderr, "kelvo-standin: %s\n", written.error().c_str());
            return 1;
        }
    // Printed after the hosts file is in place, so a script that waits for this line can use both.
    // The flush matters when standard output is a pipe: the text would otherwise stay in the
    // buffer while sigwait blocks.
    std::printf("listening on %s:%d\n", server.address().c_str(), server.port());
    std::fflush(stdout);

    int signal = 0;
    // A signal that came in during start-up is still pending and is taken here at once.
    sigwait(&quit, &signal);
    server.stop();
    return 0;
}
