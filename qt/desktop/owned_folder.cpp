#include "qt/desktop/owned_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace feecalc::ui {

namespace {
constexpr int kDeepest = 16;
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool othersCannotRenameIn(const struct stat& parent) {
    if (!S_ISDIR(parent.st_mode) || (parent.st_uid != geteuid() && parent.st_uid != 0))
        return false;
    return (parent.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (parent.st_mode & S_ISVTX) != 0;
}

bool dotOrDotDot(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// Calls visit(name) for each entry of the folder open as fd, from its start, until visit returns
// false. Returns false when the folder cannot be read.
template <typename Visit>
bool forEachEntry(int fd, Visit visit) noexcept {
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    alignas(dirent64) char buffer[1024];
    // The system call itself: the C library's getdents64 came with glibc 2.30, newer than the
    // systems the Qt 5 bundle reaches.
    long got;
    while ((got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (!dotOrDotDot(entry->d_name) && !visit(entry->d_name))
                return true;
        }
    }
    return got == 0;
}

bool isEmpty(int fd) {
    bool found = false;
    return forEachEntry(fd, [&found](const char*) { return !(found = true); }) && !found;
}

void empty(int fd, dev_t device, int depth) noexcept;

// Removes the entry name of the folder fd, whatever it is. Returns whether it is gone.
bool removeEntry(int fd, const char* name, dev_t device, int depth) noexcept {
    if (unlinkat(fd, name, 0) == 0 || unlinkat(fd, name, AT_REMOVEDIR) == 0)
        return true;
    if (depth >= kDeepest)
        return false;
    const int inner = openat(fd, name, kOpenFolder);
    if (inner < 0)
        return false;
    struct stat info {};
    if (fstat(inner, &info) == 0 && info.st_dev == device)
        empty(inner, device, depth + 1);
    close(inner);
    return unlinkat(fd, name, AT_REMOVEDIR) == 0;
}

void empty(int fd, dev_t device, int depth) noexcept {
    // Entries removed while the folder is read may hide others from that reading, and something
    // may still be writing into it: read again until a reading removes nothing, a few times at most.
    for (int reading = 0; reading < 8; ++reading) {
        bool removed = false;
        forEachEntry(fd, [&](const char* name) {
            removed = removeEntry(fd, name, device, depth) || removed;
            return true;
        });
        if (!removed)
            return;
    }
}

void randomLetters(char* out, int count, int attempt) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's randomness (early in boot), a clash only costs another attempt.
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>((now.tv_nsec >> (3 * i)) ^ (getpid() >> i) ^ (attempt * 37));
    }
    for (int i = 0; i < count; ++i)
        out[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
}

// Makes the folder under a new name in parent and returns its descriptor, -1 when none can be made.
int makeAndOpen(int parent, const char* prefix, char* name, std::size_t nameSize) {
    const std::size_t length = std::strlen(prefix);
    constexpr int kRandom = 6;
    if (length + kRandom >= nameSize)
        return -1;
    std::memcpy(name, prefix, length);
    name[length + kRandom] = '\0';
    for (int attempt = 0; attempt < 100; ++attempt) {
        randomLetters(name + length, kRandom, attempt);
        if (mkdirat(parent, name, 0700) == 0)
            return openat(parent, name, kOpenFolder);
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}
}  // namespace

bool makeOwnedFolder(const char* parentPath, const char* prefix, OwnedFolder& made) {
    if (!parentPath || *parentPath != '/')
        return false;
    const int parent = open(parentPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    struct stat parentInfo {};
    OwnedFolder folder;
    folder.parent = parent;
    if (fstat(parent, &parentInfo) != 0 || !othersCannotRenameIn(parentInfo) ||
        (folder.folder = makeAndOpen(parent, prefix, folder.name, sizeof folder.name)) < 0) {
        close(parent);
        return false;
    }
    // Checked through the descriptor, so that a folder put in its place between the two calls is
    // told apart; the umask may only have taken bits away, which are given back.
    struct stat info {};
    if (fstat(folder.folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 07077) != 0 || !isEmpty(folder.folder) || fchmod(folder.folder, 0700) != 0) {
        close(folder.folder);
        close(parent);
        return false;
    }
    folder.device = info.st_dev;
    folder.inode = info.st_ino;
    made = folder;
    return true;
}

void removeOwnedFolder(const OwnedFolder& folder) noexcept {
    struct stat held {};
    if (fstat(folder.folder, &held) == 0 && held.st_uid == geteuid())
        empty(folder.folder, folder.device, 0);
    struct stat named {};
    if (fstatat(folder.parent, folder.name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == folder.device &&
        named.st_ino == folder.inode)
        unlinkat(folder.parent, folder.name, AT_REMOVEDIR);
    close(folder.folder);
    close(folder.parent);
}

}  // namespace feecalc::ui
