// Ends a request's connection from inside its handler, for replies scripted to drop it. The HTTP
// library hands a handler no socket, so the socket is found as the one of this process whose two
// ends are the request's.
#pragma once

#include <httplib.h>

namespace standin {

// Shuts the connection down both ways (the descriptor stays the library's to close); false when
// no socket of this process matches.
bool cut_connection(const httplib::Request& request);

} // namespace standin
