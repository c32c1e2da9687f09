// What a running process holds in memory, read from /proc: the figures the start-up benchmark
// compares between programs, and the files a program maps, for the page cache to be emptied of
// them before a cold start.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace feecalc::bench {

// In kB, as the kernel gives them. Zero where the kernel does not give a figure.
struct ProcessMemory {
    long rss = 0;   // resident
    long pss = 0;   // resident, each page divided by the number of processes that map it
    long anon = 0;  // resident anonymous memory (the heap, stacks, private copies of data)
    long file = 0;  // resident file-backed and shared memory: rss - anon
    long hwm = 0;   // the peak of rss so far (VmHWM)
};

// Reads /proc/PID/smaps_rollup and VmHWM from /proc/PID/status. Throws std::runtime_error when
// the process is gone or the files cannot be read.
ProcessMemory readProcessMemory(pid_t pid);

// Returns the regular files the process maps (the libraries, the fonts, the font caches ...), each
// once, from /proc/PID/maps; memory-only mappings such as memfd are left out.
std::vector<std::string> mappedFiles(pid_t pid);

}  // namespace feecalc::bench
