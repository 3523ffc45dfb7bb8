#pragma once

// Running a shell command as a user would (ffprobe, ffmpeg, script) and
// reading what it prints.

#include <string>
#include <vector>

namespace testing_support {

// What the command prints on standard output; empty when it fails.
std::string commandOutput(const std::string& command);

// The text's non-empty lines.
std::vector<std::string> nonEmptyLines(const std::string& text);

} // namespace testing_support
