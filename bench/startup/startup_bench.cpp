// Start-up of the calculator beside a plain Qt window of the same widgets (the floor), on one
// Xvfb screen without a window manager: wall time from the start of the process until its window
// is mapped and until it is first painted, and the peak resident memory. The programs take turns
// within one run, so load on the machine falls on all alike; the medians and their ratios to the
// floor are printed at the end.
//
// Usage: startup_bench [ROUNDS [CALCULATOR...]]
//   ROUNDS      default 11, after one warm-up round that is not counted
//   CALCULATOR  calculator programs to measure instead of the one built beside the benchmark, for
//               instance an older build and a newer one; all take turns with the same floor, and
//               each is compared with it
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/x11_session.h"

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

// The last 16 bytes of a program's name, enough to tell two builds apart in a column.
std::string label(const std::string& name) {
    return name.size() <= 16 ? name : name.substr(name.size() - 16);
}

struct Series {
    std::string name;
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

    std::vector<Series> series;
    for (int i = 2; i < argc; ++i)
        series.push_back({argv[i], argv[i], {}});
    if (series.empty())
        series.push_back({"calculator", FEECALC_PROGRAM, {}});
    series.push_back({"plain Qt window", FLOOR_PROGRAM, {}});
    const Series& floor = series.back();
    for (const Series& s : series)  // warm-up: page cache, font caches
        measure(x, s.program, environment);

    // Each round starts with the next program, so that none is always first after the floor.
    std::printf("round  program           mapped ms  painted ms  peak MB\n");
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            Series& s = series[(round + i) % series.size()];
            const Sample sample = measure(x, s.program, environment);
            s.samples.push_back(sample);
            std::printf("%5d  %-16s  %9.1f  %10.1f  %7.1f\n", round + 1, label(s.name).c_str(), sample.mappedMs,
                        sample.paintedMs, sample.peakMb);
        }
    }

    std::printf("\nmedians of %d rounds      mapped ms  painted ms  peak MB\n", rounds);
    for (const Series& s : series)
        std::printf("%-25s  %9.1f  %10.1f  %7.1f\n", label(s.name).c_str(), s.medianOf(&Sample::mappedMs),
                    s.medianOf(&Sample::paintedMs), s.medianOf(&Sample::peakMb));
    for (const Series& s : series) {
        if (&s == &floor)
            continue;
        std::printf("%-25s  %9.3f  %10.3f  %+6.1f MB\n", (label(s.name) + " / floor").c_str(),
                    s.medianOf(&Sample::mappedMs) / floor.medianOf(&Sample::mappedMs),
                    s.medianOf(&Sample::paintedMs) / floor.medianOf(&Sample::paintedMs),
                    s.medianOf(&Sample::peakMb) - floor.medianOf(&Sample::peakMb));
    }
    std::printf("goal: time to first paint within 1.1 x the floor, peak memory within 5 MB of it\n");
    std::filesystem::remove_all(runtime);
    return 0;
}
