/*
 * Gives an output path all-or-nothing writes. open() settles the target and its permissions,
 * createTemporary() makes and registers the file, and commit() renames it over the target.
 * discard() undoes whatever stage was reached, and open(), fail() and the destructor run it too.
 * Standard output has no temporary and is only flushed.
 */
#include "tools/replay/AtomicOutput.h"

#include "tools/image/WriteError.h"
#include "tools/replay/Interruption.h"
#include "tools/replay/Paths.h"

#include <cerrno>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace replay {

namespace {

// The permissions a file created by fopen() would get.
mode_t usualMode()
{
    // The mask can only be read by setting it, so it is put back at once; 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicOutput::~AtomicOutput()
{
    discard();
}

void AtomicOutput::fail(const std::string& what, int code)
{
    // `code` is a copy of errno, so the cleanup in discard() cannot change the reason reported.
    const std::string message
        = "cannot write " + shownPath(m_path) + ": " + (what.empty() ? "" : what + ": ") + std::strerror(code);
    discard();
    throw image::WriteError(message);
}

void AtomicOutput::open(const std::string& path)
{
    discard();
    m_path = path;
    if (isStandardOutput(path)) {
        m_stdout = true;
        m_file = stdout;
        return;
    }
    if (path.empty() || path.back() == '/')
        fail("", EISDIR);
    struct stat info {};
    m_replacing = ::stat(path.c_str(), &info) == 0;
    if (m_replacing && !S_ISREG(info.st_mode))
        throw image::WriteError("cannot write " + shownPath(path) + ": not a regular file");
    m_mode = m_replacing ? info.st_mode & 07777 : usualMode();
    // Replacing a symbolic link's target keeps the link.
    m_target = m_replacing ? resolvedPath(path) : path;
    createTemporary();
}

void AtomicOutput::createTemporary()
{
    std::string pattern = temporaryPattern(m_target);
    int fd = -1;
    {
        // A signal between creating the file and registering it would end the process with the
        // file left behind.
        SignalBlock block;
        fd = ::mkstemp(pattern.data());
        if (fd < 0)
            fail("", errno);
        // Set only once the file exists, since discard() unlinks whatever name is here.
        m_temporary = pattern;
        m_slot = registerTemporary(Temporary::File, m_temporary);
    }
    if (m_slot < 0) {
        ::close(fd);
        fail("too many files open for writing", EMFILE);
    }
    if (::fchmod(fd, m_mode) != 0 || !(m_file = ::fdopen(fd, "wb"))) {
        const int code = errno;
        ::close(fd);
        fail("", code);
    }
}

void AtomicOutput::commitStandardOutput()
{
    errno = 0;
    // ferror() catches an earlier failed write that a successful flush would hide; errno may then
    // be 0, hence EIO.
    const bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    const int code = errno;
    m_file = nullptr;
    m_stdout = false;
    if (!ok)
        fail("", code ? code : EIO);
}

void AtomicOutput::commit()
{
    if (!m_file)
        throw image::WriteError("cannot write " + shownPath(m_path) + ": not open");
    if (m_stdout)
        return commitStandardOutput();
    errno = 0;
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        fail("", errno ? errno : EIO);
    // fclose() ends the stream even when it fails, so m_file is cleared first or discard() would
    // close it twice.
    std::FILE* file = std::exchange(m_file, nullptr);
    if (std::fclose(file) != 0)
        fail("", errno);
    // Held until the slot is released, so the handler never meets an entry whose file has already
    // moved.
    SignalBlock block;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail("", errno);
    unregisterTemporary(std::exchange(m_slot, -1));
    m_temporary.clear();
}

void AtomicOutput::discard()
{
    if (m_stdout) {
        m_file = nullptr;
        m_stdout = false;
        return;
    }
    if (m_file) {
        std::fclose(m_file); // its content is thrown away: how it closes does not matter
        m_file = nullptr;
    }
    SignalBlock block;
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    unregisterTemporary(std::exchange(m_slot, -1));
}

} // namespace replay
