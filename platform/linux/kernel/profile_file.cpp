// The new contents are written to a file of their own in the same folder and
// renamed over the old one. That file has no name until it is whole
// (O_TMPFILE), and while it has one its writer holds a lock on it, so that
// the name a writer killed at the wrong moment leaves is known for stale and
// removed by the next write.
#include "platform/linux/kernel/profile_file.h"
#include "platform/linux/kernel/last_error.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// Only a regular file is read: a FIFO would block until some writer came, a
// device could stream for ever. O_NONBLOCK keeps the open itself from waiting.
bool ReadProfileFile(const char *path, std::string *out, size_t limit)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : ERROR_NOT_REGULAR_FILE;
        ok = false;
    }
    char chunk[4096];
    while (ok) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out->append(chunk, (size_t)n);
        // Cut short, it would be written back cut short.
        if (out->size() > limit) {
            errno = EFBIG;
            ok = false;
        }
    }
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// Where a write to path lands: path itself, or the end of its chain of
// symbolic links, whether that exists yet or not (as open with O_CREAT goes).
static bool WriteTarget(const char *path, std::string *target)
{
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = at;
            return true;
        }
        char link[4096];
        ssize_t n = readlink(at.c_str(), link, sizeof link);
        if (n < 0)
            return false;
        if ((size_t)n == sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(link, (size_t)n);
        size_t slash = at.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = at.substr(0, slash + 1) + next;
        at = next;
    }
    errno = ELOOP;
    return false;
}

// A file being written for "daywane.ini" is named ".daywane.ini.saving-"
// and six letters or digits: hidden, and of a form no user names a file.
static const char SAVING_MARK[] = ".saving-";
static const size_t SUFFIX_LENGTH = 6;

static std::string RandomSuffix()
{
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[SUFFIX_LENGTH];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != (ssize_t)sizeof bytes) {
        static unsigned serial;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned mix = (unsigned)getpid() * 2654435761u ^ (unsigned)now.tv_nsec ^ ++serial * 40503u;
        for (unsigned char &byte : bytes) {
            mix = mix * 1103515245u + 12345u;
            byte = (unsigned char)(mix >> 16);
        }
    }
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix.push_back(ALPHABET[byte % (sizeof ALPHABET - 1)]);
    return suffix;
}

static bool IsTemporaryName(const char *name, const std::string &prefix)
{
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return false;
    const char *suffix = name + prefix.size();
    size_t length = 0;
    for (; suffix[length]; length++) {
        char c = suffix[length];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return length == SUFFIX_LENGTH;
}

// A temporary of ours whose writer is gone: no one holds its lock. The lock
// is held while it goes, so that a writer that has just made the file and
// not yet locked it finds its name gone and makes another.
static void RemoveStaleTemporaries(const std::string &folder, const std::string &prefix)
{
    int saved = errno;
    DIR *dir = opendir(folder.c_str());
    if (!dir) {
        errno = saved;
        return;
    }
    while (const dirent *entry = readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, prefix))
            continue;
        std::string name = folder + "/" + entry->d_name;
        int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(name.c_str(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            unlink(name.c_str());
        close(fd);
    }
    closedir(dir);
    errno = saved;
}

static bool WriteAll(int fd, const std::string &contents)
{
    for (size_t done = 0; done < contents.size();) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

static bool Fill(int fd, mode_t mode, const std::string &contents)
{
    return fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
}

static void CloseKeepingErrno(int fd)
{
    int saved = errno;
    close(fd);
    errno = saved;
}

// The contents in a file with no name yet, then linked in under a temporary
// name; -1 with *unsupported set when the file system has no such files.
static int WriteUnnamed(const std::string &folder, const std::string &prefix, mode_t mode,
                        const std::string &contents, std::string *name, bool *unsupported)
{
    *unsupported = false;
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        *unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return -1;
    }
    // No one else can reach it yet: the lock is had at once.
    flock(fd, LOCK_EX);
    if (!Fill(fd, mode, contents)) {
        CloseKeepingErrno(fd);
        return -1;
    }
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (int tries = 0; tries < 100; tries++) {
        *name = folder + "/" + prefix + RandomSuffix();
        if (linkat(AT_FDCWD, self, AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        if (errno == EEXIST)
            continue;
        // Without /proc, a process with the privilege may link it directly.
        if (errno == ENOENT && linkat(fd, "", AT_FDCWD, name->c_str(), AT_EMPTY_PATH) == 0)
            return fd;
        *unsupported = errno == ENOENT || errno == EPERM;
        break;
    }
    CloseKeepingErrno(fd);
    return -1;
}

// Where there are no unnamed files: a named one, locked as soon as it exists.
static int WriteNamed(const std::string &folder, const std::string &prefix, mode_t mode,
                      const std::string &contents, std::string *name)
{
    for (int tries = 0; tries < 100; tries++) {
        *name = folder + "/" + prefix + RandomSuffix();
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // Where locks are not to be had, no one can take it for stale either.
        flock(fd, LOCK_EX);
        struct stat opened, named;
        if (fstat(fd, &opened) != 0 || lstat(name->c_str(), &named) != 0 ||
            named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
            close(fd);  // taken for stale before it was locked
            continue;
        }
        if (!Fill(fd, mode, contents)) {
            int saved = errno;
            unlink(name->c_str());
            close(fd);
            errno = saved;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// A write beyond the file-size limit (ulimit -f) raises SIGXFSZ, whose
// default action ends the process. Held back while the file is written, the
// write fails with EFBIG like any other failed write, and the signal it
// raised is dropped; one that was already waiting is left to come.
struct FileSizeSignalHeld {
    sigset_t signal;
    sigset_t previous;
    bool wasPending;

    FileSizeSignalHeld()
    {
        sigemptyset(&signal);
        sigaddset(&signal, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &signal, &previous);
        sigset_t pending;
        sigpending(&pending);
        wasPending = sigismember(&pending, SIGXFSZ) == 1;
    }
    ~FileSizeSignalHeld()
    {
        int saved = errno;
        struct timespec none = {0, 0};
        if (!wasPending)
            sigtimedwait(&signal, nullptr, &none);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = saved;
    }
};

bool ReplaceProfileFile(const char *path, const std::string &contents, bool *readOnly)
{
    *readOnly = false;
    std::string target;
    if (!WriteTarget(path, &target))
        return false;
    struct stat old;
    bool hadFile = stat(target.c_str(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : ERROR_NOT_REGULAR_FILE;
        return false;
    }
    // Windows writes no file marked read-only, for administrators neither;
    // the rename would replace it whatever its mode says.
    if (hadFile && (old.st_mode & 0222) == 0) {
        *readOnly = true;
        errno = EACCES;
        return false;
    }
    mode_t mode;
    if (hadFile) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string prefix = "." + target.substr(slash + 1) + SAVING_MARK;
    RemoveStaleTemporaries(folder, prefix);

    FileSizeSignalHeld held;
    std::string temporary;
    bool unsupported;
    int fd = WriteUnnamed(folder, prefix, mode, contents, &temporary, &unsupported);
    if (fd < 0 && unsupported)
        fd = WriteNamed(folder, prefix, mode, contents, &temporary);
    if (fd < 0)
        return false;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        int saved = errno;
        unlink(temporary.c_str());
        close(fd);
        errno = saved;
        return false;
    }
    // Its lock goes only now, when its name is the settings file's.
    close(fd);
    return true;
}
