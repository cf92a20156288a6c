#pragma once
// Reads RTF into a QTextDocument at a cursor. The reader keeps a stack of group states (the
// destination, character and paragraph formats, code page) on the heap and walks the tokens
// once, so deep nesting and damaged input cost no more than their length. Groups the document
// cannot use (style sheet, document information, headers, metafiles, unknown "\*" groups) are
// skipped up to their closing brace; the text around them is kept.
#include "platform/richtext/RtfCodePages.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include "platform/richtext/RtfPicture.h"
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QList>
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

private:
    enum class Destination { Text, Skip, FontTable, ColorTable, Picture, Variable, VariablePart };
    struct State {
        Destination destination = Destination::Text;
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
        int codePage = RtfCodePages::kWindows1252;
        int unicodeSkip = 1;
        int lineSpacing = 0;  // twips: positive at least, negative exactly, 0 single
        bool lineMultiple = false;
        bool starred = false;
    };
    struct Font {
        QString name;
        int codePage = 0;
    };

    State& Top() { return states_.back(); }
    bool HandleToken(const RtfToken& token, class RtfTokenizer& tokens);
    void OpenGroup();
    bool CloseGroup();
    void HandleWord(QByteArrayView word, bool hasParameter, int parameter);
    void HandleSymbol(char symbol);
    void HandleText(QByteArrayView text, bool escaped);
    void HandleBinary(QByteArrayView data);
    bool SkipFallback();

    bool SetDestination(int action);
    bool ApplyDocumentWord(int action, int parameter);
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
    void EndParagraph(bool pageBreak);
    void ApplyBlockFormat();
    void FinishPicture();
    void CommitFont();
    void CommitVariable();
    void Finish();

    QTextCursor& cursor_;
    bool wholeDocument_ = false;
    std::vector<State> states_;
    int overflowDepth_ = 0;
    int fallbackLeft_ = 0;
    RtfCodePages codePages_;
    int documentCodePage_ = RtfCodePages::kWindows1252;
    int defaultFont_ = -1;

    QByteArray pendingBytes_;
    int pendingCodePage_ = RtfCodePages::kWindows1252;
    QString pendingText_;
    bool blockBreaksPage_ = false;

    QHash<int, Font> fonts_;
    int fontNumber_ = -1;
    int fontCharset_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    QColor color_;
    QTextOption::TabType tabType_ = QTextOption::LeftTab;
    RtfPicture picture_;
    QString variableParts_[2];
    int variablePart_ = -1;
    QList<RtfVariable> variables_;
};

}  // namespace qor
