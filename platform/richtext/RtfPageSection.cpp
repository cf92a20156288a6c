/*
 * Stores the page as a list of six numbers in a document property and builds it again from there.
 * The list's order is the order of the struct's members, so the two functions must change
 * together. A list of another size, as when nothing is stored, reads as no page.
 */
#include "platform/richtext/RtfPageSection.h"
#include <QTextDocument>
#include <QVariant>

namespace qor {
namespace {

// The six lengths in one list kept as a property of the document object.
constexpr char kPageSectionProperty[] = "qorRtfPageSection";

}  // namespace

std::optional<RtfPageSection> DocumentPageSection(const QTextDocument& document) {
    const QVariantList stored = document.property(kPageSectionProperty).toList();
    if (stored.size() != 6) return std::nullopt;
    return RtfPageSection{stored[0].toInt(), stored[1].toInt(), stored[2].toInt(),
                          stored[3].toInt(), stored[4].toInt(), stored[5].toInt()};
}

void SetDocumentPageSection(QTextDocument& document, const std::optional<RtfPageSection>& section) {
    if (!section) {
        // Removing the property makes DocumentPageSection answer nullopt again.
        document.setProperty(kPageSectionProperty, QVariant());
        return;
    }
    document.setProperty(kPageSectionProperty,
                         QVariantList{section->PaperWidth, section->PaperHeight, section->MarginLeft,
                                      section->MarginRight, section->MarginTop, section->MarginBottom});
}

}  // namespace qor
