#include "qt/desktop/exit_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace feecalc::ui {

namespace {
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGABRT, SIGBUS,  SIGFPE,  SIGUSR1,
                                  SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS};

std::atomic<void (*)()> registered{nullptr};
struct sigaction endingAction {};  // set once, before any handler can run
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read in a signal handler");

void cleanUp() {
    if (const auto cleanup = registered.load())
        cleanup();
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
// ends it here.
bool ownBrokenWrite(int signalNumber, const siginfo_t* info) {
    return signalNumber == SIGPIPE && info->si_code == SI_USER && info->si_pid == getpid();
}

void cleanUpAndEnd(int signalNumber, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (ownBrokenWrite(signalNumber, info)) {
        sigaction(SIGPIPE, &endingAction, nullptr);  // back after SA_RESETHAND
        errno = savedErrno;
        return;
    }
    cleanUp();
    // The action is back to the default (SA_RESETHAND); the signal, blocked in its own handler,
    // ends the process once unblocked.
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
}  // namespace

void cleanUpAtEveryExit(void (*cleanup)()) {
    registered.store(cleanup);
    std::atexit(cleanUp);
    useAlternateStack();
    endingAction.sa_sigaction = cleanUpAndEnd;
    endingAction.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    // One clean-up at a time on a thread: the other ending signals wait.
    sigemptyset(&endingAction.sa_mask);
    for (const int signalNumber : kEndingSignals)
        sigaddset(&endingAction.sa_mask, signalNumber);
    for (const int signalNumber : kEndingSignals) {
        struct sigaction inherited {};
        if (sigaction(signalNumber, nullptr, &inherited) == 0 && !(inherited.sa_flags & SA_SIGINFO) &&
            inherited.sa_handler == SIG_DFL)
            sigaction(signalNumber, &endingAction, nullptr);
    }
}

}  // namespace feecalc::ui
