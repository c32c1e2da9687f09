// A clean-up that runs however the process ends, as long as the process can still act.
#pragma once

namespace feecalc::ui {

// Has cleanup called at exit() (also an exit() inside Qt, such as on a lost display), and on each
// signal below that would end the process, after which the signal ends it as it would have: the
// exit status still names the signal, and a fault leaves the same core. cleanup must be
// async-signal-safe and may be called more than once, also from two threads at the same time.
// A signal the parent left ignored (nohup, `&` in a script) stays ignored, and one that already has
// a handler (a sanitizer's) keeps it: only signals at their default action are taken. The signals:
// HUP INT QUIT ILL ABRT (abort, qFatal, a failed assert) BUS FPE USR1 SEGV USR2 PIPE ALRM TERM
// XCPU XFSZ SYS; not TRAP (debuggers), nor PROF and VTALRM (profilers' timers). PIPE ends the
// process only when another process sends it: one the kernel raises for the process's own write to
// a connection whose other end has gone (a lost X server's) leaves the write to fail with EPIPE, for
// the writer to end the program as for any broken display. The calling thread gets an alternate
// stack for the handler, so that a stack overflow there is still cleaned up. Neither _exit() nor
// SIGKILL can be: the fatal paths of this program call cleanup themselves. Call once.
void cleanUpAtEveryExit(void (*cleanup)());

}  // namespace feecalc::ui
