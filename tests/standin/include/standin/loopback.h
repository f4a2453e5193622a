// Loopback addresses for stand-in instances. Every instance listens on port 443 of an address of
// its own in 127.0.0.0/8, so parallel test processes never share a listener.
//
// The first candidate is derived from the process id and is distinct for every live process
// (pids are below 2^22 on Linux, and the mapping is one-to-one on that range). Later candidates
// serve a second instance in the same process, or step round an address something else holds;
// they may coincide with another process's candidate, but a listening socket is bound without
// SO_REUSEPORT, so the bind itself decides who gets an address and the loser takes the next one.
#pragma once

#include <string>
#include <sys/types.h>

namespace standin {

inline constexpr unsigned loopback_candidate_count = 64;

// Candidate `attempt` (0 .. loopback_candidate_count-1) for the process `pid`: dotted quad text.
std::string loopback_candidate(pid_t pid, unsigned attempt);

} // namespace standin
