#pragma once
// A word-processing control for tests: a page of the given size with no page margins, the
// text typed in one known font.
#include "platform/wordproc/WPRichText.h"
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>
#include <memory>

namespace qor::test {

inline std::unique_ptr<WPRichText> MakeWordProc(int widthTwips = 7200, int heightTwips = 10080) {
    auto control = std::make_unique<WPRichText>();
    control->Header() = WPPageSection{widthTwips, heightTwips, 0, 0, 0, 0};
    control->CurrAttr.SetFontName(QStringLiteral("Liberation Serif"));
    control->CurrAttr.SetSize(12);
    return control;
}

// Types hidden marker text: hidden with the marker element, as markers are written.
inline void TypeMarker(WPRichText& control, const QString& text) {
    control.CurrAttr.AddStyle({wsHidden, wsMarker});
    control.InputString(text);
    control.CurrAttr.DeleteStyle({wsHidden, wsMarker});
}

// Height of a paragraph as laid out, in document lengths.
inline double ParagraphHeight(WPRichText& control, int paragraph) {
    control.ReformatAll();
    QTextDocument& document = control.Document();
    return document.documentLayout()->blockBoundingRect(document.findBlockByNumber(paragraph)).height();
}

// Where the character at a position starts on its line, in document lengths.
inline double CharacterX(WPRichText& control, int position) {
    control.ReformatAll();
    const QTextBlock block = control.Document().findBlock(position);
    const QTextLayout* layout = block.layout();
    const int offset = position - block.position();
    return layout->position().x() + layout->lineForTextPosition(offset).cursorToX(offset);
}

}  // namespace qor::test
