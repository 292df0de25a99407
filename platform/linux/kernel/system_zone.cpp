// The process's zone is glibc's: TZ when it is set (the process then decides
// when it changes, with tzset), else /etc/localtime. glibc reads that file
// once, so a zone changed while the gadget runs (a link pointed elsewhere, a
// file written over, a bind mount) would go unseen until a restart: the file
// is looked at again at most once a second, and glibc made to read it anew
// when it is no longer the file it read.
#include "platform/linux/kernel/system_zone.h"
#include "platform/linux/host.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

static const char ZONE_FILE[] = "/etc/localtime";
static const uint64_t LOOK_EVERY_MS = 1000;

struct ZoneFile {
    bool exists;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    char link[PATH_MAX];  // what the name points to, if it is a link
    ssize_t linkLength;   // -1: no link
};

static bool looked;
static uint64_t lastlook;
static ZoneFile known;

static void LookAtZoneFile(ZoneFile *file)
{
    memset(file, 0, sizeof *file);
    struct stat st;
    file->exists = stat(ZONE_FILE, &st) == 0;
    if (file->exists) {
        file->device = st.st_dev;
        file->inode = st.st_ino;
        file->size = st.st_size;
        file->modified = st.st_mtim;
        file->changed = st.st_ctim;
    }
    file->linkLength = readlink(ZONE_FILE, file->link, sizeof file->link);
}

static bool SameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

static bool SameZoneFile(const ZoneFile &a, const ZoneFile &b)
{
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
           a.size == b.size && SameTime(a.modified, b.modified) &&
           SameTime(a.changed, b.changed) && a.linkLength == b.linkLength &&
           (a.linkLength <= 0 || memcmp(a.link, b.link, (size_t)a.linkLength) == 0);
}

// tzset reads the file again only when its inode, device or modification
// second differ from the last read; passing through a zone of another name
// makes it read the file whatever changed.
static void ReadZoneFileAnew()
{
    setenv("TZ", "UTC0", 1);
    tzset();
    unsetenv("TZ");
    tzset();
}

static void FollowZoneFile()
{
    if (getenv("TZ"))
        return;
    uint64_t now = SystemMonotonicMs();
    if (looked && now - lastlook < LOOK_EVERY_MS)
        return;
    lastlook = now;
    ZoneFile file;
    LookAtZoneFile(&file);
    // The first look reads the file too, so that what is known is what glibc read.
    if (looked && SameZoneFile(file, known))
        return;
    known = file;
    looked = true;
    ReadZoneFileAnew();
}

bool SystemZoneOffset(int64_t unixSeconds, int32_t *offsetSeconds)
{
    FollowZoneFile();
    time_t t = (time_t)unixSeconds;
    tm local;
    if (!localtime_r(&t, &local))
        return false;
    *offsetSeconds = (int32_t)local.tm_gmtoff;
    return true;
}
