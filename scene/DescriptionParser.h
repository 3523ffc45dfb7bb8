#pragma once

#include "scene/DescriptionValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scene::description {

// Reads the text of a scene description word by word. A mistake is the read
// error "Line N: what was expected".
class Parser {
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    bool atEnd();
    int line() const { return m_line; }

    // The next word: letters, digits, '_' and '.'.
    std::string word();
    bool peekWord(std::string_view w);
    void expect(char c);
    Value value();

    [[noreturn]] void fail(const std::string& what) const;

private:
    void skipBlank();
    std::string quoted();
    std::int64_t integer();
    std::vector<std::uint8_t> hexBytes();

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
};

} // namespace scene::description
