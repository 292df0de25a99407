#include "platform/linux/kernel/profile_unit.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static const int WAIT_MS = 2000;
static const int POLL_MS = 5;

// The open unit: its folder, and the lock on it, if it could be had (a unit
// that waited in vain does not wait again for each of its writes).
static bool unitopen;
static pid_t unitowner;  // a forked child is in no unit of its parent's
static dev_t unitdevice;
static ino_t unitinode;
static int lockfd = -1;
static std::vector<std::string> unitwrote;

static std::string FolderOf(const char *path)
{
    const char *slash = strrchr(path, '/');
    if (!slash)
        return ".";
    if (slash == path)
        return "/";
    return std::string(path, (size_t)(slash - path));
}

void EndProfileWriteUnit()
{
    if (!unitopen)
        return;
    unitopen = false;
    unitwrote.clear();
    if (lockfd < 0)
        return;
    int saved = errno;
    // Unlocking would unlock the parent's too: the lock belongs to the open
    // file, which a fork shares.
    if (unitowner == getpid())
        flock(lockfd, LOCK_UN);
    close(lockfd);
    lockfd = -1;
    errno = saved;
}

static bool TakeLock(int fd)
{
    for (int waited = 0;; waited += POLL_MS) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;  // a file system without locks: no unit to be had
        if (waited >= WAIT_MS)
            return false;
        struct timespec pause = {0, POLL_MS * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

void JoinProfileWriteUnit(const char *path)
{
    int saved = errno;
    std::string folder = FolderOf(path);
    struct stat info;
    bool known = stat(folder.c_str(), &info) == 0;
    if (unitopen && unitowner == getpid() && known && info.st_dev == unitdevice &&
        info.st_ino == unitinode) {
        errno = saved;
        return;
    }
    EndProfileWriteUnit();
    int fd = known ? open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0 && fstat(fd, &info) == 0) {
        unitopen = true;
        unitowner = getpid();
        unitdevice = info.st_dev;
        unitinode = info.st_ino;
        if (TakeLock(fd))
            lockfd = fd;
        else
            close(fd);
    } else if (fd >= 0) {
        close(fd);
    }
    errno = saved;
}

bool ProfileUnitWrote(const std::string &path)
{
    if (!unitopen || unitowner != getpid())
        return false;
    for (const std::string &wrote : unitwrote)
        if (wrote == path)
            return true;
    return false;
}

void NoteProfileUnitWrite(const std::string &path)
{
    if (unitopen && unitowner == getpid() && !ProfileUnitWrote(path))
        unitwrote.push_back(path);
}
