// The run's files appear together at the end or not at all; a file that
// cannot be put in place at the end is named in the message, and nothing
// is left behind.
#include "tools/image/WriteError.h"
#include "tools/replay/OutputFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::path(PRECHOD_BINARY_DIR) / "output-files-tests" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::set<std::string> namesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The message `step` throws, or "" when it succeeds.
template<typename Step>
std::string messageOf(Step&& step)
{
    try {
        step();
    } catch (const image::WriteError& e) {
        return e.what();
    }
    return "";
}

TEST(ReplayOutputFiles, AFileThatCannotBePutInPlaceAtTheEndIsNamedAndNothingIsLeft)
{
    // The place became a folder during the run: the rename fails at the end.
    struct Case {
        const char* what;
        std::size_t nameLength;
        bool stream; // a GIF or video; else a staged picture
    };
    for (const Case& c : std::vector<Case>{{"picture", 12, false}, {"long picture", 200, false},
             {"stream", 12, true}, {"long stream", 200, true}}) {
        const fs::path dir = freshFolder(std::string("end-") + c.what);
        const fs::path target = dir / (std::string(c.nameLength - 4, 'p') + ".png");
        replay::OutputFiles outputs;
        if (c.stream) {
            std::FILE* file = outputs.openStream(target);
            ASSERT_NE(file, nullptr);
            std::fputs("picture", file);
        } else {
            std::ofstream(outputs.stage(target)) << "picture";
        }
        fs::create_directories(target / "in the way");
        const std::string message = messageOf([&] { outputs.commit(); });
        EXPECT_NE(message.find("cannot write "), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(": Is a directory"), std::string::npos) << c.what << ": " << message;
        // The name, whole when short, and at least its beginning when long.
        EXPECT_NE(message.find(target.string().size() <= 160 ? target.string() : target.string().substr(0, 20)),
            std::string::npos) << message;
        EXPECT_EQ(namesIn(dir), std::set<std::string>{target.filename().string()}) << c.what;
        EXPECT_TRUE(fs::is_directory(target)) << c.what;
    }
}

TEST(ReplayOutputFiles, NamesTooLongForTheSystemAreNotWritable)
{
    const fs::path dir = freshFolder("names");
    struct Case {
        std::string path;
        bool writable;
    };
    const std::vector<Case> cases{
        {(dir / std::string(255, 'a')).string(), true},
        {(dir / std::string(256, 'a')).string(), false},
        {(dir / std::string(1000, 'a')).string(), false},
        {(dir / std::string(256, 'a') / "b.png").string(), false},
        {(dir / "b.png").string(), true},
        {"-", true},
    };
    for (const Case& c : cases) {
        const std::string error = messageOf([&] { replay::OutputFiles::checkWritable(c.path); });
        EXPECT_EQ(error.empty(), c.writable) << c.path.size() << ": " << error;
        if (!c.writable) {
            EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
            EXPECT_LT(error.size(), 300u) << error;
        }
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
