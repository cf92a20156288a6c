#pragma once
// Keeps the caret of a card document where it was: operations that move the caret to inspect
// or change the text make one on entry. Without a document nothing is saved or restored.
#include <QPointer>

class QORDBWPRichText;

class SavePosition {
public:
    explicit SavePosition(QORDBWPRichText* document);
    ~SavePosition();
    SavePosition(const SavePosition&) = delete;
    SavePosition& operator=(const SavePosition&) = delete;

    void RestorePosition();

private:
    int position_ = 0;
    QPointer<QORDBWPRichText> document_;
};
