// Replacing a settings file: a file no one may write is left alone, a write
// beyond the file-size limit fails as a write, and a writer killed at any
// moment leaves the file whole and, once the next write is done, nothing
// beside it.
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t NOBODY = 65534;

std::set<std::string> Entries(const std::filesystem::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Joined(const std::set<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += " " + name;
    return text;
}

// Runs body in a child and returns its exit status, or 128 + the signal
// that ended it. The child may change its user or its mounts.
int InChild(const std::function<int()> &body)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

bool BecomeNobody()
{
    return setresgid(NOBODY, NOBODY, NOBODY) == 0 && setresuid(NOBODY, NOBODY, NOBODY) == 0;
}

// Windows writes no file marked read-only, whoever asks; here that is a file
// with no write permission for anyone. Not even the user's own copy is made.
TEST(ProfileReplace, AFileNoOneMayWriteIsNotWritten)
{
    struct Case {
        const char *what;
        mode_t mode;
        bool asNobody;
    } cases[] = {
        {"r--r--r--", 0444, false}, {"r--------", 0400, false}, {"---------", 0, false},
        {"r--r--r--, its owner not root", 0444, true}, {"r--------, its owner not root", 0400, true},
    };
    for (const Case &c : cases) {
        if (c.asNobody && geteuid() != 0)
            continue;  // this user is the one that is not root
        SettingsFile settings("[Daywane]\nleft=5\n");
        std::string config = settings.folder.string() + "/config";
        if (c.asNobody) {
            ASSERT_EQ(chown(settings.folder.c_str(), NOBODY, NOBODY), 0);
            ASSERT_EQ(chown(settings.path.c_str(), NOBODY, NOBODY), 0);
        }
        ASSERT_EQ(chmod(settings.path.c_str(), c.mode), 0);
        struct stat before;
        ASSERT_EQ(stat(settings.path.c_str(), &before), 0);
        int status = InChild([&] {
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            if (c.asNobody && !BecomeNobody())
                return 9;
            errno = 0;
            if (WritePrivateProfileStringA("Daywane", "left", "9", settings.path.c_str()))
                return 1;
            if (errno != EACCES)
                return 2;
            return WritePrivateProfileStringA("Daywane", "top", "9", settings.path.c_str()) ? 3 : 0;
        });
        EXPECT_EQ(status, 0) << c.what << ": 1, 3: written; 2: another reason; 9: no nobody";
        struct stat after;
        ASSERT_EQ(stat(settings.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": replaced";
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        chmod(settings.path.c_str(), 0600);
        EXPECT_EQ(ReadAll(settings.path), "[Daywane]\nleft=5\n") << c.what;
        EXPECT_EQ(Joined(Entries(settings.folder)), " daywane.ini") << c.what;
    }
}

// ulimit -f: the limit's signal would end the process where it stands, with
// a temporary file left behind.
TEST(ProfileReplace, AWriteBeyondTheFileSizeLimitFailsAsAWrite)
{
    struct Case {
        const char *what;
        void (*handler)(int);
    } cases[] = {
        {"the signal's default action", SIG_DFL},
        {"a handler of the program's own", [](int) { _exit(4); }},
    };
    for (const Case &c : cases) {
        SettingsFile settings("[Daywane]\nleft=5\n");
        int status = InChild([&] {
            signal(SIGXFSZ, c.handler);
            struct rlimit old;
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit tight = {12, old.rlim_max};
            setrlimit(RLIMIT_FSIZE, &tight);
            std::string longValue(200, '7');
            errno = 0;
            if (WritePrivateProfileStringA("Daywane", "left", longValue.c_str(),
                                           settings.path.c_str()))
                return 1;
            if (errno != EFBIG)
                return 2;
            sigset_t pending, blocked;
            sigpending(&pending);
            sigprocmask(SIG_BLOCK, nullptr, &blocked);
            if (sigismember(&pending, SIGXFSZ) || sigismember(&blocked, SIGXFSZ))
                return 3;
            setrlimit(RLIMIT_FSIZE, &old);
            return WritePrivateProfileStringA("Daywane", "top", "6", settings.path.c_str()) ? 0 : 5;
        });
        EXPECT_EQ(status, 0) << c.what << ": 1: written; 2: another reason; 3: the signal left "
                             << "pending or blocked; 4: the handler ran; 5: no write after; "
                             << 128 + SIGXFSZ << ": killed";
        EXPECT_EQ(ReadAll(settings.path), "[Daywane]\nleft=5\ntop=6\n") << c.what;
        EXPECT_EQ(Joined(Entries(settings.folder)), " daywane.ini") << c.what;
    }
}

const char *const KEYS[] = {"left", "top", "width", "height", "stayontop", "transparent",
                            "milliseconds"};

// Every key there, each with a number: a file as one of the writes left it.
bool Whole(const std::string &path)
{
    for (const char *key : KEYS)
        if ((int)GetPrivateProfileIntA("Daywane", key, -1, path.c_str()) < 0)
            return false;
    std::string text = ReadAll(path);
    return !text.empty() && text.back() == '\n';
}

// A writer that saves seven keys again and again, killed at a random moment
// `kills` times; then one write that completes. Returns what is wrong.
std::string KillWritersAtRandom(const SettingsFile &settings, int kills)
{
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    for (int i = 0; i < kills; i++) {
        pid_t writer = fork();
        if (writer == 0) {
            for (int round = 0;; round++)
                for (const char *key : KEYS)
                    WritePrivateProfileStringA("Daywane", key, std::to_string(round).c_str(),
                                               settings.path.c_str());
        }
        if (writer < 0)
            return "no fork";
        usleep((useconds_t)delayUs(random));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        if (!Whole(settings.path))
            return "kill " + std::to_string(i) + " left the file torn: " + ReadAll(settings.path);
        // A writer killed after its file got a name and before the rename
        // leaves that name; the next writer removes it.
        std::set<std::string> names = Entries(settings.folder);
        if (names.size() > 2)
            return "kill " + std::to_string(i) + " left" + Joined(names);
    }
    if (!WritePrivateProfileStringA("Daywane", "left", "1", settings.path.c_str()))
        return "the last write failed";
    std::set<std::string> names = Entries(settings.folder);
    if (names.size() != 1)
        return "after the last write:" + Joined(names);
    return Whole(settings.path) ? "" : "the last write left it torn";
}

std::string InitialSettings()
{
    std::string text = "[Daywane]\n";
    for (const char *key : KEYS)
        text += std::string(key) + "=0\n";
    return text;
}

TEST(ProfileReplace, WritersKilledAtRandomLeaveNothingBehind)
{
    SettingsFile settings(InitialSettings().c_str());
    EXPECT_EQ(KillWritersAtRandom(settings, 100), "");
}

// Refuses O_TMPFILE as a file system without it does, for this process and
// its children.
bool RefuseUnnamedFiles()
{
#if defined(__x86_64__)
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])),
        BPF_STMT(BPF_JMP | BPF_JA, 1),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog filter = {(unsigned short)(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    return false;
#endif
}

// Where the file system has no unnamed files, a named one takes the place of
// one; its lock still tells a live writer's from a dead one's.
TEST(ProfileReplace, WithoutUnnamedFilesKilledWritersLeaveNothingBehindEither)
{
    SettingsFile settings(InitialSettings().c_str());
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int status = InChild([&] {
        close(pipeEnds[0]);
        if (!RefuseUnnamedFiles())
            return 77;
        // The refusal must be what the writes meet.
        errno = 0;
        if (open(settings.folder.c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP)
            return 78;
        std::string said = KillWritersAtRandom(settings, 100);
        ssize_t ignored = write(pipeEnds[1], said.data(), said.size());
        (void)ignored;
        return said.empty() ? 0 : 1;
    });
    close(pipeEnds[1]);
    std::string problem;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        problem.append(buffer, (size_t)n);
    close(pipeEnds[0]);
    if (status == 77)
        GTEST_SKIP() << "no seccomp filter here";
    EXPECT_EQ(status, 0) << problem << " (78: O_TMPFILE not refused)";
}

// Makes every fsync and fdatasync of this process and its children fail as
// a disk that cannot take the data does.
bool FailSyncs()
{
#if defined(__x86_64__)
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog filter = {(unsigned short)(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    return false;
#endif
}

// The new contents are on the disk before their name replaces the old file's:
// a save whose data the disk did not take fails, and the old file stays as it
// was, with nothing beside it; in an unnamed file and in a named one alike.
TEST(ProfileReplace, ASaveWhoseSyncFailsFailsAndKeepsTheOldFile)
{
    const struct {
        const char *what;
        bool unnamedFiles;
    } cases[] = {
        {"an unnamed file", true},
        {"a named file", false},
    };
    for (const auto &c : cases) {
        const char *before = "[Daywane]\nleft=5\n";
        SettingsFile settings(before);
        int status = InChild([&] {
            if ((!c.unnamedFiles && !RefuseUnnamedFiles()) || !FailSyncs())
                return 77;
            // A user's own copy, were one made, would show beside the file.
            setenv("XDG_CONFIG_HOME", (settings.folder / "config").c_str(), 1);
            // The failure must be what the save meets.
            int fd = open(settings.path.c_str(), O_RDONLY);
            errno = 0;
            if (fsync(fd) == 0 || errno != EIO || fdatasync(fd) == 0 || errno != EIO)
                return 78;
            close(fd);
            if (WritePrivateProfileStringA("Daywane", "left", "6", settings.path.c_str()))
                return 1;
            // ... and so does the next key of the same save.
            return WritePrivateProfileStringA("Daywane", "top", "7", settings.path.c_str()) ? 2
                                                                                           : 0;
        });
        if (status == 77)
            GTEST_SKIP() << "no seccomp filter here";
        EXPECT_EQ(status, 0) << c.what << ": 1 or 2, a save reported done (78: fsync not failed)";
        EXPECT_EQ(ReadAll(settings.path), before) << c.what;
        EXPECT_EQ(Joined(Entries(settings.folder)), " daywane.ini") << c.what;
    }
}

// Only a file of the form a writer makes, ours, and no longer locked by its
// writer is taken for stale; anything a user may have made stays.
TEST(ProfileReplace, OnlyStaleTemporariesOfOurOwnAreRemoved)
{
    SettingsFile settings("[Daywane]\nleft=5\n");
    const std::string stale = ".daywane.ini.saving-Ab3dE9";
    const std::string live = ".daywane.ini.saving-Live42";
    std::set<std::string> kept = {
        "daywane.ini",
        live,
        "daywane.ini.saving-Ab3dE9",
        ".daywane.ini.saving-Ab3dE",
        ".daywane.ini.saving-Ab3dE9x",
        ".daywane.ini.saving-Ab3d_9",
        ".other.ini.saving-Ab3dE9",
        "daywane.ini.Ab3dE9",
    };
    auto make = [&](const std::string &name) {
        FILE *file = fopen((settings.folder / name).c_str(), "wb");
        fputs("x", file);
        fclose(file);
    };
    make(stale);
    for (const std::string &name : kept)
        if (name != "daywane.ini")
            make(name);
    const std::string folderName = ".daywane.ini.saving-Dir123";
    std::filesystem::create_directory(settings.folder / folderName);
    kept.insert(folderName);
    if (geteuid() == 0) {
        const std::string others = ".daywane.ini.saving-Other1";
        make(others);
        ASSERT_EQ(chown((settings.folder / others).c_str(), NOBODY, NOBODY), 0);
        kept.insert(others);
    }
    // A writer at work holds its file's lock.
    int held = open((settings.folder / live).c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "left", "6", settings.path.c_str()));
    close(held);
    EXPECT_EQ(Joined(Entries(settings.folder)), Joined(kept));
}

}  // namespace
