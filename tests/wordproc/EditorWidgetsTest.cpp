// The editor's toolbar, ruler and paragraph and page dialogs act on the control's selection,
// offscreen, with their dialogs answered by the script.
#include "WordProcSupport.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/wordproc/TWPPagePropDlg.h"
#include "platform/wordproc/TWPParagraphPropDlg.h"
#include "platform/wordproc/TWPRuler.h"
#include "platform/wordproc/TWPToolBar.h"
#include "platform/wordproc/WPUnits.h"
#include "support/PrinterDeviceScope.h"
#include "support/ScriptedUi.h"
#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QMouseEvent>
#include <QImage>
#include <QTextBlock>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Two paragraphs; the word "second" selected.
class EditorWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        control = qor::test::MakeWordProc();
        control->InputString("first paragraph\rsecond paragraph");
        // "first paragraph" fills 0 to 14 and its end is 15, so "second" covers 16 to 21 and the
        // selection lies wholly in paragraph 1.
        control->SelectText(16, 6);
        toolbar.SetEditor(control.get());
        ruler.SetEditor(control.get());
    }
    // Reads the document itself, not CurrAttr, so it shows what was really applied. The cursor
    // stands one past the selection's start because it reports the character before it.
    QTextCharFormat SelectedFormat() {
        QTextCursor cursor(&control->Document());
        cursor.setPosition(control->SelStart() + 1);
        return cursor.charFormat();
    }
    // Numbers count from 0, so the selected word is in paragraph 1.
    QTextBlockFormat Paragraph(int number) { return control->Document().findBlockByNumber(number).blockFormat(); }

    // Declared before the widgets, so it is destroyed after the toolbar and ruler that are
    // attached to it.
    std::unique_ptr<qor::WPRichText> control;
    TWPToolBar toolbar;
    TWPRuler ruler;
};

TEST_F(EditorWidgets, ToolbarChangesTheSelectionsCharacters) {
    toolbar.Action(wptBold)->trigger();
    toolbar.Action(wptItalic)->trigger();
    toolbar.Action(wptUnderline)->trigger();
    EXPECT_EQ(SelectedFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(SelectedFormat().fontItalic());
    EXPECT_TRUE(SelectedFormat().fontUnderline());
    toolbar.Action(wptBold)->trigger();  // again: off
    EXPECT_NE(SelectedFormat().fontWeight(), QFont::Bold);

    toolbar.FontSizes()->setCurrentText("18");
    EXPECT_EQ(SelectedFormat().fontPointSize(), 18.0);
    toolbar.FontNames()->setCurrentFont(QFont("Liberation Mono"));
    EXPECT_EQ(control->CurrAttr.GetFontName(), "Liberation Mono");
    // The answer is queued before the trigger, because the colour dialog is asked for while the
    // action runs.
    qor::test::Script().ExpectColor(QColor(0, 128, 0));
    toolbar.Action(wptColor)->trigger();
    EXPECT_EQ(SelectedFormat().foreground().color(), QColor(0, 128, 0));
    // The first paragraph is untouched.
    QTextCursor first(&control->Document());
    first.setPosition(2);
    EXPECT_NE(first.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(first.charFormat().fontItalic());
}

TEST_F(EditorWidgets, ToolbarAlignsTheSelectedParagraph) {
    // Left comes last: the paragraphs start out left-aligned, so as the first case it would pass
    // even if the action did nothing.
    const struct {
        TWPToolAction action;
        TParAlign alignment;
    } cases[] = {{wptAlignCenter, paralCenter}, {wptAlignRight, paralRight},
                 {wptAlignBlock, paralBlock}, {wptAlignLeft, paralLeft}};
    for (const auto& c : cases) {
        toolbar.Action(c.action)->trigger();
        EXPECT_EQ(control->CurrAttr.GetAlignment(), c.alignment) << c.action;
        // The mask drops the vertical flags that an alignment may also carry.
        EXPECT_EQ(Paragraph(0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << "first kept";
    }
}

TEST_F(EditorWidgets, ToolbarClipboardZoomAndSelectAll) {
    // Only the word goes; the space behind it stays and now starts the second paragraph.
    toolbar.Action(wptCut)->trigger();
    EXPECT_EQ(control->Text(), "first paragraph\r\n paragraph");
    control->MovePosition(qor::wpmEndOfText);
    toolbar.Action(wptPaste)->trigger();
    EXPECT_EQ(control->Text(), "first paragraph\r\n paragraphsecond");
    toolbar.Action(wptSelectAll)->trigger();
    // Qt counts the final paragraph end as a character, but it cannot be selected, hence one less.
    EXPECT_EQ(control->SelLength(), control->Document().characterCount() - 1);
    const int zoom = control->Zoom();
    toolbar.Action(wptZoomIn)->trigger();
    EXPECT_GT(control->Zoom(), zoom);
    toolbar.Action(wptZoomOut)->trigger();
    // One step out must undo one step in exactly.
    EXPECT_EQ(control->Zoom(), zoom);
}

TEST_F(EditorWidgets, ToolbarFindsAndReplaces) {
    qor::test::Script().ExpectInput("PARAGRAPH", "find");
    // The fixture leaves the selection in the second paragraph, so the caret goes back to 0 for
    // the first match, at 6. The capitals in the answer show that this search ignores case.
    control->SetCPPosition(0);
    toolbar.Action(wptFind)->trigger();
    EXPECT_EQ(control->SelStart(), 6);
    EXPECT_EQ(control->GetSelText(), "paragraph");

    // The two prompts are answered in the order they are queued. Both paragraphs change, although
    // the find before has selected only the first match.
    qor::test::Script().ExpectInput("paragraph", "find").ExpectInput("line", "Replace with");
    toolbar.Action(wptReplace)->trigger();
    EXPECT_EQ(control->Text(), "first line\r\nsecond line");

    qor::test::Script().ExpectInput("missing", "find").ExpectMessage("not found");
    toolbar.Action(wptFind)->trigger();
}

TEST_F(EditorWidgets, ToolbarPrintsThroughThePrintDialog) {
    // Starts at -1, so the 0 below can come only from the scripted print request.
    int pages = -1;
    qor::test::Script().ExpectPrint([&](qor::PrintDialogRequest& request) { pages = request.toPage; });
    // Queued second, so it answers the print action and not the setup.
    qor::test::Script().ExpectCancel(qor::DialogKind::Print);
    toolbar.Action(wptPrintSetup)->trigger();
    EXPECT_EQ(pages, 0);  // setup asks for no pages
    toolbar.Action(wptPrint)->trigger();  // cancelled: nothing printed
}

TEST_F(EditorWidgets, RulerSetsTabStopsOfTheSelectedKindAndIndents) {
    ruler.NextTabKind();
    EXPECT_EQ(ruler.TabKind(), tkCenter);
    ruler.AddTabAt(5.0);
    const auto tabs = Paragraph(1).tabPositions();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0].type, QTextOption::CenterTab);
    // The ruler takes centimetres: 5 cm is about 1.97 inches, or about 2835 twips.
    EXPECT_EQ(qor::DocumentLengthToTwips(tabs[0].position), WPInchToTwips(5.0 / 2.54));
    EXPECT_TRUE(Paragraph(0).tabPositions().isEmpty());

    ruler.SetLeftIndent(1.0);
    ruler.SetFirstIndent(-0.5);
    ruler.SetRightIndent(2.0);
    // One centimetre is 566.9 twips, so 1, -0.5 and 2 cm round to 567, -283 and 1134. The negative
    // first indent makes a hanging line.
    EXPECT_EQ(control->CurrAttr.GetIndentLeft(), 567);
    EXPECT_EQ(control->CurrAttr.GetIndentFirst(), -283);
    EXPECT_EQ(control->CurrAttr.GetIndentRight(), 1134);
}

TEST_F(EditorWidgets, RulerClicksPickTheKindAndSetATab) {
    // A fixed width keeps the clicked places within the ruler.
    ruler.resize(600, ruler.height());
    auto click = [&](double x) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&ruler, &press);
        // No button is held any more on release, so the set of pressed buttons is empty.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(&ruler, &release);
    };
    // Clicks at this end of the ruler pick the tab kind, one step each: first centre, then right.
    click(5);
    click(5);
    EXPECT_EQ(ruler.TabKind(), tkRight);
    click(ruler.PixelOfCentimetre(3.0));
    const auto tabs = Paragraph(1).tabPositions();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0].type, QTextOption::RightTab);
    // 3 cm is 1700.8 twips; the way through pixels and back may round, so one twip either way is
    // allowed.
    EXPECT_NEAR(qor::DocumentLengthToTwips(tabs[0].position), 1701, 1);
}

// The ruler shows the page's margins as the page dialog set them: shaded either side of the
// text's white width.
TEST_F(EditorWidgets, RulerShowsTheMarginsThePageDialogSet) {
    // Has to exist before the dialog is built and, declared first, also outlives it.
    qor::test::PrinterDeviceScope printers;
    TWPPagePropDlg dialog;
    dialog.SetEditor(control.get());
    // The script has to be in place before Execute, which runs it on the open form. The cast
    // relies on the class name given with it.
    qor::test::Script().ExpectForm([](QDialog& form) {
        auto& page = static_cast<TWPPagePropDlg&>(form);
        // One inch on the left and half an inch on the right: unequal, so swapped sides would
        // show.
        page.MarginLeft->SetValue(1440);
        page.MarginRight->SetValue(720);
        page.accept();
    }, "TWPPagePropDlg");
    ASSERT_TRUE(dialog.Execute());
    ruler.resize(700, ruler.height());
    const QImage shown = ruler.grab().toImage();
    const int y = ruler.height() / 2 + 1;   // between the numbers and the ticks
    const auto colour = [&](double x) { return shown.pixel(int(std::lround(x)), y); };
    // The difference of two places cancels the ruler's offset and gives its scale, whatever the
    // zoom.
    const double pixelsPerInch = ruler.PixelOfCentimetre(2.54) - ruler.PixelOfCentimetre(0);
    // Zero on the ruler is the left edge of the text, so its right edge is the page width less
    // both margins, 1 + 0.5 inches. A page 5 inches wide gives 3.5.
    const double textRight = ruler.PixelOfCentimetre(0) + pixelsPerInch * (WPTwipsToInch(control->Header().PageWidth) - 1.5);
    // Half an inch left of zero is the middle of the one-inch margin; the last sample, a quarter
    // inch past the text, is the middle of the half-inch one.
    EXPECT_EQ(colour(ruler.PixelOfCentimetre(0) - pixelsPerInch / 2), ruler.palette().color(QPalette::Mid).rgb())
        << "the left margin";
    EXPECT_EQ(colour(ruler.PixelOfCentimetre(1.5)), ruler.palette().color(QPalette::Base).rgb()) << "the text";
    EXPECT_EQ(colour(textRight + pixelsPerInch / 4), ruler.palette().color(QPalette::Mid).rgb()) << "the right margin";
}

TEST_F(EditorWidgets, ParagraphDialogSetsTheSpacing) {
    TWPParagraphPropDlg dialog;
    dialog.SetEditor(control.get());
    qor::test::Script().ExpectForm([](QDialog& form) {
        auto& paragraph = static_cast<TWPParagraphPropDlg&>(form);
        // Three different values in twips, so a mix-up between the fields would show.
        paragraph.SpaceBefore->SetValue(240);
        paragraph.SpaceBetween->SetValue(360);
        paragraph.SpaceAfter->SetValue(120);
        paragraph.Alignment->setCurrentIndex(1);
        paragraph.accept();
    }, "TWPParagraphPropDlg");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(control->CurrAttr.GetSpaceBefore(), 240);
    EXPECT_EQ(control->CurrAttr.GetSpaceBetween(), 360);
    EXPECT_EQ(control->CurrAttr.GetSpaceAfter(), 120);
    EXPECT_EQ(control->CurrAttr.GetAlignment(), paralCenter);
    EXPECT_EQ(Paragraph(0).topMargin(), 0.0);

    qor::test::Script().ExpectFormResult(mrCancel, "TWPParagraphPropDlg");
    // Set to 0 after the dialog applied 240, so a cancelled dialog that still wrote its values
    // would be noticed.
    control->CurrAttr.SetSpaceBefore(0);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(control->CurrAttr.GetSpaceBefore(), 0);
}

TEST_F(EditorWidgets, PageDialogListsThePrintersPapersAndSetsThePage) {
    qor::test::PrinterDeviceScope printers;
    TWPPagePropDlg dialog;
    dialog.SetEditor(control.get());
    QStringList papers;
    for (int i = 0; i < dialog.Paper->count(); ++i) papers << dialog.Paper->itemText(i);
    EXPECT_EQ(papers, (QStringList{"Letter", "Legal", "Custom"}));
    qor::test::Script().ExpectForm([](QDialog& form) {
        auto& page = static_cast<TWPPagePropDlg&>(form);
        EXPECT_EQ(page.Paper->currentText(), "Custom");  // 5 x 7 inches
        page.Paper->setCurrentIndex(1);
        // Qt emits activated only when a user chooses, not on setCurrentIndex, so the choice has
        // to be signalled by hand.
        emit page.Paper->activated(1);
        // The unit is set first so that 2.54 is read as centimetres: one inch, 1440 twips in the
        // header. SetValue below takes twips.
        page.MarginLeft->SetUnitType(euCm);
        page.MarginLeft->setValue(2.54);
        page.MarginTop->SetValue(720);
        page.accept();
    }, "TWPPagePropDlg");
    EXPECT_TRUE(dialog.Execute());
    // The page is 8.5 by 14 inches, the second paper in the list; the margins left alone stay 0.
    EXPECT_EQ(control->Header(), (qor::WPPageSection{12240, 20160, 1440, 0, 720, 0}));
}

}  // namespace
