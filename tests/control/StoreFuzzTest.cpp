// Random command lines and random pipeline files against the commander, the pipeline
// store and the TCP front end, a fixed number of each from fixed seeds, so a run does the
// same work on any machine: every line gets a reply, nothing crashes or hangs, and the back
// end stays usable.
#include "StoreFixture.h"
#include "TcpTestSupport.h"

#include "control/ClientQt.h"
#include "control/ServerQt.h"

#include <gtest/gtest.h>

#include <random>

namespace {

::testing::Environment* const qt_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// About a second each in a plain build.
constexpr int kCommandLines = 10000;
// One pipeline round writes one file and asks the commander to load it; one round in ten also runs
// a random command line.
constexpr int kPipelineFiles = 500;
// One TCP round sends 1 to 5 lines on the kept session and then opens one stranger that sends
// noise.
constexpr int kTcpRounds = 50;

// The camera is left out: it reaches for a device. "test" runs for many seconds.
const std::vector<std::string> kTypes = {"\"Video Read\"",
                                         "\"Image Read\"",
                                         "Tee",
                                         "\"False Colour\"",
                                         "Blur",
                                         "Dilation",
                                         "Erosion",
                                         "\"Snap Shot\"",
                                         "Canny",
                                         "Threshold",
                                         "\"In Range Threshold\"",
                                         "\"Colour Space Conversion\"",
                                         "\"Contour Detector\"",
                                         "\"Path Drawer\"",
                                         "\"Video In Video\"",
                                         "\"Frame Syncronizer\"",
                                         "\"Main Display\"",
                                         "Nope"};
// Ids include names the store gives built elements, such as Threshold_0 from the buildlink in
// RandomPipelineFiles, so some commands reach real elements; the empty entry leaves an argument
// blank after its separating space.
const std::vector<std::string> kIds = {"a", "b", "c", "Blur_0", "Tee_0", "Threshold_0", ""};
// Setting names that set pairs with an id and a value; all three are drawn independently, so a
// line may name a setting its element lacks.
const std::vector<std::string> kSettings = {
    "_width",        "_height", "_threshold", "_type", "_transparency", "_position_x", "_sub_image_controls",
    "_setting_name", "_nothing"};
// Values of several shapes (integers, a fraction, a bracketed list, a word, an empty text, a large
// number), any of which may be offered to any setting.
const std::vector<std::string> kValues = {"0", "1", "3", "-7", "2.5", "[1, 2, 3, 4]", "x", "", "99999"};
// Names for save and load, including path pieces, separators and quoted forms, so the store sees
// names that are not plain words.
const std::vector<std::string> kNames = {"p1", "p2",  "fuzz", "../p",    ".",
                                         "..", "a/b", "\"\"", "\"a b\"", "p\\q"};
// The empty word makes an empty line, and frobnicate is a word the commander answers as
// unrecognised.
const std::vector<std::string> kWords = {"make",
                                         "connect",
                                         "start",
                                         "stop",
                                         "restart",
                                         "pause",
                                         "play",
                                         "disconnect-all",
                                         "disconnect",
                                         "clear",
                                         "buildlink",
                                         "list-connections",
                                         "list-elements",
                                         "log",
                                         "log-everything",
                                         "save",
                                         "load",
                                         "query",
                                         "set",
                                         "list-settings",
                                         "register",
                                         "history",
                                         "get-saved",
                                         "help",
                                         "elements",
                                         "frobnicate",
                                         ""};

// Every method draws from the one engine, so the output depends on the seed and on the order of
// calls: adding or removing one call changes every later line a test gets.
class Fuzzer {
public:
    explicit Fuzzer(unsigned seed) : random_(seed) {}

    template <typename T>
    const T& Pick(const std::vector<T>& items)
    {
        // Indexes by remainder, so items must not be empty; with the seven ids, a draw of 20 gives
        // index 6, the empty id.
        return items[random_() % items.size()];
    }

    // Gives a value from 0 to limit - 1, so limit must be positive; Number(4) == 0 holds about one
    // time in four.
    int Number(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }

    std::string Line()
    {
        const std::string word = Pick(kWords);
        std::string line = word;
        // The first word decides the arguments: make takes a type and an id; connect, query and
        // disconnect take two ids; set takes an id, a setting and a value; save and load take a
        // name; buildlink takes 0 to 3 types or ids; any other word gets 0 to 11 random bytes one
        // time in four.
        if (word == "make")
            line += " " + Pick(kTypes) + " " + Pick(kIds);
        else if (word == "connect" || word == "query" || word == "disconnect")
            line += " " + Pick(kIds) + " " + Pick(kIds);
        else if (word == "set")
            line += " " + Pick(kIds) + " " + Pick(kSettings) + " " + Pick(kValues);
        else if (word == "save" || word == "load")
            line += " " + Pick(kNames);
        else if (word == "buildlink")
            for (int i = Number(4); i > 0; --i)
                line += " " + (Number(2) ? Pick(kTypes) : Pick(kIds));
        else if (Number(4) == 0)
            line += " " + Bytes(Number(12));
        return line;
    }

    // Each char is cast from one draw, so any byte value can appear, line feeds and NULs included;
    // a count of 0 gives an empty string.
    std::string Bytes(int count)
    {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>(random_());
        return bytes;
    }

    // A pipeline file with a few random cuts, insertions, copies and swapped words.
    std::string Mutate(std::string text)
    {
        // One to four edits, each at a position taken by remainder of the current size; the loop
        // stops once a cut or truncation empties the text, since that remainder would then divide
        // by zero.
        for (int edits = 1 + Number(4); edits > 0 && !text.empty(); --edits) {
            const std::size_t at = random_() % text.size();
            // The length is 1 to 40 but clipped at the end: at 90 in a 100-byte text with
            // Number(40) = 30, it is min(31, 10) = 10.
            const std::size_t length = std::min<std::size_t>(1 + Number(40), text.size() - at);
            // Cases 0 to 3 cut, insert random bytes, copy a slice to another place, or insert a
            // type or setting name; case 4 truncates at the position, which may leave the text
            // empty.
            switch (Number(5)) {
            case 0:
                text.erase(at, length);
                break;
            case 1:
                text.insert(at, Bytes(1 + Number(8)));
                break;
            case 2:
                // The slice is taken before the insert, and its target is drawn from the size
                // before the insert.
                text.insert(random_() % text.size(), text.substr(at, length));
                break;
            case 3:
                text.insert(at, Number(2) ? Pick(kTypes) : Pick(kSettings));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 random_;
};

// Command, Folder and WriteFile come from StoreFixture; these tests read Command's result as the
// reply text to one line.
class StoreFuzzTest : public ::testing::Test, public StoreFixture {
protected:
    // Any non-empty text counts, an error reply included; only an empty reply fails.
    static bool IsReply(const std::string& reply) { return !reply.empty(); }

    // Runs after fuzzing: clear must leave no element, then a make, a save and a load of the same
    // pipeline must round-trip b1, which shows the store still writes and reads files.
    void ExpectUsable()
    {
        EXPECT_EQ(Command("clear"), "Success");
        EXPECT_EQ(Command("list-elements"), "Elements:");
        EXPECT_EQ(Command("make Blur b1"), "b1");
        EXPECT_EQ(Command("save ok"), "Success");
        EXPECT_EQ(Command("load ok"), "Success");
        EXPECT_EQ(Command("list-elements"), "Elements:b1\n");
    }
};

// Seed 1; each failing line is printed with its expectation, so it can be replayed.
TEST_F(StoreFuzzTest, RandomCommandLines)
{
    Fuzzer fuzzer(1);
    for (int i = 0; i < kCommandLines; ++i) {
        const std::string line = fuzzer.Line();
        EXPECT_TRUE(IsReply(Command(line))) << line;
    }
    ExpectUsable();
}

TEST_F(StoreFuzzTest, RandomPipelineFiles)
{
    // buildlink replies with the name of its last element, here Threshold_0.
    ASSERT_EQ(Command("buildlink \"Image Read\" Tee Blur \"Video In Video\" Threshold"), "Threshold_0");
    // rfind from position 0 checks that the reply starts with the prefix.
    ASSERT_EQ(Command("connect Tee_0 \"Video In Video_0\"").rfind("Connected Source : ", 0), 0u);
    ASSERT_EQ(Command("save base"), "Success");
    // The saved base is read back in binary as the text to mutate; an empty file would leave
    // Mutate nothing to edit.
    std::ifstream in(Folder() + "base.xml", std::ios::binary);
    const std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(base.empty());

    Fuzzer fuzzer(2);
    int loaded = 0;
    int refused = 0;
    for (int i = 0; i < kPipelineFiles; ++i) {
        // Seven times in eight this writes a mutated copy of the base, else 0 to 299 random bytes.
        WriteFile(Folder() + "fuzz.xml",
                  fuzzer.Number(8) ? fuzzer.Mutate(base) : fuzzer.Bytes(fuzzer.Number(300)));
        const std::string reply = Command("load fuzz");
        // A load may succeed or fail, but any third kind of reply fails the test.
        if (reply == "Success")
            ++loaded;
        else if (reply == "Error, command failed")
            ++refused;
        else
            ADD_FAILURE() << reply;
        if (fuzzer.Number(10) == 0) {
            EXPECT_TRUE(IsReply(Command(fuzzer.Line())));
        }
    }
    // Both outcomes must occur, so the files are neither all harmless nor all refused.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    ExpectUsable();
}

TEST_F(StoreFuzzTest, RandomTrafficOverTcp)
{
    ServerQt server(hub, nullptr);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    Fuzzer fuzzer(3);
    Session commands(server.serverPort());
    ASSERT_TRUE(commands.WaitConnected());
    int sent = 0;
    for (int round = 0; round < kTcpRounds; ++round) {
        // Lines without line feeds or quotes of their own, so each is one reply.
        QByteArray batch;
        // One to five lines per batch; sent counts the prompts cumulatively, as WaitForPrompts
        // expects.
        const int count = 1 + fuzzer.Number(5);
        for (int i = 0; i < count; ++i) {
            QByteArray line = QByteArray::fromStdString(fuzzer.Line());
            // Random bytes may hold line feeds, which would split one line into two replies.
            line.replace('\n', ' ');
            // Line endings vary at random between CRLF and LF.
            batch += line + (fuzzer.Number(2) ? "\r\n" : "\n");
        }
        sent += count;
        commands.Send(batch);
        ASSERT_TRUE(commands.WaitForPrompts(sent));

        // A stranger that sends noise and leaves in the middle of a line.
        Session stranger(server.serverPort());
        ASSERT_TRUE(stranger.WaitConnected());
        stranger.Send(QByteArray::fromStdString(fuzzer.Bytes(1 + fuzzer.Number(2000))));
        PumpUntil([&] { return stranger.socket.bytesToWrite() == 0; });
        // Half the strangers abort once their bytes are flushed; the rest are left to the end of
        // the round's scope.
        if (fuzzer.Number(2))
            stranger.socket.abort();
    }
    // Every stranger's client is gone; the one still connected stays.
    EXPECT_TRUE(PumpUntil([&] { return server.findChildren<ClientQt*>().size() == 1; }))
        << server.findChildren<ClientQt*>().size();
    // The commander still works after the TCP traffic.
    ExpectUsable();
}

}  // namespace
