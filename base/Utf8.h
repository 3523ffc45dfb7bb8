#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Decodes the UTF-8 sequence that starts at `pos` and moves `pos` past it.
// Nothing, with `pos` left where it was, for a byte that starts no complete
// sequence: what such a byte stands for is the caller's to say.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// Appends `c` encoded as UTF-8.
void appendUtf8(std::string& out, char32_t c);

} // namespace base
