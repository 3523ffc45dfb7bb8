#pragma once

// prechod-replay run as a user runs it, for the tests of what it writes: in a
// folder of the test's own, with the default signal dispositions, its
// standard error (and output) kept in files.

#include "Commands.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline const std::string replayTool = PRECHOD_BINARY_DIR "/prechod-replay";

struct ToolRun {
    int exitCode = -1; // -signal when a signal ended it
    std::string out;
    std::string err;
};

inline std::set<std::string> namesIn(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class ReplayToolTest : public ::testing::Test {
protected:
    // The test's folder is `folder`/<test name> in the build tree.
    explicit ReplayToolTest(std::string folder)
        : m_folder(std::move(folder))
    {
    }

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(PRECHOD_BINARY_DIR) / m_folder / info->name();
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(out());
    }

    // Where the tool's output files go; nothing else is put there.
    std::filesystem::path out() const { return m_dir / "out"; }
    std::string outFile(const std::string& name) const { return (out() / name).string(); }

    // Starts the tool; standard output goes to `stdoutPath` (a file of the
    // test's own unless given), or to the descriptor `stdoutFd`.
    pid_t start(const std::vector<std::string>& args, const std::string& stdoutPath = {}, int stdoutFd = -1) const
    {
        std::vector<char*> argv{const_cast<char*>(replayTool.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string outPath = stdoutPath.empty() ? (m_dir / "stdout.txt").string() : stdoutPath;
        const std::string errPath = (m_dir / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The test may run with signals blocked or ignored; the tool starts with the defaults.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigemptyset(&all);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&all, s);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        if (posix_spawn(&pid, replayTool.c_str(), &actions, &attributes, argv.data(), environ) != 0)
            ADD_FAILURE() << "cannot run " << replayTool;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return pid;
    }

    ToolRun finish(pid_t pid) const
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ToolRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
        r.out = fileText((m_dir / "stdout.txt").string());
        r.err = fileText((m_dir / "stderr.txt").string());
        return r;
    }

    ToolRun run(const std::vector<std::string>& args, const std::string& stdoutPath = {}) const
    {
        return finish(start(args, stdoutPath));
    }

private:
    std::string m_folder;
    std::filesystem::path m_dir;
};

} // namespace testing_support
