#pragma once
// The data-aware rich edit: a QTextEdit addressed by lines, selection and selection attributes,
// with find and printing. Its text is RTF: loaded from and saved to files, streams and the
// memo field it is bound to through the field data link. The field shows in the control when
// the record changes; what the user changed is written back when the control is left or the
// record is posted. A field that holds plain text rather than RTF is shown as plain text.
#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/graphics/TFontStyles.h"
#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QString>
#include <QTextEdit>

class QIODevice;
class TDataSource;

enum TSearchType { stWholeWord = 0x1, stMatchCase = 0x2 };
Q_DECLARE_FLAGS(TSearchTypes, TSearchType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSearchTypes)

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBRichEdit : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TwwDBRichEdit(QWidget* parent = nullptr);

    // The memo field the control shows and edits.
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

    // The whole text as RTF, and replacing it with RTF (or plain text that is not RTF).
    // Setting clears the modified flag.
    QByteArray Rtf() const;
    void SetRtf(const QByteArray& rtf);
    // False, with the text unchanged, when the file or stream cannot be read; saving a file
    // replaces it in one step, so a failed save leaves the old file as it was (error says why).
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path, QString* error = nullptr) const;
    bool LoadFromStream(QIODevice& stream);
    bool SaveToStream(QIODevice& stream) const;
    // The text was changed since it was loaded, saved or set.
    bool Modified() const;
    void SetModified(bool modified);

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

    // Prints the whole text, laid out into report pages, on the current printer: the one the
    // last print dialog chose, or into the PDF file it chose. The caption names the job; false
    // with the reason in error.
    bool Print(const QString& caption, QString& error) const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowFieldValue();
    void ShowRtf(const QByteArray& rtf);

    TFieldDataLink link_;
    bool showingField_ = false;
};
