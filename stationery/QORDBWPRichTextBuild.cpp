// The build protocol of the card document and its content operations.
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TMemoField.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include "stationery/QORDBWPRichText.h"
#include <QPalette>
#include <QTextBlock>

namespace {

// Tab stops of the two-column layouts are this far from the middle or the edges.
constexpr int kCardColumnGap = 144;

// The font a combo shows its text in, with its text colour.
std::unique_ptr<TFont> CardFontOfCombo(const TwwDBComboDlg* combo) {
    // A missing combo gives no font, and callers hand that null on as the font pointer, so code
    // that receives it has to expect null.
    if (!combo) return nullptr;
    return std::make_unique<TFont>(combo->font(), combo->palette().color(QPalette::Text));
}

// Empty text counts as not ending with a line feed, so both callers test for empty text first and
// neither adds a return to nothing nor warns about it.
bool CardEndsWithLineFeed(const QString& text) { return !text.isEmpty() && text.back() == QLatin1Char('\n'); }

}  // namespace

// The result is what Changing() reported, not whether the data set went into edit mode. The caret
// ends at the start of the text, so a caller that needs a caret or selection must set it after
// this call, as ChangeAllFontSizes does with SelectAll.
bool QORDBWPRichText::Edit() {
    if (!DataSource()) {
        qor::ui().ShowMessage(objectName() + QStringLiteral(": missing DataSource in Edit()"));
        return false;
    }
    // The control's own edit first: it keeps the text the control holds.
    const bool editing = Changing();
    DataSource()->Edit();
    // Focus is taken only by a control that accepts it and is both visible and enabled, so a
    // hidden card can be edited in code without pulling the focus away.
    if (focusPolicy() != Qt::NoFocus && isVisible() && isEnabled()) setFocus();
    MovePosition(qor::wpmStartOfText);
    return editing;
}

// Starts a rebuild from nothing: the bound field is cleared where it can be modified, then the
// control itself. The update opened here stays open until EndBuild, so the two calls must come in
// pairs with the content calls between them. The result of Edit() is ignored, so a missing data
// source gives a message but does not stop the build.
void QORDBWPRichText::BeginBuild() {
    Edit();
    if (TField* field = GetDataTField(); field && field->CanModify()) field->Clear();
    Clear();
    BeginUpdate();
    ReformatAll(false, false);
    // Set after Clear() so that the new text starts without space before and centred. Later
    // content calls switch to CardAlignment or to an alignment of their own.
    CurrAttr.SetSpaceBefore(0);
    CurrAttr.SetAlignment(paralCenter);
}

// Closes the update that BeginBuild opened.
void QORDBWPRichText::EndBuild() {
    SelectAll();
    HideSelection();
    EndUpdate();
}

// Gives the field only if it is a memo with something other than white space in it. Null therefore
// covers a missing source, data set or field, a field of another type, a null value and a blank
// one, and callers treat them all as nothing to append.
TField* QORDBWPRichText::AppendableMemo(TDataSource* source, const QString& field) {
    if (!source || !source->DataSet()) return nullptr;
    TField* memo = source->DataSet()->FindField(field);
    // A dynamic_cast of a null pointer gives null, so this first test catches an unknown field
    // name as well as a wrong type before memo is used.
    if (!dynamic_cast<TMemoField*>(memo) || memo->IsNull() || memo->AsString().trimmed().isEmpty()) return nullptr;
    return memo;
}

// Needs a source and a font that are not null; AppendRtfField calls it only after checking both.
// The palette number is that of this control's caret, while the font colour belongs to the piece
// being added.
void QORDBWPRichText::ShowAppendColors(TDataSource* source, const QString& field, const TFont* font) {
    const int number = CurrAttr.GetColor();
    const QString dataSet = source->DataSet() ? source->DataSet()->objectName() : QString();
    qor::ui().ShowMessage(QStringLiteral("AppendRTF:      ") + dataSet + QStringLiteral("->") + field +
                          QStringLiteral("\nThisFont:       ") + PalletteListItem(GetPalletteNumber(font->Color())) +
                          QStringLiteral("\nPallette #:     ") + QString::number(number) +
                          QStringLiteral("\nPallette Color: ") + PalletteListItem(number));
}

// The piece is read by a control of its own, never shown, and handed over as RTF, so that the
// memo's own formatting comes along.
void QORDBWPRichText::AppendRtfField(TDataSource* source, const QString& field, const TFont* font,
                                     QorAlignment placement) {
    TField* memo = AppendableMemo(source, field);
    if (!memo) return;
    // Comes after the memo check, so a blank memo leaves no stray spacer behind.
    if (placement == qaAbove) InsertLeadingSpacer(QStringLiteral("\r"));
    QORDBWPRichText piece;
    piece.SkipReadInfo = true;
    piece.SetAsString(memo->AsString());
    piece.SetDataSource(source);
    piece.SetDataField(field);
    if (font) {
        piece.SelectAll();
        piece.SetCurrentFont(font);
        if (DebugCardColor) ShowAppendColors(source, field, font);
    }
    // The caller's caret may be anywhere, so it goes to the end before the piece is loaded.
    MovePosition(qor::wpmEndOfText);
    LoadFromString(piece.GetSelectionAsString());
    MovePosition(qor::wpmEndOfText);
    // Closes the last paragraph only if the memo did not: text ending in "abc" gets a return, text
    // ending in "abc" and a line feed does not. Without it the next piece would run on in the same
    // paragraph.
    if (!Text().isEmpty() && !CardEndsWithLineFeed(Text())) InputString(QStringLiteral("\r"));
    // The loaded RTF can bring its own alignment, so the card's is set again for what follows.
    CurrAttr.SetAlignment(CardAlignment);
    if (placement == qaBelow) InsertSpacer(QStringLiteral("\r"));
    ReformatAll(false, false);
    MovePosition(qor::wpmEndOfText);
}

// A shorter way than AppendRtfField: it adds no spacers, does not move the caret before loading,
// and only warns about a missing final return instead of typing one. The caller therefore has to
// place the caret first.
void QORDBWPRichText::FastAppend(TDataSource* source, const QString& field, const TFont* font, bool) {
    TField* memo = AppendableMemo(source, field);
    if (!memo) return;
    QORDBWPRichText piece;
    piece.SkipReadInfo = true;
    piece.SetDataSource(source);
    piece.SetDataField(field);
    if (!piece.Text().isEmpty() && !CardEndsWithLineFeed(piece.Text()))
        qor::ui().ShowMessage(QStringLiteral("Missing carriage return (the enter key) at end of ") + field +
                              QStringLiteral(". \nThis can cause formatting problems or missing data."));
    if (font) {
        piece.SelectAll();
        piece.SetCurrentFont(font);
        HideSelection();
    }
    LoadFromString(piece.GetSelectionAsString());
    MovePosition(qor::wpmEndOfText);
    ReformatAll(false, false);
    CurrAttr.SetAlignment(CardAlignment);
}

void QORDBWPRichText::DeleteEmptyActiveParagraph() {
    const QTextBlock block = GetActiveParagraph();
    // The length of a QTextBlock includes its separator, so an empty paragraph has length 1. The
    // first paragraph stays, as it has none before it to join.
    if (block.length() > 1 || !block.previous().isValid()) return;
    // Selects the separator that ends the previous paragraph. For an empty paragraph at position
    // 40 this is the character at 39, and deleting it joins the two.
    SelectText(block.position() - 1, 1);
    SetSelText(QString());
}

// Both fields must exist, but only the verse must have text: a blank title is simply skipped by
// AppendRtfField. The caller's alignment is kept and put back, because each append sets
// CardAlignment.
void QORDBWPRichText::AppendRtfVerse(TDataSource* source, const TFont* titleFont, const TFont* verseFont,
                                     QorAlignment placement) {
    if (!source || !source->DataSet()) return;
    TDataSet* data = source->DataSet();
    if (!data->FindField(QStringLiteral("Title")) || !AppendableMemo(source, QStringLiteral("Verse"))) return;
    const TParAlign alignment = CurrAttr.GetAlignment();
    if (placement == qaAbove) InsertLeadingSpacer(QStringLiteral("\r"));
    // Taken after the leading spacer, so the start tag goes between the spacer and the title.
    const int verseStart = GetCPPosition();
    // Both pieces are added without spacers of their own, as the spacers here enclose title and
    // verse together.
    AppendRtfField(source, QStringLiteral("Title"), titleFont, qaNone);
    AppendRtfField(source, QStringLiteral("Verse"), verseFont, qaNone);
    if (TagVerses) {
        // The return that closed the verse leaves an empty paragraph at the end. It goes first, so
        // that the end tag stands on the last verse line and not on a line of its own.
        DeleteEmptyActiveParagraph();
        MovePosition(qor::wpmEndOfText);
        InsertHidden(1, QStringLiteral("[end verse]\r"));
        // The end tag goes in before the start tag, since text added at the end leaves verseStart
        // valid.
        SetCPPosition(verseStart);
        InsertHidden(1, QStringLiteral("[verse]"));
    }
    MovePosition(qor::wpmEndOfText);
    CurrAttr.SetAlignment(alignment);
    if (placement == qaBelow) InsertSpacer(QStringLiteral("\r"));
}

// The count only switches the insertion off when it is 0; any other value types the text once.
// With DebugCardShowSpacers on, the tags are typed without the hidden style and can be seen.
void QORDBWPRichText::InsertHidden(int count, const QString& text) {
    if (count == 0) return;
    CurrAttr.DeleteStyle({wsHidden});
    if (!DebugCardShowSpacers) CurrAttr.AddStyle({wsHidden, wsMarker});
    InputString(text, 0);
}

// The spacer paragraph itself takes the 1-point size and no spacing or indents, so that its
// space before is all the room it takes.
void QORDBWPRichText::InsertSpacer(const QString& text) {
    CurrAttr.SetAlignment(CardAlignment);
    const int start = GetCPPosition();
    InsertHidden(1, QStringLiteral("[space]"));
    InsertHidden(1, text);
    const int end = GetCPPosition();
    // Seven is the length of "[space]". The tag must be selected before the size and indents are
    // set, so that they apply to the spacer.
    SelectText(start, 7);
    SetCurrAttribSpacing(1, 0, 0, 0);
    CurrAttr.SetIndentLeft(0);
    CurrAttr.SetIndentFirst(0);
    CurrAttr.SetIndentRight(0);
    // Formatting changes no text length, so the saved end still holds. Going back there lets
    // typing continue after the spacer.
    SetCPPosition(end);
}

// At position 0 there is nothing above to keep a distance from, so the spacer is left out unless
// it is forced.
void QORDBWPRichText::InsertLeadingSpacer(const QString& text) {
    if (ForceLeadingSpacer || GetCPPosition() != 0) InsertSpacer(text);
}

void QORDBWPRichText::InputParagraph(const TwwDBComboDlg* combo) {
    if (!combo) return;
    const std::unique_ptr<TFont> font = CardFontOfCombo(combo);
    InputParagraph(combo->Text(), font.get());
}

// Blank text writes nothing, not even an empty line. Other text is typed untrimmed, with its
// leading blanks and tabs, which the column layouts need.
void QORDBWPRichText::InputParagraph(const QString& text, const TFont* font) {
    if (!text.trimmed().isEmpty()) InputTextFont(text + QStringLiteral("\r"), font);
}

void QORDBWPRichText::InputTextFont(const QString& text, const TFont* font) {
    SetCurrentFont(font);
    InputString(text, 0);
}

namespace {

// Values other than 1, 2 and 3 leave the alignment as it was.
void AlignCardColumns(TWPSetModeControl& attributes, TColumnAlignment alignment) {
    if (alignment == 1) attributes.SetAlignment(paralLeft);
    else if (alignment == 2) attributes.SetAlignment(paralCenter);
    else if (alignment == 3) attributes.SetAlignment(paralRight);
}

}  // namespace

// Writes the title and then a paragraph for each field value that is not blank. An empty data set
// writes no title either. The data set is left on its first record, not on the one the caller had
// current.
void QORDBWPRichText::InputList(const TwwDBComboDlg* title, TDataSet* data, TField* first, TField* second,
                                const TwwDBComboDlg* style, TColumnAlignment alignment) {
    if (!data || !first) return;
    data->First();
    if (data->Eof()) return;
    AlignCardColumns(CurrAttr, alignment);
    InputParagraph(title);
    const std::unique_ptr<TFont> font = CardFontOfCombo(style);
    for (; !data->Eof(); data->Next()) {
        InputParagraph(first->DisplayText(), font.get());
        if (second) InputParagraph(second->DisplayText(), font.get());
    }
    data->First();
}

// The list is never null; missing or empty data gives an empty one. Blank values are kept, so the
// entries match the records one for one, and the data set ends on its first record.
std::unique_ptr<TStringList> QORDBWPRichText::MakeInputList(TDataSet* data, TField* field) {
    auto list = std::make_unique<TStringList>();
    if (!data || !field) return list;
    data->First();
    if (data->Eof()) return list;
    for (; !data->Eof(); data->Next()) list->Add(field->DisplayText());
    data->First();
    return list;
}

// Adds two stops to those already set, so ClearTabs has to come first. For a width of 8640 twips,
// layouts 4 to 6 put them at 2160 and 6480, layout 7 at 4176 and 4464, and layout 8 at 144 and
// 8496.
void QORDBWPRichText::SetColumnTabs(TColumnAlignment alignment) {
    const int width = Header().PageWidth;
    switch (alignment) {
    case 4: CurrAttr.SetTabPos(width / 4, tkLeft); CurrAttr.SetTabPos(3 * width / 4, tkLeft); break;
    case 5: CurrAttr.SetTabPos(width / 4, tkCenter); CurrAttr.SetTabPos(3 * width / 4, tkCenter); break;
    case 6: CurrAttr.SetTabPos(width / 4, tkRight); CurrAttr.SetTabPos(3 * width / 4, tkRight); break;
    case 7:
        // A right tab before the middle and a left tab after it make the two columns face each
        // other across a gap of twice kCardColumnGap.
        CurrAttr.SetTabPos(width / 2 - kCardColumnGap, tkRight);
        CurrAttr.SetTabPos(width / 2 + kCardColumnGap, tkLeft);
        break;
    case 8: CurrAttr.SetTabPos(kCardColumnGap, tkLeft); CurrAttr.SetTabPos(width - kCardColumnGap, tkRight); break;
    default: break;
    }
}

// A pair of blank items leaves only tabs in the line, which InputParagraph takes as blank, so no
// row is typed.
void QORDBWPRichText::TypeColumnLine(const QString& line, const TFont* font) {
    InputParagraph(line, font);
    ReformatAll(false, false);
    MovePosition(qor::wpmEndOfText);
}

// Layouts below 4 give one item a paragraph; from 4 on, items go in pairs across two tab columns
// under a centred title. An empty list writes nothing, not even the title.
void QORDBWPRichText::PrintColumns(const TwwDBComboDlg* title, const TStringList* items, TColumnAlignment alignment,
                                   const TFont* font) {
    if (!items || items->Count() == 0) return;
    AlignCardColumns(CurrAttr, alignment >= 4 ? 2 : alignment);
    InputParagraph(title);
    if (alignment < 4) {
        for (int i = 0; i < items->Count(); ++i) InputParagraph((*items)[i], font);
    } else {
        // The tab stops do the placing, so the paragraph itself has to be left aligned.
        CurrAttr.SetAlignment(paralLeft);
        ClearTabs();
        SetColumnTabs(alignment);
        MovePosition(qor::wpmEndOfText);
        int i = 0;
        // Five items give the rows 0 and 1, then 2 and 3, and leave i at 4. The item left over is
        // then typed alone at a centred tab in the middle.
        for (; i + 1 < items->Count(); i += 2)
            TypeColumnLine(QStringLiteral("\t") + (*items)[i] + QStringLiteral("\t") + (*items)[i + 1], font);
        if (i < items->Count()) {
            ClearTabs();
            CurrAttr.SetTabPos(Header().PageWidth / 2, tkCenter);
            TypeColumnLine(QStringLiteral("\t") + (*items)[i], font);
        }
        MovePosition(qor::wpmEndOfText);
    }
    CurrAttr.SetAlignment(CardAlignment);
}

void QORDBWPRichText::ClearTabs() { CurrAttr.ClearAllTabs(); }

// The whole line has to be the tag, apart from case and outer blanks, so "[Space] " counts and
// "[space] text" does not.
bool QORDBWPRichText::IsSpacer(const QString& text) {
    return text.toLower().trimmed() == QStringLiteral("[space]");
}

// Replaces only the first match from the start of the text. If there is none, it returns false and
// leaves the text alone.
bool QORDBWPRichText::Replace(const QString& find, const QString& text) {
    Finder().ToStart();
    if (!Finder().Next(find)) return false;
    SelectText(Finder().FoundPosition(), Finder().FoundLength());
    SetSelText(text);
    return true;
}

// At the last paragraph the number stays the same after the move, and the false result can end a
// caller's loop.
bool QORDBWPRichText::GotoNextParagraph() {
    const int paragraph = GetCPParNr();
    CPMoveDownPar();
    return paragraph != GetCPParNr();
}
