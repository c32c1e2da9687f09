// Emptying the page cache before a cold start, and telling how cold the start then really was.
#pragma once

#include <string>
#include <vector>

namespace feecalc::bench {

enum class Eviction {
    WholeCache,   // sync, then "3" into /proc/sys/vm/drop_caches (root only)
    ListedFiles,  // posix_fadvise(POSIX_FADV_DONTNEED) on each file given, where drop_caches fails
};

// Writes dirty pages back and empties the page cache: the whole of it where the process may write
// /proc/sys/vm/drop_caches, else the pages of the files given. Either way, pages some running
// process maps stay cached (a library the desktop or another program has open): residentBytes
// tells how much of a program's files that leaves. Returns which way it went.
Eviction evictPageCache(const std::vector<std::string>& files);

// Returns how many bytes of the files given are in the page cache now (mincore); a file that
// cannot be opened counts 0.
long long residentBytes(const std::vector<std::string>& files);

}  // namespace feecalc::bench
