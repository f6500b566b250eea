/*
 * Tests SettingOutcome: of Set, NoSuchSetting and Refused, only a refusal yields a message. That
 * message shows the refused value on one line, escaped and cut short when it is long.
 */
#include "core/SettingOutcome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

TEST(SettingOutcomeTest, OnlyARefusalHasAMessage)
{
    EXPECT_TRUE(SettingOutcome::Set().IsSet());
    EXPECT_FALSE(SettingOutcome::Set().IsRefused());
    EXPECT_EQ(SettingOutcome::Set().Message(" anywhere"), "");
    EXPECT_FALSE(SettingOutcome::NoSuchSetting().IsSet());
    EXPECT_FALSE(SettingOutcome::NoSuchSetting().IsRefused());
    EXPECT_EQ(SettingOutcome::NoSuchSetting().Message(" anywhere"), "");
    const SettingOutcome refused = SettingOutcome::Refused("_width", "0", "outside min=1, max=10");
    EXPECT_FALSE(refused.IsSet());
    EXPECT_TRUE(refused.IsRefused());
    // Message puts its argument right after name=value, and the reason after " : ".
    EXPECT_EQ(refused.Message(" of b"), "Refused _width=0 of b : outside min=1, max=10");
}

// The value is shown on one line, and a long one only in part, cut between characters.
TEST(SettingOutcomeTest, ValueIsShownOnOneLineAndCutShort)
{
    const std::string e_acute = "\xC3\xA9";
    // Control bytes and DEL show as \xNN. At most 64 source bytes are shown, cut only between
    // characters, followed by the full byte count. With 63 x's and a two-byte character, 65 bytes
    // in all, the character would cross the 64th byte, so it is dropped. The 70 newlines show 64
    // escapes, so the limit counts source bytes, not shown ones.
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"a b", "a b"},
        {"a\nb\r\t\x7F", "a\\x0Ab\\x0D\\x09\\x7F"},
        {std::string(64, 'x'), std::string(64, 'x')},
        {std::string(65, 'x'), std::string(64, 'x') + "... (65 bytes)"},
        {std::string(62, 'x') + e_acute, std::string(62, 'x') + e_acute},
        {std::string(63, 'x') + e_acute, std::string(63, 'x') + "... (65 bytes)"},
        {std::string(63, 'x') + e_acute + "y", std::string(63, 'x') + "... (66 bytes)"},
        {std::string(62, 'x') + e_acute + "\n", std::string(62, 'x') + e_acute + "... (65 bytes)"},
        {std::string(70, '\n'), Repeated("\\x0A", 64) + "... (70 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingOutcome::Refused("_text", c.value, "why").Message(""),
                  "Refused _text=" + c.shown + " : why")
            << c.shown;
}

}  // namespace
