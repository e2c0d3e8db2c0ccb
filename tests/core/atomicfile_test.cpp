#include "core/atomicfile.h"

#include "core/errors.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const TempDir& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path("")))
        names.insert(e.path().filename().string());
    return names;
}

// The names of the save temporaries of `target` in the folder.
std::set<std::string> Temporaries(const TempDir& dir, const std::string& target) {
    std::set<std::string> names;
    for (const std::string& name : Names(dir))
        if (name.starts_with("." + target + ".saving-")) names.insert(name);
    return names;
}

// Ends the process at once, as the user or the system kills the program.
void Kill() {
    ::kill(::getpid(), SIGKILL);
}

// Runs `save` in a child process, which calls Kill() on the way.
template <typename Save> void KilledSave(Save save) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        save();
        ::_exit(1); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

} // namespace

// A save killed on the way leaves its temporary; the next save of that file
// removes it, and only what it can tell is left from a save no longer running.
TEST(AtomicFile, TheNextSaveRemovesTheTemporariesOfKilledSaves) {
    TempDir dir;
    const std::string target = dir.path("points.txt");
    WriteBytes(target, "old\r\n");
    const auto killSave = [&] {
        KilledSave([&] {
            AtomicFile out(target);
            out.write(std::string(1 << 20, 'x'));
            Kill();
        });
    };
    killSave();
    const std::set<std::string> first = Temporaries(dir, "points.txt");
    ASSERT_EQ(first.size(), 1u);
    // A save killed in its turn has removed the first one's before it began.
    killSave();
    const std::set<std::string> killed = Temporaries(dir, "points.txt");
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_NE(killed, first);
    EXPECT_EQ(fs::file_size(dir.path(*killed.begin())), std::size_t(1) << 20);
    EXPECT_EQ(ReadBytes(target), "old\r\n");

    // What must stay: a save of the file still running (in this process), a
    // killed save of another file, and names that only look like temporaries.
    AtomicFile running(target);
    running.write("running");
    KilledSave([&] {
        AtomicFile out(dir.path("other.txt"));
        out.write("other");
        Kill();
    });
    const std::set<std::string> others = Temporaries(dir, "other.txt");
    ASSERT_EQ(others.size(), 1u);
    WriteBytes(dir.path(".points.txt.saving-abc"), "mine");
    WriteBytes(dir.path(".points.txt.AbC123"), "mine");
    WriteBytes(dir.path("points.txt.saving-AbC123"), "mine");
    fs::create_directory(dir.path(".points.txt.saving-folder"));
    fs::create_symlink(target, dir.path(".points.txt.saving-LiNk12"));

    std::set<std::string> expected = Names(dir);
    for (const std::string& name : killed)
        expected.erase(name);
    WriteFileAtomically(target, "new\r\n");
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(Temporaries(dir, "other.txt"), others);

    // The running save goes on and replaces the file in its turn.
    running.commit();
    EXPECT_EQ(ReadBytes(target), "running");
    EXPECT_TRUE(fs::is_symlink(dir.path(".points.txt.saving-LiNk12")));
}

// A save in another process that is still running keeps its temporary; once
// that process has gone, the next save removes it.
TEST(AtomicFile, ASaveRunningInAnotherProcessKeepsItsTemporary) {
    TempDir dir;
    const std::string target = dir.path("f.txt");
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile out(target);
        out.write("child");
        char c = 1;
        if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
        ::_exit(0); // gone without removing its temporary
    }
    // Nothing here may end the test before the child is let go.
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    const std::set<std::string> theirs = Temporaries(dir, "f.txt");
    EXPECT_EQ(theirs.size(), 1u);
    WriteFileAtomically(target, "first");
    EXPECT_EQ(Temporaries(dir, "f.txt"), theirs);
    EXPECT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    WriteFileAtomically(target, "second");
    EXPECT_TRUE(Temporaries(dir, "f.txt").empty());
    EXPECT_EQ(ReadBytes(target), "second");
    for (const int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

// A save through a symbolic link replaces the file at the end of its chain and
// leaves every link a link, also when that file does not exist yet; a loop
// of links, or a link into a folder that does not exist, is refused.
TEST(AtomicFile, SavesThroughLinksDanglingOrNot) {
    TempDir dir;
    fs::create_symlink("missing.txt", dir.path("relative.txt"));
    fs::create_symlink(dir.path("absent.txt"), dir.path("absolute.txt"));
    fs::create_symlink("relative.txt", dir.path("chain.txt"));
    fs::create_directory(dir.path("sub"));
    fs::create_symlink("../deep.txt", dir.path("sub/up.txt"));
    const struct {
        const char* link;
        const char* file; // the file the bytes end in
    } cases[] = {
        {"relative.txt", "missing.txt"},
        {"absolute.txt", "absent.txt"},
        {"chain.txt", "missing.txt"},
        {"sub/up.txt", "deep.txt"},
    };
    for (const auto& c : cases) {
        WriteFileAtomically(dir.path(c.link), std::string("through ") + c.link);
        EXPECT_TRUE(fs::is_symlink(dir.path(c.link))) << c.link;
        EXPECT_EQ(ReadBytes(dir.path(c.file)), std::string("through ") + c.link) << c.link;
        EXPECT_EQ(ReadBytes(dir.path(c.link)), std::string("through ") + c.link) << c.link;
    }

    fs::create_symlink("loop-b.txt", dir.path("loop-a.txt"));
    fs::create_symlink("loop-a.txt", dir.path("loop-b.txt"));
    fs::create_symlink("nowhere/x.txt", dir.path("lost.txt"));
    const std::set<std::string> before = Names(dir);
    for (const auto& [link, error] :
         {std::pair{"loop-a.txt", "I/O error 40"}, std::pair{"lost.txt", "File not found"}}) {
        try {
            WriteFileAtomically(dir.path(link), "x");
            ADD_FAILURE() << link;
        } catch (const FileError& e) {
            EXPECT_STREQ(e.what(), error) << link;
        }
        EXPECT_TRUE(fs::is_symlink(dir.path(link))) << link;
    }
    EXPECT_EQ(Names(dir), before);
}
