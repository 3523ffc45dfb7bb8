// Time and peak memory of prechod-replay's exports of the real story: each
// export is a run of the tool as a user runs it, in a child process of its
// own, so that its peak (ru_maxrss) is its alone. Short and long clips show
// whether the peak grows with the story.
//
//   prechod-export-memory TOOL [KIND…]
//
// KIND is one of the rows below by name (gif, gif-clip, webm, mp4, mkv,
// gif-960, webm-960, …); all by default.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Export {
    std::string name;
    std::vector<std::string> args; // the output file appended as the last
    std::string extension;
};

const std::vector<Export> exports{
    {"gif", {"--gif"}, ".gif"},
    {"gif-clip", {"--from", "30000", "--gif"}, ".gif"},
    {"webm", {"--video"}, ".webm"},
    {"webm-clip", {"--from", "30000", "--video"}, ".webm"},
    {"mp4", {"--video"}, ".mp4"},
    {"mkv", {"--video"}, ".mkv"},
    {"gif-960", {"--dpi", "960", "--gif"}, ".gif"},
    // A whole story of 5195 × 3906 pictures takes the encoders an hour:
    // the aeroplane's last 12 and 42 steps show the peak and that it stays.
    {"webm-960", {"--dpi", "960", "--from", "33700", "--video"}, ".webm"},
    {"webm-960-long", {"--dpi", "960", "--from", "33400", "--video"}, ".webm"},
    {"mp4-960", {"--dpi", "960", "--from", "33700", "--video"}, ".mp4"},
    {"mp4-960-long", {"--dpi", "960", "--from", "33400", "--video"}, ".mp4"},
    {"mkv-960", {"--dpi", "960", "--from", "33700", "--video"}, ".mkv"},
    {"mkv-960-long", {"--dpi", "960", "--from", "33400", "--video"}, ".mkv"},
    // Enlarged (--scale): the peak may grow with the picture, never with the
    // story. 192 dpi at 6 times is near the largest picture taken.
    {"gif-x8", {"--scale", "8", "--gif"}, ".gif"},
    {"webm-x2", {"--scale", "2", "--video"}, ".webm"},
    {"mp4-x2", {"--scale", "2", "--video"}, ".mp4"},
    {"mp4-x8", {"--scale", "8", "--video"}, ".mp4"},
    {"mkv-x8", {"--scale", "8", "--video"}, ".mkv"},
    {"mp4-192-x6", {"--dpi", "192", "--scale", "6", "--from", "33700", "--video"}, ".mp4"},
    {"mp4-192-x6-long", {"--dpi", "192", "--scale", "6", "--from", "33400", "--video"}, ".mp4"},
    {"mkv-192-x6", {"--dpi", "192", "--scale", "6", "--from", "33700", "--video"}, ".mkv"},
    {"webm-192-x6", {"--dpi", "192", "--scale", "6", "--from", "33700", "--video"}, ".webm"},
};

struct Result {
    bool ok = false;
    long peakKb = 0;
    double seconds = 0;
    long bytes = 0;
};

Result measure(const std::string& tool, const Export& e)
{
    const std::string path = "/tmp/prechod-export-memory" + e.extension;
    std::vector<std::string> args{tool, "--quiet"};
    args.insert(args.end(), e.args.begin(), e.args.end());
    args.push_back(path);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(tool.c_str(), argv.data());
        std::perror(tool.c_str());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.peakKb = usage.ru_maxrss;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        r.bytes = std::ftell(f);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PRECHOD_REPLAY [KIND…]\n", argv[0]);
        return 2;
    }
    const std::string tool = argv[1];
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    std::printf("%-10s %10s %9s %10s\n", "export", "peak MB", "seconds", "file KB");
    bool ok = true;
    for (const Export& e : exports) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), e.name) == wanted.end())
            continue;
        const Result r = measure(tool, e);
        ok = ok && r.ok;
        std::printf("%-10s %10.1f %9.2f %10ld%s\n", e.name.c_str(), r.peakKb / 1024.0, r.seconds, r.bytes / 1024,
            r.ok ? "" : "  FAILED");
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
