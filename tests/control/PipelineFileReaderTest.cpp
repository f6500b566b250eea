/*
 * These tests exercise PipelineFileReader on its own. Read takes a file's bytes and returns an
 * Outcome. kRead means Entries() holds each child of "top" with its id, type, settings and
 * connections. kRefused means a size or nesting bound, the encoding, or an internal document-type
 * subset ruled the text out, and Reason() names why. kMalformed means the text is not a pipeline
 * file. The bounds come from the kMaxPipeline constants in PipelineFiles.h. After any failed Read,
 * Entries() is empty, including when the same reader had read a file before.
 */
#include "control/PipelineFileReader.h"

#include "control/PipelineFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Outcome = PipelineFileReader::Outcome;

std::string Repeated(int count, const std::string& text)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// Attribute names are numbered so none repeat; a repeated name makes the text malformed.
std::string Attributes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text;
}

// Wraps entries in the document type line and the "top" root that saved files use.
std::string Pipeline(const std::string& entries)
{
    return "<!DOCTYPE XML>\n<top>" + entries + "</top>\n";
}

TEST(PipelineFileReaderTest, ReadsEntriesTheirSettingsAndConnections)
{
    PipelineFileReader reader;
    // The x tag becomes an entry with an empty id. A Settings tag without a name is kept with an
    // empty name. Settings nested inside another tag, and the commented-out Element, are not read.
    const std::string text = Pipeline(
        "<Element id=\"b1\" type=\"Blur\">"
        "<Settings name=\"_width\" value=\"7\" extra=\"min=1\"/><Settings value=\"x\"/>"
        "<Connection source_element=\"b1\" source_name=\"output\" sink_element=\"t\" sink_name=\"input\"/>"
        "<Other name=\"ignored\"><Settings name=\"deeper\"/></Other>"
        "</Element><!-- <Element id=\"commented\"/> --><x type=\"Tee\"/>");
    ASSERT_EQ(reader.Read(QByteArray::fromStdString(text)), Outcome::kRead);
    ASSERT_EQ(reader.Entries().size(), 2u);
    const PipelineEntry& blur = reader.Entries()[0];
    EXPECT_EQ(blur.id, "b1");
    EXPECT_EQ(blur.type, "Blur");
    EXPECT_EQ(blur.settings, (std::vector<std::pair<std::string, std::string>>{{"_width", "7"}, {"", "x"}}));
    EXPECT_EQ(blur.connections, (std::vector<ConnectionRecord>{{"b1", "output", "t", "input"}}));
    EXPECT_EQ(reader.Entries()[1].id, "");
    EXPECT_EQ(reader.Entries()[1].type, "Tee");
}

// Each bound is met by a file at it and broken by one just past it, which is refused
// with the bound named and nothing kept.
TEST(PipelineFileReaderTest, FilesAtTheBoundsAreReadAndPastThemRefused)
{
    // Full entries, then one whose tags make up the rest ("top" is a tag too).
    const int full_entries = (kMaxPipelineTags - 1) / (kMaxPipelineEntryChildren + 1);
    // With 500000 tags and 256 children per entry, (500000 - 1) / 257 gives 1945 full entries and
    // a remainder of 134. The last entry with 133 children fills the file to exactly 500000 tags,
    // and one with 134 children goes one past.
    const int rest = (kMaxPipelineTags - 1) % (kMaxPipelineEntryChildren + 1);
    const std::string full =
        Repeated(full_entries, "<e>" + Repeated(kMaxPipelineEntryChildren, "<s/>") + "</e>");
    struct Case {
        const char* what;
        std::string at_bound;
        std::string past_bound;
        std::string bound;
    };
    const Case cases[] = {
        {"attributes", Pipeline("<e" + Attributes(kMaxPipelineTagAttributes) + "/>"),
         Pipeline("<e" + Attributes(kMaxPipelineTagAttributes + 1) + "/>"),
         "a tag in it has more than 32 attributes"},
        {"attributes of the root", "<top" + Attributes(kMaxPipelineTagAttributes) + "/>",
         "<top" + Attributes(kMaxPipelineTagAttributes + 1) + "/>",
         "a tag in it has more than 32 attributes"},
        {"elements", Pipeline(Repeated(kMaxPipelineElements, "<e/>")),
         Pipeline(Repeated(kMaxPipelineElements + 1, "<e/>")), "it has more than 20000 elements"},
        {"children", Pipeline("<e>" + Repeated(kMaxPipelineEntryChildren, "<s/>") + "</e>"),
         Pipeline("<e>" + Repeated(kMaxPipelineEntryChildren + 1, "<s/>") + "</e>"),
         "an element in it has more than 256 children"},
        {"children deeper", Pipeline("<e><s>" + Repeated(kMaxPipelineEntryChildren, "<d/>") + "</s></e>"),
         Pipeline("<e><s>" + Repeated(kMaxPipelineEntryChildren + 1, "<d/>") + "</s></e>"),
         "an element in it has more than 256 children"},
        {"tags", Pipeline(full + "<e>" + Repeated(rest - 1, "<s/>") + "</e>"),
         Pipeline(full + "<e>" + Repeated(rest, "<s/>") + "</e>"), "it has more than 500000 tags"},
        {"depth", Pipeline(Repeated(kMaxPipelineDepth - 1, "<d>") + Repeated(kMaxPipelineDepth - 1, "</d>")),
         Pipeline(Repeated(kMaxPipelineDepth, "<d>") + Repeated(kMaxPipelineDepth, "</d>")),
         "it nests tags more than 64 deep"},
    };
    // One reader reads the case at the bound and then the one past it, so the empty Entries()
    // afterwards shows a refusal discards the earlier result.
    for (const Case& c : cases) {
        PipelineFileReader reader;
        EXPECT_EQ(reader.Read(QByteArray::fromStdString(c.at_bound)), Outcome::kRead) << c.what;
        EXPECT_EQ(reader.Read(QByteArray::fromStdString(c.past_bound)), Outcome::kRefused) << c.what;
        EXPECT_EQ(reader.Reason(), c.bound) << c.what;
        EXPECT_TRUE(reader.Entries().empty()) << c.what;
    }
}

// Only the markup counts: "=", "<" and ">" inside values, comments, sections and
// instructions, and attributes spread over lines, do not.
TEST(PipelineFileReaderTest, MarkupInsideTextIsNotCounted)
{
    // 33 tags of two attributes each, hidden inside a comment, a CDATA section and an instruction;
    // they would break the bounds if counted.
    const std::string many = Repeated(kMaxPipelineTagAttributes + 1, "<e a=\"1\" b='2'/>");
    // The entry has id, type and 30 more attributes, exactly 32. Any "=" or ">" counted from
    // inside a value would push it past the bound.
    const std::string text =
        Pipeline("<e id=\"" + Repeated(100, "=") + "\" type='>" + Repeated(100, "=\"x\" ") + "'\n" +
                 Attributes(30) + "/><!--" + many + "--><![CDATA[" + many + "]]><?pi " + many + "?>");
    PipelineFileReader reader;
    ASSERT_EQ(reader.Read(QByteArray::fromStdString(text)), Outcome::kRead) << reader.Reason();
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].id, Repeated(100, "="));
}

TEST(PipelineFileReaderTest, TextsThatAreNoPipelineFileAreRefused)
{
    const std::string cases[] = {
        "",
        "<top>",
        "<Loader><Element/></Loader>",
        "<?xml version=\"1.0\" encoding=\"UTF-7\"<top/>",
        "<!DOCTYPE top SYSTEM \"x><top/>",
        "<top><Element id=\"&x;\"/></top>",
        "<top><Element id=\"&#1;\"/></top>",
        "<top><Element id=\"a\" id=\"b\"/></top>",
        std::string("<top>\0</top>", 12),
        "<top><e a=\"1/></top>",
    };
    for (const std::string& text : cases) {
        PipelineFileReader reader;
        EXPECT_EQ(reader.Read(QByteArray::fromStdString(text)), Outcome::kMalformed) << text;
        EXPECT_TRUE(reader.Entries().empty()) << text;
    }
}

// The byte pass reads UTF-8 and sees no internal subset: a text that declares another
// encoding, or has a subset however its document type quotes, never reaches the XML reader.
TEST(PipelineFileReaderTest, OtherEncodingsAndInternalSubsetsAreRefused)
{
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><top/>",
         "it declares the encoding \"UTF-7\", and a pipeline file is UTF-8"},
        {"<?xml version=\"1.0\" encoding=\"\x01\"?><top/>",
         "it declares the encoding of another name, and a pipeline file is UTF-8"},
        {"<!DOCTYPE top [<!ENTITY a \"aaaa\">]><top><Element id=\"&a;\"/></top>",
         "its document type has declarations of its own"},
        {"<!DOCTYPE top [<!ELEMENT top ANY>]><top/>", "its document type has declarations of its own"},
        {"<!DOCTYPE top SYSTEM \"x>\" [<!ATTLIST e a CDATA \"d\">]><top/>",
         "its document type has declarations of its own"},
        {"<!DOCTYPE top SYSTEM 'x\">' [<!ATTLIST e a CDATA \"d\">]><top/>",
         "its document type has declarations of its own"},
    };
    for (const auto& c : cases) {
        PipelineFileReader reader;
        EXPECT_EQ(reader.Read(QByteArray::fromStdString(c.text)), Outcome::kRefused) << c.text;
        EXPECT_EQ(reader.Reason(), c.reason) << c.text;
        EXPECT_TRUE(reader.Entries().empty()) << c.text;
    }
    PipelineFileReader reader;
    // A UTF-8 declaration in single quotes is accepted, and "[>" inside a quoted system id does
    // not open a subset.
    EXPECT_EQ(
        reader.Read("<?xml version='1.0' encoding='UTF-8'?><!DOCTYPE top SYSTEM \"[>\"><top><e/></top>"),
        Outcome::kRead)
        << reader.Reason();
    EXPECT_EQ(reader.Entries().size(), 1u);
}

}  // namespace
