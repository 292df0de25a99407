// Settings written between two visits to the message queue are one unit to
// other processes: two copies closing at once store one's keys or the
// other's, never a mixture.
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const KEYS[] = {"left", "top", "width", "height", "stayontop", "transparent",
                            "milliseconds"};
const int FIRST[] = {100, 100, 298, 100, 0, 0, 1};
const int SECOND[] = {600, 500, 400, 134, 1, 1, 0};

void Close(const int *values, const std::string &path)
{
    for (size_t i = 0; i < 7; i++)
        WritePrivateProfileStringA("Daywane", KEYS[i], std::to_string(values[i]).c_str(),
                                   path.c_str());
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // back at its loop
}

bool Holds(const int *values, const std::string &path)
{
    for (size_t i = 0; i < 7; i++)
        if ((int)GetPrivateProfileIntA("Daywane", KEYS[i], -1, path.c_str()) != values[i])
            return false;
    return true;
}

// Whether another process could lock the folder now.
bool FolderFree(const std::filesystem::path &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

// A child that waits in pause() goes when the test does, however it ends.
struct Child {
    pid_t pid;
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

void Signal(int fd)
{
    char byte = 0;
    ASSERT_EQ(write(fd, &byte, 1), 1);
}

void Await(int fd)
{
    char byte;
    ASSERT_EQ(read(fd, &byte, 1), 1);
}

TEST(ProfileUnit, TwoProcessesClosingTogetherStoreOneOrTheOther)
{
    SettingsFile settings;
    int mixed = 0, first = 0, second = 0;
    for (int round = 0; round < 100; round++) {
        std::filesystem::remove(settings.path);
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        pid_t children[2];
        for (int c = 0; c < 2; c++) {
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                close(start[1]);
                char byte;
                ssize_t ignored = read(start[0], &byte, 1);  // both go when it closes
                (void)ignored;
                Close(c == 0 ? FIRST : SECOND, settings.path);
                _exit(0);
            }
        }
        close(start[0]);
        close(start[1]);
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        if (Holds(FIRST, settings.path))
            first++;
        else if (Holds(SECOND, settings.path))
            second++;
        else
            mixed++;
    }
    EXPECT_EQ(mixed, 0) << first << " times the first copy's, " << second << " the second's";
}

// The unit goes on until the thread next comes for its messages, however it
// comes: then another process may write at once.
TEST(ProfileUnit, TheUnitEndsWhenTheThreadComesForItsMessages)
{
    struct Case {
        const char *what;
        void (*comeForMessages)();
    } cases[] = {
        {"PeekMessageA",
         [] {
             MSG msg;
             PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
         }},
        {"GetMessageA",
         [] {
             MSG msg;
             PostQuitMessage(0);
             GetMessageA(&msg, nullptr, 0, 0);
         }},
    };
    for (const Case &c : cases) {
        SettingsFile settings;
        int toParent[2], toChild[2];
        ASSERT_EQ(pipe(toParent), 0);
        ASSERT_EQ(pipe(toChild), 0);
        Child child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            WritePrivateProfileStringA("Daywane", "left", "1", settings.path.c_str());
            WritePrivateProfileStringA("Daywane", "top", "2", settings.path.c_str());
            Signal(toParent[1]);
            Await(toChild[0]);
            c.comeForMessages();
            Signal(toParent[1]);
            pause();
            _exit(0);
        }
        // With the child's ends closed here, a child that died is an end of file.
        close(toParent[1]);
        close(toChild[0]);
        Await(toParent[0]);
        EXPECT_FALSE(FolderFree(settings.folder)) << c.what << ": no unit after the writes";
        Signal(toChild[1]);
        Await(toParent[0]);
        EXPECT_TRUE(FolderFree(settings.folder)) << c.what << ": the unit did not end";
        close(toParent[0]);
        close(toChild[1]);
    }
}

// A process that holds its unit and never comes back to its messages is
// waited for only a moment: the writes go ahead, each reporting as ever.
TEST(ProfileUnit, AUnitNeverEndedDelaysOtherWritersOnlyBriefly)
{
    SettingsFile settings;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Child holder{fork()};
    ASSERT_GE(holder.pid, 0);
    if (holder.pid == 0) {
        WritePrivateProfileStringA("Daywane", "left", "1", settings.path.c_str());
        Signal(ready[1]);
        pause();
        _exit(0);
    }
    close(ready[1]);
    Await(ready[0]);
    EXPECT_FALSE(FolderFree(settings.folder)) << "the holder has no unit";
    for (size_t i = 0; i < 7; i++)
        EXPECT_TRUE(WritePrivateProfileStringA("Daywane", KEYS[i],
                                               std::to_string(SECOND[i]).c_str(),
                                               settings.path.c_str()));
    EXPECT_TRUE(Holds(SECOND, settings.path));
    close(ready[0]);
}

// Whether a process sleeps (state S): for a child that makes one write and
// has not yet reported it done, that is the write waiting for a unit.
bool Sleeping(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

bool Readable(int fd, int timeoutMs)
{
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

// A process forked in the middle of its parent's unit is in no unit of its
// own: its writes wait for the parent's unit like any other process's, at
// most the bounded wait, and neither they nor the end of its own unit end
// the parent's, though the lock's open file is shared.
TEST(ProfileUnit, AProcessForkedInItsParentsUnitWaitsForIt)
{
    const struct {
        const char *what;
        bool parentEndsItsUnit;  // while the child waits; else never
    } cases[] = {
        {"the parent's unit ends while the child waits", true},
        {"the parent's unit outlasts the child's wait", false},
    };
    for (const auto &c : cases) {
        SettingsFile settings;
        ASSERT_TRUE(WritePrivateProfileStringA("Daywane", "left", "1", settings.path.c_str()));
        ASSERT_FALSE(FolderFree(settings.folder)) << c.what << ": no unit after the write";
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        Child child{fork()};
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(report[0]);
            char wrote = WritePrivateProfileStringA("Daywane", "top", "2", settings.path.c_str()) &&
                         WritePrivateProfileStringA("Daywane", "width", "3", settings.path.c_str());
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the end of its own unit
            ssize_t ignored = write(report[1], &wrote, 1);
            (void)ignored;
            _exit(0);
        }
        close(report[1]);
        // Until the child waits, or reports that it did not.
        const auto start = std::chrono::steady_clock::now();
        bool waiting = false;
        while (!waiting && !Readable(report[0], 1) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            waiting = Sleeping(child.pid) && !Readable(report[0], 0);
        ASSERT_TRUE(waiting) << c.what << ": the child wrote without waiting for the unit";
        ASSERT_FALSE(FolderFree(settings.folder)) << c.what << ": the parent's unit ended";
        if (c.parentEndsItsUnit) {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        }
        // The child's wait is bounded: its report comes either way.
        ASSERT_TRUE(Readable(report[0], 30000)) << c.what << ": the child's writes never ended";
        char wrote = 0;
        ASSERT_EQ(read(report[0], &wrote, 1), 1);
        close(report[0]);
        waitpid(child.pid, nullptr, 0);
        child.pid = 0;
        EXPECT_TRUE(wrote) << c.what;
        EXPECT_EQ((int)GetPrivateProfileIntA("Daywane", "left", -1, settings.path.c_str()), 1)
            << c.what;
        EXPECT_EQ((int)GetPrivateProfileIntA("Daywane", "width", -1, settings.path.c_str()), 3)
            << c.what;
        // The child's writes and the end of its unit left the parent's alone.
        EXPECT_EQ(FolderFree(settings.folder), c.parentEndsItsUnit) << c.what;
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        EXPECT_TRUE(FolderFree(settings.folder)) << c.what;
    }
}

}  // namespace
