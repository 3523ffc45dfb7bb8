// The live text engine as a module of its own: found beside the program,
// opened only by its full path, and every way it can be wrong is a clear
// EFontError naming the file, not a crash.
#include "Story.h"

#include "program/x11/TextModule.h"
#include "scene/Error.h"
#include "text/module/TextModule.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Opens the built module, and files that are wrong in different ways, through openTextModule() and
// checks both outcomes: an engine whose measures and masks equal the linked engine's, or a font
// error that names the path and the reason. The damaged files are written into a scratch folder of
// the build tree, while the module itself and the two libraries with a wrong entry come from the
// build.
const std::string builtModule = PRECHOD_TEXT_MODULE;

TEST(TextModule, LiesBesideTheRunningExecutable)
{
    char self[4096];
    // readlink writes no closing zero, so the string below is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::filesystem::path exe(std::string(self, static_cast<std::size_t>(n)));
    EXPECT_EQ(program::textModulePath(), (exe.parent_path() / text::textModuleFile).string());
}

TEST(TextModule, ItsEngineDrawsAsTheLinkedEngine)
{
    const std::unique_ptr<scene::TextEngine> engine = program::openTextModule(builtModule);
    ASSERT_TRUE(engine);
    scene::TextEngine& linked = testing_support::sharedTextEngine();
    const scene::FontKey fonts[] = {{"MS Sans Serif", 11}, {"MS Sans Serif", 32, true}, {"Arial", 15, false, true, true}};
    for (const scene::FontKey& font : fonts) {
        for (const std::string caption : {"Happy End", "Přechod pro chodce"}) {
            SCOPED_TRACE(font.name + " " + std::to_string(font.pixelHeight) + ": " + caption);
            // Only the module's engine is told of the caption beforehand; its results must equal
            // the linked engine's all the same.
            engine->willDraw(font, caption);
            const scene::TextMetrics metrics = engine->measure(font, caption);
            const scene::TextMetrics expected = linked.measure(font, caption);
            // Two engines that both measured nothing would agree too; this rules that out.
            EXPECT_GT(metrics.width, 0);
            EXPECT_EQ(metrics.width, expected.width);
            EXPECT_EQ(metrics.lineHeight, expected.lineHeight);
            const auto mask = engine->render(font, caption);
            const auto expectedMask = linked.render(font, caption);
            ASSERT_TRUE(mask && expectedMask);
            EXPECT_EQ(mask->width, expectedMask->width);
            EXPECT_EQ(mask->height, expectedMask->height);
            EXPECT_EQ(mask->bits, expectedMask->bits);
        }
    }
}

TEST(TextModule, AModuleThatIsNotRightIsAnErrorNamingIt)
{
    const std::filesystem::path folder = std::filesystem::path(PRECHOD_BINARY_DIR) / "text-module-test";
    // The cut copies have their size in their name, so those of a module of another size would
    // otherwise pile up here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string notALibrary = (folder / text::textModuleFile).string();
    // The file has the right name but no ELF header. The temporary stream closes at the end of the
    // statement, so the content is on file before the module is opened.
    std::ofstream(notALibrary) << std::string(1024, '#') << '\n';
    // Copies of the module cut short, as a broken install leaves them: past
    // its header, inside its program headers, one byte short of the end of
    // what the loader maps (what lies beyond is debugging information).
    std::uintmax_t mappedEnd = 0;
    {
        std::ifstream in(builtModule, std::ios::binary);
        Elf64_Ehdr header{};
        in.read(reinterpret_cast<char*>(&header), sizeof header);
        for (int i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment{};
            in.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
            in.read(reinterpret_cast<char*>(&segment), sizeof segment);
            // Only PT_LOAD segments are mapped, so the furthest end of their bytes is how much of
            // the file the loader needs: segments at 0 with 0x1000 bytes and at 0x2000 with 0x500
            // give 0x2500.
            if (segment.p_type == PT_LOAD)
                mappedEnd = std::max<std::uintmax_t>(mappedEnd, segment.p_offset + segment.p_filesz);
        }
        // A failed read leaves the stream failed, so this one check covers the header and all its
        // entries.
        ASSERT_TRUE(in);
        // Otherwise the copy cut at 4096 bytes would still hold everything that is mapped.
        ASSERT_GT(mappedEnd, 4096u);
    }
    // Writes the module's first `size` bytes to a file named after that size, so that the copies
    // do not overwrite each other.
    const auto cutAt = [&](std::uintmax_t size) {
        const std::string path = (folder / ("cut-" + std::to_string(size) + ".so")).string();
        std::ifstream in(builtModule, std::ios::binary);
        std::string bytes(size, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // 64 bytes are exactly one Elf64_Ehdr, a whole header with nothing after it. The cut at
    // mappedEnd - 1 is the smallest possible loss and so tests the exact limit of the length
    // check.
    const struct {
        std::string path;
        std::string reason; // in the message, after the path
    } cases[] = {
        {(folder / "missing" / text::textModuleFile).string(), "No such file"},
        {notALibrary, "invalid ELF header"},
        {cutAt(64), "the file is cut short (64 bytes)"},
        {cutAt(4096), "the file is cut short (4096 bytes)"},
        {cutAt(mappedEnd - 1), "the file is cut short (" + std::to_string(mappedEnd - 1) + " bytes)"},
        {PRECHOD_STAND_IN_WITHOUT_ENTRY, "it has no entry prechod_make_text_engine"},
        {PRECHOD_STAND_IN_OTHER_INTERFACE, "built for another version of the program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            program::openTextModule(c.path);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "opened";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.kind(), base::ErrorKind::Font);
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so the message
            // has to begin with this text.
            EXPECT_EQ(message.rfind("Cannot load the text engine " + c.path + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

TEST(TextModule, ANameWithoutAFolderIsNeverSearchedFor)
{
    // dlopen looks for a name without a slash in the system's library folders, where another file
    // of that name could be found, so a bare name must be refused, and an empty one too.
    for (const std::string& path : {std::string(text::textModuleFile), std::string()}) {
        SCOPED_TRACE(path);
        try {
            program::openTextModule(path);
            ADD_FAILURE() << "opened";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.kind(), base::ErrorKind::Font);
            EXPECT_NE(std::string(e.what()).find("the program's own folder is unknown"), std::string::npos) << e.what();
        }
    }
}

} // namespace
