// The gadget with a settings path that is no plain file, or on a read-only
// file system: it starts with the defaults (or what it can read), runs, and
// at close either saves or says once why it could not.
#include "tests/app/gadget_fixture.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class HostileSettings : public Gadget {
protected:
    // The shell says a failed save once a process: each case that may say it
    // runs in a child, whose status tells whether any of its checks failed.
    // A body that returns 77 asks for the test to be skipped.
    void InChild(const char *what, const std::function<int()> &body)
    {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = body();
            _exit(code ? code : testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status))
            << what << ": ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << what << ": not possible here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << what << ": see the child's failures above";
    }
    void ExpectDefaults(const char *what)
    {
        RECT r = WindowRect();
        EXPECT_TRUE(r.left == 491 && r.top == 462 && r.right - r.left == 298 &&
                    r.bottom - r.top == 100)
            << what;
        EXPECT_FALSE(stayontop || transparent) << what;
        EXPECT_TRUE(milliseconds) << what;
        EXPECT_NE(hdcback, nullptr) << what;
    }
    // Moves the gadget, closes it and returns what it said.
    std::string MoveAndClose()
    {
        HeadlessUserPlace(hwndmain, RECT{100, 150, 398, 250});
        testing::internal::CaptureStderr();
        Close();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(HostileSettings, PathsThatAreNoFileGiveTheDefaultsAndOneMessage)
{
    struct Case {
        const char *what;
        void (*make)(const std::string &path);
        const char *reason;  // said at close, or null for a save that works
    } cases[] = {
        {"a folder", [](const std::string &p) { mkdir(p.c_str(), 0700); }, "Is a directory"},
        {"a FIFO with no writer", [](const std::string &p) { mkfifo(p.c_str(), 0600); },
         "not a regular file"},
        {"a link to a file not yet there",
         [](const std::string &p) { symlink("elsewhere.ini", p.c_str()); }, nullptr},
        {"a link into a missing folder",
         [](const std::string &p) { symlink("missing/elsewhere.ini", p.c_str()); },
         "No such file or directory"},
    };
    for (const Case &c : cases) {
        settings.reset();  // before the next is made: it clears inipath as it goes
        settings = std::make_unique<SettingsFile>();
        c.make(settings->path);
        InChild(c.what, [&] {
            Start();
            ExpectDefaults(c.what);
            std::string said = MoveAndClose();
            if (c.reason) {
                EXPECT_EQ(said, "cannot save settings to " + settings->path + ": " + c.reason + "\n")
                    << c.what;
            } else {
                EXPECT_EQ(said, "") << c.what;
                std::string kept = SettingsText();
                EXPECT_NE(kept.find("left=100\ntop=150\n"), std::string::npos) << c.what << kept;
                EXPECT_TRUE(std::filesystem::is_symlink(settings->path)) << c.what;
            }
            return 0;
        });
    }
}

// A settings file on a read-only file system is read as it is; the changes go
// to the user's own copy, and without one to make, one message says why. The
// file system is a read-only tmpfs in a mount namespace of a child's own.
TEST_F(HostileSettings, AReadOnlyFileSystemKeepsTheFileAndUsesTheUserCopy)
{
    struct Case {
        const char *what;
        bool configInside;  // XDG_CONFIG_HOME on the read-only file system too
    } cases[] = {{"a writable config folder", false}, {"no writable folder at all", true}};
    for (const Case &c : cases) {
        settings.reset();  // before the next is made: it clears inipath as it goes
        settings = std::make_unique<SettingsFile>();
        std::string folder = settings->folder.string();
        std::filesystem::path config = settings->folder.string() + "-config";
        InChild(c.what, [&] {
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
                return 77;
            settings->Write("[Daywane]\nleft=30\ntop=40\n");
            if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return 77;
            setenv("XDG_CONFIG_HOME", c.configInside ? folder.c_str() : config.c_str(), 1);
            Start();
            EXPECT_EQ(WindowRect().left, 30) << c.what;
            EXPECT_EQ(WindowRect().top, 40) << c.what;
            std::string said = MoveAndClose();
            EXPECT_EQ(SettingsText(), "[Daywane]\nleft=30\ntop=40\n") << c.what;
            if (c.configInside) {
                EXPECT_EQ(said, "cannot save settings to " + settings->path +
                                    ": Read-only file system\n")
                    << c.what;
            } else {
                EXPECT_EQ(said, "") << c.what;
                Start();
                EXPECT_EQ(WindowRect().left, 100) << c.what << ": the user copy is not read";
                EXPECT_EQ(WindowRect().top, 150) << c.what;
            }
            return 0;
        });
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
    }
}

// A file with no write permission is read-only as on Windows, for root too:
// it stays as it is, no copy of the user's is made, and the close says why.
TEST_F(HostileSettings, AReadOnlyFileIsReadAndNotWritten)
{
    const char before[] = "[Daywane]\nleft=30\ntop=40\n";
    settings = std::make_unique<SettingsFile>(before);
    ASSERT_EQ(chmod(settings->path.c_str(), 0444), 0);
    std::string config = settings->folder.string() + "/config";
    InChild("a read-only file", [&] {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        Start();
        EXPECT_EQ(WindowRect().left, 30);
        EXPECT_EQ(MoveAndClose(),
                  "cannot save settings to " + settings->path + ": Permission denied\n");
        return 0;
    });
    EXPECT_EQ(SettingsText(), before);
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings->folder),
                            std::filesystem::directory_iterator()),
              1);
}

// ulimit -f: the save fails as any failed save does, and the gadget ends as
// ever rather than being ended by the limit's signal. What it says goes
// through a pipe, to which the limit does not apply.
TEST_F(HostileSettings, AFileSizeLimitFailsTheSaveWithOneMessage)
{
    const char before[] = "[Daywane]\nleft=30\n";
    settings = std::make_unique<SettingsFile>(before);
    InChild("a file-size limit", [&] {
        signal(SIGXFSZ, SIG_DFL);
        Start();
        HeadlessUserPlace(hwndmain, RECT{100, 150, 398, 250});
        struct rlimit limit = {16, 16};  // below the file as it is
        setrlimit(RLIMIT_FSIZE, &limit);
        int said[2];
        if (pipe(said) != 0)
            return 2;
        fflush(stderr);
        int kept = dup(2);
        dup2(said[1], 2);
        close(said[1]);
        Close();
        fflush(stderr);
        dup2(kept, 2);
        close(kept);
        char text[512] = {};
        fcntl(said[0], F_SETFL, O_NONBLOCK);
        ssize_t n = read(said[0], text, sizeof text - 1);
        EXPECT_EQ(std::string(text, n > 0 ? (size_t)n : 0),
                  "cannot save settings to " + settings->path + ": File too large\n");
        return 0;
    });
    EXPECT_EQ(SettingsText(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings->folder),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file is left";
}

// A long comment and the gadget's keys after it, the file near the size a
// save starts from: saves whose longer numbers grow it. Whatever a save
// does, the next start reads the place last stored: a save stores all its
// keys, or is refused with one message and leaves the file as it was.
TEST_F(HostileSettings, ANearLimitFileKeepsTheStoredPlaceOverSaves)
{
    const long sizes[] = {(1 << 20) - 200, (1 << 20) - 3, (1 << 20) - 1, 1 << 20, (1 << 20) + 1};
    // On the screen, where the gadget leaves them: from one digit to four.
    const POINT places[] = {{30, 40}, {300, 400}, {7, 8}, {982, 924}, {1000, 900}};
    const std::string keys =
        "[Daywane]\nleft=1\ntop=2\nwidth=298\nheight=100\nstayontop=0\ntransparent=0\n"
        "milliseconds=1\n";
    for (long size : sizes) {
        settings.reset();  // before the next is made: it clears inipath as it goes
        settings = std::make_unique<SettingsFile>();
        std::string comment = "; " + std::string((size_t)size - keys.size() - 3, 'x') + "\n";
        settings->WriteBytes(comment + keys);
        ASSERT_EQ(SettingsText().size(), (size_t)size);
        POINT stored{1, 2};
        int saved = 0;
        for (const POINT &place : places) {
            std::string before = SettingsText();
            bool roomy = before.size() <= 1 << 20;
            std::string what = std::to_string(size) + " bytes, now " + std::to_string(before.size());
            InChild(what.c_str(), [&] {
                Start();
                EXPECT_EQ(WindowRect().left, stored.x) << what;
                EXPECT_EQ(WindowRect().top, stored.y) << what;
                HeadlessUserPlace(hwndmain, RECT{place.x, place.y, place.x + 298, place.y + 100});
                testing::internal::CaptureStderr();
                Close();
                EXPECT_EQ(testing::internal::GetCapturedStderr(),
                          roomy ? "" : "cannot save settings to " + settings->path + ": File too large\n")
                    << what;
                return 0;
            });
            if (roomy) {
                stored = place;
                saved++;
                EXPECT_EQ(SettingsText().compare(0, comment.size(), comment), 0) << what;
            } else {
                EXPECT_TRUE(SettingsText() == before) << what << ": the file changed";
            }
        }
        InChild("the last start", [&] {
            Start();
            EXPECT_EQ(WindowRect().left, stored.x) << size;
            EXPECT_EQ(WindowRect().top, stored.y) << size;
            return 0;
        });
        EXPECT_EQ(saved > 0, size <= 1 << 20) << size;
    }
}

}  // namespace
