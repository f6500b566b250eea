#include "core/ParameterContainer.h"

#include "core/ControlBaseClass.h"
#include "core/CustomException.h"
#include "core/FrameRateSettings.h"
#include "core/ThreadSafeVariable.h"
#include "core/ValueText.h"

#include "support/BoundedChild.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Sample : public ControlBaseClass {
public:
    Sample() : ControlBaseClass("Sample")
    {
        settings.AddSetting("_count", &count, "min=0, max=10");
        settings.AddSetting("_rate", &rate, "");
        settings.AddSetting("_enabled", &enabled, "");
        settings.AddSetting("_path", &path, "type=file_path");
        settings.AddSetting("_width", &width, "");
    }

    ThreadSafeVariable<int> count{5};
    ThreadSafeVariable<double> rate{30.0};
    ThreadSafeVariable<bool> enabled{false};
    ThreadSafeVariable<std::string> path{std::string("/tmp/a b")};
    int width = 640;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// Lines logged since the previous drain that contain the text.
int LoggedLinesWith(const std::string& log, const std::string& text)
{
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST(ParameterContainerTest, EveryObjectListsItsNameTwice)
{
    Sample sample;
    const auto pairs = sample.settings.GetNameValuePairs();
    ASSERT_EQ(pairs.size(), 7u);
    EXPECT_EQ(pairs[0], std::make_pair(std::string("_setting_name"), std::string("Sample")));
    EXPECT_EQ(pairs[1], pairs[0]);
    const std::vector<ParameterItem> items = sample.settings.GetItems();
    EXPECT_EQ(items[0].descriptor, "");
    EXPECT_EQ(items[1].descriptor, "type=hidden");
    EXPECT_EQ(sample.settings.ToString(), "_setting_name = Sample\n"
                                          "_setting_name = Sample\n"
                                          "_count = 5\n"
                                          "_rate = 30\n"
                                          "_enabled = 0\n"
                                          "_path = /tmp/a b\n"
                                          "_width = 640\n");
}

TEST(ParameterContainerTest, FindItemIsCaseSensitive)
{
    Sample sample;
    EXPECT_EQ(sample.settings.FindItem("_count").name, "_count");
    try {
        sample.settings.FindItem("_Count");
        ADD_FAILURE() << "found a setting by another case";
    } catch (const CustomException& e) {
        EXPECT_STREQ(e.what(), "Could not find setting item _Count");
    }
}

TEST(ParameterContainerTest, MissingValueGivesEmptyTextAndTwoErrorLines)
{
    Sample sample;
    LogCapture capture;
    EXPECT_EQ(sample.settings.GetValueAsString("_missing"), "");
    const std::string log = capture.Text();
    EXPECT_EQ(LoggedLinesWith(log, "[ERROR]"), 2);
    EXPECT_EQ(LoggedLinesWith(log, "Exception thrown: Could not find setting item _missing"), 1);
    EXPECT_EQ(LoggedLinesWith(log, "Could not get value for _missing"), 1);
}

TEST(ParameterContainerTest, SetValueConvertsEachType)
{
    Sample sample;
    sample.settings.SetValue("_count", "7", "");
    sample.settings.SetValue("_rate", "12.5", "");
    sample.settings.SetValue("_enabled", "1", "");
    sample.settings.SetValue("_path", "", "");
    sample.settings.SetValue("_width", "800", "");
    EXPECT_EQ(sample.count.Get(), 7);
    EXPECT_EQ(sample.rate.Get(), 12.5);
    EXPECT_TRUE(sample.enabled.Get());
    EXPECT_EQ(sample.path.Get(), "");
    EXPECT_EQ(sample.width, 800);
    sample.settings.SetValue("_setting_name", "Renamed", "");
    EXPECT_EQ(sample.name, "Renamed");
}

// A value its setting cannot take is refused: one ERROR line says what and why, the
// outcome tells the caller, and the variable and descriptor stay as they were. A name
// without an item keeps its own line.
TEST(ParameterContainerTest, RefusedValueSaysWhyOnceAndChangesNothing)
{
    const struct {
        std::string name;
        std::string value;
        std::string line;
    } cases[] = {
        {"_count", "many", "Refused _count=many : not a value of type int"},
        {"_count", "1.5", "Refused _count=1.5 : not a value of type int"},
        {"_enabled", "true", "Refused _enabled=true : not a value of type bool"},
        {"_width", "", "Refused _width= : not a value of type int"},
        {"_path", "a\x01z",
         "Refused _path=a\\x01z : not valid UTF-8 of characters a stored file holds (no control characters "
         "but "
         "tab, line feed and carriage return)"},
        {"_count", std::string(100, '7') + "\n",
         "Refused _count=" + std::string(64, '7') + "... (101 bytes) : not a value of type int"},
        {"_missing", "1", "Could not find setting item for _missing to set value 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Sample sample;
        const std::string before = sample.settings.ToString();
        LogCapture capture;
        const SettingOutcome outcome = sample.settings.SetValue(c.name, c.value, "min=0, max=99");
        EXPECT_FALSE(outcome.IsSet());
        EXPECT_EQ(outcome.IsRefused(), c.name != "_missing");
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{c.line});
        EXPECT_EQ(sample.settings.ToString(), before);
        EXPECT_EQ(sample.settings.FindItem("_count").descriptor, "min=0, max=10");
    }
    Sample sample;
    EXPECT_TRUE(sample.settings.SetValue("_count", "9", "min=0, max=99").IsSet());
    EXPECT_EQ(sample.count.Get(), 9);
    EXPECT_EQ(sample.settings.FindItem("_count").descriptor, "min=0, max=99");
}

TEST(ParameterContainerTest, SetValueNeitherSignalsNorRaisesTheFlag)
{
    Sample sample;
    int emitted = 0;
    sample.settings_changed_signal.connect([&emitted] { ++emitted; });
    sample.settings_changed_flag.Set(false);
    sample.settings.SetValue("_count", "3", "");
    EXPECT_EQ(emitted, 0);
    EXPECT_FALSE(sample.settings_changed_flag.Get());
}

TEST(ParameterContainerTest, ConvertorIsKeptAndMissingConvertorIsReported)
{
    Sample sample;
    ParameterItem& item = sample.settings.FindItem("_rate");
    EXPECT_FALSE(item.convertor);
    const auto convertor = ParameterContainer::GetConvertor(item);
    EXPECT_EQ(item.convertor, convertor);
    EXPECT_EQ(ParameterContainer::GetConvertor(item), convertor);

    struct Unserved {};
    Unserved unserved;
    ParameterContainer container;
    container.AddSetting("_odd", &unserved, "");
    container.AddSetting("_empty", static_cast<ThreadSafeVariable<std::vector<int>>*>(nullptr), "");
    try {
        ParameterContainer::GetConvertor(container.FindItem("_odd"));
        ADD_FAILURE() << "found a convertor";
    } catch (const CustomException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Could not find setting convertor for ", 0), 0u);
        EXPECT_NE(std::string(e.what()).find("Unserved*"), std::string::npos);
    }
    EXPECT_EQ(container.GetValueAsString("_odd"), "");
    EXPECT_EQ(container.GetValueAsString("_empty"), "");
    LogCapture capture;
    EXPECT_TRUE(container.SetValue("_odd", "1", "").IsRefused());
    EXPECT_EQ(capture.LinesWith("Refused _odd=1 : its type "), 1);
    EXPECT_EQ(capture.LinesWith("Unserved has no text form"), 1);
}

TEST(ParameterContainerTest, DefaultIsAppliedLowerCasedWithoutSpaces)
{
    ThreadSafeVariable<std::string> text{std::string("initial")};
    ThreadSafeVariable<int> number{0};
    ParameterContainer container;
    container.AddSetting("_text", &text, "default=Hello World");
    container.AddSetting("_number", &number, "min=0, Default = 12");
    EXPECT_EQ(text.Get(), "helloworld");
    EXPECT_EQ(number.Get(), 12);
}

TEST(ParameterContainerTest, SettingsFileLayout)
{
    testsupport::TempDir dir;
    Sample sample;
    sample.settings.SaveToFile(dir.File("Sample.txt"), false);
    const std::string expected = "_setting_name=Sample\n"
                                 "_setting_name=Sample\n"
                                 "_count=5\n"
                                 "_rate=30\n"
                                 "_enabled=0\n"
                                 "_path=/tmp/a b\n"
                                 "_width=640\n";
    EXPECT_EQ(ReadFile(dir.File("Sample.txt")), expected);
    sample.settings.SaveToFile(dir.File("Sample.txt"), false);
    EXPECT_EQ(ReadFile(dir.File("Sample.txt")), expected);
    sample.settings.SaveToFile(dir.File("Sample.txt"), true);
    EXPECT_EQ(ReadFile(dir.File("Sample.txt")), expected + expected);
}

TEST(ParameterContainerTest, UnwritableFileLeavesADebugLine)
{
    testsupport::TempDir dir;
    Sample sample;
    LogCapture capture;
    sample.settings.SaveToFile(dir.File("missing/Sample.txt"), false);
    const std::string log = capture.Text();
    EXPECT_EQ(LoggedLinesWith(log, "[DEBUG1]"), 1);
    EXPECT_EQ(LoggedLinesWith(log, "Could not save file"), 1);
}

TEST(ParameterContainerTest, ReadingBackRestoresEverySetting)
{
    testsupport::TempDir dir;
    Sample written;
    written.count.Set(2);
    written.rate.Set(0.125);
    written.enabled.Set(true);
    written.path.Set("/home/j.doe/shot 1.png");
    written.width = 320;
    written.settings.SaveToFile(dir.File("Sample.txt"), false);

    Sample read;
    read.settings.LoadFromFile(dir.File("Sample.txt"));
    EXPECT_EQ(read.settings.GetNameValuePairs(), written.settings.GetNameValuePairs());
}

struct LineCase {
    std::string line;
    int count;         // expected _count afterwards (starts at 5)
    std::string path;  // expected _path afterwards (starts "/tmp/a b")
};

TEST(ParameterContainerTest, SettingsFileLines)
{
    const std::vector<LineCase> cases = {
        {"_count=8", 8, "/tmp/a b"},
        {"_count=8\r", 8, "/tmp/a b"},
        {"_count=8 # chosen by hand", 8, "/tmp/a b"},
        {"_count=8# chosen by hand", 8, "/tmp/a b"},
        {"# _count=8", 5, "/tmp/a b"},
        {"_count=", 5, "/tmp/a b"},
        {"_path=", 5, ""},
        {"_path=# emptied", 5, ""},
        {"_count", 5, "/tmp/a b"},
        {"", 5, "/tmp/a b"},
        {"_count = 8", 8, "/tmp/a b"},
        {" \t_count\t=\t8 \t", 8, "/tmp/a b"},
        {"_count =8", 8, "/tmp/a b"},
        {"_count= 8\r", 8, "/tmp/a b"},
        {"_co unt=8", 5, "/tmp/a b"},
        {"_count=8=9", 5, "/tmp/a b"},
        {"_count=8=", 5, "/tmp/a b"},
        {"_count=8x", 5, "/tmp/a b"},
        {"_count=8 9", 5, "/tmp/a b"},
        {"_path= spaced ", 5, "spaced"},
        {"_path = a b ", 5, "a b"},
        {"_path = ", 5, ""},
        {"_path=a=b", 5, "/tmp/a b"},
        {"_path=x\r", 5, "x"},
        {"_path=a#b", 5, "a"},
        {"_unknown=1", 5, "/tmp/a b"},
        {"=1", 5, "/tmp/a b"},
    };
    for (const LineCase& c : cases) {
        Sample sample;
        sample.settings.ParseSettingLine(c.line, "Sample.txt");
        EXPECT_EQ(sample.count.Get(), c.count) << c.line;
        EXPECT_EQ(sample.path.Get(), c.path) << c.line;
    }
}

TEST(ParameterContainerTest, LoadingAFileWithCommentsAndWindowsLineEnds)
{
    testsupport::TempDir dir;
    WriteFile(dir.File("Sample.txt"), "# written by hand\r\n"
                                      "_setting_name=Sample\r\n"
                                      "_count=9\r\n"
                                      "\r\n"
                                      "_rate=2.5#tuned\r\n"
                                      "_enabled=1\r\n"
                                      "_path=/data/in.avi");
    Sample sample;
    sample.settings.LoadFromFile(dir.File("Sample.txt"));
    EXPECT_EQ(sample.count.Get(), 9);
    EXPECT_EQ(sample.rate.Get(), 2.5);
    EXPECT_TRUE(sample.enabled.Get());
    EXPECT_EQ(sample.path.Get(), "/data/in.avi");
    EXPECT_EQ(sample.name, "Sample");

    Sample untouched;
    untouched.settings.LoadFromFile(dir.File("absent.txt"));
    EXPECT_EQ(untouched.count.Get(), 5);
}

// A file may hold any number. One outside the range its setting names, or a text that is no
// number, is refused with one WARNING naming the file, the setting and why, and the setting
// keeps its value.
TEST(ParameterContainerTest, SettingsFileNumberOutsideItsRangeIsRefused)
{
    const struct {
        const char* text;
        double rate;      // "_global_frame_rate" afterwards; it starts at 30
        const char* why;  // nullptr when taken
    } cases[] = {
        {"12.5", 12.5, nullptr},
        {"0.3", 0.3, nullptr},
        {"150", 150.0, nullptr},
        {"0.01", 30.0, "outside min=0.3, max=150"},
        {"150.5", 30.0, "outside min=0.3, max=150"},
        {"1e-12", 30.0, "outside min=0.3, max=150"},
        {"-1", 30.0, "outside min=0.3, max=150"},
        {"nan", 30.0, "outside min=0.3, max=150"},
        {"inf", 30.0, "outside min=0.3, max=150"},
        {"-inf", 30.0, "outside min=0.3, max=150"},
        {"fast", 30.0, "not a value of type double"},
        {"", 30.0, "not a value of type double"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::TempDir dir;
        const std::string path = dir.File("FrameRateSettings.txt");
        WriteFile(path, std::string("_limit_frame_rate=1\n_global_frame_rate=") + c.text + "\n");
        FrameRateSettings record;
        LogCapture capture;
        EXPECT_TRUE(record.settings.LoadFromFile(path));
        EXPECT_TRUE(record.limit_frame_rate.Get());
        EXPECT_EQ(record.global_frame_rate.Get(), c.rate);
        const std::vector<std::string> expected =
            c.why ? std::vector<std::string>{std::string("Refused _global_frame_rate=") + c.text +
                                             " in the settings file " + path + " : " + c.why}
                  : std::vector<std::string>{};
        EXPECT_EQ(capture.Messages(), expected);
        EXPECT_EQ(capture.LinesWith("[WARNING]"), c.why ? 1 : 0);
    }
}

// A value is read as INI files are written, blanks around "=" being layout; a value with
// anything after its number is refused with one WARNING naming the file and why. The close
// writes the refused line again as the user wrote it, after the setting's own line, so
// nothing the user wrote is lost and a corrected line wins at the next start.
TEST(ParameterContainerTest, SettingsFileLineRefusedIsSaidOnceAndKeptAtTheSave)
{
    const char* const kLineValue =
        "a settings file's value holds no \"=\", \"#\" or line feed, no blank at either "
        "end, nor a carriage return at its end";
    const struct {
        const char* line;
        double rate;        // "_global_frame_rate" afterwards; it starts at 30
        const char* shown;  // the value the WARNING shows
        const char* why;    // nullptr when taken
    } cases[] = {
        {"_global_frame_rate = 12", 12.0, "", nullptr},
        {"\t_global_frame_rate\t=\t12.5\t# by hand", 12.5, "", nullptr},
        {"_global_frame_rate=5=6", 30.0, "5=6", kLineValue},
        {"_global_frame_rate = 5 = 6", 30.0, "5 = 6", kLineValue},
        {"_global_frame_rate=5x", 30.0, "5x", "not a value of type double"},
        {"_global_frame_rate = 5 6 # two", 30.0, "5 6", "not a value of type double"},
        {"_global_frame_rate=500", 30.0, "500", "outside min=0.3, max=150"},
        // Kept with its own line end.
        {"_global_frame_rate=5x\r", 30.0, "5x", "not a value of type double"},
        {"_global_frame_rate=5\r\r", 30.0, "5\\x0D", kLineValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testsupport::TempDir dir;
        const std::string path = dir.File("FrameRateSettings.txt");
        const std::string user_text = std::string("_limit_frame_rate=1\n") + c.line + "\n";
        WriteFile(path, user_text);
        FrameRateSettings record;
        record.settings.KeepInSettingsFile();
        LogCapture capture;
        EXPECT_TRUE(record.settings.LoadFromFile(path));
        EXPECT_EQ(record.global_frame_rate.Get(), c.rate);
        EXPECT_EQ(capture.LinesWith("[WARNING]"), c.why ? 1 : 0) << capture.Text();
        if (c.why) {
            EXPECT_EQ(capture.LinesWith(std::string("Refused _global_frame_rate=") + c.shown +
                                        " in the settings file " + path + " : " + c.why),
                      1)
                << capture.Text();
        }

        record.settings.SaveToFile(path, false);
        const std::string saved = ReadFile(path);
        const std::string own_lines = "_setting_name=FrameRateSettings\n_setting_name=FrameRateSettings\n"
                                      "_limit_frame_rate=1\n_global_frame_rate=" +
                                      ValueToText(c.rate) + "\n";
        EXPECT_EQ(saved, own_lines + (c.why ? std::string(c.line) + "\n" : std::string()));

        // Read again, it gives the same settings and says the same once more.
        FrameRateSettings again;
        LogCapture again_capture;
        EXPECT_TRUE(again.settings.LoadFromFile(path));
        EXPECT_EQ(again.settings.GetNameValuePairs(), record.settings.GetNameValuePairs());
        EXPECT_EQ(again_capture.LinesWith("[WARNING]"), c.why ? 1 : 0);
        again.settings.SaveToFile(path, false);
        EXPECT_EQ(ReadFile(path), saved);
    }
    // The user corrects the kept line: it follows the setting's own line, and wins.
    testsupport::TempDir dir;
    const std::string path = dir.File("FrameRateSettings.txt");
    WriteFile(path, "_global_frame_rate=12\n_global_frame_rate=5x\n");
    FrameRateSettings record;
    record.settings.LoadFromFile(path);
    EXPECT_EQ(record.global_frame_rate.Get(), 12.0);
    record.settings.SaveToFile(path, false);
    std::string saved = ReadFile(path);
    const std::size_t at = saved.find("_global_frame_rate=5x\n");
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(at - 22, 22), "_global_frame_rate=12\n");
    saved.replace(at, 22, "_global_frame_rate=5\n");
    WriteFile(path, saved);
    FrameRateSettings corrected;
    LogCapture capture;
    corrected.settings.LoadFromFile(path);
    EXPECT_EQ(corrected.global_frame_rate.Get(), 5.0);
    EXPECT_EQ(capture.LinesWith("[WARNING]"), 0);
}

// A container kept in a settings file refuses, when set, a text that a line cannot give
// back; one saved only in pipeline files takes it. A stored line still reads as before.
TEST(ParameterContainerTest, KeptInASettingsFileRefusesWhatALineCannotCarry)
{
    const struct {
        std::string text;
        bool carried;
    } cases[] = {
        {"a b", true},  {" spaced ", false}, {"a\rb", true},  {"\tx", false}, {"a=b", false}, {"x ", false},
        {"a#b", false}, {"=", false},        {"a\nb", false}, {"a\r", false}, {"\r", false},  {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Sample pipeline_only;
        pipeline_only.settings.SetValue("_path", c.text, "");
        EXPECT_EQ(pipeline_only.path.Get(), c.text);

        Sample kept;
        kept.settings.KeepInSettingsFile();
        LogCapture capture;
        kept.settings.SetValue("_path", c.text, "");
        EXPECT_EQ(kept.path.Get(), c.carried ? c.text : "/tmp/a b");
        EXPECT_EQ(capture.LinesWith("Refused _path="), c.carried ? 0 : 1);
        EXPECT_EQ(capture.LinesWith(" : a settings file's value holds no \"=\", \"#\" or line feed"),
                  c.carried ? 0 : 1);
        EXPECT_EQ(capture.LinesWith("Could not find setting item"), 0);
        if (!c.carried)
            continue;
        testsupport::TempDir dir;
        kept.settings.SaveToFile(dir.File("Sample.txt"), false);
        Sample read;
        read.settings.KeepInSettingsFile();
        read.settings.LoadFromFile(dir.File("Sample.txt"));
        EXPECT_EQ(read.path.Get(), c.text);
    }
    Sample kept;
    kept.settings.KeepInSettingsFile();
    // Nor is a line read for a text that a save would not give back.
    kept.settings.ParseSettingLine("_path=x\r\r", "Sample.txt");
    EXPECT_EQ(kept.path.Get(), "/tmp/a b");
}

// A record with two free texts, kept in a settings file as the hub keeps its records.
class TwoTexts : public ControlBaseClass {
public:
    TwoTexts() : ControlBaseClass("TwoTexts")
    {
        settings.AddSetting("_first", &first, "");
        settings.AddSetting("_second", &second, "");
        settings.KeepInSettingsFile();
    }

    ThreadSafeVariable<std::string> first;
    ThreadSafeVariable<std::string> second;
};

constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The bytes of the record's file with both texts empty.
std::size_t EmptyFileBytes()
{
    testsupport::TempDir dir;
    TwoTexts record;
    record.settings.SaveToFile(dir.File("TwoTexts.txt"), false);
    return ReadFile(dir.File("TwoTexts.txt")).size();
}

// A text is refused when with it the record's file would be longer than a load reads, one
// text or several together; what is taken saves and reads back.
TEST(ParameterContainerTest, KeptInASettingsFileRefusesATextThatMakesTheFileTooLong)
{
    const std::size_t room = kMaxFileBytes - EmptyFileBytes();
    const struct {
        std::size_t first;
        std::size_t second;
        bool second_taken;
    } cases[] = {
        {room, 0, true},
        {room - 1, 1, true},
        {room - 1, 2, false},
        {room / 2 + 1, room / 2 + 1, false},
        {room / 2, room / 2, true},
        {0, room + 1, false},
        {0, 2 * kMaxFileBytes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        TwoTexts record;
        ASSERT_TRUE(record.settings.SetValue("_first", std::string(c.first, 'a'), "").IsSet());
        LogCapture capture;
        const SettingOutcome outcome = record.settings.SetValue("_second", std::string(c.second, 'b'), "");
        EXPECT_EQ(outcome.IsSet(), c.second_taken);
        EXPECT_EQ(record.second.Get().size(), c.second_taken ? c.second : 0u);
        EXPECT_EQ(capture.LinesWith("[ERROR]"), c.second_taken ? 0 : 1);
        EXPECT_EQ(capture.LinesWith(" : too long: the settings file would hold more than 1048576 bytes"),
                  c.second_taken ? 0 : 1);

        testsupport::TempDir dir;
        record.settings.SaveToFile(dir.File("TwoTexts.txt"), false);
        TwoTexts read;
        EXPECT_TRUE(read.settings.LoadFromFile(dir.File("TwoTexts.txt")));
        EXPECT_EQ(read.settings.GetNameValuePairs(), record.settings.GetNameValuePairs());
    }
    // A container saved only in pipeline files has no such bound.
    Sample pipeline_only;
    EXPECT_TRUE(pipeline_only.settings.SetValue("_path", std::string(kMaxFileBytes + 1, 'p'), "").IsSet());
}

// A text written straight into its variable can still make the file too long: the save
// then keeps the old file, which the next start reads, rather than one it would refuse.
TEST(ParameterContainerTest, SaveKeepsTheOldFileRatherThanOneTooLongToRead)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("TwoTexts.txt");
    TwoTexts record;
    record.first.Set("kept");
    record.settings.SaveToFile(path, false);
    const std::string saved = ReadFile(path);
    record.second.Set(std::string(kMaxFileBytes, 'b'));
    LogCapture capture;
    record.settings.SaveToFile(path, false);
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Could not write the settings file " + path +
                                       " : it would hold more than 1048576 bytes, which no load reads"});
}

// What lies at a settings file's path may be anything; only a regular file of at most 1 MiB
// is read. Everything else is one ERROR line naming the path, and no setting changes.
TEST(ParameterContainerTest, SettingsFileThatIsNotAFileOfBoundedSizeIsRefused)
{
    struct Case {
        std::string what;
        std::function<void(const std::string& path, const testsupport::TempDir& dir)> make;
        std::string why;
    };
    const auto link_to = [](const std::string& target) {
        return [target](const std::string& path, const testsupport::TempDir&) {
            ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        };
    };
    const std::vector<Case> cases = {
        {"a FIFO",
         [](const std::string& path, const testsupport::TempDir&) {
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         },
         " : Not a regular file"},
        {"a link to /dev/zero", link_to("/dev/zero"), " : Not a regular file"},
        {"a link to /dev/urandom", link_to("/dev/urandom"), " : Not a regular file"},
        {"a link to a FIFO",
         [](const std::string& path, const testsupport::TempDir& dir) {
             ASSERT_EQ(mkfifo(dir.File("elsewhere.txt").c_str(), 0600), 0);
             ASSERT_EQ(symlink(dir.File("elsewhere.txt").c_str(), path.c_str()), 0);
         },
         " : Not a regular file"},
        {"a folder",
         [](const std::string& path, const testsupport::TempDir&) {
             ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
         },
         " : Not a regular file"},
        {"a loop of links", link_to("Sample.txt"), " : Too many levels of symbolic links"},
        {"a file over 1 MiB",
         [](const std::string& path, const testsupport::TempDir&) {
             std::string lines;
             while (lines.size() <= 1024 * 1024)
                 lines += "_count=8\n";
             WriteFile(path, lines);
         },
         " : File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto checks = [&] {
            testsupport::TempDir dir;
            const std::string path = dir.File("Sample.txt");
            c.make(path, dir);
            Sample sample;
            LogCapture capture;
            sample.settings.LoadFromFile(path);
            EXPECT_EQ(sample.count.Get(), 5);
            const std::string log = capture.Text();
            EXPECT_EQ(LoggedLinesWith(log, "[ERROR]"), 1) << log;
            EXPECT_EQ(LoggedLinesWith(log, "Could not read the settings file " + path), 1) << log;
            EXPECT_EQ(LoggedLinesWith(log, c.why), 1) << log;
        };
        EXPECT_BOUNDED_IN_CHILD(checks);
    }
}

TEST(ParameterContainerTest, SettingsFileDoesNotRenameItsObject)
{
    Sample sample;
    LogCapture capture;
    sample.settings.ParseSettingLine("_setting_name=../escaped-Sample", "Sample.txt");
    EXPECT_EQ(sample.name, "Sample");
    EXPECT_EQ(LoggedLinesWith(capture.Text(), "[WARNING]"), 1);
    EXPECT_EQ(LoggedLinesWith(capture.Text(), "../escaped-Sample"), 1);
    sample.settings.ParseSettingLine("_setting_name=Sample", "Sample.txt");
    EXPECT_EQ(sample.name, "Sample");
    EXPECT_EQ(LoggedLinesWith(capture.Text(), "[WARNING]"), 1);
}

// A save replaces only a regular file: a FIFO, or a link to one, is not opened.
TEST(ParameterContainerTest, SaveLeavesWhatIsNotARegularFile)
{
    const auto checks = [] {
        testsupport::TempDir dir;
        const std::string outside = dir.File("outside.txt");
        WriteFile(outside, "keep me\n");
        const std::string link = dir.File("Linked.txt");
        const std::string fifo = dir.File("Fifo.txt");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
        Sample sample;
        for (const std::string& path : {link, fifo}) {
            SCOPED_TRACE(path);
            LogCapture capture;
            sample.settings.SaveToFile(path, false);
            EXPECT_EQ(LoggedLinesWith(capture.Text(),
                                      "Could not write the settings file " + path + " : Not a regular file"),
                      1);
        }
        EXPECT_EQ(ReadFile(outside), "keep me\n");
        struct stat info {};
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    };
    EXPECT_BOUNDED_IN_CHILD(checks);
}

// A settings file kept elsewhere and linked into the folder is read and saved where it lives; a
// link to a file not made yet is no failure, and the save makes that file.
TEST(ParameterContainerTest, ASettingsFileIsReadAndSavedThroughItsLink)
{
    testsupport::TempDir dir;
    testsupport::TempDir elsewhere;
    WriteFile(elsewhere.File("kept.txt"), "_count=8\n");
    const std::string link = dir.File("Sample.txt");
    const std::string relative =
        "../" + std::filesystem::path(elsewhere.Path()).filename().string() + "/kept.txt";
    ASSERT_EQ(symlink(relative.c_str(), link.c_str()), 0);
    const std::string dangling = dir.File("Later.txt");
    ASSERT_EQ(symlink(elsewhere.File("later.txt").c_str(), dangling.c_str()), 0);
    Sample sample;
    LogCapture capture;
    EXPECT_TRUE(sample.settings.LoadFromFile(link));
    EXPECT_EQ(sample.count.Get(), 8);
    EXPECT_TRUE(sample.settings.LoadFromFile(dangling));
    sample.count.Set(9);
    sample.settings.SaveToFile(link, false);
    sample.settings.SaveToFile(dangling, false);
    EXPECT_EQ(LoggedLinesWith(capture.Text(), "[ERROR]"), 0) << capture.Text();
    for (const std::string& path : {elsewhere.File("kept.txt"), elsewhere.File("later.txt")})
        EXPECT_NE(ReadFile(path).find("_count=9\n"), std::string::npos) << path;
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(ControlBaseClassTest, StartsFlaggedWithNamedSignalsInOrder)
{
    Sample sample;
    EXPECT_TRUE(sample.settings_changed_flag.Get());
    EXPECT_TRUE(sample.GetDisplayPipes().empty());

    boost::signals2::signal<void()> take_image;
    boost::signals2::signal<void()> reset;
    sample.signal_container.AddSignal(&take_image, "_take_image");
    sample.signal_container.AddSignal(&reset, "_ResetToSelected");
    const auto signals_list = sample.signal_container.GetSignals();
    ASSERT_EQ(signals_list.size(), 2u);
    EXPECT_EQ(signals_list[0].first, &take_image);
    EXPECT_EQ(signals_list[0].second, "_take_image");
    EXPECT_EQ(signals_list[1].first, &reset);
    EXPECT_EQ(signals_list[1].second, "_ResetToSelected");
}

TEST(ControlBaseClassTest, ItemsFireTheirDestroyedSignalsWithTheObject)
{
    std::vector<std::string> names_at_destruction;
    auto* sample = new Sample;
    ParameterItem& item = sample->settings.FindItem("_setting_name");
    item.GetDestroyedSignal().connect(
        [&names_at_destruction](ParameterItem* gone) { names_at_destruction.push_back(gone->name); });
    delete sample;
    ASSERT_EQ(names_at_destruction.size(), 1u);
    EXPECT_EQ(names_at_destruction[0], "_setting_name");
}

}  // namespace
