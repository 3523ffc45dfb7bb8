/*
 * Gathers the files of a run under temporary names and renames them at the end. openStream() hands
 * out the stream of an AtomicOutput, stage() a numbered path in a hidden folder, and commit()
 * moves first the streams, then the pictures, before it clears away stale frames and the hidden
 * folders. discard() undoes what is still pending. A folder made on the way holds a slot in the
 * signal handler's list until it is removed or becomes part of the result. A target folder that
 * does not exist yet needs prepareFolder() before stage().
 */
#include "tools/replay/OutputFiles.h"

#include "tools/image/WriteError.h"
#include "tools/replay/Interruption.h"
#include "tools/replay/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace replay {

namespace {

// The reason `path` cannot be written, in the words every output uses.
image::WriteError cannotWrite(const std::string& path, const std::string& reason)
{
    return image::WriteError("cannot write " + shownPath(path) + ": " + reason);
}

image::WriteError cannotWrite(const std::string& path, int code)
{
    return cannotWrite(path, std::strerror(code));
}

} // namespace

OutputFiles::~OutputFiles()
{
    discard();
}

void OutputFiles::checkWritable(const std::string& path)
{
    if (isStandardOutput(path))
        return;
    struct stat info {};
    // stat() fails for a file that does not exist yet, which is fine; what exists must be a
    // regular file, directly or through a symbolic link.
    if (path.empty() || path.back() == '/' || (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)))
        throw cannotWrite(path, "not a regular file");
    const std::string folder = folderOf(path);
    // The folder's permissions count, not the file's, since a rename replaces the entry in the
    // folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw cannotWrite(path, errno);
    if (const int problem = nameProblem(path))
        throw cannotWrite(path, problem);
}

void OutputFiles::prepareFolder(const std::string& path, NameTest ours)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw cannotWrite(path, "not a folder");
        if (::access(path.c_str(), W_OK | X_OK) != 0)
            throw cannotWrite(path, errno);
        if (ours) {
            std::error_code code;
            for (std::filesystem::directory_iterator it(path, code), end; !code && it != end; it.increment(code)) {
                const std::string name = it->path().filename().string();
                if (!ours(name) || !it->is_regular_file(code))
                    throw cannotWrite(path,
                        "holds " + shownPath(name) + ", which is not a frame of a sequence; give an empty or new folder");
            }
            // An error also ends the loop, and a folder read only in part must not pass as
            // checked.
            if (code)
                throw cannotWrite(path, code.value());
            m_sequences.push_back({path, std::move(ours)});
        }
        return;
    }
    if (ours)
        m_sequences.push_back({path, std::move(ours)});
    // Spans mkdir() and the registration, so that no signal falls between them and leaves a folder
    // the handler does not know.
    SignalBlock block;
    if (::mkdir(path.c_str(), 0777) != 0)
        throw cannotWrite(path, errno);
    m_madeFolders.push_back({path, registerTemporary(Temporary::CreatedFolder, path)});
}

std::FILE* OutputFiles::openStream(const std::string& path)
{
    auto out = std::make_unique<AtomicOutput>();
    out->open(path);
    m_streams.push_back(std::move(out));
    // The AtomicOutput in the list keeps the stream, so the pointer must not be used after
    // commit() or discard().
    return m_streams.back()->file();
}

std::string OutputFiles::stage(const std::string& path)
{
    if (isStandardOutput(path)) {
        // Standard output cannot wait: written at once.
        return path;
    }
    // Resolved first, so that a symbolic link survives and the hidden folder lies beside the real
    // file: rename() cannot move between file systems.
    const std::string target = resolvedPath(path);
    const std::string folder = folderOf(target);
    auto it = m_stagingFolders.find(folder);
    if (it == m_stagingFolders.end()) {
        std::string pattern = folder + "/.prechod-replay.XXXXXX";
        SignalBlock block;
        if (!::mkdtemp(pattern.data()))
            throw cannotWrite(path, errno);
        it = m_stagingFolders.emplace(folder, Folder{pattern, registerTemporary(Temporary::Folder, pattern)}).first;
        // A negative slot means the folder was not registered; it is removed again rather than
        // kept unknown to the handler.
        if (it->second.slot < 0) {
            ::rmdir(pattern.c_str());
            m_stagingFolders.erase(it);
            throw cannotWrite(path, EMFILE);
        }
    }
    // The number counts over all folders: the third picture staged is "2.png", whichever folder it
    // goes to.
    m_staged.push_back({it->second.path + "/" + std::to_string(m_staged.size()) + ".png", target});
    return m_staged.back().temporary;
}

void OutputFiles::commit()
{
    for (auto& stream : m_streams) {
        try {
            stream->commit();
        } catch (const image::WriteError&) {
            discard();
            throw;
        }
    }
    m_streams.clear();
    for (const Staged& file : m_staged) {
        // A file replaced keeps its permissions, as it would have written in place.
        struct stat info {};
        // Done while the file is still hidden, so the target does not appear with other
        // permissions first.
        if (::stat(file.target.c_str(), &info) == 0)
            ::chmod(file.temporary.c_str(), info.st_mode & 07777);
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
            // The message is made before discard() empties the list it names.
            const image::WriteError error = cannotWrite(file.target, errno);
            discard();
            throw error;
        }
    }
    // Needs both m_staged and the files in place, so it runs after the renames and before the list
    // is cleared.
    removeStale(m_staged);
    m_staged.clear();
    SignalBlock block;
    for (const auto& [target, staging] : m_stagingFolders) {
        ::rmdir(staging.path.c_str());
        unregisterTemporary(staging.slot);
    }
    m_stagingFolders.clear();
    for (const Folder& made : m_madeFolders)
        unregisterTemporary(made.slot);
    m_madeFolders.clear();
}

// The frames of a previous sequence that this one did not write again: a
// sequence replaces the one before as a whole, so none of them is left
// among the new.
void OutputFiles::removeStale(const std::vector<Staged>& written)
{
    std::set<std::string> kept;
    for (const Staged& file : written)
        kept.insert(resolvedPath(file.target)); // in place now: the same spelling as the folder's
    for (const Sequence& sequence : m_sequences) {
        // Collected first and removed after the walk, since deleting entries during it could
        // disturb the iteration.
        std::vector<std::string> stale;
        std::error_code code;
        for (std::filesystem::directory_iterator it(sequence.path, code), end; !code && it != end; it.increment(code)) {
            const std::string name = it->path().filename().string();
            if (sequence.ours(name) && !kept.contains(resolvedPath(sequence.path + "/" + name)))
                stale.push_back(it->path().string());
        }
        for (const std::string& path : stale)
            ::unlink(path.c_str());
    }
    m_sequences.clear();
}

void OutputFiles::discard()
{
    m_streams.clear(); // each removes its temporary file
    SignalBlock block;
    for (const Staged& file : m_staged)
        ::unlink(file.temporary.c_str());
    m_staged.clear();
    for (const auto& [target, staging] : m_stagingFolders) {
        ::rmdir(staging.path.c_str());
        unregisterTemporary(staging.slot);
    }
    m_stagingFolders.clear();
    // Last made, first removed, so a folder inside another goes before it. rmdir() takes only
    // empty folders, so one with files in it stays.
    for (auto it = m_madeFolders.rbegin(); it != m_madeFolders.rend(); ++it) {
        ::rmdir(it->path.c_str());
        unregisterTemporary(it->slot);
    }
    m_madeFolders.clear();
}

} // namespace replay
