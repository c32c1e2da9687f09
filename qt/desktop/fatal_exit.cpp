#include "qt/desktop/fatal_exit.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "qt/desktop/runtime_folder.h"

namespace feecalc::ui {

namespace {
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}
}  // namespace

void endWithFatalLine(std::string_view text) {
    // Two threads may come here at once (Qt's fatal message on one, a broken connection on
    // another): the first writes and ends the process, the second waits for that end.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set())
        for (;;)
            pause();
    std::signal(SIGPIPE, SIG_IGN);
    // What Qt wrote through stdio goes first, so that the lines keep their order.
    std::fflush(stderr);
    writeAll(STDERR_FILENO, std::string(text) + '\n');
    removePrivateRuntimeFolder();
    _exit(kFatalExitCode);
}

}  // namespace feecalc::ui
