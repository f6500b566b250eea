/*
 * Checks the text helpers from core/Utilities.h and core/QtUtilities.h against tables of inputs
 * and expected outputs. The helpers cover splitting, quoted tokenising, bracketed item lists,
 * key=value lookup, labels made from names, ASCII-only case changes, padding, clamped substrings
 * and UTF-8 decoding into QString. Each table loop streams its input into the failure message, so
 * a failing row names itself.
 */
#include <gtest/gtest.h>

#include "core/QtUtilities.h"
#include "core/Utilities.h"

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    std::string text;
    char separator;
    Words pieces;
};

// A piece between two separators survives as an empty string, and a leading separator gives an
// empty first piece. A separator at the end adds nothing, and empty text gives no pieces at all.
TEST(StringUtilities, SplitKeepsInnerEmptyPiecesButNoTrailingOne)
{
    const SplitCase cases[] = {
        {"a,,b", ',', {"a", "", "b"}}, {"a,b,", ',', {"a", "b"}},    {"", ',', {}},
        {",a", ',', {"", "a"}},        {"min=0", '=', {"min", "0"}}, {"abc", ',', {"abc"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(Split(c.text, c.separator), c.pieces) << "text: " << c.text;
}

// A quoted run becomes one word without its quotes, even inside a word ("x\"y\"z" gives "xyz"),
// and an unclosed quote runs to the end and keeps its spaces. Each single space ends a word, so
// two spaces give an empty word between them and a trailing space gives an empty last word. Empty
// text still gives one empty word.
TEST(StringUtilities, TokenizeHonoursQuotesAndKeepsEmptyWords)
{
    const std::pair<std::string, Words> cases[] = {
        {"set x \"two words\"", {"set", "x", "two words"}},
        {"make Camera", {"make", "Camera"}},
        {"a  b", {"a", "", "b"}},
        {"a ", {"a", ""}},
        {"", {""}},
        {"say \"open  end", {"say", "open  end"}},
        {"x\"y\"z", {"xyz"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokenize(c.first), c.second) << "text: " << c.first;
}

// Each '[' starts the item afresh, so "[[HSV]" gives HSV. Text outside brackets is skipped, an
// item without its ']' is dropped, and a second ']' with no new '[' yields the last item again.
TEST(StringUtilities, ParseItemListRestartsOnOpeningBracket)
{
    const std::pair<std::string, Words> cases[] = {
        {"[BGR][RGB][[HSV][Grey]", {"BGR", "RGB", "HSV", "Grey"}},
        {"junk[A]between[B]after", {"A", "B"}},
        {"[A]]", {"A", "A"}},
        {"[A][unclosed", {"A"}},
        {"", {}},
        {"[]", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseItemList(c.first), c.second) << "text: " << c.first;
}

// Keys match only in the case given: "MAX" finds nothing in "max=255", yet "type" finds "Type =
// Hidden", with spaces allowed around '='. The value is lower-cased and ends at the next '=', so
// "a=1=2" gives "1". A key with no '=' after it, or empty text, gives "".
TEST(StringUtilities, GetValueReadsLowerCasedValuesOfExactKeys)
{
    struct Case {
        std::string descriptor, key, value;
    };
    const Case cases[] = {
        {"min=0, max=255", "max", "255"},
        {"min=0, max=255", "MAX", ""},
        {"min=0, max=255", "min", "0"},
        {"items=[BGR][RGB]", "items", "[bgr][rgb]"},
        {"type=File_Path", "type", "file_path"},
        {"Type = Hidden", "type", "hidden"},
        {"a=1=2", "a", "1"},
        {"novalue, min", "min", ""},
        {"", "min", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetValue(c.descriptor, c.key), c.value) << c.descriptor << " / " << c.key;
}

TEST(StringUtilities, LabelsFromSettingNames)
{
    // A leading underscore is dropped, other underscores become spaces, and every word gets a
    // capital.
    EXPECT_EQ(MakeLabelFromName("_ResetToSelected"), "Reset To Selected");
    EXPECT_EQ(MakeLabelFromName("_global_frame_rate"), "Global Frame Rate");
    // Only a capital that follows a non-capital starts a word, so a run of capitals stays joined
    // to the word after it.
    EXPECT_EQ(SplitCamelCase("ROIWidth"), "ROIWidth");
    EXPECT_EQ(SplitCamelCase("showROIWidth"), "show ROIWidth");
    EXPECT_EQ(CapitaliseWords("one two  three"), "One Two  Three");
}

// UTF-8 text holds bytes of 0x80 and above; they must pass through unchanged.
TEST(StringUtilities, CaseFunctionsChangeOnlyAsciiLetters)
{
    const std::string text = "\xC3\x84pfel \xC3\xBC"
                             "ber \xE2\x82\xAC"
                             "Euro";
    EXPECT_EQ(ToLower("MiXeD 42_Z"), "mixed 42_z");
    EXPECT_EQ(ToLower(text), "\xC3\x84pfel \xC3\xBC"
                             "ber \xE2\x82\xAC"
                             "euro");
    // A word whose first byte is above 0x7F gets no capital; only the ASCII word is touched.
    EXPECT_EQ(CapitaliseWords(text), "\xC3\x84pfel \xC3\xBC"
                                     "ber \xE2\x82\xAC"
                                     "Euro");
    // A capital after a byte above 0x7F still starts a new word, hence the space before the last
    // word.
    EXPECT_EQ(SplitCamelCase(text), "\xC3\x84pfel \xC3\xBC"
                                    "ber \xE2\x82\xAC"
                                    " Euro");
    // Builds one string of the 128 bytes from 0x80 to 0xFF, none of which is an ASCII letter.
    std::string all_bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        all_bytes += static_cast<char>(b);
    EXPECT_EQ(ToLower(all_bytes), all_bytes);
    EXPECT_EQ(CapitaliseWords(all_bytes), all_bytes);
    EXPECT_EQ(SplitCamelCase(all_bytes), all_bytes);
}

TEST(StringUtilities, SmallTextHelpers)
{
    // Every occurrence is removed, not just the first.
    EXPECT_EQ(RemoveCharacter("a b  c ", ' '), "abc");
    // The text before '#' keeps its trailing space; without a '#' the whole text comes back.
    EXPECT_EQ(TextBefore("name=value # note", '#'), "name=value ");
    EXPECT_EQ(TextBefore("no comment", '#'), "no comment");

    std::string padded = "abc";
    // PadRight fills with spaces up to the length and never shortens longer text.
    PadRight(padded, 6);
    EXPECT_EQ(padded, "abc   ");
    std::string longer = "already long";
    PadRight(longer, 4);
    EXPECT_EQ(longer, "already long");
}

TEST(StringUtilities, SubStringPastTheEndIsEmpty)
{
    // Start 2 with length 3 gives "cde". A length past the end is cut to what remains, and a start
    // at or past the end gives "" instead of an error.
    EXPECT_EQ(SubString("abcdef", 2, 3), "cde");
    EXPECT_EQ(SubString("abcdef", 4, 100), "ef");
    EXPECT_EQ(SubString("abcdef", 6, 1), "");
    EXPECT_EQ(SubString("abcdef", 100, 1), "");
    EXPECT_EQ(SubString("", 0, 1), "");
}

TEST(StringUtilities, ToQStringReadsUtf8)
{
    // The five bytes decode to four characters, the two-byte sequence becoming the single
    // character at index 2.
    const QString text = ToQString("gr\xC3\xBCn");
    EXPECT_EQ(text.size(), 4);
    EXPECT_EQ(text.at(2), QChar(0x00FC));
}

// A byte-order mark that begins a text is a character of it, as anywhere else.
TEST(StringUtilities, ToQStringKeepsALeadingByteOrderMark)
{
    for (const std::string& text : {std::string("\xEF\xBB\xBFid"), std::string("\xEF\xBB\xBF\xEF\xBB\xBF"),
                                    std::string("a\xEF\xBB\xBF")}) {
        const QString converted = ToQString(text);
        // Converting back gives the same bytes, so no mark is stripped, wherever it stands and
        // however many there are.
        EXPECT_EQ(converted.toStdString(), text);
    }
    EXPECT_EQ(ToQString("\xEF\xBB\xBFid").at(0), QChar(0xFEFF));
}

}  // namespace
