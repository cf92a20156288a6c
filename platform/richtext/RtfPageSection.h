#pragma once
// The page of an RTF document's section: paper size and the four page margins in twips
// ("\paperw", "\paperh", "\margl", "\margr", "\margt", "\margb"). A document read from RTF
// that names none of them has no page of its own, and its RTF names none either.
#include <optional>

class QTextDocument;

namespace qor {

struct RtfPageSection {
    // RTF's own defaults for a word the document leaves out.
    int PaperWidth = 12240;
    int PaperHeight = 15840;
    int MarginLeft = 1800;
    int MarginRight = 1800;
    int MarginTop = 1440;
    int MarginBottom = 1440;
    bool operator==(const RtfPageSection&) const = default;
};

std::optional<RtfPageSection> DocumentPageSection(const QTextDocument& document);
void SetDocumentPageSection(QTextDocument& document, const std::optional<RtfPageSection>& section);

}  // namespace qor
