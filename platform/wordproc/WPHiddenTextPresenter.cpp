#include "platform/wordproc/WPHiddenTextPresenter.h"
#include "platform/wordproc/TOneWrtStyle.h"
#include <QTextBlock>
#include <QTextCharFormat>

namespace qor {
namespace {

// Glyph advances of a font this small round to nothing.
constexpr double kHiddenVanishingPointSize = 0.01;

QTextCharFormat VanishingHiddenFormat() {
    QTextCharFormat format;
    format.setFontPointSize(kHiddenVanishingPointSize);
    format.setForeground(Qt::transparent);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

// A paragraph of hidden text only (a spacer) keeps the height of its first character, so
// that it stands as a line of its own size, but still shows nothing.
QTextCharFormat InvisibleHiddenFormat() {
    QTextCharFormat format;
    format.setForeground(Qt::transparent);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

}  // namespace

WPHiddenTextPresenter::WPHiddenTextPresenter(QTextDocument* document)
    : QSyntaxHighlighter(document) {}

void WPHiddenTextPresenter::SetShowHidden(bool show) {
    if (show == showHidden_) return;
    showHidden_ = show;
    rehighlight();
}

void WPHiddenTextPresenter::highlightBlock(const QString& text) {
    if (showHidden_) return;
    const QTextBlock block = currentBlock();
    bool allHidden = !text.isEmpty();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd() && allHidden; ++it)
        allHidden = IsHiddenFormat(it.fragment().charFormat());
    const QTextCharFormat vanishing = VanishingHiddenFormat();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!IsHiddenFormat(fragment.charFormat())) continue;
        int start = fragment.position() - block.position();
        int length = fragment.length();
        if (allHidden && start == 0) {
            setFormat(0, 1, InvisibleHiddenFormat());
            ++start;
            --length;
        }
        if (length > 0) setFormat(start, length, vanishing);
    }
}

}  // namespace qor
