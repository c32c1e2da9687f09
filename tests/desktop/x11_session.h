// Running the real calculator on a virtual X server: the server itself and the program as a child
// process; an X connection that looks at the program's window the way a desktop would comes with
// them (tools/x11_connection.h). Shared by the program tests and the start-up benchmark.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tools/x11_connection.h"

namespace feecalc::x11 {

// An Xvfb server on a display number it picks itself (-displayfd), so that several can run at
// once. Stopped when destroyed. Throws std::runtime_error when it cannot start.
class VirtualScreen {
public:
    // Whether the server starts afresh each time its last client leaves, as Xvfb and most X
    // servers do by default, or never (-noreset).
    enum class Reset { Never, WhenLastClientLeaves };

    // cookieFile, where given, is an X authority file: the server lets in only a client that
    // presents a cookie from it (-auth).
    VirtualScreen(int width, int height, Reset reset = Reset::Never, const std::string& cookieFile = "");
    // A server someone else started and stops, such as xvfb-run's, named by its display.
    static VirtualScreen given(std::string display) { return VirtualScreen(std::move(display)); }
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& display() const { return display_; }

private:
    explicit VirtualScreen(std::string display) : display_(std::move(display)) {}

    pid_t pid_ = -1;
    std::string display_;
};

struct Exit {
    bool exited = false;   // ended by exit(), not by a signal
    int code = -1;         // exit code when exited
    int signal = 0;        // the signal that ended it otherwise
    bool timedOut = false; // killed because it did not end in time
    std::string standardError;
    long peakResidentKb = 0;
};

// A child process with its own environment (only the variables given), its standard error
// captured and its standard input and output /dev/null. It leads a process group of its own: when
// it is waited for or destroyed, whatever of that group still runs (a bus and the services the bus
// started, say) is killed and reaped with it, so that nothing it started outlives it.
// Waits until process pid, a child of this one, has ended, without reaping it: waitpid still gives
// its exit. Asleep meanwhile, woken by the kernel when it ends. Returns whether it ended before the
// deadline.
bool processEndsBy(pid_t pid, std::chrono::steady_clock::time_point deadline);

class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& environment,
          const std::vector<std::string>& arguments = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Waits up to timeout for the process to end, without reaping it: wait still gives its exit.
    bool endsWithin(std::chrono::milliseconds timeout) const;
    // Waits for the end of the process, killing it after timeout; then ends the rest of its group.
    Exit wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int errorPipe_ = -1;
};

}  // namespace feecalc::x11
