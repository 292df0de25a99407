// Settings paths that are not plain files: folders, FIFOs, devices, links
// whose file does not exist yet, files too big to be settings and files the
// user may not read. None may block, crash or lose what is there.
#include "platform/extras.h"
#include "platform/linux/kernel/last_error.h"
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int ReadLeft(const std::string &path)
{
    return (int)GetPrivateProfileIntA("Daywane", "left", -77, path.c_str());
}

bool IsLink(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A reader that takes a FIFO for a file would read what a writer sends; one
// that opens it blocking would wait for a writer for ever. Here a writer is
// ready with settings, so that the first shows as a wrong value rather than a
// hang; the reader must take the defaults and write nothing into it.
TEST(ProfileFiles, AFifoIsNeitherReadNorWritten)
{
    SettingsFile settings;
    ASSERT_EQ(mkfifo(settings.path.c_str(), 0600), 0);
    struct Writer {
        pid_t pid;
        ~Writer()
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } writer{fork()};
    ASSERT_GE(writer.pid, 0);
    if (writer.pid == 0) {
        int fd = open(settings.path.c_str(), O_WRONLY);
        static const char text[] = "[Daywane]\nleft=5\n";
        ssize_t ignored = write(fd, text, sizeof text - 1);
        (void)ignored;
        _exit(0);
    }
    // A reader that read the writer's settings would wait for another below.
    ASSERT_EQ(ReadLeft(settings.path), -77);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStringA("Daywane", "left", "9", settings.path.c_str()));
    EXPECT_EQ(errno, ERROR_NOT_REGULAR_FILE);
    char reason[64];
    DescribeLastError(reason, sizeof reason);
    EXPECT_STREQ(reason, "not a regular file");
    struct stat info;
    ASSERT_EQ(lstat(settings.path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(ProfileFiles, FoldersAndDevicesGiveTheDefaultsAndRefuseWrites)
{
    struct Case {
        const char *what;
        void (*make)(const std::string &path);
        int error;
    } cases[] = {
        {"a folder", [](const std::string &p) { mkdir(p.c_str(), 0700); }, EISDIR},
        {"a link to a device",
         [](const std::string &p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         ERROR_NOT_REGULAR_FILE},
    };
    for (const Case &c : cases) {
        SettingsFile settings;
        c.make(settings.path);
        EXPECT_EQ(ReadLeft(settings.path), -77) << c.what;
        errno = 0;
        EXPECT_FALSE(WritePrivateProfileStringA("Daywane", "left", "9", settings.path.c_str()))
            << c.what;
        EXPECT_EQ(errno, c.error) << c.what;
    }
}

// A link whose file does not exist yet is followed as opening it to write
// would follow it: the file appears where the link points, the link stays.
TEST(ProfileFiles, ALinkToAFileNotYetThereIsFollowed)
{
    struct Case {
        const char *what;
        bool absolute;  // the link names the target by its whole path
        bool chain;     // through a second link beside it
    } cases[] = {{"absolute", true, false}, {"relative", false, false}, {"a chain", false, true}};
    for (const Case &c : cases) {
        SettingsFile settings;
        std::string folder = settings.folder.string();
        std::string target = folder + "/target.ini";
        std::string pointed = c.chain ? "second.ini" : c.absolute ? target : "target.ini";
        ASSERT_EQ(symlink(pointed.c_str(), settings.path.c_str()), 0);
        if (c.chain) {
            ASSERT_EQ(symlink("target.ini", (folder + "/second.ini").c_str()), 0);
        }
        EXPECT_EQ(ReadLeft(settings.path), -77) << c.what;
        ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "left", "12", settings.path.c_str()))
            << c.what;
        EXPECT_TRUE(IsLink(settings.path)) << c.what << ": the link was replaced";
        EXPECT_EQ(ReadAll(target), "[Daywane]\nleft=12\n") << c.what;
        EXPECT_EQ(ReadLeft(settings.path), 12) << c.what;
    }
}

TEST(ProfileFiles, ALinkIntoAMissingFolderFailsAndStays)
{
    SettingsFile settings;
    std::string target = settings.folder.string() + "/missing/target.ini";
    ASSERT_EQ(symlink(target.c_str(), settings.path.c_str()), 0);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStringA("Daywane", "left", "12", settings.path.c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(IsLink(settings.path));
}

TEST(ProfileFiles, ALinkLoopFails)
{
    SettingsFile settings;
    ASSERT_EQ(symlink("daywane.ini", settings.path.c_str()), 0);
    EXPECT_EQ(ReadLeft(settings.path), -77);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStringA("Daywane", "left", "12", settings.path.c_str()));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(IsLink(settings.path));
}

// Beyond what the reader reads a file is not settings: it reads as missing,
// and a write must not put back its first part alone. Past a megabyte it is
// still read, as a save may have left it, but no save starts from it.
TEST(ProfileFiles, AHugeFileIsNotCutShort)
{
    struct Case {
        size_t comment;  // bytes of the comment between left and the last section
        int reads;       // what left reads as
        bool takesWrites;
    } cases[] = {
        {(1 << 20) + (64 << 10) + 10, -77, false},
        {(1 << 20) + (64 << 10) - 100, 5, false},
        {(1 << 20) + 10, 5, false},
        {(1 << 20) - 100, 5, true},
    };
    for (const Case &c : cases) {
        std::string text = "[Daywane]\nleft=5\n; " + std::string(c.comment, 'x') + "\n[End]\nk=1\n";
        SettingsFile settings(text.c_str());
        EXPECT_EQ(ReadLeft(settings.path), c.reads) << c.comment;
        errno = 0;
        EXPECT_EQ(WritePrivateProfileStringA("Daywane", "left", "9", settings.path.c_str()),
                  c.takesWrites)
            << c.comment;
        if (c.takesWrites) {
            EXPECT_EQ(ReadLeft(settings.path), 9) << c.comment;
        } else {
            EXPECT_EQ(errno, EFBIG) << c.comment;
            EXPECT_EQ(ReadAll(settings.path), text) << c.comment;
        }
    }
}

// A save may take a file past a megabyte, but no write takes it past what
// the reader reads: a value too long for that is refused and the file stays
// whole and readable, however many keys the writes before it added. The
// next save does not start from it.
TEST(ProfileFiles, NoWriteMakesAFileTheReaderRefuses)
{
    std::string text = "; " + std::string((1 << 20) - 100, 'x') + "\n[Daywane]\nleft=5\n";
    SettingsFile settings(text.c_str());
    std::string value((16 << 10), 'v');
    bool refused = false;
    for (int key = 0; key < 8 && !refused; key++) {
        std::string before = ReadAll(settings.path);
        errno = 0;
        std::string name = "k" + std::to_string(key);
        refused = !WritePrivateProfileStringA("Daywane", name.c_str(), value.c_str(),
                                              settings.path.c_str());
        if (refused) {
            EXPECT_EQ(errno, EFBIG) << key;
            EXPECT_EQ(ReadAll(settings.path), before) << key;
        }
        EXPECT_EQ(ReadLeft(settings.path), 5) << key;
    }
    EXPECT_TRUE(refused);
    std::string kept = ReadAll(settings.path);
    EXPECT_GT(kept.size(), (size_t)1 << 20) << "the save's first keys are kept";
    // Back at its messages, the thread's next save starts from a file past a
    // megabyte: refused whole.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStringA("Daywane", "left", "6", settings.path.c_str()));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(ReadAll(settings.path) == kept);
    EXPECT_EQ(ReadLeft(settings.path), 5);
}

// Permission bits stop everyone but root; as root the check runs in a child
// that has become nobody.
TEST(ProfileFiles, AnUnreadableFileGivesTheDefaultsAndIsLeftAlone)
{
    SettingsFile settings("[Daywane]\nleft=5\n");
    ASSERT_EQ(chmod(settings.path.c_str(), 0), 0);
    auto check = [&]() -> int {
        if (ReadLeft(settings.path) != -77)
            return 1;
        errno = 0;
        if (WritePrivateProfileStringA("Daywane", "left", "9", settings.path.c_str()))
            return 2;
        return errno == EACCES ? 0 : 3;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(check(), 0);
    } else {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
                _exit(9);
            _exit(check());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read, 2: written, 3: another reason, 9: no nobody";
    }
    chmod(settings.path.c_str(), 0600);
    EXPECT_EQ(ReadAll(settings.path), "[Daywane]\nleft=5\n");
}

}  // namespace
