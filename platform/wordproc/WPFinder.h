#pragma once
// The text finder of the word-processing control. It searches the document's text from its
// own position; hidden text is text like any other, so markers are found.
#include <QString>

class QTextDocument;

namespace qor {

class WPFinder {
public:
    explicit WPFinder(const QTextDocument& document) : document_(document) {}

    void ToStart() { position_ = 0; found_ = -1; }
    // Finds the text from the finder's position on; a find moves the position past the found
    // text. exact: letter case must match.
    bool Next(const QString& text, bool exact = true);
    int FoundPosition() const { return found_; }
    int FoundLength() const { return foundLength_; }
    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position < 0 ? 0 : position; }

private:
    const QTextDocument& document_;
    int position_ = 0;
    int found_ = -1;
    int foundLength_ = 0;
};

}  // namespace qor
