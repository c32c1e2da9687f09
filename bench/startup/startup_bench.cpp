// Start-up of the calculator beside a plain Qt window of the same widgets (the floor), on one
// Xvfb screen without a window manager: wall time from the start of the process until its window
// is mapped and until it is first painted, and the peak resident memory. The two programs take
// turns within one run, so load on the machine falls on both alike; the medians and their ratios
// are printed at the end.
//
// Usage: startup_bench [ROUNDS]    (default 11 rounds, after one warm-up round that is not counted)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "x11_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Sample {
    double mappedMs = 0;
    double paintedMs = 0;
    double peakMb = 0;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs one program until its window is painted, closes it and returns the figures. The window
// counts as painted when two far corners of its client area are no longer the black of the bare
// screen: Qt paints the whole window in one go.
Sample measure(feecalc::x11::Connection& x, const std::string& program, const std::vector<std::string>& environment) {
    Sample sample;
    const Clock::time_point start = Clock::now();
    feecalc::x11::Child child(program, environment);
    const auto window = x.waitForMappedWindow(start + 30s);
    if (!window) {
        std::fprintf(stderr, "%s mapped no window\n", program.c_str());
        std::exit(1);
    }
    sample.mappedMs = millisecondsSince(start);
    while (x.pixel(*window, 2, 2) == 0 || x.pixel(*window, 541, 509) == 0) {
        if (Clock::now() - start > 30s) {
            std::fprintf(stderr, "%s never painted its window\n", program.c_str());
            std::exit(1);
        }
        std::this_thread::sleep_for(100us);
    }
    sample.paintedMs = millisecondsSince(start);
    x.requestClose(*window);
    const feecalc::x11::Exit exit = child.wait(30s);
    if (!exit.exited || exit.code != 0) {
        std::fprintf(stderr, "%s did not end with 0: %s\n", program.c_str(), exit.standardError.c_str());
        std::exit(1);
    }
    sample.peakMb = static_cast<double>(exit.peakResidentKb) / 1024.0;
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    const char* name;
    std::string program;
    std::vector<Sample> samples;

    double medianOf(double Sample::*field) const {
        std::vector<double> values;
        for (const Sample& s : samples)
            values.push_back(s.*field);
        return median(values);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    feecalc::x11::VirtualScreen screen(1024, 768);
    feecalc::x11::Connection x(screen.display());

    const std::filesystem::path runtime = std::filesystem::temp_directory_path() / "feecalc-startup-bench";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const char* home = std::getenv("HOME");
    const std::vector<std::string> environment = {
        "DISPLAY=" + screen.display(),
        "QT_QPA_PLATFORM=xcb",
        "LC_ALL=C.UTF-8",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
        "XDG_RUNTIME_DIR=" + runtime.string(),
        std::string("HOME=") + (home ? home : "/tmp"),
        "PATH=/usr/bin:/bin",
    };

    Series calculator{"calculator", FEECALC_PROGRAM, {}};
    Series floor{"plain Qt window", FLOOR_PROGRAM, {}};
    measure(x, calculator.program, environment);  // warm-up: page cache, font caches
    measure(x, floor.program, environment);

    std::printf("round  program           mapped ms  painted ms  peak MB\n");
    for (int round = 0; round < rounds; ++round) {
        Series* order[2] = {&calculator, &floor};
        if (round % 2)
            std::swap(order[0], order[1]);
        for (Series* series : order) {
            const Sample s = measure(x, series->program, environment);
            series->samples.push_back(s);
            std::printf("%5d  %-16s  %9.1f  %10.1f  %7.1f\n", round + 1, series->name, s.mappedMs, s.paintedMs,
                        s.peakMb);
        }
    }

    std::printf("\nmedians of %d rounds      mapped ms  painted ms  peak MB\n", rounds);
    for (const Series* series : {&calculator, &floor})
        std::printf("%-25s  %9.1f  %10.1f  %7.1f\n", series->name, series->medianOf(&Sample::mappedMs),
                    series->medianOf(&Sample::paintedMs), series->medianOf(&Sample::peakMb));
    std::printf("calculator / floor         %9.3f  %10.3f  %+6.1f MB\n",
                calculator.medianOf(&Sample::mappedMs) / floor.medianOf(&Sample::mappedMs),
                calculator.medianOf(&Sample::paintedMs) / floor.medianOf(&Sample::paintedMs),
                calculator.medianOf(&Sample::peakMb) - floor.medianOf(&Sample::peakMb));
    std::printf("goal: time to first paint within 1.1 x the floor, peak memory within 5 MB of it\n");
    std::filesystem::remove_all(runtime);
    return 0;
}
