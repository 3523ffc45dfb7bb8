#pragma once

// Running a shell command as a user would (ffprobe, ffmpeg, script), and
// reading what it prints or wrote.

#include <string>
#include <vector>

namespace testing_support {

// What the command prints on standard output; empty when it fails.
std::string commandOutput(const std::string& command);

// The whole file as it is on disk; empty when it cannot be read.
std::string fileText(const std::string& path);

// The text's non-empty lines.
std::vector<std::string> nonEmptyLines(const std::string& text);

} // namespace testing_support
