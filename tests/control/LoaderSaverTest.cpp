/*
 * These tests drive pipeline saving and loading through the command strings that StoreFixture's
 * Command sends, and check the outcome three ways: Snapshot comparisons, the written XML parsed
 * with pugixml, and log lines caught by LogCapture. Most cases either build a pipeline with
 * BuildPipeline or write a file into Folder() by hand. They then run save, clear and load, and
 * expect a refused operation to answer kFailed and leave the Snapshot unchanged. The two lifetime
 * tests use a bare StoreFixture, or a LoaderSaver with no commander, to check what the hub's
 * signals do once the store is gone. Files are always written before the load that reads them, and
 * each Snapshot is taken before the step it is compared against.
 */
#include "support/LogCapture.h"
#include "StoreFixture.h"

#include "control/PipelineFiles.h"
#include "core/NodeControls.h"
#include "core/ThreadSafeVariable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// The whole reply expected for every refused load or save; tests compare the full string, so any
// change in wording fails them all.
const char* const kFailed = "Error, command failed";

// stat follows links, so a path counts as existing only if it, or whatever a link at it leads to,
// is there.
bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// A file that cannot be opened yields an empty string rather than an error, so callers see absence
// as empty text.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// StoreFixture supplies commander, hub, store, editor, home and the helpers Command, Snapshot,
// Folder and WriteFile used throughout.
class LoaderSaverTest : public ::testing::Test, public StoreFixture {
protected:
    // Image source -> tee -> blur and video in video; blur into the inset; inset -> threshold.
    void BuildPipeline()
    {
        // Each make command answers with the id of the element it made, so comparing against the
        // id checks that creation succeeded; type names with spaces must be quoted.
        ASSERT_EQ(Command("make \"Image Read\" src"), "src");
        ASSERT_EQ(Command("make Tee tee"), "tee");
        ASSERT_EQ(Command("make Blur b1"), "b1");
        ASSERT_EQ(Command("make \"Video In Video\" viv"), "viv");
        ASSERT_EQ(Command("make Threshold th"), "th");
        // tee feeds both b1 and viv, and b1 also feeds viv, giving five links; the round-trip test
        // counts those five.
        for (const char* link :
             {"connect src tee", "connect tee b1", "connect tee viv", "connect b1 viv", "connect viv th"})
            ASSERT_EQ(Command(link).rfind("Connected Source : ", 0), 0u) << link;
        // These values become part of what Snapshot compares after a reload, so a setting lost by
        // save or load shows up there.
        ASSERT_EQ(Command("set b1 _width 7"), "Success");
        ASSERT_EQ(Command("set th _threshold 42"), "Success");
        ASSERT_EQ(Command("set viv _transparency 0.25"), "Success");
        ASSERT_EQ(Command("set b1 _position_x 120"), "Success");
        MoveInsetBox("[12, 34, 56, 78]");
    }

    // The box travels inside the record's text form, which "set" cannot quote.
    void MoveInsetBox(const std::string& box)
    {
        // The record's text form must contain the box "[100, 100, 100, 100]" for the splice to
        // work; if it does not, the assertion prints the whole text.
        ParameterContainer& settings = commander->GetElement("viv")->settings;
        std::string text = settings.GetValueAsString("_sub_image_controls");
        const std::string old_box = "[100, 100, 100, 100]";
        const std::size_t at = text.find(old_box);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, old_box.size(), box);
        // The edited text is written back whole, and the read-back check confirms the record
        // accepted the new box.
        settings.SetValue("_sub_image_controls", text, "");
        ASSERT_NE(settings.GetValueAsString("_sub_image_controls").find(box), std::string::npos);
    }
};

TEST_F(LoaderSaverTest, RoundTripRebuildsElementsSettingsAndConnections)
{
    BuildPipeline();
    // Taken after BuildPipeline, so every later comparison covers its five elements, five
    // connections and the changed settings.
    const PipelineState before = Snapshot();
    ASSERT_EQ(before.elements.size(), 5u);
    ASSERT_EQ(before.connections.size(), 5u);

    // The quoted name contains a space, which the command line must keep as one name.
    EXPECT_EQ(Command("save \"round trip\""), "Success");
    EXPECT_EQ(Command("clear"), "Success");
    EXPECT_TRUE(Snapshot().elements.empty());

    int clears = 0;
    // The counter is connected after the clear, so only the load's own clear of the editor is
    // counted.
    hub->GetSharedControl<NodeControls>("")->clear_editor_signal.connect([&] { ++clears; });
    EXPECT_EQ(Command("load \"round trip\""), "Success");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(clears, 1);
    // One load causes exactly one editor update, not one per element.
    EXPECT_EQ(editor.updates, 1);

    // Loading over a pipeline replaces it.
    EXPECT_EQ(Command("make Erosion extra"), "extra");
    EXPECT_EQ(Command("load \"round trip\""), "Success");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LoaderSaverTest, FileHoldsThePipelineAsTheFormatSays)
{
    BuildPipeline();
    ASSERT_EQ(Command("save layout"), "Success");
    // A save named "layout" writes Folder() + "layout.xml".
    const std::string text = ReadAll(Folder() + "layout.xml");
    EXPECT_EQ(text.rfind("<!DOCTYPE XML>\n", 0), 0u);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    const pugi::xml_node top = document.child("top");
    ASSERT_TRUE(top);
    std::vector<std::string> ids;
    // Keys take the form "source.pad>sink.pad", so the same link listed under two elements maps to
    // one key.
    std::map<std::string, int> listings;  // how often each link is listed
    std::set<std::string> box_values;
    for (pugi::xml_node element : top.children("Element")) {
        const std::string id = element.attribute("id").as_string();
        ids.push_back(id);
        for (pugi::xml_node link : element.children("Connection")) {
            const std::string source = link.attribute("source_element").as_string();
            const std::string sink = link.attribute("sink_element").as_string();
            // Every connection listed under an element must have that element as its source or its
            // sink.
            EXPECT_TRUE(source == id || sink == id);
            ++listings[source + "." + link.attribute("source_name").as_string() + ">" + sink + "." +
                       link.attribute("sink_name").as_string()];
        }
        for (pugi::xml_node setting : element.children("Settings")) {
            // Every Settings tag carries an "extra" attribute, even one with an empty value.
            EXPECT_TRUE(setting.attribute("extra")) << setting.attribute("name").as_string();
            if (std::string(setting.attribute("name").as_string()) == "_sub_image_controls")
                box_values.insert(setting.attribute("value").as_string());
        }
    }
    // Elements appear in the order they were made.
    EXPECT_EQ(ids, (std::vector<std::string>{"src", "tee", "b1", "viv", "th"}));
    // Five distinct links, each listed twice: once under its source element and once under its
    // sink element.
    EXPECT_EQ(listings.size(), 5u);
    for (const auto& listing : listings)
        EXPECT_EQ(listing.second, 2) << listing.first;
    // Only viv has this setting, so the set holds exactly one value.
    ASSERT_EQ(box_values.size(), 1u);
    // The record's text form, itself XML, survives as one attribute value.
    pugi::xml_document record;
    // The attribute value is itself a document with a Loader root, and its _box setting must hold
    // the box MoveInsetBox put there.
    ASSERT_TRUE(record.load_string(box_values.begin()->c_str()));
    bool found_box = false;
    for (pugi::xml_node setting : record.child("Loader").children("Setting"))
        if (std::string(setting.attribute("name").as_string()) == "_box")
            found_box = std::string(setting.attribute("value").as_string()) == "[12, 34, 56, 78]";
    EXPECT_TRUE(found_box);
}

// Each element lists its connections as the table gives them for it, in that order, so
// a file keeps its content and order however the save gathers them.
TEST_F(LoaderSaverTest, EachElementListsItsConnectionsInTheTablesOrder)
{
    BuildPipeline();
    // A sixth element linked from th gives th a second connection, so ordering within one
    // element's list is tested.
    ASSERT_EQ(Command("make Blur last"), "last");
    ASSERT_EQ(Command("connect th last").rfind("Connected Source : ", 0), 0u);
    ASSERT_EQ(Command("save order"), "Success");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((Folder() + "order.xml").c_str()));
    std::vector<std::string> ids;
    for (pugi::xml_node element : document.child("top").children("Element")) {
        const std::string id = element.attribute("id").as_string();
        ids.push_back(id);
        std::vector<ConnectionRecord> listed;
        for (pugi::xml_node link : element.children("Connection"))
            listed.push_back(
                {link.attribute("source_element").as_string(), link.attribute("source_name").as_string(),
                 link.attribute("sink_element").as_string(), link.attribute("sink_name").as_string()});
        // Content and order must match the table's GetConnections for that id.
        EXPECT_EQ(listed, commander->GetElementTable()->GetConnections(id)) << id;
    }
    // Element order in the file must match GetElementIds.
    EXPECT_EQ(ids, commander->GetElementIds());
}

// Gathering each element's connections by walking every connection made saves quadratic:
// minutes for a large pipeline, and the window saves on closing.
TEST_F(LoaderSaverTest, SaveWorkGrowsInProportionToThePipeline)
{
    // Starting from the current element count lets a second call extend the chain. Each new b_i is
    // connected from b_(i-1); for i 0 the link string names b-1 and is never sent.
    auto grow_chain_to = [&](int count) {
        for (int i = static_cast<int>(commander->GetElementIds().size()); i < count; ++i) {
            const std::string id = "b" + std::to_string(i);
            ASSERT_EQ(Command("make Blur " + id), id);
            const std::string link = "connect b" + std::to_string(i - 1) + " " + id;
            if (i > 0) {
                ASSERT_EQ(Command(link).rfind("Connected Source : ", 0), 0u) << link;
            }
        }
    };
    const ElementTable& table = *commander->GetElementTable();
    // The table's OutputsVisited counter only grows, so the difference across one TrySave is the
    // work of that save.
    auto outputs_visited_by_a_save = [&] {
        const unsigned long long before = table.OutputsVisited();
        EXPECT_TRUE(store->TrySave("chain"));
        return table.OutputsVisited() - before;
    };
    grow_chain_to(200);
    const unsigned long long small = outputs_visited_by_a_save();
    grow_chain_to(1600);
    const unsigned long long large = outputs_visited_by_a_save();
    // A save visits at least one output per element, so 200 elements give at least 200.
    EXPECT_GE(small, 200u);
    // Eight times the elements; the quadratic save visited 64 times as many outputs.
    EXPECT_LE(large, 8 * small) << large << " outputs visited against " << small;
}

TEST_F(LoaderSaverTest, EachSaveWritesOnlyTheCurrentPipeline)
{
    BuildPipeline();
    ASSERT_EQ(Command("save first"), "Success");
    // The element is removed directly through the commander rather than with a command, and the
    // save must still reflect it.
    commander->RemoveElement("th");
    ASSERT_EQ(Command("save second"), "Success");
    EXPECT_NE(ReadAll(Folder() + "first.xml").find("id=\"th\""), std::string::npos);
    // Any quoted "th", whether an id or a connection end, would show that stale content leaked
    // into the second file.
    EXPECT_EQ(ReadAll(Folder() + "second.xml").find("\"th\""), std::string::npos);
}

TEST_F(LoaderSaverTest, HostileLoadsLeaveThePipelineAsItWas)
{
    BuildPipeline();
    ASSERT_EQ(Command("save good"), "Success");
    const std::string good = ReadAll(Folder() + "good.xml");
    const PipelineState before = Snapshot();
    // A well-formed file outside the per-user folder, which no name may reach.
    WriteFile(home.Path() + "/outside.xml", good);
    WriteFile("/tmp/orvane-outside.xml", good);

    // The tags are nested 200 deep, past the 64-deep bound that PipelineFileReaderTest checks.
    std::string deep = "<top>";
    for (int i = 0; i < 200; ++i)
        deep += "<a>";
    for (int i = 0; i < 200; ++i)
        deep += "</a>";
    deep += "</top>";

    struct Case {
        std::string what;
        std::string name;     // as the command line gives it
        std::string content;  // written to the name's file first; "-" writes nothing
    };
    // Cases cover missing files, files that are present but malformed or past a bound, and names
    // that leave the folder or are not plain names. The hidden case holds a good pipeline, so it
    // is refused by its name alone.
    const std::vector<Case> cases = {
        {"missing", "absent", "-"},
        {"empty file", "empty", ""},
        {"truncated", "truncated", good.substr(0, good.size() / 2)},
        {"not xml", "noise", "\x01\xff garbage <<<"},
        {"foreign root", "foreign", "<!DOCTYPE XML>\n<Loader><Element id=\"x\" type=\"Blur\"/></Loader>"},
        {"huge", "huge", "<top>" + std::string(16 * 1024 * 1024, ' ') + "</top>"},
        {"entities", "entities",
         "<!DOCTYPE top [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
         "<top><Element id=\"&b;\" type=\"Blur\"/></top>"},
        {"undeclared entity", "undeclared", "<top><Element id=\"&x;\" type=\"Blur\"/></top>"},
        {"deep nesting", "deep", deep},
        {"traversal", "../outside", "-"},
        {"absolute", "/tmp/orvane-outside", "-"},
        {"parent only", "..", "-"},
        {"hidden", ".good", good},
        {"empty name", "\"\"", "-"},
        {"backslash", "a\\b", "-"},
    };
    for (const Case& c : cases) {
        // Names whose content is "-" get no file in the folder, so their refusal rests on the name
        // or on the file's absence.
        if (c.content != "-")
            WriteFile(Folder() + c.name + ".xml", c.content);
        EXPECT_EQ(Command("load " + c.name), kFailed) << c.what;
        // Each refusal must leave every element, setting and connection as it was.
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
    // A folder of a pipeline's name is no file.
    ASSERT_EQ(mkdir((Folder() + "folder.xml").c_str(), 0700), 0);
    EXPECT_EQ(Command("load folder"), kFailed);
    EXPECT_EQ(Snapshot(), before);
    // No refused load may touch the editor.
    EXPECT_EQ(editor.updates, 0);
    // After all the refusals, the good file still loads, and the result matches the pipeline it
    // was saved from.
    EXPECT_EQ(Command("load good"), "Success");
    EXPECT_EQ(Snapshot(), before);
    // This copy lives outside the scoped home, so the test removes it itself.
    std::remove("/tmp/orvane-outside.xml");
}

// A file within the byte bound may still hold hundreds of thousands of elements: more
// than 20,000 children of "top", whatever their tag, are refused before any is made.
TEST_F(LoaderSaverTest, FileOfMoreThanTwentyThousandElementsIsRefused)
{
    BuildPipeline();
    const PipelineState before = Snapshot();
    // Elements of one id: the first is made, the rest find it, so the load is quick.
    auto file_of = [](int count, const std::string& element) {
        std::string content = "<!DOCTYPE XML>\n<top>\n";
        for (int i = 0; i < count; ++i)
            content += element;
        return content + "</top>\n";
    };
    const std::string blur = "<Element id=\"b1\" type=\"Blur\"/>\n";
    // The second case uses bare "<x/>" tags, showing that every child of "top" counts, not just
    // Element tags.
    for (const auto& crowd :
         {std::make_pair("crowd", blur), std::make_pair("other tags", std::string("<x/>"))}) {
        LogCapture log;
        // 20001 entries is one past the bound.
        WriteFile(Folder() + crowd.first + ".xml", file_of(20001, crowd.second));
        EXPECT_EQ(Command("load \"" + std::string(crowd.first) + "\""), kFailed) << crowd.first;
        EXPECT_TRUE(log.Contains("Refused pipeline " + std::string(crowd.first) +
                                 " : it has more than 20000 elements"))
            << log.Text();
        EXPECT_EQ(Snapshot(), before) << crowd.first;
    }
    EXPECT_EQ(editor.updates, 0);

    // Exactly 20000 entries loads. Because every entry shares the id b1, it replaces
    // BuildPipeline's pipeline with a single element.
    WriteFile(Folder() + "full.xml", file_of(20000, blur));
    EXPECT_EQ(Command("load full"), "Success");
    EXPECT_EQ(commander->GetElementIds(), std::vector<std::string>{"b1"});
}

// A type the catalogue lacks costs only that element and its connections.
TEST_F(LoaderSaverTest, UnknownElementTypeLoadsEverythingElse)
{
    BuildPipeline();
    ASSERT_EQ(Command("save good"), "Success");
    PipelineState expected = Snapshot();
    std::string text = ReadAll(Folder() + "good.xml");
    const std::string blur = "type=\"Blur\"";
    // The first type="Blur" in the file is b1's, the only Blur in the pipeline.
    text.replace(text.find(blur), blur.size(), "type=\"Nope\"");
    WriteFile(Folder() + "unknown.xml", text);
    ASSERT_EQ(Command("clear"), "Success");

    LogCapture log;
    EXPECT_EQ(Command("load unknown"), "Success");
    expected.elements.erase(std::find_if(expected.elements.begin(), expected.elements.end(),
                                         [](const ElementState& e) { return e.id == "b1"; }));
    // Of the five links, tee>b1 and b1>viv involve b1, which leaves three.
    std::vector<ConnectionRecord> kept;
    for (const ConnectionRecord& record : expected.connections)
        if (record.source_element != "b1" && record.sink_element != "b1")
            kept.push_back(record);
    ASSERT_EQ(kept.size(), 3u);
    expected.connections = kept;
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_TRUE(log.Contains("Skipped element b1 of type Nope")) << log.Text();
    // A load with a skipped element still counts as one editor update.
    EXPECT_EQ(editor.updates, 1);
}

// Entries without ids get made ids; their settings still reach the element made for each.
TEST_F(LoaderSaverTest, EntriesWithoutIdsKeepTheirSettings)
{
    WriteFile(Folder() + "no-ids.xml",
              "<!DOCTYPE XML>\n<top>\n"
              "<Element type=\"Blur\"><Settings name=\"_width\" value=\"7\" extra=\"\"/></Element>\n"
              "<Element type=\"Blur\"><Settings name=\"_width\" value=\"9\" extra=\"\"/></Element>\n"
              "</top>\n");
    LogCapture log;
    EXPECT_EQ(Command("load no-ids"), "Success");
    // Made ids combine the type with a counter in file order, so the first unnamed Blur becomes
    // Blur_0 and the second Blur_1.
    EXPECT_EQ(commander->GetElementIds(), (std::vector<std::string>{"Blur_0", "Blur_1"}));
    EXPECT_EQ(commander->GetElement("Blur_0")->settings.GetValueAsString("_width"), "7");
    EXPECT_EQ(commander->GetElement("Blur_1")->settings.GetValueAsString("_width"), "9");
    // Each setting must find the element made for its entry; that message would mean it looked
    // under an id that does not exist.
    EXPECT_FALSE(log.Contains("could not be found")) << log.Text();
}

// A camera that cannot be opened (none here, or in use) costs only that element.
TEST_F(LoaderSaverTest, CameraThatCannotOpenLeavesTheRestLoaded)
{
    // Making a Camera is the probe. If it succeeds, this machine can open one, and the
    // failing-camera path cannot be exercised.
    if (Command("make Camera probe") == "probe" && commander->GetElementTable()->Exists("probe"))
        GTEST_SKIP() << "a camera can be opened here";
    BuildPipeline();
    ASSERT_EQ(Command("save good"), "Success");
    const PipelineState expected = Snapshot();
    std::string text = ReadAll(Folder() + "good.xml");
    const std::string camera =
        "<Element id=\"cam\" type=\"Camera\"><Settings name=\"_position_x\" value=\"5\" extra=\"\"/>"
        "<Connection sink_element=\"th\" source_element=\"cam\" sink_name=\"input\" source_name=\"output\"/>"
        "</Element>";
    // Inserted before the first Element, the camera comes first. Its connection to th must vanish
    // with it, so the expected state is the pipeline without it.
    text.insert(text.find("<Element"), camera);
    WriteFile(Folder() + "camera.xml", text);
    ASSERT_EQ(Command("clear"), "Success");

    LogCapture log;
    EXPECT_EQ(Command("load camera"), "Success");
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_TRUE(log.Contains("Skipped element cam of type Camera")) << log.Text();
}

// Finding that a camera cannot be opened takes a tenth of a second: a file of many tries
// only the first.
TEST_F(LoaderSaverTest, TypeThatCannotBeMadeIsTriedOncePerLoad)
{
    if (Command("make Camera probe") == "probe" && commander->GetElementTable()->Exists("probe"))
        GTEST_SKIP() << "a camera can be opened here";
    std::string entries;
    for (int i = 0; i < 5; ++i)
        entries += "<Element id=\"cam" + std::to_string(i) + "\" type=\"Camera\"/><Element type=\"Nope\"/>";
    WriteFile(Folder() + "cameras.xml",
              "<!DOCTYPE XML>\n<top>" + entries + "<Element id=\"b\" type=\"Blur\"/></top>\n");
    LogCapture log;
    EXPECT_EQ(Command("load cameras"), "Success");
    EXPECT_EQ(commander->GetElementIds(), std::vector<std::string>{"b"});
    // Only the first Camera attempt logs why it failed. Every one of the ten skipped entries still
    // logs a "Skipped element" line.
    EXPECT_EQ(log.LinesWith("Camera cannot be loaded"), 1) << log.Text();
    EXPECT_EQ(log.LinesWith("Could not make element : Nope"), 1) << log.Text();
    EXPECT_EQ(log.LinesWith("Skipped element"), 10) << log.Text();
}

// A pipeline kept elsewhere and linked into the folder is saved and loaded where it lives, as
// editors do, and the link stays; a link to a file not made yet makes it. A delete removes
// nothing through a link.
TEST_F(LoaderSaverTest, LinksInTheFolderAreFollowedToTheFileTheyLeadTo)
{
    BuildPipeline();
    ASSERT_EQ(Command("save good"), "Success");
    const PipelineState before = Snapshot();
    const std::string outside = home.Path() + "/outside.xml";
    WriteFile(outside, ReadAll(Folder() + "good.xml"));
    // linked.xml is an absolute link to an existing copy outside the folder.
    ASSERT_EQ(symlink(outside.c_str(), (Folder() + "linked.xml").c_str()), 0);
    // later.xml is a relative link to a file one level up that does not exist yet; the first save
    // creates it.
    ASSERT_EQ(symlink("../later.xml", (Folder() + "later.xml").c_str()), 0);
    ASSERT_EQ(Command("clear"), "Success");
    ASSERT_EQ(Command("make Blur only"), "only");

    for (const char* name : {"linked", "later"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Command(std::string("save ") + name), "Success");
        ASSERT_EQ(Command("clear"), "Success");
        EXPECT_EQ(Command(std::string("load ") + name), "Success");
        // The load reads back through the link what the save wrote through it.
        EXPECT_EQ(Command("list-elements"), "Elements:only\n");
        struct stat info {};
        // lstat does not follow links, so this checks that the save left the link in place rather
        // than replacing it with a file.
        EXPECT_EQ(lstat((Folder() + name + ".xml").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
    EXPECT_NE(ReadAll(outside).find("id=\"only\""), std::string::npos);
    EXPECT_NE(ReadAll(home.Path() + "/later.xml").find("id=\"only\""), std::string::npos);
    // Deleting through the link is refused by an exception, and the outside file keeps its
    // content.
    EXPECT_THROW(hub->delete_signal("linked"), std::exception);
    EXPECT_NE(ReadAll(outside).find("id=\"only\""), std::string::npos);
    EXPECT_EQ(Command("load good"), "Success");
    EXPECT_EQ(Snapshot(), before);
}

// A save that fails says why, once.
TEST_F(LoaderSaverTest, AFailedSaveSaysWhy)
{
    BuildPipeline();
    // A directory where the file would go makes the save fail with "Not a regular file".
    ASSERT_EQ(mkdir((Folder() + "taken.xml").c_str(), 0700), 0);
    // A link to itself makes opening fail with too many levels of symbolic links.
    ASSERT_EQ(symlink("loop.xml", (Folder() + "loop.xml").c_str()), 0);
    LogCapture log;
    EXPECT_EQ(Command("save taken"), kFailed);
    EXPECT_EQ(Command("save loop"), kFailed);
    EXPECT_EQ(log.LinesWith("Failed to write to file taken : Not a regular file"), 1) << log.Text();
    EXPECT_EQ(log.LinesWith("Failed to write to file loop : Too many levels of symbolic links"), 1)
        << log.Text();
    // The reason appears exactly once in the log, not repeated by another layer.
    EXPECT_EQ(log.LinesWith("Not a regular file"), 1) << log.Text();
}

// A file's index past its setting's list is refused with one ERROR naming the element,
// the file and why, the setting keeps its value and the next save writes that; a number
// past "min" or "max" is still taken, for the element holds it where it uses it.
TEST_F(LoaderSaverTest, IndexPastItsListIsRefusedByALoad)
{
    // The list text exactly as the error message quotes it.
    const std::string types = "items=[Binary][Binary Inverted][Truncated][To Zero][To Zero Inverted]";
    const struct {
        const char* value;
        const char* stored;  // "_type" after the load; it starts at 0
        bool refused;
    } cases[] = {
        {"-1", "0", true}, {"5", "0", true},  {"8", "0", true},  {"16", "0", true},
        {"24", "0", true}, {"0", "0", false}, {"3", "3", false}, {"4", "4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string path = Folder() + "listed.xml";
        // The same path is rewritten in each case, and each load replaces the pipeline, so the
        // cases do not leak into one another.
        WriteFile(
            path,
            std::string("<!DOCTYPE XML>\n<top><Element id=\"t\" type=\"Threshold\">"
                        "<Settings name=\"_type\" value=\"") +
                c.value +
                "\"/><Settings name=\"_threshold\" value=\"400\"/></Element>"
                "<Element id=\"b\" type=\"Blur\"><Settings name=\"_width\" value=\"50\"/></Element></top>\n");
        LogCapture log;
        ASSERT_EQ(Command("load listed"), "Success");
        const boost::shared_ptr<ElementBase> threshold = commander->GetElement("t");
        // A refused index leaves _type at its starting value of 0; a valid one is stored.
        EXPECT_EQ(threshold->settings.GetValueAsString("_type"), c.stored);
        EXPECT_EQ(threshold->settings.GetValueAsString("_threshold"), "400");
        EXPECT_EQ(commander->GetElement("b")->settings.GetValueAsString("_width"), "50");
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{std::string("Refused _type=") + c.value +
                                                 " of element t in the pipeline file " + path +
                                                 " : no index of its list, 0 to 4, in " + types}
                      : std::vector<std::string>{};
        // A refused case logs exactly that one message; an accepted case logs none.
        EXPECT_EQ(log.Messages(), expected);
        EXPECT_EQ(log.LinesWith("[ERROR]"), c.refused ? 1 : 0);

        // The next save writes the value _type holds, so a refused case saves 0.
        ASSERT_EQ(Command("save listed"), "Success");
        EXPECT_NE(ReadAll(path).find(std::string("name=\"_type\" value=\"") + c.stored + "\""),
                  std::string::npos);
    }
}

// A connection naming a pad its element lacks is dropped with one WARNING naming the
// element, the pad and the file, though the file lists it under both its elements; the
// file's other connections are made.
TEST_F(LoaderSaverTest, ConnectionToAPadTheElementLacksIsNamedOnce)
{
    const struct {
        const char* source_pad;
        const char* sink_pad;
        const char* said;
    } cases[] = {
        {"outptu", "input", "element b0 has no output pad \"outptu\""},
        {"output", "in", "element b1 has no input pad \"in\""},
        {"input", "input", "element b0 has no output pad \"input\""},
        {"", "output", "element b0 has no output pad \"\", and element b1 has no input pad \"output\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The bad link is listed under both b0 and b1, as a saved file would list it; the good one
        // is listed under both b1 and t.
        const std::string link = std::string("<Connection source_element=\"b0\" source_name=\"") +
                                 c.source_pad + "\" sink_element=\"b1\" sink_name=\"" + c.sink_pad + "\"/>";
        const std::string good = "<Connection source_element=\"b1\" source_name=\"output\" "
                                 "sink_element=\"t\" sink_name=\"input\"/>";
        const std::string path = Folder() + "pads.xml";
        WriteFile(path, "<!DOCTYPE XML>\n<top><Element id=\"b0\" type=\"Blur\">" + link +
                            "</Element><Element id=\"b1\" type=\"Blur\">" + link + good +
                            "</Element><Element id=\"t\" type=\"Threshold\">" + good + "</Element></top>\n");
        LogCapture log;
        ASSERT_EQ(Command("load pads"), "Success");
        // The link appears twice in the file, yet produces one warning.
        EXPECT_EQ(
            log.LinesWith("[WARNING]  Dropped a connection of the pipeline file " + path + " : " + c.said), 1)
            << log.Text();
        EXPECT_EQ(log.LinesWith("[WARNING]"), 1);
        // Only the good link is made, and it is made once although it is listed twice.
        EXPECT_EQ(commander->GetElementTable()->GetAllConnections(),
                  (std::vector<ConnectionRecord>{{"b1", "output", "t", "input"}}));
    }
}

// A file of many such connections costs a few lines, the rest counted in one.
TEST_F(LoaderSaverTest, ManyConnectionsToMissingPadsCostAFewLines)
{
    std::string links;
    // 100 distinct bad links, each listed under both elements.
    for (int i = 0; i < 100; ++i)
        links += "<Connection source_element=\"b0\" source_name=\"out" + std::to_string(i) +
                 "\" sink_element=\"b1\" sink_name=\"input\"/>";
    WriteFile(Folder() + "many.xml", "<!DOCTYPE XML>\n<top><Element id=\"b0\" type=\"Blur\">" + links +
                                         "</Element><Element id=\"b1\" type=\"Blur\">" + links +
                                         "</Element></top>\n");
    LogCapture log;
    ASSERT_EQ(Command("load many"), "Success");
    // Ten named warnings plus one summary line: 10 + 90 accounts for all 100 links.
    EXPECT_EQ(log.LinesWith("[WARNING]"), 11) << log.Text();
    EXPECT_TRUE(log.Contains("90 more connections of the file name pads their elements lack")) << log.Text();
}

TEST_F(LoaderSaverTest, TryEntriesLogFailuresInsteadOfThrowing)
{
    BuildPipeline();
    // TrySave and TryLoad return a bool and log on failure; the exception cases belong to the
    // signal paths.
    EXPECT_TRUE(store->TrySave("default"));
    const PipelineState before = Snapshot();
    ASSERT_EQ(Command("clear"), "Success");
    EXPECT_TRUE(store->TryLoad("default"));
    EXPECT_EQ(Snapshot(), before);

    LogCapture log;
    EXPECT_FALSE(store->TryLoad("absent"));
    EXPECT_TRUE(log.Contains("Could not load pipeline absent"));
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(mkdir((Folder() + "taken.xml").c_str(), 0700), 0);
    EXPECT_FALSE(store->TrySave("taken"));
    EXPECT_TRUE(log.Contains("Could not save pipeline taken"));
    // A name that leaves the folder is refused through TrySave as well.
    EXPECT_FALSE(store->TrySave("../outside"));
}

TEST(LoaderSaverLifetimeTest, ConnectionsEndWithTheStore)
{
    StoreFixture fixture;
    ASSERT_EQ(fixture.Command("make Blur b1"), "b1");
    // Once the store is destroyed, the hub's save signal must no longer reach it.
    fixture.store.reset();
    fixture.hub->save_signal("gone");
    EXPECT_FALSE(Exists(fixture.Folder() + "gone.xml"));
    // list_signal yields nothing once no store answers it.
    EXPECT_FALSE(fixture.hub->list_signal());
    EXPECT_EQ(fixture.Command("save gone"), "Success");
    // With no store, the listing command shows no saved files, even though the save command
    // answered Success.
    EXPECT_EQ(fixture.Command("get-saved"), "Files to open: \nType load [name]");
}

TEST(LoaderSaverLifetimeTest, WithoutCommanderNothingIsWritten)
{
    testsupport::ScopedHome home;
    boost::shared_ptr<ControlAndStatus> hub = boost::make_shared<ControlAndStatus>();
    // A store with no commander makes the save and load signals throw, and nothing is written to
    // the settings directory.
    LoaderSaver store(nullptr, hub);
    EXPECT_THROW(hub->save_signal("x"), std::exception);
    EXPECT_THROW(hub->load_signal("x"), std::exception);
    EXPECT_FALSE(Exists(ControlAndStatus::GetSettingsDirectory() + "x.xml"));
}

}  // namespace
