// Private-profile (INI) files. Reads and writes go to the file named, or,
// once it exists, to the user's own copy that is made when the file's folder
// cannot be written (a program installed in a system folder).
#include "platform/extras.h"
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/host.h"
#include "platform/linux/kernel/profile_encoding.h"
#include "platform/linux/kernel/profile_file.h"
#include "platform/linux/kernel/profile_parse.h"
#include "platform/linux/kernel/profile_unit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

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

static bool FolderRefusesWrites(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// The file read and written for path.
static std::string FileInUse(const char *path)
{
    std::string userCopy = UserCopyPath(path);
    return Exists(userCopy) ? userCopy : std::string(path);
}

bool ProfileFileInUse(const char *path, char *out, size_t size)
{
    const std::string file = path ? FileInUse(path) : std::string();
    if (!out || file.size() >= size)
        return false;
    memcpy(out, file.c_str(), file.size() + 1);
    return true;
}

// The value of key in section of the file read (the user's copy once it
// exists); false when the file, the section or the key is missing.
static bool ReadProfileValue(LPCSTR section, LPCSTR key, LPCSTR path, std::string *value)
{
    if (!section || !key || !path || !*path)
        return false;
    std::string bytes;
    if (!ReadProfileFile(FileInUse(path).c_str(), &bytes))
        return false;
    ProfileText file = DecodeProfileFile(bytes);
    std::string_view found;
    if (!FindProfileValue(file.text, section, key, &found))
        return false;
    value->assign(found);
    return true;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path)
{
    std::string value;
    if (!ReadProfileValue(section, key, path, &value) || value.empty())
        return (UINT)defaultValue;
    return (UINT)ParseProfileInt(value);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR path)
{
    if (!buffer || size == 0)
        return 0;
    std::string value;
    if (!ReadProfileValue(section, key, path, &value)) {
        // The default loses its trailing blanks; the lists of names that a
        // null section or key asks for are not kept here.
        value = section && key && defaultValue ? defaultValue : "";
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
    }
    const size_t length = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(buffer, value.data(), length);
    buffer[length] = 0;
    return (DWORD)length;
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
    JoinProfileWriteUnit(path);
    std::string userCopy = UserCopyPath(path);
    std::string file = Exists(userCopy) ? userCopy : std::string(path);
    // A save starts only from a file that leaves it room; its later keys
    // find the file as its earlier ones left it, a little past that maybe.
    size_t limit = ProfileUnitWrote(file) ? PROFILE_READ_BYTES : PROFILE_SAVE_BYTES;
    std::string bytes;
    errno = 0;
    if (!ReadProfileFile(file.c_str(), &bytes, limit) && errno != ENOENT)
        return FALSE;
    std::string edited = EditProfileFile(bytes, section, key, value);
    // What the reader would not read is not written: the file stays as it was.
    if (edited.size() > PROFILE_READ_BYTES) {
        errno = EFBIG;
        return FALSE;
    }
    bool readOnly;
    if (ReplaceProfileFile(file.c_str(), edited, &readOnly)) {
        NoteProfileUnitWrite(file);
        return TRUE;
    }
    // A read-only file is the user's word that it is not to change.
    if (file == userCopy || userCopy.empty() || readOnly || !FolderRefusesWrites(errno))
        return FALSE;
    int saved = errno;
    std::string folder = userCopy.substr(0, userCopy.rfind('/'));
    if (!MakeFolders(folder) || !ReplaceProfileFile(userCopy.c_str(), edited, &readOnly)) {
        errno = saved;
        return FALSE;
    }
    NoteProfileUnitWrite(userCopy);
    return TRUE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path)
{
    if (WriteProfileString(section, key, value, path))
        return TRUE;
    failedwrites++;
    return FALSE;
}
