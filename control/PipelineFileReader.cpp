/*
 * Turns a pipeline file's bytes into entries in two passes. Read first runs CheckBounds, a
 * hand-written byte scan: CheckDeclaration checks the declared encoding, then CheckMarkup walks
 * from one "<" to the next, passing document types to CheckDocumentType and start tags to
 * CheckStartTag. Those start tags are counted against the bounds of PipelineFiles.h, and reason_
 * is set on a refusal. Only a text that passes reaches ReadEntries, where QXmlStreamReader checks
 * well-formedness and StartElement builds the entries. Any outcome but kRead leaves entries_
 * empty.
 */
#include "control/PipelineFileReader.h"

#include "control/PipelineFiles.h"

#include <QXmlStreamReader>

#include <cctype>
#include <cstring>

namespace {

// The UTF-8 byte order mark, which CheckDeclaration steps over before looking for "<?xml".
const char* const kUtf8Mark = "\xEF\xBB\xBF";

bool StartsAt(const QByteArray& content, int at, const char* prefix)
{
    const int length = static_cast<int>(std::strlen(prefix));
    // The length test comes first so memcmp never reads past the end: at 0 in a three-byte text,
    // "<?xml" (five bytes) fails on length alone.
    return content.size() - at >= length && std::memcmp(content.constData() + at, prefix, length) == 0;
}

// The index just past the first end at or after from; -1 when there is none.
int Past(const QByteArray& content, int from, const char* end)
{
    const int found = content.indexOf(end, from);
    // For "<!-- a -->" searched from 4, "-->" is found at 7, so this gives 10.
    return found < 0 ? -1 : found + static_cast<int>(std::strlen(end));
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A declared name for a log line: a hostile file's bytes never reach it as they are.
std::string Printable(const QByteArray& name)
{
    constexpr int kLongest = 40;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':')
            return "of another name";
    // A byte outside letters, digits and "-_.:", or a name over 40 bytes, gives the fixed phrase;
    // any other name is quoted.
    return name.size() > kLongest ? std::string("of another name") : '"' + name.toStdString() + '"';
}

std::string Text(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString().toStdString();
}

}  // namespace

PipelineFileReader::Outcome PipelineFileReader::Read(const QByteArray& content)
{
    entries_.clear();
    // ReadEntries may fail after pushing some entries, so clearing on any failure keeps half-read
    // entries from being seen.
    Outcome outcome = CheckBounds(content);
    if (outcome == Outcome::kRead)
        outcome = ReadEntries(content);
    if (outcome != Outcome::kRead)
        entries_.clear();
    return outcome;
}

PipelineFileReader::Outcome PipelineFileReader::CheckBounds(const QByteArray& content)
{
    // Resetting every count here lets one reader check text after text.
    reason_.clear();
    children_.clear();
    tags_ = 0;
    const Outcome outcome = CheckDeclaration(content);
    return outcome == Outcome::kRead ? CheckMarkup(content) : outcome;
}

const std::vector<PipelineEntry>& PipelineFileReader::Entries() const
{
    return entries_;
}

const std::string& PipelineFileReader::Reason() const
{
    return reason_;
}

PipelineFileReader::Outcome PipelineFileReader::Refuse(const std::string& reason)
{
    reason_ = reason;
    return Outcome::kRefused;
}

PipelineFileReader::Outcome PipelineFileReader::CheckDeclaration(const QByteArray& content)
{
    // Start is 3 after a byte order mark, else 0.
    const int start = StartsAt(content, 0, kUtf8Mark) ? 3 : 0;
    // No declaration, or "<?xml" not followed by a space (as in "<?xml-stylesheet"), counts as
    // UTF-8 here.
    if (!StartsAt(content, start, "<?xml") || content.size() <= start + 5 || !IsSpace(content[start + 5]))
        return Outcome::kRead;
    const int end = content.indexOf("?>", start);
    if (end < 0)
        return Outcome::kMalformed;
    // Only the declaration is searched: a file without an encoding is not read twice.
    const int named = QByteArray::fromRawData(content.constData(), end).indexOf("encoding", start);
    if (named < 0)
        return Outcome::kRead;
    // 8 is the length of "encoding"; spaces and "=" are then skipped up to the quote.
    int at = named + 8;
    while (at < content.size() && (IsSpace(content[at]) || content[at] == '='))
        ++at;
    const char quote = at < content.size() ? content[at] : '\0';
    // An unquoted value or a missing closing quote gives kMalformed.
    const int closing = quote == '"' || quote == '\'' ? content.indexOf(quote, at + 1) : -1;
    if (closing < 0)
        return Outcome::kMalformed;
    const QByteArray encoding = content.mid(at + 1, closing - at - 1);
    // Compared in lower case, so "UTF-8" and "utf-8" both pass.
    if (encoding.toLower() == "utf-8")
        return Outcome::kRead;
    return Refuse("it declares the encoding " + Printable(encoding) + ", and a pipeline file is UTF-8");
}

PipelineFileReader::Outcome PipelineFileReader::CheckDocumentType(const QByteArray& content, int& at)
{
    // At arrives on "<!"; quoted literals are skipped whole so a "[" or ">" inside one is not
    // taken as markup.
    for (at += 2; at < content.size(); ++at) {
        const char c = content[at];
        if (c == '"' || c == '\'') {
            at = content.indexOf(c, at + 1);
            if (at < 0)
                return Outcome::kMalformed;
        } else if (c == '[') {
            return Refuse("its document type has declarations of its own");
        } else if (c == '>') {
            return Outcome::kRead;
        }
    }
    // The text ended before the closing ">".
    return Outcome::kMalformed;
}

PipelineFileReader::Outcome PipelineFileReader::CheckMarkup(const QByteArray& content)
{
    // In a text of two or four bytes a character this pass would not see the markup.
    if (content.contains('\0'))
        return Outcome::kMalformed;
    // Only markup is visited; text between tags is jumped over.
    int at = content.indexOf('<');
    while (at >= 0) {
        if (StartsAt(content, at, "<!--")) {
            // The search starts after "<!--", so "<!-->" is not taken as a closed comment.
            at = Past(content, at + 4, "-->");
        } else if (StartsAt(content, at, "<![CDATA[")) {
            at = Past(content, at, "]]>");
        } else if (StartsAt(content, at, "<?")) {
            at = Past(content, at, "?>");
        } else if (StartsAt(content, at, "<!")) {
            const Outcome outcome = CheckDocumentType(content, at);
            if (outcome != Outcome::kRead)
                return outcome;
        } else if (StartsAt(content, at, "</")) {
            // An end tag with nothing open pops nothing; the XML reader refuses such a text later.
            if (!children_.empty())
                children_.pop_back();
            at = content.indexOf('>', at);
        } else {
            const Outcome outcome = CheckStartTag(content, at);
            if (outcome != Outcome::kRead)
                return outcome;
        }
        // A -1 from Past or indexOf means unterminated markup: the scan stops and the XML reader
        // refuses it.
        if (at < 0 || at >= content.size())
            break;
        at = content.indexOf('<', at);
    }
    return Outcome::kRead;
}

PipelineFileReader::Outcome PipelineFileReader::CheckStartTag(const QByteArray& content, int& at)
{
    // This tag's depth: the root is 1, entries are 2, their children 3.
    const std::size_t depth = children_.size() + 1;
    if (depth > static_cast<std::size_t>(kMaxPipelineDepth))
        return Refuse("it nests tags more than " + std::to_string(kMaxPipelineDepth) + " deep");
    if (++tags_ > kMaxPipelineTags)
        return Refuse("it has more than " + std::to_string(kMaxPipelineTags) + " tags");
    // At depth 2 the back counter is the root's, so this bounds the entries; depth 1 never reads
    // back(), as children_ is empty.
    if (depth == 2 && ++children_.back() > kMaxPipelineElements)
        return Refuse("it has more than " + std::to_string(kMaxPipelineElements) + " elements");
    if (depth > 2 && ++children_.back() > kMaxPipelineEntryChildren)
        return Refuse("an element in it has more than " + std::to_string(kMaxPipelineEntryChildren) +
                      " children");
    // One "=" outside the quoted values per attribute.
    int attributes = 0;
    // Quoted values are skipped, so an "=" or ">" inside one is neither counted nor taken as the
    // tag's end.
    for (++at; at >= 0 && at < content.size() && content[at] != '>'; ++at) {
        const char c = content[at];
        if (c == '"' || c == '\'')
            at = content.indexOf(c, at + 1);
        else if (c == '=' && ++attributes > kMaxPipelineTagAttributes)
            return Refuse("a tag in it has more than " + std::to_string(kMaxPipelineTagAttributes) +
                          " attributes");
        if (at < 0)
            return Outcome::kRead;  // unterminated: the XML reader refuses it
    }
    // A tag closed by "/>" opens nothing, so no counter is pushed for it.
    if (at < content.size() && content[at - 1] != '/')
        children_.push_back(0);
    return Outcome::kRead;
}

PipelineFileReader::Outcome PipelineFileReader::ReadEntries(const QByteArray& content)
{
    QXmlStreamReader reader(content);
    // Pipeline files use no namespaces, and looking prefixes up costs more the more are declared.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // A document type declaring entities, or any entity reference, makes the text
            // malformed, whatever the byte pass allowed.
            if (!reader.entityDeclarations().isEmpty())
                return Outcome::kMalformed;
            break;
        case QXmlStreamReader::EntityReference:
            return Outcome::kMalformed;
        case QXmlStreamReader::StartElement:
            // The root must be named "top"; deeper names are checked only by StartElement.
            if (++depth == 1 && reader.name() != QLatin1String("top"))
                return Outcome::kMalformed;
            StartElement(reader, depth);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // hasError also covers a text that ends before its root closes.
    return reader.hasError() ? Outcome::kMalformed : Outcome::kRead;
}

void PipelineFileReader::StartElement(const QXmlStreamReader& reader, int depth)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    // Any tag at depth 2 becomes an entry; at depth 3 only Settings and Connection are kept, added
    // to the latest entry, which exists since a depth-3 tag lies inside one. Other tags are
    // ignored.
    if (depth == 2) {
        entries_.push_back({Text(attributes, "id"), Text(attributes, "type"), {}, {}});
    } else if (depth == 3 && reader.name() == QLatin1String("Settings")) {
        entries_.back().settings.emplace_back(Text(attributes, "name"), Text(attributes, "value"));
    } else if (depth == 3 && reader.name() == QLatin1String("Connection")) {
        entries_.back().connections.push_back(
            {Text(attributes, "source_element"), Text(attributes, "source_name"),
             Text(attributes, "sink_element"), Text(attributes, "sink_name")});
    }
}
