// Settings written between two visits to the message queue are one unit to
// other processes: two copies closing at once store one's keys or the
// other's, never a mixture.
#include "platform/winapi.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

}  // namespace
