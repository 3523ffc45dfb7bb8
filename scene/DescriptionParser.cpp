#include "scene/DescriptionParser.h"

#include "scene/Error.h"

#include <cctype>
#include <climits>

namespace scene::description {

namespace {

int digitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

bool Parser::atEnd()
{
    skipBlank();
    return m_pos >= m_text.size();
}

std::string Parser::word()
{
    skipBlank();
    std::size_t start = m_pos;
    while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'
               || m_text[m_pos] == '.'))
        ++m_pos;
    if (start == m_pos)
        fail("identifier expected");
    return std::string(m_text.substr(start, m_pos - start));
}

bool Parser::peekWord(std::string_view w)
{
    skipBlank();
    if (m_text.substr(m_pos, w.size()) != w)
        return false;
    std::size_t after = m_pos + w.size();
    return after >= m_text.size() || !(std::isalnum(static_cast<unsigned char>(m_text[after])) || m_text[after] == '_');
}

void Parser::expect(char c)
{
    skipBlank();
    if (m_pos >= m_text.size() || m_text[m_pos] != c)
        fail(std::string("'") + c + "' expected");
    ++m_pos;
}

Value Parser::value()
{
    skipBlank();
    if (m_pos >= m_text.size())
        fail("value expected");
    char c = m_text[m_pos];
    Value v;
    if (c == '\'') {
        v.kind = Value::Kind::String;
        v.text = quoted();
    } else if (c == '[') {
        v.kind = Value::Kind::Set;
        ++m_pos;
        skipBlank();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return v;
        }
        for (;;) {
            v.items.push_back(word());
            skipBlank();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            expect(']');
            break;
        }
    } else if (c == '{') {
        v.kind = Value::Kind::Binary;
        ++m_pos;
        v.bytes = hexBytes();
    } else if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
        v.kind = Value::Kind::Integer;
        v.integer = integer();
    } else if (peekWord("file")) {
        m_pos += 4;
        v.kind = Value::Kind::File;
        skipBlank();
        if (m_pos >= m_text.size() || m_text[m_pos] != '\'')
            fail("file name expected");
        v.text = quoted();
    } else {
        v.kind = Value::Kind::Ident;
        v.text = word();
    }
    return v;
}

void Parser::fail(const std::string& what) const
{
    throwReadError("Line " + std::to_string(m_line) + ": " + what);
}

void Parser::skipBlank()
{
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++m_pos;
        } else if (c == '#') {
            // A comment runs to the end of its line.
            while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                ++m_pos;
        } else {
            break;
        }
    }
}

std::string Parser::quoted()
{
    // 'text', with '' standing for one quote; UTF-8 passes through.
    ++m_pos;
    std::string out;
    for (;;) {
        if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
            fail("unterminated string");
        char c = m_text[m_pos++];
        if (c == '\'') {
            if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
                out += '\'';
                ++m_pos;
                continue;
            }
            return out;
        }
        out += c;
    }
}

// One number: at most one '-', then decimal digits, or '$' and
// hexadecimal digits. A magnitude beyond 64 bits is held at the nearest
// 64-bit value, which no property accepts.
std::int64_t Parser::integer()
{
    const bool negative = m_text[m_pos] == '-';
    if (negative)
        ++m_pos;
    int base = 10;
    if (m_pos < m_text.size() && m_text[m_pos] == '$') {
        base = 16;
        ++m_pos;
    }
    std::uint64_t magnitude = 0;
    bool beyond = false;
    std::size_t digits = 0;
    for (; m_pos < m_text.size(); ++m_pos, ++digits) {
        const int d = digitValue(m_text[m_pos], base);
        if (d < 0)
            break;
        if (magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
            beyond = true;
        else
            magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (digits == 0 || (m_pos < m_text.size() && isWordChar(m_text[m_pos])))
        fail("number expected");
    constexpr std::uint64_t kMostNegative = std::uint64_t(INT64_MAX) + 1;
    if (negative)
        return beyond || magnitude >= kMostNegative ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    return beyond || magnitude > std::uint64_t(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(magnitude);
}

std::vector<std::uint8_t> Parser::hexBytes()
{
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (;;) {
        skipBlank();
        if (m_pos >= m_text.size())
            fail("'}' expected");
        char c = m_text[m_pos++];
        if (c == '}')
            break;
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'A' && c <= 'F')                           ? c - 'A' + 10
            : (c >= 'a' && c <= 'f')                           ? c - 'a' + 10
                                                               : -1;
        if (digit < 0)
            fail("hexadecimal digit expected");
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0)
        fail("odd number of hexadecimal digits");
    return bytes;
}

} // namespace scene::description
