// The text command language as scripts of command line and exact reply.
#include "control/PowerCommanderTop.h"

#include "control/ElementRegistry.h"
#include "control/UserRegisteredTypes.h"
#include "core/ControlAndStatus.h"
#include "elements/CameraElement.h"
#include "elements/FakeVideoCapture.h"
#include "engine/ElementBase.h"
#include "support/TestSupport.h"
#include "support/LogCapture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// One line of a script: the command as typed and the exact reply ParseCommand must give for it.
struct Step {
    std::string line;
    std::string reply;
};

// home_ is declared before hub_ and commander_, so it is built before them and destroyed after
// them.
class CommandLanguageTest : public ::testing::Test {
protected:
    // The commander shares the hub with the test, which can connect the hub's list, save and load
    // signals.
    CommandLanguageTest()
        : hub_(boost::make_shared<ControlAndStatus>()), commander_(new PowerCommanderTop(hub_))
    {
    }

    void Run(const std::vector<Step>& script)
    {
        // Replies depend on the lines before them, so a script runs in order. EXPECT_EQ does not
        // stop the script, so every line is checked and a mismatch names its line.
        for (const Step& step : script)
            EXPECT_EQ(commander_->ParseCommand(step.line), step.reply) << "line: " << step.line;
    }

    testsupport::ScopedHome home_;
    boost::shared_ptr<ControlAndStatus> hub_;
    boost::shared_ptr<PowerCommanderTop> commander_;
};

// The opening lines of a Blur's query reply, before its _width and _height.
const std::string kBlurSettings =
    "_setting_name = Blur\n_setting_name = Blur\n_position_x = 0\n_position_y = 0\n_preview_controls = \n";

}  // namespace

TEST_F(CommandLanguageTest, IdsAreMadeFoundAndReusedAfterClear)
{
    // Making an existing id, given or as the only word, answers that id and adds nothing: seven
    // makes leave four elements. After clear, numbering starts again at 0. Quoted names keep their
    // spaces.
    Run({
        {"make Blur", "Blur_0"},
        {"make Blur", "Blur_1"},
        {"make Blur b1", "b1"},
        {"make Blur b1", "b1"},
        {"make Blur_0", "Blur_0"},
        {"make Blur Blur_1", "Blur_1"},
        {"make Canny", "Canny_0"},
        {"list-elements", "Elements:Blur_0\nBlur_1\nb1\nCanny_0\n"},
        {"clear", "Success"},
        {"list-elements", "Elements:"},
        {"make Blur", "Blur_0"},
        {"make \"Main Display\"", "Main Display_0"},
        {"make Blur \"my blur\"", "my blur"},
        {"list-elements", "Elements:Blur_0\nMain Display_0\nmy blur\n"},
    });
}

// An id given with "make" is made even when an element is named like the catalogue name.
TEST_F(CommandLanguageTest, GivenIdIsMadeBesideAnElementNamedLikeTheCatalogueName)
{
    // The plain "make Blur" afterwards answers with the existing element "Blur" and adds none, so
    // only two are listed.
    Run({
        {"make Blur Blur", "Blur"},
        {"make Blur b1", "b1"},
        {"make Blur", "Blur"},
        {"list-elements", "Elements:Blur\nb1\n"},
    });
}

TEST_F(CommandLanguageTest, MakeThatMakesNothingFails)
{
    // Type names must match case and be a single word or quoted: "blur", an unquoted "Main
    // Display" and a doubled space all fail, as does Camera. The empty listing shows that no
    // failed make leaves an element behind.
    Run({
        {"make", "Error, command failed"},
        {"make blur", "Error, command failed"},
        {"make EdgeDetect", "Error, command failed"},
        {"make Main Display", "Error, command failed"},
        {"make  Blur", "Error, command failed"},
        {"make Nothing x", "Error, command failed"},
        {"make Camera", "Error, command failed"},
        {"list-elements", "Elements:"},
    });
}

TEST_F(CommandLanguageTest, ArgumentErrors)
{
    // log-everything needs a level, and 2, 1 and 0 are all taken. buildlink with no names
    // succeeds. "buildlink Blur Nothing" fails, yet the final listing still shows the Blur_0 it
    // made.
    Run({
        {"connect", "Not enough elements"},
        {"connect Blur_0", "Not enough elements"},
        {"connect x y", "Error, command failed"},
        {"save", "Not enought args"},
        {"load", "Not enought args"},
        {"query", "Not enough args"},
        {"query x", "Error, command failed"},
        {"set", "Not enough args"},
        {"set x _width", "Not enough args"},
        {"set x _width 5", "Error, command failed"},
        {"disconnect", "Error, command failed"},
        {"log-everything", "Error, command failed"},
        {"log-everything 2", "Success"},
        {"log-everything 1", "Success"},
        {"log-everything 0", "Success"},
        {"buildlink", "Success"},
        {"buildlink Nothing", "Error, command failed"},
        {"buildlink Blur Nothing", "Error, command failed"},
        {"list-elements", "Elements:Blur_0\n"},
    });
}

TEST_F(CommandLanguageTest, CommandsWithoutReplyTextAnswerSuccess)
{
    // Pipeline and file commands answer a plain Success, and save and load do so even with no
    // store connected to the hub. "step" is not a command.
    Run({
        {"start", "Success"},
        {"stop", "Success"},
        {"restart", "Success"},
        {"pause", "Success"},
        {"play", "Success"},
        {"step", "Unrecognised command : step\n"},
        {"log", "Success"},
        {"disconnect-all", "Success"},
        {"disconnect nobody", "Success"},
        {"save p1", "Success"},
        {"load p1", "Success"},
    });
}

TEST_F(CommandLanguageTest, UnrecognisedWordsAreEchoedWithTheirArguments)
{
    // The echo repeats the command word and its arguments as parsed. An empty line gives an empty
    // word. Quotes are dropped while the doubled space stays. The newline in "help\n" stays in the
    // word, so it is not help and the reply ends with two newlines.
    Run({
        {"", "Unrecognised command : \n"},
        {"foo a b", "Unrecognised command : foo a b\n"},
        {"foo  \"a b\"", "Unrecognised command : foo  a b\n"},
        {"START", "Unrecognised command : START\n"},
        {"make-permanent Blur_0", "Unrecognised command : make-permanent Blur_0\n"},
        {"help\n", "Unrecognised command : help\n\n"},
    });
}

TEST_F(CommandLanguageTest, VideoAndPathConnections)
{
    // A connect repeated once every matching output and input pair is linked fails. Contour
    // Detector to Path Drawer has two pairs, image and Path, so two connects succeed and the third
    // fails. buildlink from Blur_0 makes and links a Main Display. disconnect removes the links
    // into and out of Blur_0, and clear removes the rest.
    Run({
        {"make \"Image Read\"", "Image Read_0"},
        {"make Blur", "Blur_0"},
        {"connect \"Image Read_0\" Blur_0",
         "Connected Source : Output 0 of Image Read_0 To input of Blur_0 of type TwoDimentionalData"},
        {"connect \"Image Read_0\" Blur_0", "Failed to connect elements"},
        {"list-connections", "___ CONNECTIONS ____\nImage Read_0 --> Blur_0\n"},
        {"buildlink Blur_0 \"Main Display\"", "Main Display_0"},
        {"list-connections", "___ CONNECTIONS ____\nImage Read_0 --> Blur_0\nBlur_0 --> Main Display_0\n"},
        {"make \"Contour Detector\"", "Contour Detector_0"},
        {"make \"Path Drawer\"", "Path Drawer_0"},
        {"connect \"Contour Detector_0\" \"Path Drawer_0\"",
         "Connected Source : output of Contour Detector_0 To input of Path Drawer_0 of type "
         "TwoDimentionalData"},
        {"connect \"Contour Detector_0\" \"Path Drawer_0\"",
         "Connected Source : Path Output of Contour Detector_0 To Path In of Path Drawer_0 of type Path"},
        {"connect \"Contour Detector_0\" \"Path Drawer_0\"", "Failed to connect elements"},
        {"start", "Success"},
        {"disconnect Blur_0", "Success"},
        {"list-connections", "___ CONNECTIONS ____\nContour Detector_0 --> Path Drawer_0\nContour Detector_0 "
                             "--> Path Drawer_0\n"},
        {"clear", "Success"},
        {"list-connections", "___ CONNECTIONS ____\n"},
    });
}

TEST_F(CommandLanguageTest, QueryAndSet)
{
    // With a setting name, query still gives the full list of settings. An unquoted two-word id
    // fails. Both failed sets leave _width at 7.
    Run({
        {"make Blur \"my blur\"", "my blur"},
        {"query \"my blur\"", kBlurSettings + "_width = 3\n_height = 3\n"},
        {"query my blur", "Error, command failed"},
        {"set \"my blur\" _width 7", "Success"},
        {"query \"my blur\" _width", kBlurSettings + "_width = 7\n_height = 3\n"},
        {"set \"my blur\" _nothing 1", "Error, command failed"},
        {"set \"my blur\" _height seven", "Error, command failed"},
        {"query \"my blur\"", kBlurSettings + "_width = 7\n_height = 3\n"},
        {"list-settings", "Elements: my blur\n_setting_name = No Controls\n_setting_name = No Controls\n\n"},
    });
}

// A number outside the "min"/"max" a descriptor names is refused and the value stays, with
// one ERROR line saying what and why; "1000" took one Dilation frame 25 s.
TEST_F(CommandLanguageTest, SetHoldsNumbersToTheDescriptorsLimits)
{
    // Blur's _width and _height take 1 to 10 and Video In Video's _transparency takes 0 to 1; each
    // refusal logs the value exactly as typed.
    ASSERT_EQ(commander_->ParseCommand("make Blur b"), "b");
    ASSERT_EQ(commander_->ParseCommand("make \"Video In Video\" v"), "v");
    const std::string failed = "Error, command failed";
    const std::string width = " of b : outside min=1, max=10";
    const std::string transparency = " of v : outside min=0, max=1";
    struct Case {
        std::string line;
        std::string reply;
        std::string logged;  // the one line a refusal logs
    };
    // "+11" and 2147483647 are read as numbers and refused by range. nan and inf are refused by
    // range too, while "seven" and 5.5 are refused as not an int.
    const std::vector<Case> cases = {
        {"set b _width 0", failed, "Refused _width=0" + width},
        {"set b _width 11", failed, "Refused _width=11" + width},
        {"set b _width +11", failed, "Refused _width=+11" + width},
        {"set b _width -1", failed, "Refused _width=-1" + width},
        {"set b _width 2147483647", failed, "Refused _width=2147483647" + width},
        {"set b _height 1000", failed, "Refused _height=1000 of b : outside min=1, max=10"},
        {"set b _height seven", failed, "Refused _height=seven of b : not a value of type int"},
        {"set b _height 5.5", failed, "Refused _height=5.5 of b : not a value of type int"},
        {"set b _nothing 1", failed, "Could not set _nothing of b"},
        {"set v _transparency 1.5", failed, "Refused _transparency=1.5" + transparency},
        {"set v _transparency nan", failed, "Refused _transparency=nan" + transparency},
        {"set v _transparency inf", failed, "Refused _transparency=inf" + transparency},
        {"set b _width 10", "Success", ""},
        {"set b _width 1", "Success", ""},
        {"set v _transparency 0", "Success", ""},
        // No limits named: anything the variable can hold.
        {"set b _position_x 5000", "Success", ""},
        {"set b _position_x -5000", "Success", ""},
    };
    for (const Case& c : cases) {
        // A snapshot of both elements' full settings, compared after each refusal to show that
        // nothing changed.
        const std::string before = commander_->ParseCommand("query b") + commander_->ParseCommand("query v");
        // A fresh capture for each case, so each case's expected messages stand alone.
        LogCapture log;
        const std::string reply = commander_->ParseCommand(c.line);
        EXPECT_EQ(reply, c.reply) << c.line;
        const std::vector<std::string> logged =
            c.logged.empty() ? std::vector<std::string>{}
                             : std::vector<std::string>{"Exception thrown: " + c.logged};
        EXPECT_EQ(log.Messages(), logged) << c.line;
        if (reply != "Success") {
            EXPECT_EQ(commander_->ParseCommand("query b") + commander_->ParseCommand("query v"), before)
                << c.line;
        }
    }
    // The last _width taken in the list was 1.
    EXPECT_EQ(commander_->GetElement("b")->settings.GetValueAsString("_width"), "1");

    ParameterContainer& settings = commander_->GetElement("b")->settings;
    // With other=no-limits among the descriptors, 12 is taken beyond max=10. With type=hidden,
    // which names no limits, 13 is taken and stored.
    settings.SetValue("_width", "3", "min=1, max=10, other=no-limits");
    EXPECT_EQ(commander_->ParseCommand("set b _width 12"), "Success");
    settings.SetValue("_width", "3", "type=hidden");
    EXPECT_EQ(commander_->ParseCommand("set b _width 13"), "Success");
    EXPECT_EQ(settings.GetValueAsString("_width"), "13");
}

// An index past its setting's list is refused as a number past "min" or "max" is: OpenCV
// reads Threshold's 8 and 16 as its automatic thresholds, which the list does not offer,
// and 24 as none, which passed no frame.
TEST_F(CommandLanguageTest, SetHoldsIndicesToTheirLists)
{
    // Threshold's _type has five items, so only 0 to 4 pass; why lists the items as its descriptor
    // gives them.
    ASSERT_EQ(commander_->ParseCommand("make Threshold thr"), "thr");
    const std::string failed = "Error, command failed";
    const std::string why = " of thr : no index of its list, 0 to 4, in items=[Binary][Binary "
                            "Inverted][Truncated][To Zero][To Zero "
                            "Inverted]";
    const struct {
        const char* index;
        bool taken;
    } cases[] = {
        {"24", false},         {"8", false}, {"16", false}, {"5", false}, {"-1", false},
        {"2147483647", false}, {"0", true},  {"4", true},   {"2", true},
    };
    // Refused indices leave the previous value, and a taken one is stored as typed; the taken
    // cases come last, so each refusal is checked against the default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string before = commander_->GetElement("thr")->settings.GetValueAsString("_type");
        LogCapture log;
        EXPECT_EQ(commander_->ParseCommand(std::string("set thr _type ") + c.index),
                  c.taken ? "Success" : failed);
        const std::vector<std::string> logged =
            c.taken
                ? std::vector<std::string>{}
                : std::vector<std::string>{std::string("Exception thrown: Refused _type=") + c.index + why};
        EXPECT_EQ(log.Messages(), logged);
        EXPECT_EQ(commander_->GetElement("thr")->settings.GetValueAsString("_type"),
                  c.taken ? c.index : before);
    }
}

// Every list of every element takes each of its indices, and refuses the one past its end.
TEST_F(CommandLanguageTest, EveryListTakesEachOfItsIndices)
{
    using Listed = std::tuple<std::string, std::string, std::size_t>;  // type, setting, items
    // One entry per listed setting: element type, setting name and item count. Frame Syncronizer's
    // list has a single item, so only index 0 is taken.
    const std::vector<Listed> expected = {
        {"False Colour", "_mode", 12},
        {"Dilation", "_type", 3},
        {"Erosion", "_type", 3},
        {"Snap Shot", "_image_format", 3},
        {"Threshold", "_type", 5},
        {"Colour Space Conversion", "_output_colourspace", 5},
        {"Contour Detector", "_retrieval_mode", 4},
        {"Contour Detector", "_contour_approximation_methods", 3},
        {"Path Drawer", "_colour_type", 3},
        {"Frame Syncronizer", "_syncronize_by", 1},
    };
    std::vector<Listed> found;
    // Makes one element of every registered type except Camera, and searches both its own settings
    // and its controls' settings.
    for (const boost::shared_ptr<ElementMakerInterface>& maker : UserRegisteredTypes(hub_).GetMakers()) {
        if (maker->GetName() == "Camera")
            continue;  // needs a device
        const std::string id = commander_->ParseCommand("make \"" + maker->GetName() + "\"");
        const boost::shared_ptr<ElementBase> element = commander_->GetElement(id);
        for (ParameterContainer* settings : {&element->settings, &element->controls->settings}) {
            for (const ParameterItem& item : settings->GetItems()) {
                const std::size_t count = item.GetItems().size();
                // Settings without an item list are plain values and are skipped.
                if (count == 0)
                    continue;
                found.emplace_back(maker->GetName(), item.name, count);
                SCOPED_TRACE(maker->GetName() + " " + item.name);
                const std::string set = "set \"" + id + "\" " + item.name + " ";
                for (std::size_t index = 0; index < count; ++index) {
                    EXPECT_EQ(commander_->ParseCommand(set + std::to_string(index)), "Success");
                    EXPECT_EQ(settings->GetValueAsString(item.name), std::to_string(index));
                }
                // Both one past the end and -1 must fail.
                EXPECT_EQ(commander_->ParseCommand(set + std::to_string(count)), "Error, command failed");
                EXPECT_EQ(commander_->ParseCommand(set + "-1"), "Error, command failed");
            }
        }
    }
    // Both sides are sorted so that the order of registry and settings does not matter, while a
    // list added to or lost from any element fails the test.
    std::sort(found.begin(), found.end());
    std::vector<Listed> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}

// Setting an element's own setting logs nothing: the controls object, which lacks the
// setting, is left alone.
TEST_F(CommandLanguageTest, SetOfAnElementSettingLogsNoError)
{
    commander_->ParseCommand("make Blur b");
    bool signalled = false;
    boost::signals2::scoped_connection connection(
        commander_->GetElement("b")->settings_changed_signal.connect([&] { signalled = true; }));
    LogCapture log;
    // The signal firing shows the element was told of the change, and the absence of [ERROR] shows
    // the controls were not asked for _width.
    EXPECT_EQ(commander_->ParseCommand("set b _width 5"), "Success");
    EXPECT_FALSE(log.Contains("[ERROR]")) << log.Text();
    EXPECT_TRUE(signalled);
}

// "set" tells the element as its node panel does, so the camera applies the change.
TEST_F(CommandLanguageTest, SetOfACameraPropertyReachesTheDeviceOnTheNextFrame)
{
    // FakeVideoCapture records each property write in set_calls; three black 3x4 frames give
    // GetData something to read.
    auto capture = boost::make_shared<FakeVideoCapture>();
    capture->properties = {{cv::CAP_PROP_BRIGHTNESS, 0.5}};
    capture->frames.assign(3, cv::Mat(3, 4, CV_8UC3, cv::Scalar::all(0)));
    auto camera = boost::make_shared<CameraElement>(hub_, capture);
    camera->SetId("Camera_0");
    commander_->GetElementTable()->AddElement(camera);
    camera->GetData();  // takes the properties it starts with
    // Forgets the writes made at start, so only the write caused by the set is compared.
    capture->set_calls.clear();

    // The value reaches the device as 40.0 only on the following GetData, not during the set
    // itself.
    EXPECT_EQ(commander_->ParseCommand("set Camera_0 Brightness 40"), "Success");
    camera->GetData();
    const std::vector<std::pair<int, double>> writes = {{cv::CAP_PROP_BRIGHTNESS, 40.0}};
    EXPECT_EQ(capture->set_calls, writes);
}

TEST_F(CommandLanguageTest, HistoryRecordsEveryLine)
{
    // Every line is recorded, unrecognised and failing ones included, and history records itself
    // before it replies. Arguments are kept as parsed, so "a b" loses its quotes.
    Run({
        {"start", "Success"},
        {"foo bar", "Unrecognised command : foo bar\n"},
        {"history", "start\nfoo bar\nhistory\n"},
        {"query", "Not enough args"},
        {"make Blur \"a b\"", "a b"},
        {"history", "start\nfoo bar\nhistory\nquery\nmake Blur a b\nhistory\n"},
    });
}

// Any remote client can send lines without end: only the newest thousand are kept.
TEST_F(CommandLanguageTest, HistoryKeepsTheNewestThousandLines)
{
    // After 1500 lines and the history command, the newest thousand are line501 to line1499, which
    // is 999 lines, plus "history" itself.
    for (int i = 0; i < 1500; ++i)
        commander_->ParseCommand("line" + std::to_string(i));
    std::string expected;
    for (int i = 501; i < 1500; ++i)
        expected += "line" + std::to_string(i) + "\n";
    EXPECT_EQ(commander_->ParseCommand("history"), expected + "history\n");
}

// Making and clearing many elements costs about the same per element however many there are.
TEST_F(CommandLanguageTest, ClearingManyElementsIsNotQuadratic)
{
    constexpr int kElements = 4000;
    // Made through MakeElement directly, numbered Blur_0 to Blur_3999.
    for (int i = 0; i < kElements; ++i)
        ASSERT_EQ(commander_->MakeElement("Blur", ""), "Blur_" + std::to_string(i));
    ParameterStore& store = commander_->GetElementTable()->GetParameterStore();
    // RecordsExamined counts over the store's whole life, so only the difference across the clear
    // is bounded.
    const unsigned long long records = store.GetTable().size();
    const unsigned long long examined_before = store.RecordsExamined();
    // A bound of at most twice the record count; an element-by-element search of every record
    // would exceed it by far with 4000 elements.
    EXPECT_EQ(commander_->ParseCommand("clear"), "Success");
    // Each record is looked at once (twice the rows: the table leaves out rows it cannot
    // show); before the store was indexed by item, every removal looked at all of them,
    // and the clear took 35 s.
    EXPECT_LE(store.RecordsExamined() - examined_before, 2 * records);
    EXPECT_TRUE(commander_->GetElementIds().empty());
    EXPECT_TRUE(commander_->GetElementTable()->GetParameterStore().GetTable().empty());
}

TEST_F(CommandLanguageTest, Help)
{
    // The whole help text is compared exactly, column padding included.
    Run({{"help", "Available Commands\n"
                  "start                               - Starts the pipeline \n"
                  "restart                             - Restarts the pipeline \n"
                  "stop                                - Stops the pipeline\n"
                  "clear                               - Clears all elements\n"
                  "disconnect-all                      - Disconnects\n"
                  "disconnect [id]                     - Disconnects an element\n"
                  "save [name to save]                 - Saves a pipeline\n"
                  "get-saved                           - Returns a list of saved files\n"
                  "load [name of saved pipeline]       - Loads a pipeline\n"
                  "make [element name] [id (optional)] - Makes an element\n"
                  "buildlink [element name or id] ...  - Builds a link of elements\n"
                  "connect [id_1] [id_2]               - Connects two elements\n"
                  "make-permanent                      - Makes an element Permanent\n"
                  "list-settings                       - Lists available settings\n"
                  "set [id] [setting name] [value]     - Sets a setting on an element\n"
                  "query [id] [setting name]           - Lists available settings\n"
                  "list-elements                       - Lists made elements\n"
                  "elements                            - Lists available elements\n"}});
}

TEST_F(CommandLanguageTest, ElementsListing)
{
    const std::string reply = commander_->ParseCommand("elements");
    // rfind starting at 0 can only match at position 0, so this checks that the reply begins with
    // this text.
    EXPECT_EQ(reply.rfind("<blockquote>Camera</blockquote>\n<strong>Camera</strong>\n"
                          "Records video from the webcam\n\n<blockquote>Input</blockquote>\n"
                          "<strong>Video Read</strong>\nReads video from a file\n\n"
                          "<strong>Image Read</strong>\nReads an image from a file\n\n",
                          0),
              0u)
        << reply;
    auto count = [&reply](const std::string& part) {
        std::size_t n = 0;
        // Moves one past each match, so overlapping matches would also be counted.
        for (std::size_t at = reply.find(part); at != std::string::npos; at = reply.find(part, at + 1))
            ++n;
        return n;
    };
    // 13 category headers and 18 elements; Colour heads two categories, and the listing ends with
    // Main Display.
    EXPECT_EQ(count("<blockquote>"), 13u);
    EXPECT_EQ(count("<strong>"), 18u);
    EXPECT_EQ(count("<blockquote>Colour</blockquote>"), 2u);
    EXPECT_EQ(count("<blockquote>Morphilogical</blockquote>\n<strong>Dilation</strong>"), 1u);
    const std::string end = "<strong>Main Display</strong>\nBig front display\n\n";
    EXPECT_EQ(reply.substr(reply.size() - end.size()), end);
}

TEST_F(CommandLanguageTest, RegisterKeepsEighteenMakers)
{
    // Registering twice still gives 18, so a second register adds no duplicates.
    Run({{"register", "Registered 18 Elements\n"}, {"register", "Registered 18 Elements\n"}});
    const ElementMakerList makers = GetElementRegistry();
    ASSERT_EQ(makers.size(), 18u);
    EXPECT_EQ(makers.front()->GetName(), "Camera");
    // The registry keeps a fixed order: Camera first, Canny tenth, Main Display last.
    EXPECT_EQ(makers[9]->GetName(), "Canny");
    EXPECT_EQ(makers.back()->GetName(), "Main Display");
}

TEST_F(CommandLanguageTest, SavedPipelinesWithoutAndWithAStore)
{
    // With nothing connected to list_signal, get-saved lists no files.
    Run({{"get-saved", "Files to open: \nType load [name]"}});
    std::vector<std::string> saved;
    std::vector<std::string> loaded;
    // Scoped connections disconnect when the test ends, leaving the shared hub as it was.
    boost::signals2::scoped_connection list(hub_->list_signal.connect([] {
        return std::vector<std::string>{"first", "second"};
    }));
    boost::signals2::scoped_connection save(
        hub_->save_signal.connect([&](std::string name) { saved.push_back(name); }));
    boost::signals2::scoped_connection load(
        hub_->load_signal.connect([&](std::string name) { loaded.push_back(name); }));
    // A quoted name reaches save_signal as one string with its space.
    Run({
        {"get-saved", "Files to open: \nfirst\nsecond\nType load [name]"},
        {"save \"my pipe\"", "Success"},
        {"load other", "Success"},
    });
    EXPECT_EQ(saved, std::vector<std::string>{"my pipe"});
    EXPECT_EQ(loaded, std::vector<std::string>{"other"});
}

TEST_F(CommandLanguageTest, ParseCommandArgsSplitsOnlyTheArguments)
{
    // ParseCommandArgs takes the command word apart from its argument text, which is split with
    // quotes honoured, so "x y" is one id.
    EXPECT_EQ(commander_->ParseCommandArgs("make", "Blur \"x y\""), "x y");
    // A command word containing a space is unknown; the echo ends with a space before the newline
    // because the arguments are empty.
    EXPECT_EQ(commander_->ParseCommandArgs("list elements", ""), "Unrecognised command : list elements \n");
    // Arguments handed over as words keep their spaces: the id "x y" is one word.
    EXPECT_EQ(commander_->RunCommand("query", {"x y"}), kBlurSettings + "_width = 3\n_height = 3\n");
    // Two words make the id "x" with the setting name "y", and no element "x" exists.
    EXPECT_EQ(commander_->RunCommand("query", {"x", "y"}), "Error, command failed");
}
