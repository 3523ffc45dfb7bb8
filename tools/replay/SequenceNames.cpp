/*
 * Turns the settings of --frames-every into a list of moments and a file path for each, and
 * recognizes names of that shape. sequencePath needs options.sequence to be set, and the same
 * from, until and step on each call, since they decide the padding.
 */
#include "tools/replay/SequenceNames.h"

#include "app/Trace.h"

namespace replay {

std::vector<app::Time> sequenceMoments(const Options& options)
{
    std::vector<app::Time> moments;
    if (!options.sequence)
        return moments;
    // The step must be positive, or the loop would not end.
    for (app::Time t = options.from; t <= options.until; t += options.sequence->every)
        moments.push_back(t);
    return moments;
}

std::string sequencePath(const Options& options, app::Time at)
{
    std::string folder = options.sequence->folder;
    if (!folder.ends_with('/'))
        folder += '/';
    // Whole milliseconds padded to the width of the last moment's, so that
    // the names sort as the moments do.
    const app::Duration every = options.sequence->every;
    // Integer division drops an incomplete last step: from 0 to 1000 ms by 300, the last moment is
    // 900, where the loop above ends too.
    const app::Time last = options.from + (options.until - options.from) / every * every;
    const std::string lastName = app::formatMs(last);
    const std::size_t width = lastName.find('.') == std::string::npos ? lastName.size() : lastName.find('.');
    std::string name = app::formatMs(at);
    const std::size_t whole = name.find('.') == std::string::npos ? name.size() : name.find('.');
    // Only the whole part counts: beside a last moment of 1000, 15.625 becomes 0015.625.
    if (whole < width)
        name.insert(0, width - whole, '0');
    return folder + name + ".png";
}

bool isSequenceName(std::string_view name)
{
    if (!name.ends_with(".png"))
        return false;
    name.remove_suffix(4);
    // Takes the leading digits off the name and tells whether there were any, so "12..png" and
    // ".5.png" are refused.
    auto digits = [&name] {
        std::size_t n = 0;
        while (n < name.size() && name[n] >= '0' && name[n] <= '9')
            ++n;
        name.remove_prefix(n);
        return n > 0;
    };
    if (!digits())
        return false;
    if (name.empty())
        return true;
    if (name.front() != '.')
        return false;
    name.remove_prefix(1);
    return digits() && name.empty();
}

} // namespace replay
