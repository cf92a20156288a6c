#pragma once
// The current attribute of a word-processing control: what the selection carries, or with no
// selection what is typed next (character attributes) and the caret's paragraph (paragraph
// attributes). Setters act on the selection when there is one. Lengths are twips, sizes
// points; a colour is a number of the document's colour table.
#include "platform/wordproc/TOneWrtStyle.h"
#include <QColor>
#include <QTextFormat>
#include <QString>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;

namespace qor {
class WPRichText;
}

// Paragraph alignment: 0 left, 1 centred, 2 right, 3 justified.
enum TParAlign : int { paralLeft, paralCenter, paralRight, paralBlock };
enum TTabKind : int { tkLeft, tkCenter, tkRight };

class TWPSetModeControl {
public:
    explicit TWPSetModeControl(qor::WPRichText& control) : control_(control) {}

    QString GetFontName() const;
    void SetFontName(const QString& name);
    float GetSize() const;  // points
    void SetSize(float points);
    int GetColor() const;
    void SetColor(int number);
    // The colour's number in the document's colour table; -1 when it is missing and add is
    // false, else it is appended.
    int ColorToNr(const QColor& color, bool add);
    QColor GetTextColor(int number) const;

    TWrtStyle GetStyle() const;
    void SetStyle(TWrtStyle style);
    void AddStyle(TWrtStyle style);
    void DeleteStyle(TWrtStyle style);

    TParAlign GetAlignment() const;
    void SetAlignment(TParAlign alignment);
    int GetSpaceBefore() const;
    void SetSpaceBefore(int twips);
    // The least height of a line; 0 lets the line be as high as its text.
    int GetSpaceBetween() const;
    void SetSpaceBetween(int twips);
    int GetSpaceAfter() const;
    void SetSpaceAfter(int twips);
    int GetIndentLeft() const;
    void SetIndentLeft(int twips);
    int GetIndentFirst() const;  // first line, against the left indent
    void SetIndentFirst(int twips);
    int GetIndentRight() const;
    void SetIndentRight(int twips);

    void ClearAllTabs();
    // A tab stop at a distance from the paragraph's left indent.
    void SetTabPos(int twips, TTabKind kind = tkLeft);

private:
    QTextCharFormat CharFormat() const;
    void MergeCharFormat(const QTextCharFormat& format);
    QTextBlockFormat BlockFormat() const;
    template <typename Change>
    void MergeBlockFormat(Change change);

    qor::WPRichText& control_;
};
