/*
 * Checks the hub that hands out shared settings records: it derives the settings directory from
 * the home folder, keeps one record per type and name, has each record read its file once when
 * first asked for, and lets SaveAllControlSettings write every record made back to a file named
 * after it. Most tests run inside a ScopedHome, and since the directory follows the current home,
 * each test starts from its own folder. The failure cases plant a refused, blocking, unwritable or
 * size-limited file, then check what the read, the save and the log do. The small record types at
 * the top count constructions, ask the hub for a record from inside their constructor, reuse
 * another record's name, or hold a text setting.
 */
#include "core/CameraControls.h"
#include "core/ControlAndStatus.h"
#include "core/FrameRateSettings.h"
#include "core/NodeControls.h"
#include "core/PreviewSettings.h"
#include "core/SharedGUI.h"
#include "support/BoundedChild.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Reads the whole file through its buffer; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates or creates the file through a temporary stream; a failed open is not reported.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// True only if the path opens for reading, so an existing file without read permission counts as
// absent.
bool FileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Everything in the folder, hidden names included, sorted by name.
QStringList Entries(const std::string& folder)
{
    // Hidden and System include dot files and special files, so a leftover temporary file or a
    // FIFO would show; NoDotAndDotDot drops . and .., so an empty folder gives an empty list.
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

// Counts constructions, so a test can see how many records of the type were made.
class CountedRecord : public ControlBaseClass {
public:
    CountedRecord() : ControlBaseClass("CountedRecord")
    {
        // Atomic, because several threads in ThreadsAskingAtOnceGetOneRecordMadeOnce may construct
        // at once; that test resets the count each round.
        ++constructed;
        // Registers value under _value, so a file line _value=9 is read into it.
        settings.AddSetting("_value", &value, "");
    }
    ~CountedRecord() override = default;

    // Starts at 5, so reading 9 proves the file was read before the record was handed out.
    ThreadSafeVariable<int> value{5};
    static std::atomic<int> constructed;
};
std::atomic<int> CountedRecord::constructed{0};

// Asks the hub for another record while it is made.
class AskingRecord : public ControlBaseClass {
public:
    // Asks the hub for a record while the hub is still making this one; hub must be set before the
    // first AskingRecord is made.
    AskingRecord() : ControlBaseClass("AskingRecord"), inner(hub->GetSharedControl<CountedRecord>("inner")) {}
    ~AskingRecord() override = default;

    boost::shared_ptr<CountedRecord> inner;
    static ControlAndStatus* hub;
};
ControlAndStatus* AskingRecord::hub = nullptr;

// Another type of the same name: it must not take the frame-rate record's file.
class ImpostorRecord : public ControlBaseClass {
public:
    // Claims the name FrameRateSettings; RecordsNeverShareAFile expects no extra file from it and
    // counts two warnings in all.
    ImpostorRecord() : ControlBaseClass("FrameRateSettings") { settings.AddSetting("_value", &value, ""); }
    ~ImpostorRecord() override = default;

    ThreadSafeVariable<int> value{3};
};

// A record with a text setting, which none of the system's records with a file has.
class TextRecord : public ControlBaseClass {
public:
    TextRecord() : ControlBaseClass("TextRecord") { settings.AddSetting("_text", &text, ""); }
    ~TextRecord() override = default;

    // Starts as first, the value the refusal tests expect to survive.
    ThreadSafeVariable<std::string> text{std::string("first")};
};

// Each registry record, made at its first request, and its file as saved with its initial values.
struct RecordCase {
    std::string name;
    std::string content;
    // Asks the hub for the record and drops the pointer; the save still writes the file, so the
    // hub keeps the record.
    std::function<void(ControlAndStatus&)> make;
};

// Contents are the files as saved with initial values; _setting_name appears twice, matching the
// two items RecordListsItsSettingsInRegistrationOrder finds.
std::vector<RecordCase> RecordCases()
{
    return {
        {"FrameRateSettings",
         "_setting_name=FrameRateSettings\n_setting_name=FrameRateSettings\n_limit_frame_rate=0\n"
         "_global_frame_rate=30\n",
         [](ControlAndStatus& hub) { hub.GetSharedControl<FrameRateSettings>(""); }},
        {"PreviewSettings",
         "_setting_name=PreviewSettings\n_setting_name=PreviewSettings\n_max_preview_framerate=25\n"
         "_high_quality_rescaling=1\n",
         [](ControlAndStatus& hub) { hub.GetSharedControl<PreviewSettings>(""); }},
        {"CameraControls", "_setting_name=CameraControls\n_setting_name=CameraControls\n",
         [](ControlAndStatus& hub) { hub.GetSharedControl<CameraControls>(""); }},
        {"node controls", "_setting_name=node controls\n_setting_name=node controls\n",
         [](ControlAndStatus& hub) { hub.GetSharedControl<NodeControls>(""); }},
        {"shared gui", "_setting_name=shared gui\n_setting_name=shared gui\n",
         [](ControlAndStatus& hub) { hub.GetSharedGUI(); }},
    };
}

}  // namespace

TEST(ControlAndStatusTest, SettingsDirectoryIsMadeBelowHomeAndEndsInOneSlash)
{
    testsupport::ScopedHome home;
    // cleanPath drops a trailing or doubled slash from the home path, so the expected value has
    // exactly one slash before orvane and one after it.
    const std::string expected =
        QDir::cleanPath(QString::fromStdString(home.Path())).toStdString() + "/orvane/";
    const std::string first = ControlAndStatus::GetSettingsDirectory();
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(QDir(QString::fromStdString(first)).exists());
    // A second call gives the same text.
    EXPECT_EQ(ControlAndStatus::GetSettingsDirectory(), first);

    const std::string images = ControlAndStatus::GetImagesDirectory();
    EXPECT_EQ(images, expected + "images/");
    EXPECT_TRUE(QDir(QString::fromStdString(images)).exists());
}

TEST(ControlAndStatusTest, HubMakesTheSettingsDirectoryAtStart)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    // Only the constructor has run here, so the folder exists before any record or save.
    EXPECT_TRUE(QDir(QString::fromStdString(home.Path() + "/orvane")).exists());
}

TEST(ControlAndStatusTest, SettingsDirectoryFollowsAChangedHome)
{
    testsupport::ScopedHome first;
    const std::string in_first = ControlAndStatus::GetSettingsDirectory();
    // The second home is made while the first is alive; the directory is derived again, not kept
    // from the first call.
    testsupport::ScopedHome second;
    EXPECT_NE(ControlAndStatus::GetSettingsDirectory(), in_first);
}

TEST(ControlAndStatusTest, SameTypeAndNameGiveOneRecordOtherNamesOrTypesAnother)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    auto a = hub.GetSharedControl<FrameRateSettings>("");
    auto b = hub.GetSharedControl<FrameRateSettings>("");
    auto named = hub.GetSharedControl<FrameRateSettings>("other");
    auto preview = hub.GetSharedControl<PreviewSettings>("");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, named);
    // The cast to the common base lets pointers to two unrelated record types be compared.
    EXPECT_NE(static_cast<ControlBaseClass*>(a.get()), static_cast<ControlBaseClass*>(preview.get()));
}

TEST(ControlAndStatusTest, RecordReadsItsFileOnceWhenMade)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    const std::string path = ControlAndStatus::GetSettingsDirectory() + "FrameRateSettings.txt";
    WriteFile(path, "_limit_frame_rate=1\n_global_frame_rate=42\n");

    auto record = hub.GetSharedControl<FrameRateSettings>("");
    EXPECT_TRUE(record->limit_frame_rate.Get());
    EXPECT_DOUBLE_EQ(record->global_frame_rate.Get(), 42.0);

    // After a change in memory and a new file, a second request returns the same record still at
    // 10, so the file is read only when the record is made.
    record->global_frame_rate.Set(10.0);
    WriteFile(path, "_global_frame_rate=7\n");
    EXPECT_DOUBLE_EQ(hub.GetSharedControl<FrameRateSettings>("")->global_frame_rate.Get(), 10.0);
}

TEST(ControlAndStatusTest, RecordWithoutFileKeepsItsInitialValues)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    auto frame_rate = hub.GetSharedControl<FrameRateSettings>("");
    EXPECT_FALSE(frame_rate->limit_frame_rate.Get());
    EXPECT_DOUBLE_EQ(frame_rate->global_frame_rate.Get(), 30.0);
    auto preview = hub.GetSharedControl<PreviewSettings>("");
    EXPECT_DOUBLE_EQ(preview->max_preview_framerate.Get(), 25.0);
    EXPECT_TRUE(preview->high_quality_rescaling.Get());
    auto camera = hub.GetSharedControl<CameraControls>("");
    EXPECT_DOUBLE_EQ(camera->frame_rate.Get(), 0.0);
    EXPECT_EQ(camera->frame_count.Get(), 0);
    EXPECT_EQ(hub.GetSharedControl<NodeControls>("")->chosen_element_type.Get(), "");
}

// Each registry record writes its file, named after "_setting_name", with these lines.
TEST(ControlAndStatusTest, SaveAllWritesTheFileOfEveryRecordMade)
{
    const std::vector<RecordCase> cases = RecordCases();
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedHome home;
        ControlAndStatus hub;
        // Each case gets its own home and makes one record, so the absence of the other files
        // shows that only records that were made get saved.
        c.make(hub);
        hub.SaveAllControlSettings();
        EXPECT_EQ(ReadFile(ControlAndStatus::GetSettingsDirectory() + c.name + ".txt"), c.content);
        for (const RecordCase& other : cases) {
            if (other.name != c.name) {
                EXPECT_FALSE(FileExists(ControlAndStatus::GetSettingsDirectory() + other.name + ".txt"))
                    << other.name;
            }
        }
    }
}

// The file's place comes from the record itself, not from what an earlier file said.
TEST(ControlAndStatusTest, SettingsFileCannotMoveTheFileItIsSavedTo)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedHome home;
        const std::string path = ControlAndStatus::GetSettingsDirectory() + c.name + ".txt";
        // The file exists before the hub is made, so the record reads this name when it is first
        // asked for.
        WriteFile(path, "_setting_name=../escaped-" + c.name + "\n");
        ControlAndStatus hub;
        LogCapture capture;
        c.make(hub);
        hub.SaveAllControlSettings();
        // No file appears in the home folder above the settings directory.
        EXPECT_FALSE(FileExists(home.Path() + "/escaped-" + c.name + ".txt"));
        // The save rewrites the record's own file with its own name and initial values.
        EXPECT_EQ(ReadFile(path), c.content);
        const std::vector<std::string> messages = capture.Messages();
        // Exactly one log message names both the ignored value and the record.
        EXPECT_EQ(std::count(messages.begin(), messages.end(),
                             "Ignored the name ../escaped-" + c.name + " in the settings of " + c.name),
                  1);
    }
}

TEST(ControlAndStatusTest, SavedValuesAreReadByTheNextRun)
{
    testsupport::ScopedHome home;
    {
        // The first hub is destroyed at the closing brace, before the second reads the files it
        // saved.
        ControlAndStatus hub;
        auto frame_rate = hub.GetSharedControl<FrameRateSettings>("");
        frame_rate->limit_frame_rate.Set(true);
        frame_rate->global_frame_rate.Set(12.5);
        auto preview = hub.GetSharedControl<PreviewSettings>("");
        preview->high_quality_rescaling.Set(false);
        preview->max_preview_framerate.Set(5.0);
        hub.SaveAllControlSettings();
    }
    ControlAndStatus hub;
    auto frame_rate = hub.GetSharedControl<FrameRateSettings>("");
    EXPECT_TRUE(frame_rate->limit_frame_rate.Get());
    EXPECT_DOUBLE_EQ(frame_rate->global_frame_rate.Get(), 12.5);
    auto preview = hub.GetSharedControl<PreviewSettings>("");
    EXPECT_FALSE(preview->high_quality_rescaling.Get());
    EXPECT_DOUBLE_EQ(preview->max_preview_framerate.Get(), 5.0);
}

TEST(ControlAndStatusTest, UnwritableFileKeepsTheOldFile)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    // A folder in the file's place cannot be opened for writing.
    const std::string path = ControlAndStatus::GetSettingsDirectory() + "FrameRateSettings.txt";
    // mkpath makes a directory at the file's path, which the save cannot open as a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    hub.GetSharedControl<FrameRateSettings>("");
    EXPECT_NO_THROW(hub.SaveAllControlSettings());
    // The directory is still there after the save.
    EXPECT_TRUE(QDir(QString::fromStdString(path)).exists());
}

TEST(ControlAndStatusTest, RecordsNeverShareAFile)
{
    testsupport::ScopedHome home;
    const std::string folder = ControlAndStatus::GetSettingsDirectory();
    {
        ControlAndStatus hub;
        LogCapture capture;
        hub.GetSharedControl<FrameRateSettings>("")->global_frame_rate.Set(12.5);
        // A named record gets its own file, with the name after a dash:
        // FrameRateSettings-other.txt.
        hub.GetSharedControl<FrameRateSettings>("other")->global_frame_rate.Set(7.0);
        hub.GetSharedControl<ImpostorRecord>("");
        // The impostor and the name with ../ write no file, as the warning count of two and the
        // folder listing check.
        hub.GetSharedControl<FrameRateSettings>("../up")->global_frame_rate.Set(1.0);
        hub.SaveAllControlSettings();
        EXPECT_EQ(capture.LinesWith("[WARNING]"), 2) << capture.Text();
    }
    EXPECT_EQ(ReadFile(folder + "FrameRateSettings.txt"),
              "_setting_name=FrameRateSettings\n_setting_name=FrameRateSettings\n_limit_frame_rate=0\n"
              "_global_frame_rate=12.5\n");
    EXPECT_NE(ReadFile(folder + "FrameRateSettings-other.txt").find("_global_frame_rate=7\n"),
              std::string::npos);
    EXPECT_EQ(Entries(folder), (QStringList{"FrameRateSettings-other.txt", "FrameRateSettings.txt"}));
    // The home holds only orvane, so ../up wrote nothing above the settings folder.
    EXPECT_EQ(Entries(home.Path()), QStringList{"orvane"});

    // A new hub reads both records back from their separate files.
    ControlAndStatus hub;
    EXPECT_DOUBLE_EQ(hub.GetSharedControl<FrameRateSettings>("")->global_frame_rate.Get(), 12.5);
    EXPECT_DOUBLE_EQ(hub.GetSharedControl<FrameRateSettings>("other")->global_frame_rate.Get(), 7.0);
}

// A file the read refuses (hand-edited to just over the size limit, say) holds the user's values:
// it goes aside, to the first free name, before the close writes the record; a second refused
// file does not replace the first one's copy.
TEST(ControlAndStatusTest, RefusedSettingsFileIsMovedAsideBeforeTheSaveWritesTheRecord)
{
    testsupport::ScopedHome home;
    const std::string folder = ControlAndStatus::GetSettingsDirectory();
    const std::string path = folder + "FrameRateSettings.txt";
    const std::string kept[] = {folder + "FrameRateSettings-unreadable.txt",
                                folder + "FrameRateSettings-unreadable-1.txt"};
    std::string contents[2];
    // Two runs share one home: the first refused file takes the -unreadable name, the second takes
    // -unreadable-1 because the first name is taken.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // A comment line of 1 << 20 characters after the value makes the file one the read
        // refuses, while the value itself differs per run: 10, then 11.
        contents[run] =
            "_global_frame_rate=1" + std::to_string(run) + "\n#" + std::string(1 << 20, 'x') + "\n";
        WriteFile(path, contents[run]);
        ControlAndStatus hub;
        LogCapture capture;
        // The record keeps its initial 30, not the file's 10 or 11, because the read refused the
        // file.
        EXPECT_DOUBLE_EQ(hub.GetSharedControl<FrameRateSettings>("")->global_frame_rate.Get(), 30.0);
        const std::vector<std::string> messages = capture.Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(),
                             "The settings file " + path + " could not be read; it was moved aside to " +
                                 kept[run]),
                  1)
            << capture.Text();
        // One warning and no other.
        EXPECT_EQ(capture.LinesWith("[WARNING]"), 1);
        hub.SaveAllControlSettings();
        // Once the refused file has gone aside, the save writes the record's 30 to the original
        // path.
        EXPECT_NE(ReadFile(path).find("_global_frame_rate=30\n"), std::string::npos);
    }
    // Both copies keep their bytes, so the second run did not overwrite the first run's copy.
    EXPECT_EQ(ReadFile(kept[0]), contents[0]);
    EXPECT_EQ(ReadFile(kept[1]), contents[1]);
}

// When it cannot go aside, the close leaves it where it is.
TEST(ControlAndStatusTest, RefusedSettingsFileThatCannotMoveIsNotSavedOver)
{
    testsupport::ScopedHome home;
    const std::string folder = ControlAndStatus::GetSettingsDirectory();
    const std::string content = "_global_frame_rate=12\n#" + std::string(1 << 20, 'x') + "\n";
    WriteFile(folder + "FrameRateSettings.txt", content);
    // The -unreadable name and -unreadable-1 to -unreadable-999 are all taken, so the test expects
    // no free name for the refused file.
    WriteFile(folder + "FrameRateSettings-unreadable.txt", "");
    for (int i = 1; i < 1000; ++i)
        WriteFile(folder + "FrameRateSettings-unreadable-" + std::to_string(i) + ".txt", "");
    ControlAndStatus hub;
    LogCapture capture;
    hub.GetSharedControl<FrameRateSettings>("");
    // A second record shows that the refusal holds back only the frame-rate file.
    hub.GetSharedControl<PreviewSettings>("");
    hub.SaveAllControlSettings();
    // The refused file keeps its exact bytes after the save.
    EXPECT_EQ(ReadFile(folder + "FrameRateSettings.txt"), content);
    EXPECT_TRUE(capture.Contains("it will not be saved over")) << capture.Text();
    EXPECT_TRUE(FileExists(folder + "PreviewSettings.txt"));
}

// A FIFO or an endless device in a settings file's place: the record is made at once with its
// initial values, the close does not wait either, and both leave the thing where it was.
TEST(ControlAndStatusTest, SettingsFileThatBlocksOrNeverEndsLeavesTheRecordAtItsDefaults)
{
    struct Case {
        std::string what;
        std::function<void(const std::string& path)> make;
    };
    // An open for reading on a FIFO with no writer blocks, and /dev/zero never reaches end of
    // file.
    const std::vector<Case> cases = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto checks = [&] {
            testsupport::ScopedHome home;
            const std::string path = ControlAndStatus::GetSettingsDirectory() + "FrameRateSettings.txt";
            c.make(path);
            // lstat reads the path itself, not a link's target, so the inode and mode compared
            // after the save show that the FIFO or link was not replaced.
            struct stat before {};
            ASSERT_EQ(lstat(path.c_str(), &before), 0);
            ControlAndStatus hub;
            LogCapture capture;
            auto record = hub.GetSharedControl<FrameRateSettings>("");
            EXPECT_FALSE(record->limit_frame_rate.Get());
            EXPECT_DOUBLE_EQ(record->global_frame_rate.Get(), 30.0);
            // Exactly one read error and one write error name this path, and there is no other
            // error line.
            EXPECT_EQ(capture.LinesWith("[ERROR]  Could not read the settings file " + path), 1);
            hub.SaveAllControlSettings();
            EXPECT_EQ(capture.LinesWith("[ERROR]  Could not write the settings file " + path), 1);
            EXPECT_EQ(capture.LinesWith("[ERROR]"), 2) << capture.Text();
            struct stat after {};
            ASSERT_EQ(lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        };
        EXPECT_BOUNDED_IN_CHILD(checks);
    }
}

// A write that fails part way (here the file-size limit; a full disk alike) leaves every old
// file as it was, each with an ERROR line that names it, and no temporary file behind.
TEST(ControlAndStatusTest, FailedSaveLeavesEveryOldFileWithAnError)
{
    const auto checks = [] {
        testsupport::ScopedHome home;
        const std::string folder = ControlAndStatus::GetSettingsDirectory();
        {
            ControlAndStatus hub;
            // The first hub saves 12.5 and 5, the contents the failed save must leave in place.
            hub.GetSharedControl<FrameRateSettings>("")->global_frame_rate.Set(12.5);
            hub.GetSharedControl<PreviewSettings>("")->max_preview_framerate.Set(5.0);
            hub.SaveAllControlSettings();
        }
        const std::vector<std::string> paths = {folder + "FrameRateSettings.txt",
                                                folder + "PreviewSettings.txt"};
        std::vector<std::string> old_contents;
        for (const std::string& path : paths)
            old_contents.push_back(ReadFile(path));
        // The old frame-rate file is over 40 bytes, so a new one cannot fit under the limit and
        // the write fails part way.
        ASSERT_GT(old_contents[0].size(), 40u);

        ControlAndStatus hub;
        hub.GetSharedControl<FrameRateSettings>("")->global_frame_rate.Set(60.0);
        hub.GetSharedControl<PreviewSettings>("")->max_preview_framerate.Set(10.0);
        LogCapture capture;
        {
            // The limit applies only inside this block, so only this save runs under it.
            testsupport::ScopedFileSizeLimit limit(40);
            hub.SaveAllControlSettings();
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(ReadFile(paths[i]), old_contents[i]) << paths[i];
            EXPECT_EQ(capture.LinesWith("[ERROR]  Could not write the settings file " + paths[i]), 1)
                << capture.Text();
        }
        // Only the two files are left, with no temporary file beside them.
        EXPECT_EQ(Entries(folder), (QStringList{"FrameRateSettings.txt", "PreviewSettings.txt"}));
    };
    EXPECT_BOUNDED_IN_CHILD(checks);
}

TEST(ControlAndStatusTest, ThreadsAskingAtOnceGetOneRecordMadeOnce)
{
    testsupport::ScopedHome home;
    // The file sets 9, while the record starts at 5.
    WriteFile(ControlAndStatus::GetSettingsDirectory() + "CountedRecord.txt", "_value=9\n");
    constexpr int kThreads = 8;
    // Fifty rounds, each with a new hub, give the race many chances to show.
    for (int round = 0; round < 50; ++round) {
        CountedRecord::constructed = 0;
        ControlAndStatus hub;
        std::atomic<int> arrived{0};
        std::vector<boost::shared_ptr<CountedRecord>> got(kThreads);
        std::vector<int> values(kThreads, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                // Each thread counts itself in and spins until all eight have arrived, so the
                // requests start together.
                ++arrived;
                while (arrived.load() < kThreads) {
                    std::this_thread::yield();
                }
                got[i] = hub.GetSharedControl<CountedRecord>("");
                values[i] = got[i]->value.Get();
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // One construction per round, despite eight requests.
        ASSERT_EQ(CountedRecord::constructed.load(), 1) << "round " << round;
        for (int i = 0; i < kThreads; ++i) {
            ASSERT_EQ(got[i], got[0]);
            // Nobody sees the record before its file was read.
            ASSERT_EQ(values[i], 9);
        }
    }
}

TEST(ControlAndStatusTest, RecordMayAskForAnotherWhileItIsMade)
{
    testsupport::ScopedHome home;
    // Left to a thread that hangs only when the registry deadlocks.
    ControlAndStatus* hub = new ControlAndStatus();
    AskingRecord::hub = hub;
    // got and done are shared with the thread, so they stay valid if the thread is detached after
    // a timeout.
    auto got = std::make_shared<boost::shared_ptr<AskingRecord>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread asker([hub, got, done] {
        *got = hub->GetSharedControl<AskingRecord>("");
        *done = true;
    });
    // Joining a deadlocked thread would hang the run, so after 60 seconds the thread is detached
    // and the test fails.
    if (!testsupport::WaitFor([&] { return done->load(); }, std::chrono::seconds(60))) {
        asker.detach();
        FAIL() << "the hub deadlocked";
    }
    asker.join();
    ASSERT_TRUE(*got);
    // The inner record is the one the registry holds under the name inner, not a separate copy.
    EXPECT_EQ((*got)->inner, hub->GetSharedControl<CountedRecord>("inner"));
    EXPECT_EQ(hub->GetSharedControl<AskingRecord>(""), *got);
    // Drops the test's reference before the hub is deleted.
    got->reset();
    delete hub;
}

TEST(ControlAndStatusTest, SharedGUIIsTheRegistryRecordAndCached)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    SharedGUI* gui = hub.GetSharedGUI();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(hub.GetSharedGUI(), gui);
    // The cached pointer and the registry record for SharedGUI with an empty name are the same
    // object.
    EXPECT_EQ(hub.GetSharedControl<SharedGUI>("").get(), gui);
    EXPECT_EQ(gui->settings.GetValueAsString("_setting_name"), "shared gui");
}

// Made first by another thread, the record still delivers its signals on the GUI thread.
TEST(ControlAndStatusTest, SharedGUIMadeOnAnotherThreadBelongsToTheApplicationThread)
{
    testsupport::ScopedHome home;
    // Static because QCoreApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    ControlAndStatus hub;
    SharedGUI* gui = nullptr;
    std::thread maker([&] { gui = hub.GetSharedGUI(); });
    maker.join();
    ASSERT_NE(gui, nullptr);
    // Although the record was made on the maker thread, the object's thread is the application's.
    EXPECT_EQ(gui->thread(), application.thread());
}

TEST(ControlAndStatusTest, SharedGUIRequestedFromManyThreadsIsOne)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    std::vector<SharedGUI*> got(6, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Six threads ask at once with no barrier, and all must get the same pointer.
        threads.emplace_back([&, i] { got[i] = hub.GetSharedGUI(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (SharedGUI* gui : got) {
        EXPECT_EQ(gui, got[0]);
    }
}

TEST(ControlAndStatusTest, HubHasNoCommanderUntilOneIsSet)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    EXPECT_EQ(hub.GetCommander(), nullptr);
}

TEST(ControlAndStatusTest, SignalsWithoutSlotsDoNothing)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    EXPECT_NO_THROW(hub.save_signal("default"));
    EXPECT_NO_THROW(hub.tick_signal());
    // With no slots, list_signal returns an empty optional.
    EXPECT_FALSE(hub.list_signal());
}

TEST(ControlAndStatusTest, SignalsReachTheirSlots)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    std::vector<std::string> saved;
    hub.save_signal.connect([&](std::string name) { saved.push_back(name); });
    hub.list_signal.connect([] { return std::vector<std::string>{"first"}; });
    hub.list_signal.connect([] { return std::vector<std::string>{"a", "b"}; });
    hub.save_signal("pipeline");
    EXPECT_EQ(saved, std::vector<std::string>{"pipeline"});
    // With two slots connected, the result is the value from the slot connected last.
    const auto listed = hub.list_signal();
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (std::vector<std::string>{"a", "b"}));
}

TEST(ControlAndStatusTest, HubSettingsAreOnlyItsName)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    const auto pairs = hub.settings.GetNameValuePairs();
    // Two pairs, the first with the value main controls.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].second, "main controls");
}

TEST(ControlAndStatusTest, DestructionAnnouncesItselfAndKeepsRecordsHeldElsewhere)
{
    testsupport::ScopedHome home;
    boost::shared_ptr<FrameRateSettings> kept;
    // Captures standard output across the hub's lifetime to see its destructor's message.
    testing::internal::CaptureStdout();
    {
        ControlAndStatus hub;
        kept = hub.GetSharedControl<FrameRateSettings>("");
        kept->global_frame_rate.Set(50.0);
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Destroyed Control and Status\n"),
              std::string::npos);
    // The record held by kept outlives the hub and keeps 50.
    EXPECT_DOUBLE_EQ(kept->global_frame_rate.Get(), 50.0);
}

TEST(ControlAndStatusTest, RecordListsItsSettingsInRegistrationOrder)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    const auto items = hub.GetSharedControl<PreviewSettings>("")->settings.GetItems();
    std::vector<std::string> names;
    for (const ParameterItem& item : items) {
        names.push_back(item.name);
    }
    // The items come in registration order, with _setting_name listed twice.
    EXPECT_EQ(names, (std::vector<std::string>{"_setting_name", "_setting_name", "_max_preview_framerate",
                                               "_high_quality_rescaling"}));
}

// A record the hub keeps in a settings file refuses a text that a line of it cannot give
// back; the same record made elsewhere, with no file, takes it.
TEST(ControlAndStatusTest, RecordWithAFileRefusesTextsItsLinesCannotCarry)
{
    testsupport::ScopedHome home;
    ControlAndStatus hub;
    auto kept = hub.GetSharedControl<TextRecord>("");
    TextRecord elsewhere;
    // Each text holds an equals sign, a hash, a line feed or a carriage return.
    for (const std::string text : {"a=b", "a#b", "a\nb", "a\r"}) {
        kept->settings.SetValue("_text", text, "");
        elsewhere.settings.SetValue("_text", text, "");
        // The hub's record keeps first, while the free-standing record takes each text.
        EXPECT_EQ(kept->text.Get(), "first") << text;
        EXPECT_EQ(elsewhere.text.Get(), text);
    }
    // A text with a space is accepted.
    kept->settings.SetValue("_text", "a b", "");
    EXPECT_EQ(kept->text.Get(), "a b");
}

// An empty text is a value like any other: the next run reads it back, not the first value.
TEST(ControlAndStatusTest, EmptyTextComesBackFromTheSettingsFile)
{
    testsupport::ScopedHome home;
    {
        ControlAndStatus hub;
        // The empty text replaces first before the save.
        hub.GetSharedControl<TextRecord>("")->settings.SetValue("_text", "", "");
        hub.SaveAllControlSettings();
    }
    ControlAndStatus next_run;
    // The next hub reads the empty text back, not first.
    EXPECT_EQ(next_run.GetSharedControl<TextRecord>("")->text.Get(), "");
}

// A text that would make a record's file too long for the next start to read is refused
// when set, so the file the close writes still gives back every setting.
TEST(ControlAndStatusTest, RecordRefusesATextItsFileCouldNotGiveBack)
{
    testsupport::ScopedHome home;
    {
        ControlAndStatus hub;
        auto record = hub.GetSharedControl<TextRecord>("");
        // A short text is set and a megabyte one is refused, so kept stays the value that gets
        // saved.
        EXPECT_TRUE(record->settings.SetValue("_text", "kept", "").IsSet());
        EXPECT_TRUE(record->settings.SetValue("_text", std::string(1024 * 1024, 'x'), "").IsRefused());
        hub.SaveAllControlSettings();
    }
    ControlAndStatus next_run;
    LogCapture capture;
    EXPECT_EQ(next_run.GetSharedControl<TextRecord>("")->text.Get(), "kept");
    // The next run reads the file with no error.
    EXPECT_EQ(capture.LinesWith("[ERROR]"), 0) << capture.Text();
    // Only the record's file is in the folder.
    EXPECT_EQ(Entries(ControlAndStatus::GetSettingsDirectory()), QStringList{"TextRecord.txt"});
}
