#include "qt/desktop/wayland_connection.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace feecalc::ui {

namespace {
// Whether fd is a socket connected to a peer bound at socketPath.
bool connectedTo(int fd, std::string_view socketPath) {
    sockaddr_un peer {};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX)
        return false;
    const std::size_t pathOffset = offsetof(sockaddr_un, sun_path);
    if (length <= pathOffset || peer.sun_path[0] == '\0')  // unnamed, or in the abstract namespace
        return false;
    const std::string_view bound(peer.sun_path, strnlen(peer.sun_path, length - pathOffset));
    return bound == socketPath;
}
}  // namespace

bool peerHungUp(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    // A socket never connected reports a hang-up to poll too; one whose peer closed still has a
    // peer's name.
    sockaddr_storage peer {};
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    pollfd state{fd, POLLRDHUP, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLRDHUP)) != 0;
}

bool hungUpConnectionTo(std::string_view socketPath) {
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    const int listing = dirfd(descriptors);
    bool hungUp = false;
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == listing)
            continue;
        if (connectedTo(static_cast<int>(fd), socketPath) && peerHungUp(static_cast<int>(fd))) {
            hungUp = true;
            break;
        }
    }
    closedir(descriptors);
    return hungUp;
}

}  // namespace feecalc::ui
