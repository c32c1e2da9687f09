// The signals that would end this process, as the system running it numbers them.
#pragma once

#include <signal.h>

namespace feecalc::ui {

// Every signal from 1 to SIGRTMAX whose default action ends the process (with a core or without)
// and that a handler can catch: the real-time signals among them, and whatever this system adds
// (SIGSTKFLT, SIGPWR on Linux). Left out: those whose default is to be ignored (CHLD, URG, WINCH),
// to stop (TSTP, TTIN, TTOU) or to continue (CONT), those no handler can catch (KILL, STOP), and
// those the C library keeps for its threads (glibc's 32 and 33, below SIGRTMIN), which sigaction
// refuses.
//   endingSignals() contains SIGTERM, SIGSEGV, SIGPWR, SIGRTMIN, SIGRTMAX
//   endingSignals() contains none of SIGCHLD, SIGTSTP, SIGCONT, SIGKILL, SIGSTOP
sigset_t endingSignals();

}  // namespace feecalc::ui
