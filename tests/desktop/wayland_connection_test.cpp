// Telling a hung-up compositor from a live one by the state of this process's own connection.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "qt/desktop/wayland_connection.h"

namespace {

namespace fs = std::filesystem;
using feecalc::ui::hungUpConnectionTo;
using feecalc::ui::peerHungUp;

// A listening socket in a folder of its own, and one connection to it from this process with
// the listener's end of it accepted: what a compositor and its client hold.
class Connected {
public:
    // The folder comes from mkdtemp, which fills in the XXXXXX of the pattern in place, so each
    // Connected gets a socket path of its own. The steps run in order: bind, listen, connect,
    // accept. A single thread can do all of them because connect completes into the listen backlog
    // before accept takes it.
    Connected() {
        char pattern[] = "/tmp/feecalc-wayland-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = (folder_ / "compositor").string();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Only sizeof sun_path - 1 bytes are copied, and the {} initialisation zeroed the rest, so
        // the path always ends in a zero byte even when a long path is cut short.
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listening_, 1), 0);
        client_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(connect(client_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        compositor_ = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        EXPECT_GE(compositor_, 0);
    }
    // An end that is -1 was never opened or was already hung up by the test, so it is skipped
    // rather than closed twice.
    ~Connected() {
        for (const int fd : {client_, compositor_, listening_})
            if (fd >= 0)
                close(fd);
        fs::remove_all(folder_);
    }
    void compositorSends() { EXPECT_EQ(write(compositor_, "12345678", 8), 8); }
    void compositorHangsUp() {
        close(compositor_);
        compositor_ = -1;
    }
    // The compositor's end stays open here, yet the client reads end-of-file, and that counts as a
    // hang-up.
    void compositorStopsWriting() { EXPECT_EQ(shutdown(compositor_, SHUT_WR), 0); }
    int client() const { return client_; }
    const std::string& path() const { return path_; }

private:
    fs::path folder_;
    std::string path_;
    int listening_ = -1, client_ = -1, compositor_ = -1;
};

// A case with no member to call and hungUp true stands for the combined one: it sends first and
// then closes.
TEST(WaylandConnection, AHangUpIsSeenOnTheConnectionAndByTheSocketsPath) {
    struct Case {
        const char* what;
        void (Connected::*compositorDoes)();
        bool hungUp;
    } const cases[] = {
        {"alive, nothing sent", nullptr, false},
        {"alive, a message waiting unread", &Connected::compositorSends, false},
        {"closed its end", &Connected::compositorHangsUp, true},
        {"sent, then closed its end", nullptr, true},
        {"shut down its writing", &Connected::compositorStopsWriting, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connected connected;
        if (c.compositorDoes)
            (connected.*c.compositorDoes)();
        else if (c.hungUp) {
            connected.compositorSends();
            connected.compositorHangsUp();
        }
        // The same verdict is checked twice, once from the client's descriptor and once by finding
        // that connection through the socket's path.
        EXPECT_EQ(peerHungUp(connected.client()), c.hungUp);
        EXPECT_EQ(hungUpConnectionTo(connected.path()), c.hungUp);
    }
}

// Even with a hung-up connection present, a path that names no connected socket gives false.
TEST(WaylandConnection, OnlyAConnectionToThatSocketCounts) {
    Connected connected;
    connected.compositorHangsUp();
    EXPECT_FALSE(hungUpConnectionTo(connected.path() + "-other")) << "another socket's path";
    EXPECT_FALSE(hungUpConnectionTo("")) << "no path at all";
}

TEST(WaylandConnection, WhatIsNoConnectedSocketNeverHungUp) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);  // a pipe whose writer has gone reports a hang-up to poll, yet is no connection
    EXPECT_FALSE(peerHungUp(ends[0])) << "a pipe";
    close(ends[0]);
    // Nothing has been opened since the close, so this number still names no descriptor.
    EXPECT_FALSE(peerHungUp(ends[0])) << "a closed number";
    const int unconnected = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_FALSE(peerHungUp(unconnected)) << "a socket never connected";
    close(unconnected);
}

}  // namespace
