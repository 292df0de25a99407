// Private-profile (INI) files. Reads and writes go to the file named, or,
// once it exists, to the user's own copy that is made when the file's folder
// cannot be written (a program installed in a system folder).
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/host.h"
#include "platform/linux/kernel/last_error.h"
#include "platform/linux/kernel/profile_edit.h"
#include "platform/linux/kernel/profile_parse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Settings files are tiny; anything beyond this is not a settings file: it
// reads as missing and is never written.
static const size_t MAX_PROFILE_BYTES = 1 << 20;

// Only a regular file is read: a FIFO would block until some writer came, a
// device could stream for ever. O_NONBLOCK keeps the open itself from waiting.
static bool ReadWholeFile(const char *path, std::string *out)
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
        if (out->size() > MAX_PROFILE_BYTES) {
            errno = EFBIG;
            ok = false;
        }
    }
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

static std::string UserCopyPath(const char *path)
{
    const char *base = strrchr(path, '/');
    base = base ? base + 1 : path;
    const char *config = getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char *home = getenv("HOME");
        if (!home || home[0] != '/')
            return std::string();
        folder = std::string(home) + "/.config";
    }
    return folder + "/daywane/" + base;
}

static bool Exists(const std::string &path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

static bool MakeFolders(const std::string &folder)
{
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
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

// Writes contents beside the file and renames it over the old one, so that a
// crash or a full disk never leaves a torn or empty file. The old file's
// permissions are kept; a symbolic link is followed, not replaced, even one
// whose file does not exist yet.
static bool ReplaceFile(const char *path, const std::string &contents)
{
    std::string target;
    if (!WriteTarget(path, &target))
        return false;
    struct stat old;
    bool hadFile = stat(target.c_str(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : ERROR_NOT_REGULAR_FILE;
        return false;
    }
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0)
        return false;
    mode_t mode;
    if (hadFile) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < contents.size();) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? (size_t)n : 0;
    }
    ok = ok && fsync(fd) == 0;
    int saved = errno;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    saved = errno ? errno : saved;
    unlink(temporary.c_str());
    errno = saved;
    return false;
}

static bool FolderRefusesWrites(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path)
{
    if (!section || !key || !path || !*path)
        return (UINT)defaultValue;
    std::string userCopy = UserCopyPath(path);
    std::string text;
    if (!ReadWholeFile(Exists(userCopy) ? userCopy.c_str() : path, &text))
        return (UINT)defaultValue;
    std::string_view value;
    if (!FindProfileValue(text, section, key, &value) || value.empty())
        return (UINT)defaultValue;
    return (UINT)ParseProfileInt(value);
}

static unsigned failedwrites;

unsigned FailedProfileWrites()
{
    return failedwrites;
}

static BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path)
{
    if (!section || !path || !*path) {
        errno = EINVAL;
        return FALSE;
    }
    std::string userCopy = UserCopyPath(path);
    bool useCopy = Exists(userCopy);
    std::string text;
    errno = 0;
    if (!ReadWholeFile(useCopy ? userCopy.c_str() : path, &text) && errno != ENOENT)
        return FALSE;
    std::string edited = EditProfileText(text, section, key, value);
    if (ReplaceFile(useCopy ? userCopy.c_str() : path, edited))
        return TRUE;
    if (useCopy || userCopy.empty() || !FolderRefusesWrites(errno))
        return FALSE;
    int saved = errno;
    std::string folder = userCopy.substr(0, userCopy.rfind('/'));
    if (!MakeFolders(folder) || !ReplaceFile(userCopy.c_str(), edited)) {
        errno = saved;
        return FALSE;
    }
    return TRUE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path)
{
    if (WriteProfileString(section, key, value, path))
        return TRUE;
    failedwrites++;
    return FALSE;
}
