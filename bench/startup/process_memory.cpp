/*
 * Reads a process's memory figures and mapped files from /proc. readKbFields turns "Name: value"
 * lines into a map. readProcessMemory combines the smaps_rollup and status maps into one
 * ProcessMemory. mappedFiles reads the maps file on its own and returns the sorted paths without
 * duplicates.
 */
#include "bench/startup/process_memory.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace feecalc::bench {

namespace {
// Reads "Name:   123 kB" lines into a map from name to number.
std::map<std::string, long> readKbFields(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::map<std::string, long> fields;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Stream extraction stops at " kB". A line whose value is not a number is skipped, and a
        // repeated name keeps its last value.
        std::istringstream value(line.substr(colon + 1));
        long kb = 0;
        if (value >> kb)
            fields[line.substr(0, colon)] = kb;
    }
    return fields;
}
}  // namespace

ProcessMemory readProcessMemory(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    auto rollup = readKbFields(proc + "/smaps_rollup");
    auto status = readKbFields(proc + "/status");
    ProcessMemory memory;
    // operator[] yields 0 for an absent field, so a missing Rss reaches the throw below.
    memory.rss = rollup["Rss"];
    memory.pss = rollup["Pss"];
    memory.anon = rollup["Anonymous"];
    // For example, Rss 20000 and Anonymous 12000 give 8000 kB file-backed.
    memory.file = memory.rss - memory.anon;
    memory.hwm = status["VmHWM"];
    if (memory.rss == 0)
        throw std::runtime_error("no memory figures in " + proc);
    return memory;
}

std::vector<std::string> mappedFiles(pid_t pid) {
    // An unreadable maps file is not an error here: the loop reads nothing and returns an empty
    // list.
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> files;
    std::string line;
    while (std::getline(in, line)) {
        // address perms offset device inode path: the path is all after the fifth field.
        std::istringstream fields(line);
        std::string skip, path;
        for (int i = 0; i < 5; ++i)
            fields >> skip;
        std::getline(fields >> std::ws, path);
        // Bracketed names like [heap] and pathless anonymous mappings do not start with '/'.
        if (path.starts_with('/') && !path.ends_with(" (deleted)"))
            files.push_back(path);
    }
    // A library shows once per mapped segment, hence sort and unique.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

}  // namespace feecalc::bench
