#pragma once
// Keeps hidden text out of every view and print of a document while it stays in the text.
// QTextDocument has no hidden text, so the presenter lays hidden runs out in a font too small
// to take width or height, drawn transparent. It works through the per-block display formats
// that a syntax highlighter sets: they change only how a block is laid out and drawn, never
// the document's own formats, so positions, the finder and the RTF see the text unchanged.
#include <QSyntaxHighlighter>

namespace qor {

class WPHiddenTextPresenter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit WPHiddenTextPresenter(QTextDocument* document);

    // For debugging: hidden text is shown like other text.
    void SetShowHidden(bool show);
    bool ShowHidden() const { return showHidden_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    bool showHidden_ = false;
};

}  // namespace qor
