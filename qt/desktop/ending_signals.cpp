#include "qt/desktop/ending_signals.h"

namespace feecalc::ui {

namespace {
// The few default actions that do not end a process; every other signal's does.
bool endsByDefault(int signalNumber) {
    switch (signalNumber) {
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
    case SIGCONT:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:
    case SIGSTOP:
        return false;
    default:
        return true;
    }
}
}  // namespace

sigset_t endingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
        struct sigaction current {};
        if (endsByDefault(signalNumber) && sigaction(signalNumber, nullptr, &current) == 0)
            sigaddset(&signals, signalNumber);
    }
    return signals;
}

}  // namespace feecalc::ui
