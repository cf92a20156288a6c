#pragma once
// A page-based word-processing control over a QTextDocument. The text is laid out on pages of
// a size in twips with four page margins; the caret and the selection are positions in the
// text, where every character counts (hidden markers included, a paragraph end as one).
// Hidden text stays in the text but takes no room and is neither shown nor printed unless the
// debug switch shows it. BeginUpdate/EndUpdate hold layout and repaint until the outermost
// EndUpdate; a question that needs the layout (pages, lines, heights) lays out first.
#include "platform/report/ReportPage.h"
#include "platform/wordproc/TWPSetModeControl.h"
#include "platform/wordproc/WPFinder.h"
#include "platform/wordproc/WPPageSection.h"
#include "platform/wordproc/WPRtfVariables.h"
#include "platform/wordproc/WPTextObjects.h"
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace qor {

class WPHiddenTextPresenter;

// Caret moves of MovePosition.
enum WPMoveMode : int {
    wpmStartOfText = 4,
    wpmEndOfText = 5,
    wpmCharForwardSelect = 7,  // one character forward, extending the selection
    wpmNextLine = 9,
};

class WPRichText : public QWidget {
    Q_OBJECT
public:
    explicit WPRichText(QWidget* parent = nullptr);
    ~WPRichText() override;

    // The document, with every attribute change applied.
    QTextDocument& Document();

    // Page. Header is what the layout uses; the second copy is set along with it by callers
    // that set both. Changes take effect at the next layout. The space before the first
    // paragraph counts from the top page margin of every page; paragraph spacing between two
    // paragraphs is the larger of the space after and the space before, as QTextDocument lays
    // it out.
    WPPageSection& Header() { return header_; }
    WPPageSection& PageDefaults() { return pageDefaults_; }
    void ReformatAll(bool = false, bool = false);
    // Pages of the laid-out text, an empty trailing page included.
    int CountPages();
    // Selects the content of a page counted from 1; an empty page leaves an empty selection.
    void SelectPage(int page);
    // Height of the laid-out text, from the top of the first page to the end of the last
    // paragraph, in the engine's pixels.
    double TextHeight();
    double GetCurrentXPixelsPerInch() const;
    double GetCurrentYPixelsPerInch() const;
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    QColor PaperColor() const { return paperColor_; }
    void SetPaperColor(const QColor& color);
    void Refresh(bool = false);
    void Update() { repaint(); }
    bool Showing() const { return isVisible(); }

    // Caret and selection.
    int GetCPPosition() const { return caret_.position(); }
    void SetCPPosition(int position);
    void MovePosition(int mode);
    int CountLines();
    int GetCPLineNr();
    void SetCPLineNr(int line);
    QString GetCPLine();  // the caret line's text, hidden text included
    int GetCPParNr() const { return caret_.blockNumber(); }
    void CPMoveDownPar();
    QTextBlock GetActiveParagraph() const { return caret_.block(); }
    void SelectParagraph();
    void SelectAll();
    void SelectText(int start, int length);
    QString GetSelText() const;
    void SetSelText(const QString& text);
    int SelStart() const { return caret_.selectionStart(); }
    void SetSelStart(int position) { SetCPPosition(position); }
    int SelLength() const { return caret_.selectionEnd() - caret_.selectionStart(); }
    void SetSelLength(int length);
    void HideSelection();
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateDepth_ > 0; }
    void Undo();

    // Called before a change that the toolbar, the ruler or a dialog makes; a data-aware
    // control enters its edit here. False: the text may not change.
    virtual bool Changing() { return true; }

    // Typing at the caret: "\r" (or "\n", or "\r\n") ends a paragraph. A selection is replaced.
    void InputString(const QString& text, int = 0);
    // The text with paragraph ends as "\r\n".
    QString Text() const;
    void Clear();

    TWPSetModeControl CurrAttr{*this};

    // Text objects.
    WPTextObjects& GetTextObjects() { return textObjects_; }
    TWPTextObj* InsertCopy(const QImage& image, int widthTwips, int heightTwips);
    TWPTextObj* GetAtCP() { return textObjects_.ObjectAt(caret_.position()); }
    // Raised when the user clicks a text object.
    std::function<void(WPRichText&, TWPTextObj*)> OnClickTextObject;

    WPFinder& Finder() { return finder_; }

    // RTF. LoadFromString inserts at the caret (a selection is replaced), leaving the rest.
    void LoadFromString(const QString& rtf);
    // The selection as RTF; with no selection the whole text.
    QString GetSelectionAsString();
    // The whole text as RTF, with the page of the control (size and margins).
    QString AsString();
    // Replaces the text with the RTF, or with plain text when it is not RTF; a page the RTF
    // names becomes the control's page.
    void SetAsString(const QString& rtf);
    void SetAsBytes(const QByteArray& bytes);
    WPRtfVariables& GetRTFVariables() { return variables_; }

    // Debugging: hidden text shown like other text.
    void SetShowHiddenText(bool show);
    bool ShowHiddenText() const;

    // Draws one page (counted from 0) at the document's scale, its top-left corner at the
    // painter's origin: paper, then the text of that page.
    void PaintPage(QPainter& painter, int page);
    // One page (counted from 0) for printing: a display list in inches of the page's size, the
    // text in its fonts, pictures as images, hidden text left out.
    ReportPage PageDisplayList(int page);
    QSize sizeHint() const override;

signals:
    // The caret or the selection moved, or the text around them changed; not while an update
    // holds the control, but once when the outermost update ends.
    void CaretChanged();
    void ZoomChanged(int percent);
    // The page's size or margins took effect in the layout.
    void PageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The user's typing and caret keys. Hidden text cannot be edited: the caret steps over it,
    // deleting skips it, and typed text is never hidden, unless hidden text is shown.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ::TWPSetModeControl;
    QTextCursor& Caret() { return caret_; }
    // What is typed next: the format of the character before the caret, unless changed since
    // the caret moved.
    QTextCharFormat& TypingFormat();
    void ForgetTypingFormat() { typingFormatKnown_ = false; }
    // The format of the character at a position; a paragraph end carries the character format
    // of the paragraph it opens.
    QTextCharFormat FormatOfCharacter(int position);
    void Repaint() {
        if (updateDepth_ == 0) update();
    }
    // Character attributes set on a selection during an update are held back while the next
    // selection continues the last one with the same change, and applied as one change: a
    // character-by-character walk then costs about what one change per run costs. Anything
    // that edits, lays out or reads the held characters applies them first.
    void MergeSelectionFormat(const QTextCharFormat& format, bool wholeParagraphs);
    void ApplyHeldFormat();
    // Before the format of the characters first … last is read.
    void ApplyHeldFormatOver(int first, int last);
    QTextDocument& HeldDocument() { return document_; }
    struct HeldFormat {
        int start = 0;
        int end = 0;
        QTextCharFormat format;
    };
    void CaretMoved();
    void EnsureLayout();
    void ApplyPageSection();
    // withCaret: the screen's view, with the caret and the selection.
    void PaintPageContent(QPainter& painter, int page, bool withCaret);
    QSizeF PageSize() const;
    struct LineRef {
        QTextBlock block;
        int index = -1;  // line of the block
    };
    LineRef LineOfPosition(int position);
    LineRef LineByNumber(int number);
    int LineNumber(const LineRef& line);
    void InsertPlain(const QString& text);
    bool IsConcealed(int position);
    void RemoveUnconcealed(int from, int to);
    void UserDelete(int direction);
    void UserMove(int direction, bool select);

    QTextDocument document_;
    QTextCursor caret_{&document_};
    QTextCursor updateCursor_{&document_};
    QTextCharFormat typingFormat_;
    bool typingFormatKnown_ = false;
    std::unique_ptr<WPHiddenTextPresenter> presenter_;
    WPTextObjects textObjects_{*this, document_};
    WPFinder finder_{document_};
    WPRtfVariables variables_{document_};
    WPPageSection header_;
    WPPageSection pageDefaults_;
    std::optional<HeldFormat> heldFormat_;
    int updateDepth_ = 0;
    int zoom_ = 100;
    QColor paperColor_ = QColor(Qt::white);
};

}  // namespace qor
