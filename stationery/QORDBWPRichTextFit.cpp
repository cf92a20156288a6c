// Fitting the card text to its panel: free height, shrinking, spreading the spacers, placing
// the text, line spacing and character sizes.
#include "platform/wordproc/TWPTextObj.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/SavePosition.h"
#include <QTextBlock>
#include <vector>
#include <algorithm>
#include <cmath>

namespace {

// Each pass takes one point off, so ShrinkToFit lowers the text by at most 15 points and may stop
// with more than one page left.
constexpr int kCardShrinkPasses = 15;
// The part of the free height that goes above centred text: 1000 free twips give a top margin of
// 400 and leave 600 below.
constexpr float kCardCentreShare = 0.4f;
// Must stay the same as the tag InsertSpacer types, or the spacers are no longer found.
const QString kCardSpaceTag = QStringLiteral("[space]");

// A paragraph whose text begins with a tag keeps its own spacing.
bool IsCardTagParagraph(const QString& text) { return !text.isEmpty() && text.front() == QLatin1Char('['); }

}  // namespace

// Reformats first, so that the height belongs to the current text. The result is negative when the
// text is taller than the panel.
int QORDBWPRichText::TwipsRemaining() {
    ReformatAll(false, false);
    return WPInchToTwips(GetRtfHeightInches() - GetTextHeightInches());
}

float QORDBWPRichText::InchesRemaining() {
    ReformatAll(false, false);
    return GetRtfHeightInches() - GetTextHeightInches();
}

// Gives up space in steps and stops once the text fits on one page: first the top margin, then the
// spacer gaps, and the character sizes last. Text that already fits is left as it is.
void QORDBWPRichText::ShrinkToFit() {
    ReformatAll(false, false);
    if (CountPages() < 2) return;
    SetTopMargin(0);
    ReformatAll(false, false);
    // Twenty twips make a point. A gap of 130 twips starts at 6 points and is tried at 5, 4, 3, 2
    // and 1; the loop does not go down to 0.
    int points = GetSpacerTwips() / 20;
    while (CountPages() >= 2 && points >= 2) {
        --points;
        SetSpacerTwips(points * 20);
        ReformatAll(false, false);
    }
    MovePosition(qor::wpmEndOfText);
    // Changing sizes adds and removes no characters, so this end holds for all passes.
    const int end = GetCPPosition();
    for (int pass = 0; pass < kCardShrinkPasses && CountPages() >= 2; ++pass) {
        ChangeVisibleCharSize(0, end, -1);
        ReformatAll(false, false);
    }
    HideSelection();
    ReformatAll(false, false);
}

namespace {

// Every printable character counts, accented letters and blanks included; tabs, line and
// paragraph ends do not.
bool IsCardPrintable(QChar c) {
    // Qt counts the Unicode line and paragraph separators as printable, so they have to be ruled
    // out by name; tabs already fail isPrint().
    return c.isPrint() && c != QChar::ParagraphSeparator && c != QChar::LineSeparator;
}

}  // namespace

// The walk starts one character before start (a verse selection leaves out the character after
// its tag) and stops at end. Characters of one format that are printable and not hidden change
// as one run, each to its size + step; a size that would reach 0 or below stays. Only formats
// change, so the runs are found first and then changed.
void QORDBWPRichText::ChangeVisibleCharSize(long start, long end, int step) {
    struct SizeRun {
        int start = 0;
        int length = 0;
        float size = 0;
    };
    // A format change can split or join fragments, which would upset the iterators if it were made
    // during the walk.
    std::vector<SizeRun> runs;
    const QTextDocument& document = Document();
    const int from = start > 0 ? int(start - 1) : 0;
    // The character count includes the final paragraph separator, which must not be selected.
    const int to = std::min(int(end), document.characterCount() - 1);
    const float defaultSize = float(document.defaultFont().pointSizeF());
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Hidden tags keep their size, so spacers remain at 1 point.
            if (qor::IsHiddenFormat(format)) continue;
            // Qt reports 0 for a format without a size of its own; such text is shown in the
            // document's default size.
            const float size = format.fontPointSize() > 0 ? float(format.fontPointSize()) : defaultSize;
            const QString text = fragment.text();
            for (int i = 0; i < text.size(); ++i) {
                const int position = fragment.position() + i;
                if (position < from || position >= to || !IsCardPrintable(text[i])) continue;
                // A run grows only while positions follow on and the size is equal. Two characters
                // of 12 points at 10 and 11 and one of 14 at 12 give two runs.
                if (!runs.empty() && runs.back().start + runs.back().length == position && runs.back().size == size)
                    ++runs.back().length;
                else
                    runs.push_back({position, 1, size});
            }
        }
    BeginUpdate();
    for (const SizeRun& run : runs) {
        if (run.size + float(step) <= 0.0f) continue;
        SelectText(run.start, run.length);
        CurrAttr.SetSize(run.size + float(step));
    }
    SetCPPosition(to);
    HideSelection();
    EndUpdate();
}

void QORDBWPRichText::ChangeAllFontSizes(int step) {
    if (step == 0) return;
    BeginUpdate();
    // Edit() moves the caret to the start, so it has to come before the selection.
    Edit();
    SelectAll();
    const int start = SelStart();
    ChangeVisibleCharSize(start, start + SelLength(), step);
    HideSelection();
    EndUpdate();
}

void QORDBWPRichText::ChangeVerseSize(int step) {
    BeginUpdate();
    // A step of 0 is tested first, so the selection is not touched for nothing.
    if (step != 0 && SelectVerse()) {
        const int start = SelStart();
        ChangeVisibleCharSize(start, start + SelLength(), step);
    }
    EndUpdate();
}

// The tags are those AppendRtfVerse types when TagVerses is on; without them there is no verse to
// select.
bool QORDBWPRichText::SelectVerse() {
    return SelectBetweenTags(QStringLiteral("[verse]"), QStringLiteral("[end verse]"));
}

// One character after the start tag is skipped, as the card's verse tag is followed by the
// verse itself; ChangeVisibleCharSize starts one character early and takes it in again.
bool QORDBWPRichText::SelectBetweenTags(const QString& startTag, const QString& endTag) {
    Finder().ToStart();
    if (!Finder().Next(startTag)) return false;
    // A "[verse]" tag found at 20 is 7 long, so the selection starts at 28 and not at 27.
    const int start = Finder().FoundPosition() + int(startTag.size()) + 1;
    Finder().SetPosition(start);
    if (!Finder().Next(endTag)) return false;
    SelectText(start, Finder().FoundPosition() - start);
    return SelLength() != 0;
}

void QORDBWPRichText::SpreadSpacers() {
    if (!Showing()) return;
    // The gaps are closed first, so that the free height does not include what the spacers took
    // before. If the text still needs more than one page, they stay closed.
    SetSpacerTwips(0);
    if (GetTotalPages() > 1) return;
    const int free = TwipsRemaining();
    if (free <= 0) return;
    BeginUpdate();
    const int lines = CountLines();
    int count = 0;
    MovePosition(qor::wpmStartOfText);
    for (int line = GetCPLineNr(); line < lines - 1; line = GetCPLineNr()) {
        if (IsSpacer(GetCPLine())) ++count;
        MovePosition(qor::wpmNextLine);
        // Stops the loop if the caret can go no further, which would otherwise repeat the same
        // line for ever.
        if (GetCPLineNr() == line) break;
    }
    EndUpdate();
    // Whole twips only: 1000 free twips over 3 spacers give 333 each and leave 1 over.
    const int gap = count > 0 ? free / count : 0;
    if (gap != 0) SetSpacerTwips(gap);
}

// Reads the first spacer only and takes it for all, as SetSpacerTwips gives them the same gap.
// Without a spacer the result is 0.
int QORDBWPRichText::GetSpacerTwips() {
    SavePosition saved(this);
    Finder().ToStart();
    if (!Finder().Next(kCardSpaceTag)) return 0;
    SetCPPosition(Finder().FoundPosition());
    SelectParagraph();
    const int gap = CurrAttr.GetSpaceBefore();
    HideSelection();
    return gap;
}

// A negative gap leaves the spacers as they are. The search goes on from match to match while only
// formats change, so each tag is met once.
void QORDBWPRichText::SetSpacerTwips(long gapTwips) {
    if (gapTwips < 0) return;
    SavePosition saved(this);
    ReformatAll(false, false);
    BeginUpdate();
    Edit();
    Finder().ToStart();
    while (Finder().Next(kCardSpaceTag)) {
        SetCPPosition(Finder().FoundPosition());
        SelectParagraph();
        SetCurrAttribSpacing(1, int(gapTwips), 0, 0);
        HideSelection();
    }
    EndUpdate();
}

// Line spacing and spacer gaps are set before the top margin, because both change the height that
// shrinking, spreading and centring measure. A multiple of -1 or a negative gap keeps the present
// value.
void QORDBWPRichText::Respace(float topOffsetInches, long spacerGapPoints, float multiple, QorSpacingMethod method) {
    if (!Showing()) return;
    ReformatAll(false, false);
    Edit();
    SetLineSpacingMultiple(multiple);
    SetSpacerTwips(spacerGapPoints * 20);
    switch (method) {
    case QorSpreadSpacers:
        SetTopMargin(0);
        if (AutoShrink) ShrinkToFit();
        ReformatAll(false, false);
        SpreadSpacers();
        break;
    case QorCenterText:
        SetTopMargin(0);
        ReformatAll(false, false);
        if (AutoShrink) ShrinkToFit();
        ReformatAll(false, false);
        // Measured with the margin at 0 and after any shrinking, so the share is taken from the
        // final height.
        SetTopMargin(int(TwipsRemaining() * kCardCentreShare));
        break;
    case QorManualTop: SetTopMargin(WPInchToTwips(topOffsetInches)); break;
    default: break;
    }
    ReformatAll(false, false);
    Update();
}

// Each visit runs with its paragraph selected, so CurrAttr reads and sets that paragraph. The walk
// ends when moving down leaves the caret in the same block, so a visitor must not move it
// elsewhere. Paragraphs with a picture are passed over.
void QORDBWPRichText::ForEachTextParagraph(const std::function<void(const QString& text)>& visit) {
    MovePosition(qor::wpmStartOfText);
    QTextBlock previous;
    while (GetActiveParagraph() != previous) {
        previous = GetActiveParagraph();
        if (!GetCurrentPic()) {
            SelectParagraph();
            visit(GetSelText());
        }
        CPMoveDownPar();
    }
}

void QORDBWPRichText::SetLineSpacingMultiple(float multiple) {
    if (!Showing() || multiple == -1.0f) return;
    // Worked out anew for each paragraph from its own size: 12 points at a multiple of 1.5 give
    // 360 twips.
    const auto spaceBetween = [this, multiple] { return int(CurrAttr.GetSize() * 20 * multiple); };
    ForEachTextParagraph([&](const QString& text) {
        if (!IsCardTagParagraph(text)) CurrAttr.SetSpaceBetween(spaceBetween());
    });
    // A tagged verse begins with a bracket, so the walk above skips that paragraph; it gets its
    // spacing here.
    if (SelectVerse()) CurrAttr.SetSpaceBetween(spaceBetween());
    HideSelection();
}

// Each text paragraph overwrites the result, so the last one decides; with none it stays 0. At 12
// points, 360 twips give 1.5, and the lower limit of 1 prevents a division by zero.
float QORDBWPRichText::GetLineSpacingMultiple() {
    SavePosition saved(this);
    float result = 0;
    ForEachTextParagraph([&](const QString& text) {
        if (!text.isEmpty() && !IsCardTagParagraph(text))
            result = float(CurrAttr.GetSpaceBetween() / std::max(CurrAttr.GetSize() * 20.0, 1.0));
    });
    SetSelLength(0);
    return result;
}
