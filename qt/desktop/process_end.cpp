#include "qt/desktop/process_end.h"

#include <linux/futex.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "qt/desktop/ending_signals.h"
#include "qt/desktop/owned_folder.h"

namespace feecalc::ui {

namespace {
enum FolderState : int { kNone, kHeld, kRemoving, kRemoved };
enum class FolderAction { Nothing, Remove, WaitForRemoval };

// The first table of the header: what every way out does to the folder in each state.
constexpr FolderAction kActionIn[] = {
    /* kNone     */ FolderAction::Nothing,
    /* kHeld     */ FolderAction::Remove,
    /* kRemoving */ FolderAction::WaitForRemoval,
    /* kRemoved  */ FolderAction::Nothing,
};

// A plain int, so that a waiter can sleep on it with futex, which is async-signal-safe where a
// mutex or std::atomic::wait is not.
alignas(std::atomic_ref<int>::required_alignment) int folderState = kNone;
static_assert(std::atomic_ref<int>::is_always_lock_free, "read in a signal handler");

// Set as the folder is taken, before any handler or exit hook is in place; never changed afterwards.
OwnedFolder folder;
pid_t owner = 0;  // a child forked without exec shares the hooks and handlers, not the folder
sigset_t ending;
struct sigaction endingAction {};

long futex(int operation, int value) {
    return syscall(SYS_futex, &folderState, operation, value, nullptr, nullptr, 0);
}

// Takes the action the table gives for the state found, until there is nothing left to do: a state
// changed by another thread meanwhile is looked up again.
void actOnFolder() {
    std::atomic_ref<int> state(folderState);
    for (;;) {
        int found = state.load();
        switch (kActionIn[found]) {
        case FolderAction::Nothing:
            return;
        case FolderAction::WaitForRemoval:
            futex(FUTEX_WAIT_PRIVATE, kRemoving);  // returns at once if it is no longer Removing
            break;
        case FolderAction::Remove:
            if (!state.compare_exchange_strong(found, kRemoving))
                break;
            removeOwnedFolder(folder);
            state.store(kRemoved);
            futex(FUTEX_WAKE_PRIVATE, 1 << 30);
            return;
        }
    }
}

// A fault the processor raised comes back when the handler returns, now with the default action,
// so that the core shows where it happened.
bool faultThatRepeats(int signalNumber, const siginfo_t* info) {
    const bool fault = signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
    return fault && info->si_code > 0;
}

// The kernel raises SIGPIPE as sent by the process itself when one of its writes meets a
// connection whose other end has gone, such as a lost X server's; the write then fails with EPIPE,
// and the writer ends the program as for any broken display. Only a SIGPIPE from another process
// ends it.
bool ownBrokenWrite(int signalNumber, const siginfo_t* info) {
    return signalNumber == SIGPIPE && info->si_code == SI_USER && info->si_pid == getpid();
}

// The handler keeps its place (no SA_RESETHAND), so a second signal on another thread meets it too
// and waits for the removal, rather than meeting the default action while the first is handled.
void removeAndEnd(int signalNumber, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (ownBrokenWrite(signalNumber, info))
        return;
    removePrivateRuntimeFolder();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signalNumber, &byDefault, nullptr);
    // Blocked in its own handler (every signal is), the signal raised again ends the process once
    // unblocked.
    if (!faultThatRepeats(signalNumber, info)) {
        raise(signalNumber);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signalNumber);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    }
    errno = savedErrno;
}

void useAlternateStack() {
    static char stack[1 << 16];
    stack_t current {};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    stack_t mine {};
    mine.ss_sp = stack;
    mine.ss_size = sizeof stack;
    sigaltstack(&mine, nullptr);
}

void takeEveryWayOut() {
    std::atexit([] { removePrivateRuntimeFolder(); });
    useAlternateStack();
    ending = endingSignals();
    endingAction.sa_sigaction = removeAndEnd;
    endingAction.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // One handler at a time on a thread.
    sigfillset(&endingAction.sa_mask);
    for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
        struct sigaction inherited {};
        if (sigismember(&ending, signalNumber) == 1 && sigaction(signalNumber, nullptr, &inherited) == 0 &&
            !(inherited.sa_flags & SA_SIGINFO) && inherited.sa_handler == SIG_DFL)
            sigaction(signalNumber, &endingAction, nullptr);
    }
}

void writeAll(int fd, iovec* parts, int count) {
    while (count > 0) {
        const ssize_t written = writev(fd, parts, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        auto left = static_cast<std::size_t>(written);
        for (; count > 0 && left >= parts->iov_len; --count, ++parts)
            left -= parts->iov_len;
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
}
}  // namespace

std::optional<std::string> holdPrivateRuntimeFolder() {
    if (std::atomic_ref<int>(folderState).load() != kNone)
        return std::nullopt;
    for (const char* parent : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (!parent || !makeOwnedFolder(parent, "feecalc-runtime-", folder))
            continue;
        owner = getpid();
        std::atomic_ref<int>(folderState).store(kHeld);
        takeEveryWayOut();
        std::string path = parent;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return (path == "/" ? "" : path) + "/" + folder.name;
    }
    return std::nullopt;
}

void removePrivateRuntimeFolder() noexcept {
    if (getpid() != owner)
        return;
    // Blocked here, a signal cannot stop this thread's removal half done.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    actOnFolder();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void endWithFatalLine(std::string_view text) noexcept {
    static std::atomic_flag endingAlready = ATOMIC_FLAG_INIT;
    if (endingAlready.test_and_set())
        for (;;)
            pause();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    // What Qt wrote through stdio goes first, so that the lines keep their order.
    std::fflush(stderr);
    char newline = '\n';
    iovec parts[] = {{const_cast<char*>(text.data()), text.size()}, {&newline, 1}};
    writeAll(STDERR_FILENO, parts, 2);
    removePrivateRuntimeFolder();
    _exit(kFatalExitCode);
}

}  // namespace feecalc::ui
