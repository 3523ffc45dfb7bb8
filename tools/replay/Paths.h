#pragma once

#include <string>
#include <string_view>

namespace replay {

// "-" writes to standard output. A video may also be "-.webm", "-.mp4" or
// "-.mkv": standard output, in the format the extension names.
bool isStandardOutput(std::string_view path);
bool isStandardOutputVideo(std::string_view path);

// The folder a path names a file in ("." for a bare name) and the file's name.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
// The file that writing `path` replaces: a symbolic link's target keeps the link.
std::string resolvedPath(const std::string& path);
// "folder/.name.XXXXXX" for mkstemp: a hidden name beside the target, the
// target's name cut short where the whole would be longer than a name may be.
std::string temporaryPattern(const std::string& target);

// 0 when a file of this name could be made as far as the name goes; else
// ENAMETOOLONG (the name, or the whole path, too long for the system).
int nameProblem(const std::string& path);

// A value as a message shows it: whole when short, else its beginning, cut
// clearly, and its length: 'abc…' (120000 characters).
std::string shownValue(std::string_view text);
// A path as a message shows it: whole when short, else its beginning and
// its end around a clear cut, and its length.
std::string shownPath(std::string_view path);

} // namespace replay
