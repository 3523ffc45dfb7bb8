#pragma once

#include "tools/replay/AtomicOutput.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// Every file a run writes, made whole before any of them appears. Streams
// (the GIF, the video) are written to hidden temporary files beside their
// targets; pictures are written into a hidden folder beside theirs. Only
// commit() moves them all into place; until then, and for ever when the run
// fails or is interrupted, every existing file of those names is untouched
// and nothing new is left behind.
class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();

    // Whether `path` could be written, without changing anything: throws
    // image::WriteError with the system's reason otherwise (a name too long
    // for the system among them). "-" (standard output) always can.
    static void checkWritable(const std::string& path);

    // A folder for a frame sequence: made when it does not exist (its
    // parent must), and removed again if the run fails while it is empty.
    // A folder that exists may hold only files whose names are `ours` (a
    // previous sequence), which commit() replaces as a whole: the ones this
    // run did not write again are removed. Anything else there is refused,
    // since it is not ours to delete and would be mixed with the frames.
    // Throws image::WriteError when the folder cannot be used.
    using NameTest = std::function<bool(std::string_view)>;
    void prepareFolder(const std::string& path, NameTest ours = {});

    // A stream for `path`; throws image::WriteError when it cannot be made.
    std::FILE* openStream(const std::string& path);
    // Where to write the picture that becomes `path`; throws
    // image::WriteError when the hidden folder cannot be made.
    std::string stage(const std::string& path);

    // Moves every file into place. Throws image::WriteError, having removed
    // what was left, when one cannot be; the message names the file that
    // could not.
    void commit();
    // Removes every temporary file (also on destruction).
    void discard();

private:
    struct Staged {
        std::string temporary;
        std::string target;
    };
    struct Folder {
        std::string path;
        int slot = -1; // in the signal handler's list of temporaries
    };
    std::vector<std::unique_ptr<AtomicOutput>> m_streams;
    std::map<std::string, Folder> m_stagingFolders; // by target folder
    std::vector<Staged> m_staged;
    std::vector<Folder> m_madeFolders;
    struct Sequence {
        std::string path;
        NameTest ours;
    };
    std::vector<Sequence> m_sequences;
    void removeStale(const std::vector<Staged>& written);
};

} // namespace replay
