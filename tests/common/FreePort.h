#pragma once
// A loopback port that nothing listens on, for a test that needs a server to be absent or
// wants to start one on a port of its own.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testcommon {

/// A port on 127.0.0.1 the system just handed out and that is closed again (0 on failure).
inline int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(fd);
    return ok ? ntohs(addr.sin_port) : 0;
}

}  // namespace testcommon
