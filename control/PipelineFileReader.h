// Reads a pipeline file's text into its entries in passes that each take time in
// proportion to the text, and refuses, before any entry is kept, a text that is not
// well-formed XML rooted in "top", declares an encoding other than UTF-8, has a document
// type with declarations of its own, uses entities, or exceeds one of the bounds of
// PipelineFiles.h. Used by the pipeline store for every load; a save runs the byte pass
// alone on what it wrote, as only a bound can fail a text the store wrote itself. One
// reader per text; no shared state.
#pragma once

#include "control/PipelineEntry.h"

#include <QByteArray>

#include <string>
#include <vector>

class QXmlStreamReader;

class PipelineFileReader {
public:
    enum class Outcome { kRead, kMalformed, kRefused };

    // Entries and the reason are those of the last Read or CheckBounds.
    Outcome Read(const QByteArray& content);
    // The byte pass alone (bounds, declared encoding, document type): kRead when it
    // refuses nothing. Keeps no entries.
    Outcome CheckBounds(const QByteArray& content);
    // The entries in file order; empty unless the text was read.
    const std::vector<PipelineEntry>& Entries() const;
    // Why a text was refused, in words such as "it has more than 20000 elements".
    const std::string& Reason() const;

private:
    // The byte pass refuses a text beyond a bound before the XML reader meets it: that
    // reader checks a tag's attributes for repeats in time that grows with the square of
    // their number, and costs more per byte. Exact for a well-formed UTF-8 text; what it
    // makes of another does not matter, as the reader refuses it.
    Outcome CheckMarkup(const QByteArray& content);
    // Refuses an encoding declared other than UTF-8: the byte pass reads UTF-8 alone.
    Outcome CheckDeclaration(const QByteArray& content);
    // Moves at past a document type; refuses one with an internal subset, however quoted.
    Outcome CheckDocumentType(const QByteArray& content, int& at);
    // Counts the start tag at at and moves at to its end.
    Outcome CheckStartTag(const QByteArray& content, int& at);
    Outcome Refuse(const std::string& reason);
    // The second pass: well-formedness and the entries.
    Outcome ReadEntries(const QByteArray& content);
    void StartElement(const QXmlStreamReader& reader, int depth);

    std::vector<PipelineEntry> entries_;
    std::string reason_;
    // Children counted so far of each open element, outermost first (first pass).
    std::vector<int> children_;
    int tags_ = 0;
};
