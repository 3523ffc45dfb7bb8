/*
 * Builds the help and version texts as strings and leaves the printing to the caller: main sends
 * the help to standard error when there are no arguments, and to standard output when it is asked
 * for. The default density and the quality ranges in the help come from the constants and
 * functions that the program itself uses, so they follow a change there. The other numbers are
 * plain text.
 */
#include "tools/replay/Usage.h"

#include "Version.h"
#include "scene/Types.h"
#include "tools/image/Video.h"

namespace replay {

std::string usageText()
{
    const std::string defaultDensity = std::to_string(scene::kDefaultPixelsPerInch);
    // Both formats must have a quality range, since the results are dereferenced directly. A
    // format without one, which checkVideoSettings treats as lossless, could not be read this way.
    const image::QualityRange webm = *image::qualityRange(image::VideoFormat::WebM);
    const image::QualityRange mp4 = *image::qualityRange(image::VideoFormat::Mp4);
    // Neighbouring literals are joined before any + applies, so a + is needed only around a
    // computed value. Each + must have a std::string on one side: defaultDensity makes the first
    // one, and all that follows is added to that result. The limits written out here, such as 180
    // ms, 34000, 1 to 8 and 0.01 to 1000, have to be changed by hand when the code behind them
    // changes.
    return "usage: prechod-replay [--trace] [--until T] [--granularity G] [--dpi P] [--from T]\n"
           "                      [--frame T=FILE.png]... [--frames-every MS=DIR] [--scale N]\n"
           "                      [--gif FILE.gif] [--webp FILE.webp] [--loop N]\n"
           "                      [--video FILE [--quality Q] [--fps R]] [--quiet]\n"
           "       prechod-replay --realtime [--trace] [--until T]\n"
           "       prechod-replay --version | --help\n"
           "  --trace             print one line per handled tick with its changes\n"
           "  --until T           handle every tick due at or before T ms (default: 180 ms after\n"
           "                      \"Happy End\" shows at the chosen density; 34000 at " + defaultDensity + " dpi)\n"
           "  --granularity G     round every timer interval up to a multiple of G ms (e.g. 15.625)\n"
        + "  --dpi P             play on a screen of P pixels per inch (default " + defaultDensity + ")\n"
           "  --frame T=FILE      write the client area as drawn at T ms as a PNG (repeatable)\n"
           "  --gif FILE          write the story up to --until as an animated GIF ('-': standard output)\n"
           "  --webp FILE         write it as a lossless animated WebP ('-': standard output)\n"
           "  --loop N            the GIF and the WebP play N times; 0 (the default) for ever\n"
           "  --video FILE        write it as a video: .webm (VP9), .mp4 (H.264) or .mkv (lossless);\n"
           "                      '-' is WebM on standard output, '-.mp4' and '-.mkv' the others\n"
           "  --from T            start the exports (GIF, WebP, video, frame sequence) at T ms (default 0)\n"
           "  --frames-every MS=DIR  write DIR/<moment>.png every MS ms from --from to --until\n"
           "  --scale N           enlarge every picture written N times, 1 to 8 (default 1), each\n"
           "                      pixel an N × N block; the story and its timing are untouched\n"
           "  --quality Q         the video's constant quality (CRF): lower is better and larger;\n"
           "                      .webm 0 to " + std::to_string(webm.worst) + " (default " + std::to_string(webm.standard)
        + "), .mp4 0 to " + std::to_string(mp4.worst) + " (default " + std::to_string(mp4.standard) + "); a .mkv is\n"
           "                      lossless and refuses it\n"
           "  --fps R             the video at a constant R frames a second (25, 29.97, 30000/1001;\n"
           "                      0.01 to 1000), each frame the picture at its own moment; without\n"
           "                      it, a frame at every moment of change; a GIF keeps its own delays\n"
           "  --quiet             show no progress on a terminal\n"
           "  --realtime          play in the real window on the real clock, printing the trace\n"
           "  --version           print the version\n"
           "  --help, -h          print this usage\n";
}

std::string versionText()
{
    // Starting from a std::string makes each + a concatenation; two plain literals cannot be
    // added.
    return std::string("prechod-replay ") + PRECHOD_VERSION + "\n";
}

} // namespace replay
