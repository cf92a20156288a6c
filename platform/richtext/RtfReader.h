#pragma once
// Reads RTF into a QTextDocument at a cursor. The reader keeps a stack of group states (the
// destination, character and paragraph formats, code page) on the heap and walks the tokens
// once, so deep nesting and damaged input cost no more than their length. Groups the document
// cannot model (style sheet, document information, headers, footnotes, metafiles, unknown "\*"
// groups) are kept as the bytes they were read from (RichText.h), so that writing the document
// gives them back; whatever such a group says of code pages and fonts is not the document's
// (RtfTextDecoding.h), so the text around it reads the same wherever a save puts it.
#include "platform/richtext/RtfCodePages.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include "platform/richtext/RtfPageSection.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfTextDecoding.h"
#include <QByteArrayView>
#include <QColor>
#include <QSet>
#include <QList>
#include <QSizeF>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>
#include <vector>

namespace qor {

struct RtfToken;

class RtfReader {
public:
    // wholeDocument: the RTF makes up the whole document, so its default font becomes the
    // document's default family and its last paragraph takes the RTF's paragraph format.
    // Otherwise text without a font of its own takes the RTF's default font.
    RtfReader(QTextCursor& cursor, bool wholeDocument);

    void Read(QByteArrayView rtf);
    const QList<RtfVariable>& Variables() const { return variables_; }
    // Groups of the document area, in their order (only when reading a whole document).
    const QList<QByteArray>& HeaderParts() const { return headerParts_; }
    // The section's page, when the RTF names any of its lengths.
    const std::optional<RtfPageSection>& PageSection() const { return pageSection_; }

private:
    enum class Destination {
        Text, Skip, FontTable, ColorTable, Picture, Variable, VariablePart,
        Opaque,            // kept whole where it stands in the text
        HeaderPart,        // kept whole with the document
        FieldInstruction,  // kept whole with the field's result
    };
    struct State {
        Destination destination = Destination::Text;
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
        int codePage = RtfCodePages::kWindows1252;
        int unicodeSkip = 1;
        int lineSpacing = 0;  // twips: positive at least, negative exactly, 0 single
        bool lineMultiple = false;
        bool starred = false;
        qsizetype starStart = -1;   // offset of the "\*" that marked the group
        qsizetype groupStart = 0;   // offset of the group's "{" in the input
        // Offset of the first word that named the group's destination after the group's last
        // text: that text is the document's, a part kept starts at the word.
        qsizetype partStart = -1;
        int partPosition = -1;      // cursor position when the part's start was taken
        // How the text decoded where a part kept of the group would begin: the group, kept or
        // ignored, leaves it so.
        RtfTextDecoding::Mark keptFrom;
        // The row definition read before that point: one read inside the part is the part's,
        // written back with it, not the next row's.
        QByteArray rowDefinitionFrom;
        int openPosition = 0;       // cursor position when the group opened
        bool fieldGroup = false;    // the group of a "\field"
        int fieldStart = -1;        // cursor position where the field's group began
        QByteArray fieldInstruction;  // with the field's modifiers ahead of it
        QByteArray fieldModifiers;    // "\fldlock", "\flddirty" ... of a field's group
    };

    State& Top() { return states_.back(); }
    bool HandleToken(const RtfToken& token, class RtfTokenizer& tokens);
    void OpenGroup();
    bool CloseGroup();
    void HandleWord(QByteArrayView word, bool hasParameter, int parameter);
    void HandleSymbol(char symbol);
    void HandleText(QByteArrayView text, bool escaped);
    void HandleBinary(QByteArrayView data);
    bool TakesCharacters() const;
    bool SkipFallback();
    void ForgetStar();

    bool SetDestination(int action);
    void MarkPartStart();
    QByteArray KeptBytes(const State& closed) const;
    static bool Skipping(Destination destination);
    void StartField();
    void CloseField(const State& field);
    void StartFieldResult();
    void EndRowDefinition(const RtfToken& token);
    void EndCell();
    void EndRow();
    void EndFieldAtRow();
    void KeepWhole(const State& closed, QSizeF size = {});
    void ForgetWhatTheGroupSaid(const State& closed);
    void InsertOpaque(const QByteArray& bytes, QSizeF size = {});
    void InsertFootnoteMark();
    void CloseOpaque(Destination closing, const State& closed);
    bool ApplyDocumentWord(int action, int parameter);
    void ApplyPageWord(int action, int parameter);
    bool ApplyCharacterWord(int action, bool hasParameter, int parameter);
    bool ApplyParagraphWord(int action, int parameter);
    bool ApplyBreakWord(int action, int parameter);
    bool ApplyPictureWord(int action, int parameter);
    void SelectFont(int number);
    void ApplyLineSpacing();
    void AddTab(int twips);

    void AddBodyBytes(QByteArrayView bytes);
    void AddChars(const QString& chars);
    void FlushBytes();
    void FlushBody();
    QTextCharFormat TextFormat() const;
    void EndParagraph(bool pageBreak, const QByteArray& rowDefinition = {});
    void ApplyBlockFormat(const QByteArray& rowDefinition = {});
    void FinishPicture(const State& closed);
    void CommitVariable();
    void Finish();

    QTextCursor& cursor_;
    bool wholeDocument_ = false;
    QByteArrayView input_;
    qsizetype tokenStart_ = 0;    // offsets of the token being handled and just after it
    qsizetype tokenEnd_ = 0;
    bool bodyStarted_ = false;    // text, a paragraph or an object has been read
    int footnotes_ = 0;
    qsizetype rowDefinitionStart_ = -1;
    QByteArray rowDefinition_;
    QList<QByteArray> headerParts_;
    std::vector<State> states_;
    int overflowDepth_ = 0;
    bool cutShort_ = false;       // a destination past the nesting limit ended the reading
    QSet<qsizetype> hexData_;  // offsets of the "\bin" words whose data is kept as hex digits
    int fallbackLeft_ = 0;
    RtfCodePages codePages_;
    RtfTextDecoding decoding_;

    QByteArray pendingBytes_;
    int pendingCodePage_ = RtfCodePages::kWindows1252;
    QString pendingText_;
    bool blockBreaksPage_ = false;

    QList<QColor> colors_;
    QColor color_;
    QTextOption::TabType tabType_ = QTextOption::LeftTab;
    RtfPicture picture_;
    QString variableParts_[2];
    int variablePart_ = -1;
    QList<RtfVariable> variables_;
    std::optional<RtfPageSection> pageSection_;
};

}  // namespace qor
