#include "tools/replay/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace replay {

OutputFiles::~OutputFiles()
{
    discard();
}

bool OutputFiles::claim(const std::string& path, std::string* error)
{
    struct stat info {};
    const bool existed = ::stat(path.c_str(), &info) == 0;
    if (existed && !S_ISREG(info.st_mode)) {
        if (error)
            *error = path + ": not a regular file";
        return false;
    }
    // Appending creates a missing file and leaves an existing one unchanged.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    m_claimed.push_back({path, existed});
    return true;
}

void OutputFiles::discard()
{
    for (const Claim& claim : m_claimed) {
        if (!claim.existed)
            std::remove(claim.path.c_str());
    }
    m_claimed.clear();
}

} // namespace replay
