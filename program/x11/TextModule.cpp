#include "program/x11/TextModule.h"

#include "program/x11/Executable.h"
#include "base/Error.h"
#include "text/module/TextModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

namespace program {

namespace {

// What is wrong with the file as a module that the dynamic loader would not
// say but crash on: it maps the segments that the ELF header names, and one
// that lies past the end of a file cut short (a broken install) faults when
// it is read. Nothing when the file is not a 64-bit ELF file at all (the
// loader says so itself) or holds all of its segments.
std::optional<std::string> cutShort(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st{};
    Elf64_Ehdr header{};
    if (fstat(fd, &st) != 0 || pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::string shorter = "the file is cut short (" + std::to_string(size) + " bytes)";
    const std::uint64_t tableEnd = header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
    if (header.e_phoff > size || tableEnd > size)
        return shorter;
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    const auto tableSize = static_cast<ssize_t>(segments.size() * sizeof(Elf64_Phdr));
    if (pread(fd, segments.data(), static_cast<std::size_t>(tableSize), static_cast<off_t>(header.e_phoff)) != tableSize)
        return shorter;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)
            return shorter;
    }
    return std::nullopt;
}

} // namespace

std::string textModulePath()
{
    const std::string self = executablePath();
    const std::size_t slash = self.rfind('/');
    // executablePath() gives no folder only when /proc cannot say.
    if (slash == std::string::npos)
        return {};
    return self.substr(0, slash + 1) + text::textModuleFile;
}

std::unique_ptr<scene::TextEngine> openTextModule(const std::string& path)
{
    // A path with a slash is opened as it stands, never searched for.
    if (path.find('/') == std::string::npos)
        throw base::Error(base::ErrorKind::Font, "Cannot find the text engine " + std::string(text::textModuleFile)
                + ": the program's own folder is unknown");
    const std::string cannot = "Cannot load the text engine " + path + ": ";
    if (const std::optional<std::string> why = cutShort(path))
        throw base::Error(base::ErrorKind::Font, cannot + *why);
    // Its own symbols stay its own; every one is bound now, so a module that
    // lacks one fails here and not in the middle of the story.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        throw base::Error(base::ErrorKind::Font, cannot + (why ? why : "unknown error"));
    }
    auto make = reinterpret_cast<text::MakeTextEngine>(dlsym(module, text::textModuleEntry));
    if (!make) {
        dlclose(module);
        throw base::Error(base::ErrorKind::Font, cannot + "it has no entry " + text::textModuleEntry);
    }
    std::unique_ptr<scene::TextEngine> engine(make(text::textModuleInterface));
    if (!engine) {
        dlclose(module);
        throw base::Error(base::ErrorKind::Font, cannot + "it was built for another version of the program");
    }
    return engine;
}

} // namespace program
