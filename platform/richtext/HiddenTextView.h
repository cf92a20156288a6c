#pragma once
// Keeps the hidden text of a document out of sight in the views of it: hidden runs are laid
// out with no visible ink and next to no width. The document itself is not changed, so
// positions, finding and saving still see the text.
#include <QSyntaxHighlighter>

class QTextDocument;

namespace qor {

class HiddenTextView : public QSyntaxHighlighter {
public:
    explicit HiddenTextView(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

}  // namespace qor
