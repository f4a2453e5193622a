// One contender of the lock contention test: takes the sign-in lock ROUNDS times and, inside it,
// adds one to DIR/counter. A second file made exclusively while holding the lock shows whether
// two holders ever overlapped.
//
//   lock_contender DIR ROUNDS
#include "signin/store/lock.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lock_contender DIR ROUNDS\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int rounds = std::stoi(argv[2]);
    for (int round = 0; round < rounds; ++round) {
        auto guard = kelvo::signin::acquire_lock(dir, std::chrono::seconds(60));
        if (!guard) {
            std::fprintf(stderr, "round %d: lock not taken: %s\n", round,
                         guard.error().text.c_str());
            return 3;
        }
        const auto holder = dir / "holder";
        const int fd = open(holder.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::fprintf(stderr, "round %d: another holder inside the lock (%d)\n", round, errno);
            return 4;
        }
        close(fd);
        long count = 0;
        {
            std::ifstream in(dir / "counter");
            in >> count;
        }
        sched_yield(); // give an intruder every chance
        {
            std::ofstream out(dir / "counter", std::ios::trunc);
            out << count + 1 << '\n';
        }
        unlink(holder.c_str());
        guard->release();
    }
    return 0;
}
