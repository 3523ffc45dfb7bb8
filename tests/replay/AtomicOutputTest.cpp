// Outputs appear whole or not at all: a failure, an interruption or a full
// disk leaves no new file and an older file of the same name untouched.
#include "tools/image/WriteError.h"
#include "tools/replay/AtomicOutput.h"
#include "tools/replay/Interruption.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using replay::AtomicOutput;

namespace {

// Drives AtomicOutput through open, write and commit or discard on real files below the build
// directory, then judges it by what is left there: names, bytes, modes and links. Tests that touch
// the disk start from freshFolder, so a listing can be compared exactly. Two tests fork: one child
// has its standard output on /dev/full, the other writes until a signal ends it, and the parent
// reads how each one ended.
fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::path(PRECHOD_BINARY_DIR) / "atomic-tests" / name;
    // Files left by an earlier run would show up in the listings; removing a folder that does not
    // exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so
    // the bytes can be read back on the next line.
    std::ofstream(path, std::ios::binary) << text;
}

// Everything in the folder, hidden files too.
std::vector<std::string> listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // A directory iterator promises no order. Sorting also puts a name with a leading dot before
    // one that starts with a letter, which is why the hidden file is looked for at index 0.
    std::sort(names.begin(), names.end());
    return names;
}

void write(AtomicOutput& out, const std::string& text)
{
    // A failed ASSERT in a helper returns from the helper only; the calling test is marked failed
    // but runs on.
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out.file()), text.size());
}

TEST(AtomicOutput, TheTargetChangesOnlyOnCommit)
{
    const fs::path dir = freshFolder("commit");
    const fs::path target = dir / "story.gif";
    put(target, "old");
    AtomicOutput out;
    ASSERT_NO_THROW(out.open(target));
    write(out, "new picture");
    // The bytes may still sit in the stdio buffer; without the flush the hidden file could read as
    // empty below.
    std::fflush(out.file());
    // Written beside it, hidden, while the old file stays as it was: the
    // folder holds the target and one hidden file with the new bytes.
    const std::vector<std::string> whileOpen = listing(dir);
    ASSERT_EQ(whileOpen.size(), 2u);
    EXPECT_EQ(whileOpen[0].rfind(".story.gif.", 0), 0u) << whileOpen[0];
    EXPECT_EQ(contents(dir / whileOpen[0]), "new picture");
    EXPECT_EQ(whileOpen[1], "story.gif");
    EXPECT_EQ(contents(target), "old");
    ASSERT_NO_THROW(out.commit());
    EXPECT_EQ(contents(target), "new picture");
    EXPECT_EQ(listing(dir), std::vector<std::string>{"story.gif"});
}

// The two blocks cover both ways out without a commit: an explicit discard over an existing file,
// and a destructor alone for a name that did not exist.
TEST(AtomicOutput, DiscardingOrDroppingLeavesNothingNewAndTheOldFileIntact)
{
    const fs::path dir = freshFolder("discard");
    put(dir / "old.png", "old");
    {
        AtomicOutput out;
        ASSERT_NO_THROW(out.open(dir / "old.png"));
        write(out, "half");
        out.discard();
    }
    {
        AtomicOutput out;
        ASSERT_NO_THROW(out.open(dir / "new.png"));
        write(out, "half");
    } // dropped without commit
    EXPECT_EQ(listing(dir), std::vector<std::string>{"old.png"});
    EXPECT_EQ(contents(dir / "old.png"), "old");
}

TEST(AtomicOutput, ANewFileGetsTheUsualModeAndAReplacedOneKeepsItsOwn)
{
    const fs::path dir = freshFolder("mode");
    // The mask belongs to the whole process, so it is fixed for the test and put back afterwards.
    // With 022 a file created as 0666 ends up as 0644, whatever mask the test run inherited.
    const mode_t mask = ::umask(022);
    AtomicOutput out;
    ASSERT_NO_THROW(out.open(dir / "new.txt"));
    ASSERT_NO_THROW(out.commit());
    put(dir / "kept.txt", "old");
    // 0640 differs from the 0644 a new file would get here, so a mode that was not carried over
    // shows.
    fs::permissions(dir / "kept.txt", fs::perms(0640));
    ASSERT_NO_THROW(out.open(dir / "kept.txt"));
    ASSERT_NO_THROW(out.commit());
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "new.txt").permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(dir / "kept.txt").permissions(), fs::perms(0640));
}

TEST(AtomicOutput, ASymbolicLinkStaysAndItsTargetIsReplaced)
{
    const fs::path dir = freshFolder("link");
    put(dir / "real.txt", "old");
    // The relative target is resolved from the link's own folder, not from the working directory.
    fs::create_symlink("real.txt", dir / "link.txt");
    AtomicOutput out;
    ASSERT_NO_THROW(out.open(dir / "link.txt"));
    write(out, "new");
    ASSERT_NO_THROW(out.commit());
    // Renaming the finished file onto the link's own name would turn the link into a regular file
    // and leave real.txt old.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(contents(dir / "real.txt"), "new");
}

TEST(AtomicOutput, PlacesThatCannotTakeAFileAreRefusedWithTheReason)
{
    const fs::path dir = freshFolder("refused");
    put(dir / "file", "x");
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "missing" / "a.gif", "No such file or directory"},
        {dir / "file" / "a.gif", "Not a directory"},
        {dir / "folder", "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    // Root passes permission checks, so the folder without write permission would refuse nothing
    // there.
    if (::geteuid() != 0) {
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms(0555));
        cases.push_back({dir / "locked" / "a.gif", "Permission denied"});
    }
    for (const Case& c : cases) {
        AtomicOutput out;
        std::string error;
        try {
            out.open(c.path);
            ADD_FAILURE() << c.path << " was opened";
        } catch (const image::WriteError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("cannot write " + c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // After a refused open there must be no stream, so a caller cannot go on writing into
        // nowhere.
        EXPECT_EQ(out.file(), nullptr) << "nothing to write to";
    }
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"file", "folder"}));
}

// Runs `body` in a child whose standard output is /dev/full; its exit code.
int withStdoutOnDevFull(const std::function<bool()>& body)
{
    // The child leaves through _exit in each branch, so it neither returns into the test runner
    // nor flushes stdio buffers copied from the parent. Its code is 0 when the body returns true,
    // 1 when false and 3 when the redirection fails; the parent gives -1 for a child that did not
    // exit normally.
    const pid_t child = ::fork();
    if (child == 0) {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0)
            ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomicOutput, AFullStandardOutputIsAFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The body returns false, hence exit code 1, only when commit throws a WriteError that names
    // the full device. A commit that succeeds or gives another reason ends in 0.
    EXPECT_EQ(withStdoutOnDevFull([] {
        AtomicOutput out;
        out.open("-");
        // One byte fits the stdio buffer, so this write is expected to succeed and the error to
        // appear only when commit pushes the byte out.
        if (std::fwrite("x", 1, 1, out.file()) != 1)
            return true; // not the failure looked for
        try {
            out.commit();
            return true;
        } catch (const image::WriteError& e) {
            return std::string(e.what()).find("No space left on device") == std::string::npos;
        }
    }),
        1);
}

// A child writes to `target` until it is stopped by `signal`.
TEST(AtomicOutput, ASignalRemovesTheTemporaryFileAndLeavesTheOldOne)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited {};
        ::sigaction(signal, nullptr, &inherited);
        if (inherited.sa_handler == SIG_IGN)
            continue; // ignored here (nohup): the child would not stop
        const fs::path dir = freshFolder("signal-" + std::to_string(signal));
        const fs::path target = dir / "story.webm";
        put(target, "old");
        // The child sends one byte once its temporary file is open and holds data. Without this
        // wait the signal could arrive before there was a file to remove.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            AtomicOutput out;
            try {
                out.open(target);
            } catch (const image::WriteError&) {
                ::_exit(3);
            }
            const std::string chunk(4096, 'x');
            std::fwrite(chunk.data(), 1, chunk.size(), out.file());
            std::fflush(out.file());
            (void)!::write(ready[1], "1", 1);
            // Keeps writing so that the signal finds the child in the middle of its output.
            for (;;) {
                std::fwrite(chunk.data(), 1, chunk.size(), out.file());
                std::fflush(out.file());
                (void)!::ftruncate(fileno(out.file()), 0); // keep the disk out of it
                // Truncating does not move the file position: without the rewind each chunk would
                // land 4096 bytes further on, behind a growing hole.
                std::rewind(out.file());
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // If the child exits early, the pipe has no writer left and the read returns 0, so the
        // test fails here instead of hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(listing(dir).size(), 2u); // the temporary file is there
        ::kill(child, signal);
        int status = 0;
        // The folder may be looked at only after the child has ended, since the removal happens in
        // the child.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Ended by the signal itself, as without the handler.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
        EXPECT_EQ(listing(dir), std::vector<std::string>{"story.webm"}) << "signal " << signal;
        EXPECT_EQ(contents(target), "old");
    }
}

} // namespace
