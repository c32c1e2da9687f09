// Start-up of the calculator beside a plain Qt window of the same widgets (the floor) and beside
// other programs (peers, by default galculator where it is installed), on one Xvfb screen without
// a window manager: wall time from the start of the process until its window is mapped and until
// it is first painted; its memory just after that first paint (PSS, anonymous and file-backed
// resident memory, VmHWM); and the peak resident memory by the time it ends. The programs take
// turns within one run, so load on the machine falls on all alike; the medians and their ratios to
// the floor and to each peer are printed at the end.
//
// Usage: startup_bench [--cold] [--peer PROGRAM | --no-peer]... [ROUNDS [CALCULATOR...]]
//   --cold      empty the page cache before each start of each program (root: drop_caches;
//               otherwise posix_fadvise on the files the program mapped in its warm-up run), and
//               print how much of the program's files stayed cached all the same
//   --peer      a program to measure beside the calculator, one window that it closes when asked;
//               repeatable; by default /usr/bin/galculator where it exists
//   --no-peer   no peer
//   ROUNDS      default 11, after one warm-up round that is not counted
//   CALCULATOR  calculator programs to measure instead of the one built beside the benchmark, for
//               instance an older build and a newer one; all take turns with the same floor and
//               peers, and each is compared with them
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/startup/page_cache.h"
#include "bench/startup/process_memory.h"
#include "tests/desktop/x11_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using feecalc::bench::Eviction;

constexpr const char* kDefaultPeer = "/usr/bin/galculator";
// The heads of the columns printFigures and printRatios write, after the program's 24.
constexpr const char* kColumns = "  mapped  painted    pss   anon   file    hwm   peak";

struct Sample {
    double mappedMs = 0;
    double paintedMs = 0;
    double pssMb = 0;
    double anonMb = 0;
    double fileMb = 0;
    double hwmMb = 0;
    double peakMb = 0;
    double cachedMb = 0;  // of the program's files, still in the page cache at a cold start
    bool paintedAtMap = false;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double megabytes(long kb) { return static_cast<double>(kb) / 1024.0; }

enum class Role { Calculator, Floor, Peer };

struct Series {
    std::string name;
    std::string program;
    Role role;
    std::vector<std::string> files;  // those it mapped in its warm-up run
    std::vector<Sample> samples;

    double medianOf(double Sample::*field) const {
        std::vector<double> values;
        for (const Sample& s : samples)
            values.push_back(s.*field);
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
};

// Runs one program until its window is painted, reads its memory, closes it and returns the
// figures. The window counts as painted when two far corners of it are no longer the black of the
// bare screen: Qt and GTK paint a whole window in one go. Keeps the files the program maps in
// files when asked.
Sample measure(feecalc::x11::Connection& x, Series& s, const std::vector<std::string>& environment,
               bool keepFiles) {
    Sample sample;
    const Clock::time_point start = Clock::now();
    feecalc::x11::Child child(s.program, environment);
    const auto window = x.waitForMappedWindow(start + 30s);
    if (!window) {
        std::fprintf(stderr, "%s mapped no window\n", s.program.c_str());
        std::exit(1);
    }
    sample.mappedMs = millisecondsSince(start);
    const feecalc::x11::Geometry size = x.geometry(*window);
    for (bool first = true;; first = false) {
        if (x.pixel(*window, 2, 2) != 0 && x.pixel(*window, size.width - 3, size.height - 3) != 0) {
            sample.paintedAtMap = first;
            break;
        }
        if (Clock::now() - start > 30s) {
            std::fprintf(stderr, "%s never painted its window\n", s.program.c_str());
            std::exit(1);
        }
        std::this_thread::sleep_for(100us);
    }
    sample.paintedMs = millisecondsSince(start);
    const feecalc::bench::ProcessMemory memory = feecalc::bench::readProcessMemory(child.pid());
    sample.pssMb = megabytes(memory.pss);
    sample.anonMb = megabytes(memory.anon);
    sample.fileMb = megabytes(memory.file);
    sample.hwmMb = megabytes(memory.hwm);
    if (keepFiles)
        s.files = feecalc::bench::mappedFiles(child.pid());
    x.requestClose(*window);
    const feecalc::x11::Exit exit = child.wait(30s);
    if (!exit.exited || exit.code != 0) {
        std::fprintf(stderr, "%s did not end with 0: %s\n", s.program.c_str(), exit.standardError.c_str());
        std::exit(1);
    }
    sample.peakMb = megabytes(exit.peakResidentKb);
    return sample;
}

// The last 16 bytes of a program's name, enough to tell two builds apart in a column.
std::string label(const std::string& name) {
    return name.size() <= 16 ? name : name.substr(name.size() - 16);
}

// Builds of the calculator named by their paths without the end they all share ("/qt/app/feecalc"),
// which the 16 bytes of a label would otherwise be taken up by.
std::vector<std::string> buildNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names = paths;
    if (paths.size() < 2)
        return names;
    const auto sharedEnd = [&](std::size_t n) {
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.size() > n && path.compare(path.size() - n, n, paths.front(), paths.front().size() - n, n) == 0;
        });
    };
    std::size_t n = 0;
    while (sharedEnd(n + 1))
        ++n;
    const std::string& first = paths.front();
    while (n > 0 && first[first.size() - n] != '/')  // the shared end starts at a folder
        --n;
    for (std::string& name : names)
        name.resize(name.size() - n);
    return names;
}

struct Options {
    bool cold = false;
    int rounds = 11;
    std::vector<std::string> peers;
    bool peersGiven = false;
    std::vector<std::string> calculators;
};

Options parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string option = argv[i];
        if (option == "--cold") {
            options.cold = true;
        } else if (option == "--no-peer") {
            options.peersGiven = true;
        } else if (option == "--peer" && i + 1 < argc) {
            options.peers.push_back(argv[++i]);
            options.peersGiven = true;
        } else {
            std::fprintf(stderr, "usage: %s [--cold] [--peer PROGRAM | --no-peer]... [ROUNDS [CALCULATOR...]]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    if (i < argc)
        options.rounds = std::max(1, std::atoi(argv[i++]));
    for (; i < argc; ++i)
        options.calculators.push_back(argv[i]);
    if (!options.peersGiven && access(kDefaultPeer, X_OK) == 0)
        options.peers.push_back(kDefaultPeer);
    return options;
}

void printFigures(const char* first, const Sample& s, bool cold) {
    std::printf("%-24s  %6.1f  %7.1f  %5.1f  %5.1f  %5.1f  %5.1f  %5.1f", first, s.mappedMs, s.paintedMs, s.pssMb,
                s.anonMb, s.fileMb, s.hwmMb, s.peakMb);
    if (cold)
        std::printf("  %6.1f", s.cachedMb);
    std::printf("\n");
}

void printRatios(const Series& s, const Series& base) {
    const auto ratio = [&](double Sample::*field) { return s.medianOf(field) / base.medianOf(field); };
    std::printf("%-24s  %6.2f  %7.2f  %5.2f  %5.2f  %5.2f  %5.2f  %5.2f\n",
                (label(s.name) + " / " + label(base.name)).substr(0, 24).c_str(), ratio(&Sample::mappedMs),
                ratio(&Sample::paintedMs), ratio(&Sample::pssMb), ratio(&Sample::anonMb), ratio(&Sample::fileMb),
                ratio(&Sample::hwmMb), ratio(&Sample::peakMb));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    feecalc::x11::VirtualScreen screen(1024, 768);
    feecalc::x11::Connection x(screen.display());

    // A home and runtime folder of the run's own: a peer may keep settings there between its runs,
    // which should neither reach the user's own nor come from them.
    const std::filesystem::path runtime = std::filesystem::temp_directory_path() / "feecalc-startup-bench";
    std::filesystem::create_directories(runtime / "home");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const std::vector<std::string> environment = {
        "DISPLAY=" + screen.display(),
        "QT_QPA_PLATFORM=xcb",
        "LC_ALL=C.UTF-8",
        // No session bus: neither Qt nor GTK may start one (dbus-launch) for a run.
        FEECALC_QUIET_BUS,
        // GTK's accessibility bridge would otherwise look for the accessibility bus on that bus.
        "NO_AT_BRIDGE=1",
        "XDG_RUNTIME_DIR=" + runtime.string(),
        "HOME=" + (runtime / "home").string(),
        "PATH=/usr/bin:/bin",
    };

    std::vector<Series> series;
    const std::vector<std::string> names = buildNames(options.calculators);
    for (std::size_t i = 0; i < names.size(); ++i)
        series.push_back({names[i], options.calculators[i], Role::Calculator, {}, {}});
    if (series.empty())
        series.push_back({"calculator", FEECALC_PROGRAM, Role::Calculator, {}, {}});
    series.push_back({"plain Qt window", FLOOR_PROGRAM, Role::Floor, {}, {}});
    for (const std::string& peer : options.peers)
        series.push_back({std::filesystem::path(peer).filename().string(), peer, Role::Peer, {}, {}});
    for (Series& s : series)  // warm-up: page cache, font caches, a peer's first-run settings
        measure(x, s, environment, true);

    const bool cold = options.cold;
    Eviction eviction = Eviction::WholeCache;
    std::printf("%s start, %d rounds; times in ms, memory in MB just after the first paint, peak at the end%s\n",
                cold ? "cold" : "warm", options.rounds, cold ? "; cached: of the program's files, cached at start" : "");
    std::printf("%-24s%s%s\n", "round program", kColumns, cold ? "  cached" : "");
    // Each round starts with the next program, so that none is always first after another.
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            Series& s = series[(static_cast<std::size_t>(round) + i) % series.size()];
            double cachedMb = 0;
            if (cold) {
                eviction = feecalc::bench::evictPageCache(s.files);
                cachedMb = static_cast<double>(feecalc::bench::residentBytes(s.files)) / (1024.0 * 1024.0);
            }
            Sample sample = measure(x, s, environment, false);
            sample.cachedMb = cachedMb;
            s.samples.push_back(sample);
            char first[64];
            std::snprintf(first, sizeof first, "%5d %s", round + 1, label(s.name).c_str());
            printFigures(first, sample, cold);
        }
    }

    const std::string mediansOf = "medians of " + std::to_string(options.rounds) + " rounds";
    std::printf("\n%-24s%s%s\n", mediansOf.c_str(), kColumns, cold ? "  cached" : "");
    for (const Series& s : series) {
        Sample medians;
        for (auto field : {&Sample::mappedMs, &Sample::paintedMs, &Sample::pssMb, &Sample::anonMb, &Sample::fileMb,
                           &Sample::hwmMb, &Sample::peakMb, &Sample::cachedMb})
            medians.*field = s.medianOf(field);
        printFigures(label(s.name).c_str(), medians, cold);
    }
    std::printf("\nratios of the medians\n");
    for (const Series& s : series) {
        if (s.role != Role::Calculator)
            continue;
        for (const Series& base : series)
            if (base.role != Role::Calculator)
                printRatios(s, base);
    }
    for (const Series& s : series) {
        std::size_t atMap = 0;
        for (const Sample& sample : s.samples)
            atMap += sample.paintedAtMap ? 1 : 0;
        if (atMap > 0)
            std::printf("note: %s looked painted as soon as it was mapped in %zu of %d runs: its paint time is "
                        "its map time there\n",
                        s.name.c_str(), atMap, options.rounds);
    }
    if (cold)
        std::printf("page cache emptied by %s before each start\n",
                    eviction == Eviction::WholeCache ? "drop_caches"
                                                     : "posix_fadvise on the files each program mapped (not root)");
    std::printf("goals: painted within 1.1 x the floor's and peak within 5 MB of it; beside galculator, painted "
                "<= 0.45 x warm and <= 0.7 x cold, pss <= 1.0 x, hwm <= 1.1 x\n");
    std::filesystem::remove_all(runtime);
    return 0;
}
