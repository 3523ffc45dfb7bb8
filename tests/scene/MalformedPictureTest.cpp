// The blocks in tests/malformed must each fail with the message EXPECTED
// gives for it, both read directly and through the scene loader.
#include "scene/Error.h"
#include "scene/Form.h"
#include "scene/Loader.h"
#include "scene/Picture.h"
#include "scene/PictureReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// PRECHOD_SOURCE_DIR has to be defined by the build as a string or path. The folder holds the
// blocks and, beside them, the EXPECTED list that pairs each with its message.
const fs::path kFolder = fs::path(PRECHOD_SOURCE_DIR) / "tests" / "malformed";

// A file that cannot be opened gives an empty vector, not an error, so a test that depends on one
// certain file has to check for that itself. Binary mode matters where text mode would translate
// line-end bytes inside a picture.
Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "FILE: MESSAGE" lines; '#' starts a comment line.
std::map<std::string, std::string> expectedMessages()
{
    std::map<std::string, std::string> out;
    std::ifstream in(kFolder / "EXPECTED");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The split is at the first ": ", so a message may contain another one but a file name may
        // not: "a.bin: Bad: x" gives the name "a.bin" and the message "Bad: x".
        auto colon = line.find(": ");
        if (colon == std::string::npos) {
            ADD_FAILURE() << "EXPECTED: bad line: " << line;
            continue;
        }
        // A name listed twice keeps its last message.
        out[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return out;
}

// Subfolders are skipped, and the files come in no fixed order, so no test may rely on one block
// being read before another.
std::vector<fs::path> blockFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kFolder)) {
        if (entry.is_regular_file() && entry.path().filename() != "EXPECTED")
            files.push_back(entry.path());
    }
    return files;
}

// Writes two digits a byte, high half first, so 0x4D becomes "4D". This is the form in which the
// block goes between the braces of Picture.Data.
std::string hex(const Bytes& bytes)
{
    std::string out;
    for (std::uint8_t b : bytes) {
        out += "0123456789ABCDEF"[b >> 4];
        out += "0123456789ABCDEF"[b & 15];
    }
    return out;
}

// Accepts any component name without storing the pointer, so a description can hold Image1
// although the form has no such field. Tests reach the image through findComponent instead.
class TTestForm final : public scene::TForm {
public:
    const char* className() const override { return "TTestForm"; }
    bool bindField(const std::string&, scene::TComponent*) override { return true; }
    scene::TNotifyEvent findMethod(const std::string&) override { return {}; }
};

class NoResources final : public scene::Resources {
public:
    std::optional<std::span<const std::uint8_t>> find(std::string_view) const override { return std::nullopt; }
};

// Loads a form holding one image whose Picture.Data is `block`, followed by
// `moreProperties`.
void loadImage(TTestForm& form, const Bytes& block, const std::string& moreProperties = "")
{
    // The extra properties are pasted in as they stand, after the picture data. They need their
    // own indentation and a closing line break, or the "end" that follows would join their last
    // line.
    const std::string description = "object Form1: TTestForm\n"
                                    "  object Image1: TImage\n"
                                    "    Picture.Data = {"
        + hex(block) + "}\n" + moreProperties + "  end\nend\n";
    scene::loadFormFromText(form, description, NoResources());
}

TEST(MalformedPictures, EveryFileHasAnExpectedMessageAndEveryMessageAFile)
{
    const auto expected = expectedMessages();
    const auto files = blockFiles();
    // With no files the loops over them would pass without having checked anything.
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files)
        EXPECT_TRUE(expected.count(f.filename().string())) << f.filename() << " has no entry in EXPECTED";
    for (const auto& [name, message] : expected)
        EXPECT_TRUE(fs::exists(kFolder / name)) << name << " is in EXPECTED but missing";
}

TEST(MalformedPictures, ReadingEachFailsWithItsMessage)
{
    const auto expected = expectedMessages();
    for (const fs::path& f : blockFiles()) {
        const std::string name = f.filename().string();
        // The first test already reports a file without an entry. Going on here would make
        // expected.at throw std::out_of_range and hide the results of the remaining files.
        if (!expected.count(name))
            continue;
        try {
            scene::readPictureBlock(readFile(f));
            // ADD_FAILURE, unlike FAIL, does not leave the test, so one run reports every block
            // that is wrongly accepted.
            ADD_FAILURE() << name << ": read without error";
        } catch (const base::Error& e) {
            EXPECT_EQ(std::string(e.what()), expected.at(name)) << name;
        }
    }
}

TEST(MalformedPictures, LoadingEachStopsWithTheLoadersMessage)
{
    const auto expected = expectedMessages();
    for (const fs::path& f : blockFiles()) {
        const std::string name = f.filename().string();
        if (!expected.count(name))
            continue;
        // Each block gets its own form, so whatever a failed load left behind cannot affect the
        // next one.
        TTestForm form;
        try {
            loadImage(form, readFile(f));
            ADD_FAILURE() << name << ": loaded without error";
        } catch (const base::Error& e) {
            // The loader puts the component and property path in front and must leave the reader's
            // own message unchanged after it.
            EXPECT_EQ(std::string(e.what()), "Error reading Image1.Picture.Data: " + expected.at(name)) << name;
        }
    }
}

TEST(MalformedPictures, BadSignatureThroughTheLoader)
{
    const Bytes block = readFile(kFolder / "signature-BA.bin");
    // Stops here if the file is missing, since an empty block would test something else than a bad
    // signature.
    ASSERT_FALSE(block.empty());
    TTestForm form;
    try {
        loadImage(form, block);
        FAIL() << "loaded without error";
    } catch (const base::Error& e) {
        EXPECT_STREQ(e.what(), "Error reading Image1.Picture.Data: Bitmap image is not valid");
        // The error's kind has to survive the loader's added prefix, not only its text.
        EXPECT_EQ(e.kind(), base::ErrorKind::InvalidGraphic);
    }
}

// The same loader path takes good blocks: a sound one gives the picture, an
// unknown kind gives none and loading goes on.
TEST(MalformedPictures, LoaderTakesGoodAndUnknownBlocks)
{
    const fs::path corpus = fs::path(PRECHOD_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    {
        TTestForm form;
        loadImage(form, readFile(corpus / "bitmap-4bit-bottom-up.bin"), "    Transparent = True\n");
        auto* image = dynamic_cast<scene::TImage*>(form.findComponent("Image1"));
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->picture().has_value());
        EXPECT_EQ(image->picture()->width(), 4);
        EXPECT_EQ(image->picture()->height(), 3);
        EXPECT_EQ(image->picture()->color(1, 1), scene::clRed);
        EXPECT_TRUE(image->picture()->transparent());
    }
    {
        TTestForm form;
        loadImage(form, readFile(corpus / "unknown-class.bin"), "    Left = 17\n");
        auto* image = dynamic_cast<scene::TImage*>(form.findComponent("Image1"));
        ASSERT_NE(image, nullptr);
        // The unknown block leaves the image without a picture. Left stands after the block in the
        // description, so the value 17 shows that loading carried on past it.
        EXPECT_FALSE(image->picture().has_value());
        EXPECT_EQ(image->Left(), 17);
    }
}

} // namespace
