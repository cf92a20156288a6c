#pragma once
// The numbered text colours of a document. A colour keeps its number for the life of the
// document; a new colour is appended, so the table only grows. The table starts with the
// sixteen standard colours, so that the first numbers mean the same in every document.
#include <QColor>
#include <QList>

class QTextDocument;

namespace qor {

class WPColorTable {
public:
    // The colour's number; when the colour is missing, -1, or with add it is appended first.
    static int ColorToNr(QTextDocument& document, const QColor& color, bool add);
    // The colour of a number; black for a number outside the table.
    static QColor TextColor(const QTextDocument& document, int number);
    static int Count(const QTextDocument& document);

private:
    static QList<QColor> Colors(const QTextDocument& document);
};

}  // namespace qor
