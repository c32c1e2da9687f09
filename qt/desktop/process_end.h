// The one owner of the end of the process: the private runtime folder, and every way out of the
// process that can still act on it.
//
// The folder's states, one set per process, and the action each way out takes in each:
//
//   state     | the way out finds it          | what that way does to the folder
//   ----------+-------------------------------+------------------------------------------------
//   None      | no folder was needed or made  | nothing
//   Held      | made and held open            | claims it (Removing), removes it, then Removed
//   Removing  | another thread is removing it | waits until it is Removed
//   Removed   | gone                          | nothing
//   (any)     | in a child forked without exec, which shares the hooks: not its folder | nothing
//
// The ways out, and how each ends once the folder is dealt with:
//
//   way out                                   | after the folder
//   ------------------------------------------+------------------------------------------------
//   exit() (the program's, or Qt's own)       | the exit goes on with its code
//   endWithFatalLine (a fatal error, no       | the line was written first; _exit(255)
//     display, a display that hung up)        |
//   a signal that would end the process       | its default action back, the signal raised
//     (endingSignals), at its default action  |   again: the status names it, a fault its core
//   SIGPIPE the kernel raises for the         | nothing happens: the write fails with EPIPE
//     process's own write to a closed pipe    |   and its writer decides
//   SIGKILL, _exit() elsewhere                | none can act: the folder stays
//
// A thread that removes the folder blocks the ending signals while it does, so that a signal cannot
// stop the removal half done: one meant for the process goes to another thread, whose handler waits
// for the removal, or waits until the removal ends. What each way out does is async-signal-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feecalc::ui {

// The exit code after a fatal error: all eight bits a parent sees set, which a signed byte reads as -1.
inline constexpr int kFatalExitCode = 255;

// Makes the private runtime folder, an empty folder of mode 0700 named feecalc-runtime-XXXXXX, in
// the temporary folder (TMPDIR, else /tmp; one where others could rename what is in it is passed
// over: makeOwnedFolder), holds it open, and from then on removes it on every way out above: at
// exit(), in endWithFatalLine and on every ending signal still at its default action (a signal
// the parent left ignored stays ignored, one with a handler already, a sanitizer's, keeps it).
// The calling thread gets an alternate stack for the handler, so that a stack overflow is still
// cleaned up. Returns the folder's path; nothing, and nothing changed, when it is held already or
// none can be made.
//   TMPDIR=/home/u/tmp        -> "/home/u/tmp/feecalc-runtime-a8Zq3k"
//   TMPDIR unset              -> "/tmp/feecalc-runtime-a8Zq3k"
//   TMPDIR=/srv/drop (0777)   -> "/tmp/feecalc-runtime-a8Zq3k"
std::optional<std::string> holdPrivateRuntimeFolder();

// Takes the way out of the table above from the folder's state: removes the folder with everything
// in it, never a folder that has taken its name since (removeOwnedFolder), or waits for the thread
// removing it. Safe to call at any time, from several threads and signal handlers at once.
void removePrivateRuntimeFolder() noexcept;

// Writes text and a newline on stderr (what Qt wrote through stdio first), removes the private
// runtime folder and ends the process at once with kFatalExitCode, running no exit handler and no
// destructor. It allocates nothing. A reader of stderr that has gone away (a closed pipe) loses the
// text but changes neither the exit code nor the clean-up: SIGPIPE is ignored from here on. Two
// threads may come at once: the first ends the process, the second waits for that end.
[[noreturn]] void endWithFatalLine(std::string_view text) noexcept;

// endWithFatalLine with the line build() makes; where memory runs out while it is made, with
// withoutMemory instead, so that the process still ends with its one line and kFatalExitCode.
template <typename Build>
[[noreturn]] void endWithFatalLineMadeBy(Build build, std::string_view withoutMemory) noexcept {
    try {
        const std::string line = build();
        endWithFatalLine(line);
    } catch (...) {
        endWithFatalLine(withoutMemory);
    }
}

}  // namespace feecalc::ui
