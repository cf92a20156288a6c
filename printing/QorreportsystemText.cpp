// The print engine's text operations: fonts, tab sets and tab lines, whole-width texts,
// headers, blocks and positioned text.
#include "controls/Qorfont.h"
#include "controls/Qorfontcombodlg.h"
#include "data/QORTable.h"
#include "foundation/Qormoney.h"
#include "platform/graphics/TFont.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorreportsystem.h"

namespace {

// A value that matches none of the three line anchors falls back to the baseline.
TLineAnchor AnchorOf(int vertical)
{
    switch (vertical) {
    case tvLineBottom: return laLineBottom;
    case tvLineMiddle: return laLineMiddle;
    case tvLineTop: return laLineTop;
    default: return laBaseline;
    }
}

// Prints the text justified between left and left + width on the cursor's line.
void PrintBetween(TBaseReport& report, TPrintJustify justify, double left, double width, const QString& text)
{
    // Left 1 and width 4 centre the text on 3 and end right-justified text at 5. Only the block
    // case hands the width itself to the report.
    switch (justify) {
    case pjLeft: report.PrintLeft(text, left); break;
    case pjCenter: report.PrintCenter(text, left + width * 0.5); break;
    case pjRight: report.PrintRight(text, left + width); break;
    case pjBlock: report.PrintBlock(text, left, width); break;
    }
}

void RemoveTrailingEmptyLine(TStringList& lines)
{
    // At most one line goes, and it goes from the list that was passed in, not from a copy. A list
    // holding a single empty line ends up with no lines.
    if (lines.Count() > 0 && lines.Strings(lines.Count() - 1).isEmpty())
        lines.Delete(lines.Count() - 1);
}

}  // namespace

// Fonts and tab sets ------------------------------------------------------------------------

void QORReportSystem::SetFont(const QFont* font)
{
    TBaseReport* report = BaseReport();
    // Without a report or a font nothing changes, so callers may pass a null font.
    if (!report || !font)
        return;
    report->AssignFont(*font);
    report->AdjustLine();
}

void QORReportSystem::SetFont(const QString& name, int size, bool bold)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    report->SetFont(name, size);
    // Only bold is decided here. The other styles are read back from the report's font after the
    // name and size are set, and are written again unchanged.
    TFontStyles styles = qor::FontStylesOf(report->Font());
    if (bold)
        styles.Include(fsBold);
    else
        styles.Exclude(fsBold);
    report->SetFontStyles(styles);
    report->AdjustLine();
}

bool QORReportSystem::RestoreFont(int slot)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return false;
    // The line is adjusted whether or not the slot could be restored; the result tells the caller
    // which it was.
    const bool restored = report->RestoreFont(slot);
    report->AdjustLine();
    return restored;
}

bool QORReportSystem::NewFontSet(int slot, const QString& name, int size, bool bold)
{
    // The new font is made current before it is saved, so it stays selected after the call as well
    // as being stored in the slot.
    SetFont(name, size, bold);
    return BaseReport() && BaseReport()->SaveFont(slot);
}

bool QORReportSystem::RestoreFontAndTabs(int fontSlot, int tabSet)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return false;
    // Both restores run before their results are joined. Writing them as one && expression would
    // skip the font whenever the tab set failed.
    const bool tabs = report->RestoreTabs(tabSet);
    const bool font = RestoreFont(fontSlot);
    return tabs && font;
}

void QORReportSystem::SetEvenTabs(int count, TPrintJustify justify, int boxLines)
{
    TBaseReport* report = BaseReport();
    // The count is tested before the tabs are cleared, so a zero or negative count leaves the
    // present tabs alone and never reaches the division below.
    if (!report || count <= 0)
        return;
    report->ClearTabs();
    // A report width of 8 with a count of 4 gives four tabs 2 wide, and the tabs after the first
    // are chained to the one before.
    const double width = GetReportWidth() / double(count);
    report->SetTab(GetReportMarginLeft(), justify, width, 5, boxLines, 0);
    for (int tab = 2; tab <= count; ++tab)
        report->SetTab(TTab::AfterPrevious, justify, width, 5, boxLines, 0);
}

int QORReportSystem::CountTabs(int tabSet)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return 0;
    // Looking into a stored set means restoring it over the current tabs, so these are pushed
    // first and popped once the count is taken. Set 0 stands for the current tabs, and a set that
    // cannot be restored counts as 0.
    report->PushTabs();
    const bool found = tabSet == 0 || report->RestoreTabs(tabSet);
    const int count = found ? report->TabCount() : 0;
    report->PopTabs();
    return count;
}

void QORReportSystem::ChangeTab(int tab, TPrintJustify justify, int boxLines)
{
    if (!BaseReport())
        return;
    // The tab is edited in place through the pointer, so the change applies to the current tabs
    // and not to a saved set. A number for which no tab is found is ignored.
    if (TTab* found = BaseReport()->GetTab(tab)) {
        found->Justify = justify;
        // The mask drops any bits that are not box lines.
        found->BoxLines = boxLines & blAll;
    }
}

void QORReportSystem::ChangeTab(TPrintJustify justify)
{
    // Tabs are numbered from 1. The report is tested in the loop condition, so without one the
    // loop makes no pass.
    for (int tab = 1; BaseReport() && tab <= BaseReport()->TabCount(); ++tab)
        ChangeTab(tab, justify);
}

void QORReportSystem::ChangeTab(int tab, TPrintJustify justify)
{
    // Unlike the overload that also takes box lines, this one leaves the tab's box lines as they
    // were.
    if (TTab* found = BaseReport() ? BaseReport()->GetTab(tab) : nullptr)
        found->Justify = justify;
}

// A single integer means box lines for all current tabs, not a tab number: ChangeTab(2) does not
// address tab 2. The argument's type alone separates this overload from the one for justification.
void QORReportSystem::ChangeTab(int boxLines)
{
    for (int tab = 1; BaseReport() && tab <= BaseReport()->TabCount(); ++tab)
        ChangeTab(tab, boxLines);
}

void QORReportSystem::ChangeTab(int tab, int boxLines)
{
    if (TTab* found = BaseReport() ? BaseReport()->GetTab(tab) : nullptr)
        found->BoxLines = boxLines & blAll;
}

void QORReportSystem::ChangeTab(TPrintJustify justify, int boxLines)
{
    for (int tab = 1; BaseReport() && tab <= BaseReport()->TabCount(); ++tab)
        ChangeTab(tab, justify, boxLines);
}

void QORReportSystem::ChangeTabWidth(int tab, double width)
{
    TTab* found = BaseReport() ? BaseReport()->GetTab(tab) : nullptr;
    if (!found)
        return;
    found->Width = width;
    // The next tab has to start where the widened one now ends: position 1 with a new width of 3
    // moves it to 4. Its own width is kept.
    if (TTab* next = BaseReport()->GetTab(tab + 1))
        next->Position = found->Position + width;
}

bool QORReportSystem::NewTabSet(int from, int to, int boxLines)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return false;
    // A failed restore does not stop the method: whatever tabs are current get the box lines and
    // are saved, and the result is false. The changed tabs remain current afterwards.
    const bool restored = report->RestoreTabs(from);
    ChangeTab(boxLines);
    const bool saved = report->SaveTabs(to);
    return restored && saved;
}

// Tab lines ---------------------------------------------------------------------------------

void QORReportSystem::PrintTab(int font, const QString& text)
{
    // An empty text returns before the font is touched and uses up no tab. PrintTabNewLineOneCol
    // and PrintTabEmptyLine call the report's own PrintTab instead, because they need empty cells.
    if (!BaseReport() || text.isEmpty())
        return;
    // Font 0 means the current font is kept.
    if (font != 0)
        RestoreFont(font);
    BaseReport()->PrintTab(text);
}

void QORReportSystem::PrintUntabbedLine(const QString& text, const QORFont* font)
{
    TBaseReport* report = BaseReport();
    if (!report || !font)
        return;
    // Font and tabs are pushed because the line replaces both; every push here is matched by a pop
    // at the end, so an early return added in between would upset the caller's state.
    report->PushFont();
    report->PushTabs();
    SetFont(&font->Font()->Font());
    // A QFont carries no colour, so the colour is set in a step of its own.
    report->SetFontColor(font->Font()->Color());
    report->ClearTabs();
    report->SetTab(GetReportLeft(), font->Justify(), GetReportWidth(), 5, font->BoxLines(), 0);
    report->PrintTab(text);
    // The line is ended before the pops, while the font it was printed in is still selected.
    report->NewLine();
    report->PopFont();
    report->PopTabs();
}

void QORReportSystem::PrintTabNewLine(int font, const QString& text, bool autoPage)
{
    // An empty text prints nothing at all, not even the line end, so optional values leave no gap.
    if (!BaseReport() || text.isEmpty())
        return;
    // AutoPage has to run before the first cell is printed, since the line would otherwise already
    // be begun.
    if (autoPage)
        AutoPage(font, 1);
    PrintTab(font, text);
    BaseReport()->NewLine();
}

void QORReportSystem::PrintTabNewLine(int font, const TField* field, bool autoPage)
{
    if (field)
        PrintTabNewLine(font, field->DisplayText(), autoPage);
}

void QORReportSystem::PrintTabNewLine(int font, const QString& label, const QString& value, bool autoPage)
{
    TBaseReport* report = BaseReport();
    // The value decides whether the line exists: with an empty value its label is left out too. An
    // empty label still goes through the report's PrintTab, which keeps the value in the second
    // cell.
    if (!report || value.isEmpty())
        return;
    if (autoPage)
        AutoPage(font, 1);
    if (font != 0)
        RestoreFont(font);
    report->PrintTab(label);
    report->PrintTab(value);
    report->NewLine();
}

void QORReportSystem::PrintTabNewLine(int font, const QString& label, const TField* field, bool autoPage)
{
    if (field)
        PrintTabNewLine(font, label, field->DisplayText(), autoPage);
}

void QORReportSystem::PrintTabNewLineOneCol(int font, int column, const QString& text, bool autoPage)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    RestoreFont(font);
    if (autoPage)
        AutoPage(0, 1);
    // Every tab gets a cell and only the chosen column gets the text: with 3 tabs and column 2 the
    // cells are empty, text, empty. A column outside the tabs gives a line of empty cells.
    for (int tab = 1; tab <= report->TabCount(); ++tab)
        report->PrintTab(tab == column ? text : QString());
    report->NewLine();
}

void QORReportSystem::PrintTabEmptyLine()
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    AutoPage(0, 1);
    // Each tab is printed with an empty text instead of merely ending the line, so the cells
    // themselves are still printed.
    for (int tab = 1; tab <= report->TabCount(); ++tab)
        report->PrintTab(QString());
    report->NewLine();
}

// An empty value still takes its cell, so that the values after it stay in their columns.
void QORReportSystem::PrintTabList(int font, TDataSet* table, const TField* field)
{
    TBaseReport* report = BaseReport();
    if (!report || !table || !field)
        return;
    // The walk moves the caller's table and leaves it at its end. With 3 tabs, 7 records are
    // spread over lines of 3, 3 and 1 records.
    table->First();
    while (!table->Eof()) {
        // An empty value prints nothing and leaves its tab to the next value, yet counts as
        // one of the line's cells.
        for (int tab = 1; tab <= report->TabCount() && !table->Eof(); ++tab) {
            PrintTab(font, field->DisplayText());
            table->Next();
        }
        report->NewLine();
    }
}

void QORReportSystem::PrintTabMoney(const TField* field)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // A null field or one of another type prints an empty cell instead of being skipped, so the
    // cells after it keep their columns.
    const bool money = field && (field->DataType() == ftFloat || field->DataType() == ftCurrency);
    report->PrintTab(money ? FormatCurrency(field->AsCurrency()) : QString());
}

// Whole-width texts -------------------------------------------------------------------------

// Prints into one tab of its own; the caller's tab set comes back afterwards.
void QORReportSystem::PrintOneTab(unsigned char boxLines, const QString& text, double position,
                                  double width, TPrintJustify justify)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    report->PushTabs();
    report->ClearTabs();
    report->SetTab(position, justify, width, 5, boxLines, 0);
    // No line end follows, so several calls can print on the same line, each at its own position.
    report->PrintTab(text);
    report->PopTabs();
}

void QORReportSystem::FullPageLeft(unsigned char boxLines, const QString& text)
{
    // The FullPage methods span the printable area, starting at the left waste, while the
    // ReportWidth methods span the report's own left edge and width.
    if (BaseReport())
        PrintOneTab(boxLines, text, BaseReport()->GetLeftWaste(), GetPrintableWidth(), pjLeft);
}

void QORReportSystem::FullPageCenter(unsigned char boxLines, const QString& text)
{
    if (BaseReport())
        PrintOneTab(boxLines, text, BaseReport()->GetLeftWaste(), GetPrintableWidth(), pjCenter);
}

void QORReportSystem::FullPageRight(unsigned char boxLines, const QString& text)
{
    if (BaseReport())
        PrintOneTab(boxLines, text, BaseReport()->GetLeftWaste(), GetPrintableWidth(), pjRight);
}

void QORReportSystem::ReportWidthLeft(unsigned char boxLines, const QString& text)
{
    if (BaseReport())
        PrintOneTab(boxLines, text, GetReportLeft(), GetReportWidth(), pjLeft);
}

void QORReportSystem::ReportWidthCenter(unsigned char boxLines, const QString& text)
{
    if (BaseReport())
        PrintOneTab(boxLines, text, GetReportLeft(), GetReportWidth(), pjCenter);
}

void QORReportSystem::ReportWidthRight(unsigned char boxLines, const QString& text)
{
    if (BaseReport())
        PrintOneTab(boxLines, text, GetReportLeft(), GetReportWidth(), pjRight);
}

void QORReportSystem::FullPageCenter(const QString& text)
{
    // Without box lines no tab is needed, so the text goes straight to the report and the tab set
    // is not touched.
    if (BaseReport())
        BaseReport()->PrintCenter(text, GetPrintableCenter());
}

void QORReportSystem::FullPageRight(const QString& text)
{
    // The right edge is the left waste plus the printable width: 0.25 and 8 give 8.25.
    if (BaseReport())
        BaseReport()->PrintRight(text, BaseReport()->GetLeftWaste() + GetPrintableWidth());
}

void QORReportSystem::NewLinePageCenter(const QString& text)
{
    if (!BaseReport() || text.isEmpty())
        return;
    // The line end comes first, so the cursor stays on the line just printed. An empty text does
    // not advance the line.
    BaseReport()->NewLine();
    FullPageCenter(text);
}

// Headers and signatures --------------------------------------------------------------------

QString QORReportSystem::PageText() const
{
    // The report is used without a test here and in PrintedText, so callers must check
    // BaseReport() first. Page 3 gives "Page: 3 of 12" when PagesInRun is 12, and "Page: 3" when
    // it is 0.
    const QString page = QStringLiteral("Page: ") + QString::number(BaseReport()->CurrentPage());
    return PagesInRun > 0 ? page + QStringLiteral(" of ") + QString::number(PagesInRun) : page;
}

QString QORReportSystem::PrintedText() const
{
    // The date is the report's start time, not the clock's at the moment the text is made.
    return QStringLiteral("Printed: ") + FormatDateTime(QStringLiteral("mm/dd/yyyy"), BaseReport()->StartDateTime());
}

void QORReportSystem::PrintHeader(unsigned char boxLines, const QString& left, const QString& centre,
                                  const QString& right, const QFont* font)
{
    TBaseReport* report = BaseReport();
    if (!report || (left.isEmpty() && centre.isEmpty() && right.isEmpty()))
        return;
    report->PushFont();
    report->PushTabs();
    if (font)
        SetFont(font);
    const double position = GetReportLeft();
    const double width = GetReportWidth();
    // The three texts share one line by being printed in turn into a single tab over the whole
    // report width. Each call clears the tabs first, so that its tab replaces the one before.
    const auto printInTab = [&](const QString& text, TPrintJustify justify, int lines) {
        report->ClearTabs();
        report->SetTab(position, justify, width, 5, lines, 0);
        report->PrintTab(text);
    };
    printInTab(left, pjLeft, blNone);
    // Only the centre text carries the box lines; as all three tabs cover the same area, the box
    // is asked for just once.
    printInTab(centre, pjCenter, boxLines);
    printInTab(right, pjRight, blNone);
    report->NewLine();
    report->PopFont();
    report->PopTabs();
}

void QORReportSystem::PrintHeaderPageDate(unsigned char boxLines, const QString& title, const QFont* font)
{
    // The test must come before the call, because the argument texts are built from the report.
    if (BaseReport())
        PrintHeader(boxLines, PageText(), title, PrintedText(), font);
}

void QORReportSystem::FullPageDateSignature(unsigned char boxLines)
{
    if (!BaseReport())
        return;
    // Neither this text nor the next ends the line, so both stand on one line and the caller has
    // to end it.
    FullPageLeft(boxLines, PageText());
    FullPageRight(boxLines, PrintedText());
}

void QORReportSystem::ReportWidthDateSignature(unsigned char boxLines)
{
    if (!BaseReport())
        return;
    ReportWidthLeft(boxLines, PageText());
    ReportWidthRight(boxLines, PrintedText());
}

// Blocks ------------------------------------------------------------------------------------

float QORReportSystem::PrintStringsHeight(TStringList* lines, const QFont* font)
{
    TBaseReport* report = BaseReport();
    if (!report || !lines || lines->Count() == 0)
        return 0;
    // This shortens the caller's own list, so a caller that still needs the trailing empty line
    // must pass a copy.
    RemoveTrailingEmptyLine(*lines);
    report->PushFont();
    if (font)
        SetFont(font);
    // The height is taken before the font is popped, because it has to be that of the given font:
    // 5 lines of 0.2 give 1.
    const float height = float(lines->Count() * report->GetLineHeight());
    report->PopFont();
    return height;
}

void QORReportSystem::PrintStrings(TPrintJustify justify, double top, double left, double right,
                                   TStringList* lines, const QFont* font)
{
    TBaseReport* report = BaseReport();
    // A missing report is shown to the user here, where the other methods in these sections return
    // silently.
    if (!report) {
        qor::ui().ShowMessage(Name() + QStringLiteral(": unable to print strings w/o BaseReport"));
        return;
    }
    if (!lines || lines->Count() == 0)
        return;
    report->PushFont();
    if (font)
        SetFont(font);
    report->SetYPos(top);
    RemoveTrailingEmptyLine(*lines);
    for (int i = 0; i < lines->Count(); ++i) {
        // The right argument is an edge, not a width: left 1 and right 5 give a width of 4.
        PrintBetween(*report, justify, left, right - left, lines->Strings(i));
        // The last line is ended too, which leaves the cursor below the block.
        report->NewLine();
    }
    report->PopFont();
}

// Positioned text ---------------------------------------------------------------------------

void QORReportSystem::PrintNewLineAt(float x, const QString& text)
{
    TBaseReport* report = BaseReport();
    if (!report || text.isEmpty())
        return;
    report->SetXPos(x);
    report->Print(text);
    report->NewLine();
    // The cursor returns to x after the line end, so the next text starts under this one.
    report->SetXPos(x);
}

void QORReportSystem::PrintNewLineAt(float x, const TField* field)
{
    if (BaseReport() && field)
        PrintNewLineAt(x, field->DisplayText());
}

void QORReportSystem::PrintAddress(float top, float left, QORTable* table, bool contact, bool phone)
{
    TBaseReport* report = BaseReport();
    if (!report || !table)
        return;
    // Each table names its own name field (a person's name, a deceased's name on a case).
    const TField* name = table->PrefixFirstMiddleLastFieldName.isEmpty()
                             ? nullptr : table->FindField(table->PrefixFirstMiddleLastFieldName);
    // The next choice is tried when a field name is not set and also when the table has no such
    // field; "Name" is the last resort. If that is missing as well, the null field prints nothing.
    if (!name && !table->FirstMiddleLastFieldName.isEmpty())
        name = table->FindField(table->FirstMiddleLastFieldName);
    if (!name)
        name = table->FindField(QStringLiteral("Name"));
    // The report takes x before y, while this method takes top before left.
    report->GotoXY(left, top);
    PrintNewLineAt(left, name);
    if (contact)
        PrintNewLineAt(left, table->FindField(QStringLiteral("Contact")));
    // A missing or empty field uses no line, so without Address2 the city line follows Address1
    // directly.
    for (const char* field : {"Address1", "Address2", "CityStateZip"})
        PrintNewLineAt(left, table->FindField(QString::fromLatin1(field)));
    if (phone)
        PrintNewLineAt(left, table->FindField(QStringLiteral("Phone")));
}

void QORReportSystem::PrintJustified(TPrintJustify justify, float width, const QString& text)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // Left-justified text is printed at the cursor and ignores the width, which is why callers may
    // pass 0 for it. The other cases take the cursor's x as the left edge.
    if (justify == pjLeft)
        report->Print(text);
    else
        PrintBetween(*report, justify, report->XPos(), width, text);
}

void QORReportSystem::PrintXY(float x, float y, TPrintJustify justify, float width, int vertical,
                              const QString& text, const QFont* font)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // The font is not pushed, so it stays selected after the call; null keeps the current one.
    if (font)
        SetFont(font);
    // What a y position refers to depends on the line anchor, so the caller's anchor is kept and
    // put back at the end.
    const TLineAnchor callersAnchor = report->LineAnchor();
    report->SetLineAnchor(laBaseline);
    report->GotoXY(x, y);
    const double baseline = report->FontBaseline();
    report->SetLineAnchor(AnchorOf(vertical));
    // The y position is set a second time because the anchor has changed since GotoXY.
    report->SetYPos(y);
    PrintJustified(justify, width, text);
    report->SetLineAnchor(laBaseline);
    // The cursor is left on the baseline read earlier, set while the baseline anchor is active.
    // Restoring the caller's anchor first would give this y another meaning.
    report->SetYPos(baseline);
    report->SetLineAnchor(callersAnchor);
}

void QORReportSystem::PrintXY(float x, float y, const QString& text, const QFont* font)
{
    PrintXY(x, y, pjLeft, 0, tvLineBottom, text, font);
}

void QORReportSystem::PrintXY(float x, float y, int vertical, const QString& text, const QFont* font)
{
    PrintXY(x, y, pjLeft, 0, vertical, text, font);
}

void QORReportSystem::FillInBlank(float x, float y, float width, const QString& label,
                                  const QString& after, const QString& value)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // Negative coordinates stand for the cursor, so they must be resolved before printing the
    // label moves it.
    x = XDef(x);
    y = YDef(y);
    report->GotoXY(x, y);
    PrintXY(x, y, label, nullptr);
    const double blankStart = report->XPos();
    const double blankEnd = x + width;
    // Underscores are added until the closing text would reach the end: with x 1, width 4 and a
    // closing text 0.5 wide, they stop once the cursor is at 4.5 or beyond. At least one is
    // printed, even if the label already fills the width.
    do {
        report->Print(QStringLiteral("_"));
    } while (report->XPos() + report->TextWidth(after) < blankEnd);
    report->Print(after);
    PrintXY(float(blankStart), float(report->YPos()), value, nullptr);
    // The cursor ends at x + width however long the texts were, so blanks can be set side by side.
    report->SetXPos(x + width);
}

float QORReportSystem::XDef(float x) const
{
    // Zero counts as a real position; only negative values take the cursor's, so -1 with the
    // cursor at 2.5 gives 2.5. Without a report the value comes back unchanged.
    return x >= 0 || !BaseReport() ? x : float(BaseReport()->XPos());
}

float QORReportSystem::YDef(float y) const
{
    return y >= 0 || !BaseReport() ? y : float(BaseReport()->YPos());
}

void QORReportSystem::Print(float x, float y, const QString& text, const QColor& color)
{
    TBaseReport* report = BaseReport();
    if (!report)
        return;
    // The cursor is saved before the move and restored at the end, so the text can be placed
    // anywhere without disturbing the caller's running output.
    const double savedX = report->XPos();
    const double savedY = report->YPos();
    report->PushFont();
    report->GotoXY(XDef(x), YDef(y));
    // An invalid colour keeps the font's present one.
    if (color.isValid())
        report->SetFontColor(color);
    report->Print(text);
    report->PopFont();
    report->GotoXY(savedX, savedY);
}
