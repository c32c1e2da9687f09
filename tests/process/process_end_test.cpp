// The private runtime folder on every way out of the process: each row runs in a child process of
// its own that holds the folder, then ends as the row says; the folder must be gone, and the end
// what it would have been without it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "qt/desktop/process_end.h"
#include "qt/desktop/runtime_folder.h"
#include "tests/process/forked_child.h"
#include "tests/process/test_folder.h"

// Every allocation of this program fails once a child sets this: how a fatal path behaves when
// memory has run out.
std::atomic<bool> allocationsFail{false};

void* operator new(std::size_t size) {
    if (!allocationsFail.load(std::memory_order_relaxed))
        if (void* memory = std::malloc(size ? size : 1))
            return memory;
    throw std::bad_alloc();
}
// Out of line, so that the compiler never sees a free() of what new gave at one place.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

namespace fs = std::filesystem;
using feecalc::process::Ended;
using feecalc::process::ForkedChild;
using feecalc::process::report;

// Each test's own folder, where each child makes its private folder: feecalc-end-XXXXXX.
struct TestFolder : feecalc::process::TestFolder {
    TestFolder() : feecalc::process::TestFolder("feecalc-end") {}
};

// In the child: the private folder, as the program takes it where the session gives none, reported
// by its path.
void holdTheFolder(int reportFd) {
    feecalc::ui::usePrivateRuntimeFolderIfNeeded();
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    report(reportFd, folder ? folder : "");
}

void pauseForever() {
    for (;;)
        pause();
}

// A child that holds the folder and waits for a signal from the test.
Ended endedBySignalFromOutside(const TestFolder& test, int signalNumber) {
    ForkedChild child(test.root, [](int reportFd) {
        holdTheFolder(reportFd);
        pauseForever();
    });
    const auto folder = child.reported();
    EXPECT_TRUE(folder && fs::is_directory(*folder)) << "no private folder was made";
    kill(child.pid(), signalNumber);
    return child.wait();
}

// Whether a process without the program's handlers ends by the signal, at its default action: the
// system's own answer, which the program's list must match. A stop signal stops it instead, and is
// followed by SIGKILL.
bool endsAPlainProcess(int signalNumber) {
    const pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(signalNumber, &byDefault, nullptr);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        syscall(SYS_kill, getpid(), signalNumber);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber;
}

TEST(ProcessEnd, EverySignalThatEndsAPlainProcessRemovesTheFolderAndStillEndsIt) {
    // What no handler can catch, and what the C library keeps for itself, no program can act on.
    const auto catchable = [](int signalNumber) {
        struct sigaction current {};
        return signalNumber != SIGKILL && signalNumber != SIGSTOP && sigaction(signalNumber, nullptr, &current) == 0;
    };
    std::vector<int> checked;
    for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
        if (!catchable(signalNumber) || !endsAPlainProcess(signalNumber))
            continue;
        SCOPED_TRACE(std::to_string(signalNumber) + " " + strsignal(signalNumber));
        checked.push_back(signalNumber);
        TestFolder test;
        const Ended ended = endedBySignalFromOutside(test, signalNumber);
        EXPECT_FALSE(ended.exited) << ended;
        EXPECT_EQ(ended.signal, signalNumber) << ended;
        EXPECT_EQ(test.entries(), std::vector<std::string>{}) << "the private folder stayed";
    }
    // Those a list written by hand once left out are among the rows.
    for (const int signalNumber : {SIGTRAP, SIGPROF, SIGVTALRM, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX})
        EXPECT_NE(std::find(checked.begin(), checked.end(), signalNumber), checked.end()) << strsignal(signalNumber);
}

volatile bool deeper = true;

int overflow(int depth) {
    if (!deeper)
        return 0;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[0];
}

// How a row's child ends, once it holds the folder.
using Ending = void (*)();

void exitWith3() { std::exit(3); }
void abortLikeQFatal() { std::abort(); }
void touchAForbiddenPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}
void overflowTheStack() { overflow(0); }
void divideByZero() {
    volatile int dividend = 1, zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}
// SIGPIPE tells a write to a connection whose other end has gone from one another process sends.
void sigpipeFromAnotherProcess() {
    if (fork() == 0) {
        kill(getppid(), SIGPIPE);
        _exit(0);
    }
    pauseForever();
}
// The process's own write to a pipe nobody reads fails with EPIPE, and the process goes on: 5.
void writeToAPipeNobodyReads() {
    int ends[2];
    if (pipe(ends) != 0)
        _exit(8);
    close(ends[0]);
    if (write(ends[1], "x", 1) == -1 && errno == EPIPE)
        std::exit(5);
    _exit(8);
}
// Several threads' own writes to pipes nobody reads at once: each one's SIGPIPE must meet the
// handler, never the default action while another thread's is handled.
void manyThreadsWriteToPipesNobodyReads() {
    std::vector<std::thread> writers;
    std::atomic<bool> allFailedWithEpipe{true};
    for (int thread = 0; thread < 4; ++thread) {
        writers.emplace_back([&allFailedWithEpipe] {
            int ends[2];
            if (pipe(ends) != 0)
                _exit(8);
            close(ends[0]);
            for (int attempt = 0; attempt < 20000; ++attempt)
                if (write(ends[1], "x", 1) != -1 || errno != EPIPE)
                    allFailedWithEpipe = false;
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    std::exit(allFailedWithEpipe ? 5 : 8);
}
void fatalLine() { feecalc::ui::endWithFatalLine("cannot open a display: DISPLAY is not set"); }
// With no memory left: the line is written all the same.
void fatalLineWithoutMemory() {
    allocationsFail = true;
    feecalc::ui::endWithFatalLine("out of memory: the calculator cannot start");
}
void fatalLineMadeWithoutMemory() {
    allocationsFail = true;
    feecalc::ui::endWithFatalLineMadeBy([] { return std::string("fatal error: ") + std::string(200, 'x'); },
                                        "fatal error: out of memory");
}

TEST(ProcessEnd, EveryOtherWayOutRemovesTheFolderAndTheEndStaysWhatItWas) {
    struct Case {
        const char* what;
        Ending ending;
        int signalNumber;      // the signal that ends the process, 0 for an exit
        int code;              // the exit code otherwise
        const char* lastWords; // what it writes on stderr
    } const cases[] = {
        {"exit()", exitWith3, 0, 3, ""},
        {"abort(), as qFatal and a failed assertion end", abortLikeQFatal, SIGABRT, 0, ""},
        {"a page fault", touchAForbiddenPage, SIGSEGV, 0, ""},
        {"a stack overflow", overflowTheStack, SIGSEGV, 0, ""},
        {"a division by zero", divideByZero, SIGFPE, 0, ""},
        {"SIGPIPE from another process", sigpipeFromAnotherProcess, SIGPIPE, 0, ""},
        {"the process's own write to a pipe nobody reads", writeToAPipeNobodyReads, 0, 5, ""},
        {"four threads' own writes to pipes nobody reads", manyThreadsWriteToPipesNobodyReads, 0, 5, ""},
        {"the fatal line", fatalLine, 0, 255, "cannot open a display: DISPLAY is not set\n"},
        {"the fatal line, no memory left", fatalLineWithoutMemory, 0, 255,
         "out of memory: the calculator cannot start\n"},
        {"a fatal line made as memory runs out", fatalLineMadeWithoutMemory, 0, 255, "fatal error: out of memory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder test;
        ForkedChild child(test.root, [&c](int reportFd) {
            holdTheFolder(reportFd);
            c.ending();
        });
        const auto folder = child.reported();
        EXPECT_TRUE(folder && !folder->empty()) << "no private folder was made";
        const Ended ended = child.wait();
        if (c.signalNumber != 0) {
            EXPECT_FALSE(ended.exited) << ended;
            EXPECT_EQ(ended.signal, c.signalNumber) << ended;
        } else {
            EXPECT_TRUE(ended.exited) << ended;
            EXPECT_EQ(ended.code, c.code) << ended;
        }
        EXPECT_EQ(ended.standardError, c.lastWords);
        EXPECT_EQ(test.entries(), std::vector<std::string>{}) << "the private folder stayed";
    }
}

// nohup, and `&` in a script (INT and QUIT), leave signals ignored; a sanitizer or a debugging aid
// may have its own handler.
TEST(ProcessEnd, LeavesASignalIgnoredOrHandledBeforeAsItWas) {
    enum class Before { IgnoreTheSignal, HandleTheSignal };
    struct Case {
        const char* what;
        int signalNumber;
        Before before;
        int code;  // ForkedChild::kBodyReturned: the signal did not end it; 9: the handler in place did
    } const cases[] = {
        {"SIGHUP ignored, as under nohup", SIGHUP, Before::IgnoreTheSignal, ForkedChild::kBodyReturned},
        {"SIGINT ignored, as for `&` in a script", SIGINT, Before::IgnoreTheSignal, ForkedChild::kBodyReturned},
        {"SIGQUIT ignored, as for `&` in a script", SIGQUIT, Before::IgnoreTheSignal, ForkedChild::kBodyReturned},
        {"SIGPIPE ignored", SIGPIPE, Before::IgnoreTheSignal, ForkedChild::kBodyReturned},
        {"SIGRTMIN ignored", SIGRTMIN, Before::IgnoreTheSignal, ForkedChild::kBodyReturned},
        {"SIGSEGV with a handler in place", SIGSEGV, Before::HandleTheSignal, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder test;
        ForkedChild child(test.root, [&c](int reportFd) {
            if (c.before == Before::IgnoreTheSignal)
                signal(c.signalNumber, SIG_IGN);
            else
                signal(c.signalNumber, [](int) { _exit(9); });
            holdTheFolder(reportFd);
            syscall(SYS_kill, getpid(), c.signalNumber);
        });
        const Ended ended = child.wait();
        EXPECT_TRUE(ended.exited) << ended;
        EXPECT_EQ(ended.code, c.code) << ended;
        // The signal did not end the process through the clean-up, so the clean-up waits for the
        // process's own end, which _exit skips.
        EXPECT_EQ(test.entries().size(), 1u);
    }
}

// A signal that arrives while the folder is being removed, on the way out by exit() or by the fatal
// line, must let the removal finish: the folder holds many folders, and the signal is sent as soon
// as its link count shows the first of them gone.
TEST(ProcessEnd, ASignalDuringTheRemovalWaitsForTheRemovalToFinish) {
    struct Case {
        const char* what;
        Ending ending;
        int code;
    } const cases[] = {
        {"exit()", [] { std::exit(0); }, 0},
        {"the fatal line", fatalLine, 255},
    };
    constexpr int kFolders = 4000;
    const auto links = [](const std::string& folder) {
        struct stat info {};
        return stat(folder.c_str(), &info) == 0 ? static_cast<long>(info.st_nlink) : 0L;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder test;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        ForkedChild child(test.root, [&c, goFd = go[0]](int reportFd) {
            holdTheFolder(reportFd);
            const std::string folder = std::getenv("XDG_RUNTIME_DIR");
            for (int inner = 0; inner < kFolders; ++inner)
                mkdir((folder + "/" + std::to_string(inner)).c_str(), 0700);
            report(reportFd, "filled");
            char word;
            if (read(goFd, &word, 1) != 1)
                _exit(8);
            c.ending();
        });
        close(go[0]);
        const auto folder = child.reported();
        ASSERT_TRUE(folder.has_value());
        ASSERT_EQ(child.reported(), "filled");
        const long full = links(*folder);
        ASSERT_EQ(full, 2 + kFolders);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        // Asked without a pause, so that the signal comes as early in the removal as it can.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (links(*folder) == full && std::chrono::steady_clock::now() < deadline) {
        }
        kill(child.pid(), SIGTERM);
        close(go[1]);
        const Ended ended = child.wait();
        // Ended by the signal once the folder is gone, or by the way out it was on.
        EXPECT_TRUE((!ended.exited && ended.signal == SIGTERM) || (ended.exited && ended.code == c.code)) << ended;
        EXPECT_EQ(test.entries(), std::vector<std::string>{}) << "the removal was cut short";
    }
}

}  // namespace
