#include "tools/image/AtomicOutput.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace image {

namespace {

// The temporary files open right now, for the signal handler. A slot holds
// a string allocated with strdup (nullptr when free); the handler only reads
// slots and unlinks, which is async-signal-safe.
constexpr int slotCount = 64;
std::array<std::atomic<char*>, slotCount> temporaries{};

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(handledSignals)];

void removeTemporaries(int signal)
{
    const int savedErrno = errno;
    for (std::atomic<char*>& slot : temporaries) {
        if (const char* path = slot.load())
            ::unlink(path);
    }
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        if (handledSignals[i] != signal)
            continue;
        const struct sigaction& previous = previousActions[i];
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            // Someone else wanted this signal first: let them have it.
            previous.sa_handler(signal);
            errno = savedErrno;
            return;
        }
    }
    // As if we had never been here: the default action ends the process.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

// Blocks the handled signals for as long as it lives, so that the list of
// temporary files and the files themselves change together.
class SignalBlock {
public:
    SignalBlock()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : handledSignals)
            sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &m_saved);
    }
    ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &m_saved, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t m_saved;
};

int takeSlot(const std::string& path)
{
    for (int i = 0; i < slotCount; ++i) {
        char* expected = nullptr;
        char* copy = ::strdup(path.c_str());
        if (!copy)
            return -1;
        if (temporaries[i].compare_exchange_strong(expected, copy))
            return i;
        std::free(copy);
    }
    return -1;
}

void releaseSlot(int slot)
{
    if (slot < 0)
        return;
    char* path = temporaries[slot].exchange(nullptr);
    std::free(path);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a file created by fopen() would get, or the ones the
// file being replaced has.
mode_t modeFor(const struct stat* existing)
{
    if (existing)
        return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void removeTemporaryFilesOnSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = removeTemporaries;
        sigemptyset(&action.sa_mask);
        for (int s : handledSignals)
            sigaddset(&action.sa_mask, s);
        ::sigaction(handledSignals[i], nullptr, &previousActions[i]);
        // An ignored signal (nohup) stays ignored.
        if (!(previousActions[i].sa_flags & SA_SIGINFO) && previousActions[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(handledSignals[i], &action, nullptr);
    }
}

AtomicOutput::~AtomicOutput()
{
    discard();
}

bool AtomicOutput::fail(std::string* error, const std::string& what, int code)
{
    if (error)
        *error = "cannot write " + (m_path == "-" ? "standard output" : m_path) + ": " + (what.empty() ? "" : what + ": ") + std::strerror(code);
    discard();
    return false;
}

bool AtomicOutput::open(const std::string& path, std::string* error)
{
    discard();
    m_path = path;
    if (path == "-") {
        m_stdout = true;
        m_file = stdout;
        return true;
    }
    if (path.empty() || path.back() == '/')
        return fail(error, "", EISDIR);

    std::string target = path;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        if (error)
            *error = "cannot write " + path + ": not a regular file";
        return false;
    }
    if (exists) {
        // Replacing a symbolic link's target keeps the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }

    removeTemporaryFilesOnSignals();
    std::string pattern = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
    SignalBlock block;
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(error, "", errno);
    m_temporary = pattern;
    m_slot = takeSlot(m_temporary);
    if (m_slot < 0) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return fail(error, "too many files open for writing", EMFILE);
    }
    m_path = path;
    m_target = target;
    if (::fchmod(fd, modeFor(exists ? &info : nullptr)) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(error, "", code);
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const int code = errno;
        ::close(fd);
        return fail(error, "", code);
    }
    return true;
}

bool AtomicOutput::commit(std::string* error)
{
    if (!m_file) {
        if (error)
            *error = "cannot write " + m_path + ": not open";
        return false;
    }
    if (m_stdout) {
        errno = 0;
        const bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
        const int code = errno;
        m_file = nullptr;
        m_stdout = false;
        if (!ok)
            return fail(error, "", code ? code : EIO);
        return true;
    }
    errno = 0;
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        return fail(error, "", errno ? errno : EIO);
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0)
        return fail(error, "", errno);
    SignalBlock block;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return fail(error, "", errno);
    releaseSlot(m_slot);
    m_slot = -1;
    m_temporary.clear();
    return true;
}

void AtomicOutput::discard()
{
    if (m_stdout) {
        m_file = nullptr;
        m_stdout = false;
        return;
    }
    SignalBlock block;
    if (m_file) {
        std::fclose(m_file); // its content is thrown away: how it closes does not matter
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    releaseSlot(m_slot);
    m_slot = -1;
}

} // namespace image
