#pragma once

#include <string>
#include <vector>

namespace replay {

// The files a run will write, claimed before anything is played so that an
// unwritable path is a bad command line, not a failure half-way through.
// Unless kept, every file that did not exist before is removed again, so a
// failed run leaves nothing behind.
class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();

    // Checks that `path` can be opened for writing, without changing it.
    // Returns false with the system's reason in `error` otherwise.
    bool claim(const std::string& path, std::string* error);
    // The run succeeded: the files stay.
    void keep() { m_claimed.clear(); }
    // Removes the files created by this run (also on destruction).
    void discard();

private:
    struct Claim {
        std::string path;
        bool existed;
    };
    std::vector<Claim> m_claimed;
};

} // namespace replay
