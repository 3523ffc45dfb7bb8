/*
 * Takes paths apart, measures them against the system's limits and shortens them for messages, all
 * without state of its own. The limit for a name comes from nameMax(), which asks for the folder
 * concerned. shownValue() and shownPath() cut with head() and tail(), which count bytes but move
 * the cut to the edge of a UTF-8 character.
 */
#include "tools/replay/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace replay {

namespace {

// Longer than this, a value in a message is cut.
constexpr std::size_t shownLength = 160;
// 100 and 40 together stay below 160, so the two ends of a cut path never overlap.
constexpr std::size_t shownHead = 100;
constexpr std::size_t shownTail = 40;
constexpr std::string_view cut = "\xE2\x80\xA6"; // …

// Cuts only between characters of UTF-8 text.
bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back to the start of a character: with a two-byte one at bytes 99 and 100, a length of 100
// becomes 99.
std::string_view head(std::string_view text, std::size_t length)
{
    while (length > 0 && length < text.size() && continuationByte(text[length]))
        --length;
    return text.substr(0, length);
}

// `length` must not exceed the size, or the subtraction wraps; shownPath() asks for 40 of more
// than 160.
std::string_view tail(std::string_view text, std::size_t length)
{
    std::size_t from = text.size() - length;
    while (from < text.size() && continuationByte(text[from]))
        ++from;
    return text.substr(from);
}

std::string lengthNote(std::string_view text)
{
    return " (" + std::to_string(text.size()) + " characters)";
}

// The longest name the folder takes.
long nameMax(const std::string& folder)
{
    errno = 0;
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf() gives -1 for a folder that does not exist or has no limit.
    return max > 0 ? max : NAME_MAX;
}

} // namespace

bool isStandardOutput(std::string_view path)
{
    return path == "-";
}

bool isStandardOutputVideo(std::string_view path)
{
    return isStandardOutput(path) || path.starts_with("-.");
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

std::string resolvedPath(const std::string& path)
{
    std::string target = path;
    // realpath() fails for a file not yet there; the path then stays as given. Its result is
    // allocated, hence the free().
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

std::string temporaryPattern(const std::string& target)
{
    const std::string folder = folderOf(target);
    constexpr std::size_t decoration = 8; // "." before, ".XXXXXX" after
    const std::size_t room = static_cast<std::size_t>(nameMax(folder)) - decoration;
    return folder + "/." + std::string(head(nameOf(target), room)) + ".XXXXXX";
}

int nameProblem(const std::string& path)
{
    // PATH_MAX counts the final null, so a path of just that length is too long already.
    if (path.size() >= PATH_MAX)
        return ENAMETOOLONG;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Each part is measured by the folder it lies in: for "out/a.png" that is "." and then
        // "out/". A leading slash gives an empty part, which passes.
        const std::string folder = start == 0 ? "." : path.substr(0, start);
        if (end - start > static_cast<std::size_t>(nameMax(folder)))
            return ENAMETOOLONG;
        start = end + 1;
    }
    return 0;
}

std::string shownValue(std::string_view text)
{
    if (text.size() <= shownLength)
        return "'" + std::string(text) + "'";
    return "'" + std::string(head(text, shownHead)) + std::string(cut) + "'" + lengthNote(text);
}

std::string shownPath(std::string_view path)
{
    if (isStandardOutput(path))
        return "standard output";
    if (path.size() <= shownLength)
        return std::string(path);
    return std::string(head(path, shownHead)) + std::string(cut) + std::string(tail(path, shownTail)) + lengthNote(path);
}

} // namespace replay
