#pragma once

#include <cstdio>
#include <string>

namespace replay {

// An output file that appears whole or not at all. It is written as a hidden
// temporary file beside the target (".name.XXXXXX", the name cut short when
// it would not fit) and renamed over it only on commit(); until then an
// existing file of that name stays untouched. The temporary file is removed
// on discard(), on destruction without commit(), and when SIGINT, SIGTERM
// or SIGHUP ends the process (see Interruption.h).
//
// The path "-" stands for standard output, written directly: what a
// failure has written there cannot be taken back.
class AtomicOutput {
public:
    AtomicOutput() = default;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;
    ~AtomicOutput();

    // Creates the temporary file. Throws image::WriteError with the system's
    // reason when the folder cannot take it or the target is not a regular
    // file.
    void open(const std::string& path);

    std::FILE* file() const { return m_file; }
    const std::string& path() const { return m_path; }

    // Flushes and closes the file and renames it into place. On failure the
    // temporary file is removed and image::WriteError says why; the target is
    // unchanged.
    void commit();
    // Closes and removes the temporary file; the target is unchanged.
    void discard();

private:
    [[noreturn]] void fail(const std::string& what, int code);
    void createTemporary();
    void commitStandardOutput();

    std::string m_path;   // as given
    std::string m_target; // what is replaced: the file a symbolic link points to
    std::string m_temporary;
    std::FILE* m_file = nullptr;
    bool m_stdout = false;
    bool m_replacing = false;
    unsigned m_mode = 0; // the replaced file's permissions, when m_replacing
    int m_slot = -1;     // in the signal handler's list of temporaries
};

} // namespace replay
