/*
 * Overlays an invisible format on the hidden runs of each block as the highlighter visits it.
 */
#include "platform/richtext/HiddenTextView.h"
#include "platform/richtext/RichText.h"
#include <QTextBlock>
#include <QTextDocument>

namespace qor {
namespace {

QTextCharFormat InvisibleFormat() {
    QTextCharFormat format;
    format.setForeground(Qt::transparent);
    format.setBackground(Qt::NoBrush);
    // Transparent ink alone would still take up the text's full width.
    format.setFontPointSize(0.5);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

}  // namespace

HiddenTextView::HiddenTextView(QTextDocument* document) : QSyntaxHighlighter(document) {}

void HiddenTextView::highlightBlock(const QString&) {
    // Read at each pass, so a changed switch shows once the blocks are highlighted again.
    if (ShowHiddenText()) return;
    static const QTextCharFormat invisible = InvisibleFormat();
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Fragment positions count from the document's start, setFormat's from the block's.
        if (fragment.charFormat().boolProperty(kHiddenTextProperty))
            setFormat(fragment.position() - block.position(), fragment.length(), invisible);
    }
}

}  // namespace qor
