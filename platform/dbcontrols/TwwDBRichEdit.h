#pragma once
// The data-aware rich edit: a QTextEdit addressed by lines, selection and selection attributes,
// with find and printing. Its binding to a data field comes with the field data link.
#include "platform/graphics/TFontStyles.h"
#include <QColor>
#include <QFlags>
#include <QString>
#include <QTextEdit>

class QPrinter;

enum TSearchType { stWholeWord = 0x1, stMatchCase = 0x2 };
Q_DECLARE_FLAGS(TSearchTypes, TSearchType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSearchTypes)

class TwwDBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TwwDBRichEdit(QWidget* parent = nullptr);

    // Lines (see RichEditLines.h for the rules).
    int LineCount() const;
    QString Line(int index) const;
    void SetLine(int index, const QString& text);
    int AddLine(const QString& text);
    void ClearLines() { clear(); }
    // Position of the first character of a line; -1 when there is none.
    int LineStart(int index) const;
    int TextLength() const;

    // The selection; setting the start collapses it, the length extends it from the start.
    int SelStart() const;
    void SetSelStart(int position);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // Attributes of the selection, or of the insertion point when nothing is selected.
    QColor SelColor() const;
    void SetSelColor(const QColor& color);
    TFontStyles SelStyle() const;
    void SetSelStyle(TFontStyles styles);

    // Position of the first match that lies wholly within [start, start + length), or -1.
    // Without stMatchCase the search ignores case.
    int FindText(const QString& text, int start, int length, TSearchTypes options) const;

    // Prints the whole text on the printer, the caption naming the job.
    void Print(const QString& caption, QPrinter& printer);
};
