/*
 * Empties the page cache before a cold start and measures what stays cached afterwards. withFile
 * opens each file read-only and hands the descriptor and size to a callback, but only for a
 * non-empty regular file. evictPageCache uses that callback only when drop_caches cannot be
 * written, and residentBytes uses it to count cached pages.
 */
#include "bench/startup/page_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace feecalc::bench {

namespace {
// Runs f(fd, size) on the file opened read-only, unless it is empty or cannot be opened.
template <typename F>
void withFile(const std::string& path, F f) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        f(fd, static_cast<std::size_t>(info.st_size));
    close(fd);
}
}  // namespace

Eviction evictPageCache(const std::vector<std::string>& files) {
    // drop_caches only drops clean pages, so dirty ones are written back first.
    sync();
    {
        std::ofstream dropCaches("/proc/sys/vm/drop_caches");
        // The flush makes a refused write fail here rather than silently when the stream closes.
        if (dropCaches << "3" << std::flush)
            return Eviction::WholeCache;
    }
    for (const std::string& file : files)
        withFile(file, [](int fd, std::size_t) { posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED); });
    return Eviction::ListedFiles;
}

long long residentBytes(const std::vector<std::string>& files) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    long long total = 0;
    std::vector<unsigned char> pages;
    for (const std::string& file : files) {
        withFile(file, [&](int fd, std::size_t size) {
            void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
            if (map == MAP_FAILED)
                return;
            // Entries round up, e.g. 5000 bytes with 4096-byte pages gives 2.
            pages.assign((size + static_cast<std::size_t>(pageSize) - 1) / static_cast<std::size_t>(pageSize), 0);
            if (mincore(map, size, pages.data()) == 0)
                for (unsigned char page : pages)
                    total += (page & 1) ? pageSize : 0;
            munmap(map, size);
        });
    }
    return total;
}

}  // namespace feecalc::bench
