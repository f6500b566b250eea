/*
 * Small text helpers for setting descriptors and labels, with ASCII-only case changes so that
 * UTF-8 bytes pass through unchanged. GetValue reads "key=value" pairs from a lowercased,
 * space-free copy of the descriptor, while GetItemList reads the "[A][B]" list with case and
 * spaces kept. MakeLabelFromName chains SplitCamelCase and CapitaliseWords.
 */
#include "core/Utilities.h"

#include <sstream>

namespace {

// ASCII-only tests and conversions: the C library's versions depend on the locale and are
// undefined for negative char values, which UTF-8 text produces.
bool IsAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}

char AsciiToLower(char c)
{
    return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiToUpper(char c)
{
    return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    // getline yields no trailing empty piece, so "a,b," gives {"a","b"} and "" gives {}, but ",a"
    // gives {"", "a"}.
    while (std::getline(stream, piece, separator))
        pieces.push_back(piece);
    return pieces;
}

// Quotes toggle quoting and are dropped, and the last word is always pushed, so "" gives {""}, "a
// b" gives {"a", "", "b"}, and say "a b" gives {"say", "a b"}.
std::vector<std::string> Tokenize(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    return words;
}

// Text outside brackets is ignored and an unclosed "[C" is dropped: "[A][B]x[C" gives {"A", "B"}.
std::vector<std::string> ParseItemList(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    bool inside = false;
    for (const char c : text) {
        if (c == '[') {
            item.clear();
            inside = true;
        } else if (c == ']') {
            inside = false;
            items.push_back(item);
        } else if (inside) {
            item += c;
        }
    }
    return items;
}

std::string RemoveCharacter(const std::string& text, char character)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
        if (c != character)
            result += c;
    return result;
}

std::string TextBefore(const std::string& text, char character)
{
    // When the character is missing, find gives npos and the whole text is returned.
    return text.substr(0, text.find(character));
}

std::string ToLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = AsciiToLower(c);
    return result;
}

std::string CapitaliseWords(const std::string& text)
{
    std::string result = text;
    for (std::size_t i = 0; i < result.size(); ++i)
        if (i == 0 || result[i - 1] == ' ')
            result[i] = AsciiToUpper(result[i]);
    return result;
}

std::string SplitCamelCase(const std::string& text)
{
    std::string result;
    result.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A space goes only where an upper-case letter follows a non-capital, so "frameRate"
        // becomes "frame Rate" and "RGBImage" stays whole.
        if (i > 0 && IsAsciiUpper(text[i]) && !IsAsciiUpper(text[i - 1]))
            result += ' ';
        result += text[i];
    }
    return result;
}

std::string MakeLabelFromName(const std::string& name)
{
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Underscores become spaces, except a leading one, which is dropped: "max_value" becomes
        // "Max Value".
        if (name[i] != '_')
            label += name[i];
        else if (i > 0)
            label += ' ';
    }
    return CapitaliseWords(SplitCamelCase(label));
}

void PadRight(std::string& text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
}

std::string GetValue(const std::string& descriptor, const std::string& key)
{
    // Because the descriptor is lowercased, key must be given in lower case; "Min = 1, Max = 11"
    // with "max" gives "11". The first match wins, and "a=b=c" gives "b".
    const std::string cleaned = RemoveCharacter(ToLower(descriptor), ' ');
    for (const std::string& piece : Split(cleaned, ',')) {
        const std::vector<std::string> parts = Split(piece, '=');
        if (parts.size() >= 2 && parts[0] == key)
            return parts[1];
    }
    return std::string();
}

std::vector<std::string> GetItemList(const std::string& descriptor)
{
    for (const std::string& piece : Split(descriptor, ',')) {
        const std::vector<std::string> parts = Split(piece, '=');
        // The key is compared as written, so a space after the comma keeps "items" from matching,
        // and an item holding a comma or "=" is cut short.
        if (parts.size() >= 2 && parts[0] == "items")
            return ParseItemList(parts[1]);
    }
    return {};
}

std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string SubString(const std::string& text, std::size_t position, std::size_t count)
{
    // substr throws when position is past the end; this returns an empty text instead.
    if (position >= text.size())
        return std::string();
    return text.substr(position, count);
}
