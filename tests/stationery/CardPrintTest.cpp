// Printing cards on the engine's canvas, checked on the recorded display list.
#include "controls/BusyButton.h"
#include "controls/Qordbcombodlg.h"
#include "data/Datapaths.h"
#include "platform/component/TBitBtn.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/TIniFile.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "printing/Qorprinterdialogform.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORCard.h"
#include "stationery/QorPicPositionGroup.h"
#include "stationery/TCardStock.h"
#include "stationery/TSelectCardForm.h"
#include "tests/data/InstallTree.h"
#include "tests/printing/EngineFixture.h"
#include "tests/support/PdfText.h"
#include "platform/report/PageRenderer.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QTextDocument>
#include <QWidget>
#include <cmath>

namespace {

using qor::ReportOp;
using qor::ReportOpKind;
using qor::test::Ops;

// Records the cards a sheet asks for.
class RecordingCard : public QORCard {
public:
    using QORCard::QORCard;
    // Overrides the call PrintSheet makes for a card and draws nothing, so the order of the calls
    // can be checked without any output.
    void PrintCard(QORReportSystem*, int row, int column, bool) override { cards.emplace_back(row, column); }
    std::vector<std::pair<int, int>> cards;
};

class CardPrint : public qor::test::EngineFixture {
protected:
    // The counts are set before SetSheetWidth because assigning them does not resize the text
    // page, while the setter does. In the other order the page would be sized for a different
    // grid.
    void SetUp() override {
        card = new QORCard(&host);
        card->CardsWide = 2;
        card->CardsHigh = 3;
        card->SetSheetWidth(8.5f);
        card->InputString("Hello");
    }
    std::vector<const ReportOp*> Texts(int page = 1) { return Ops(Page(page), ReportOpKind::Text); }
    // Created on first use and then reused, so tests without pictures never build a group and
    // repeated calls in one test see the same settings.
    QorPicPositionGroup& Group() {
        if (!group) group = new QorPicPositionGroup(&host);
        return *group;
    }

    QWidget host;
    QORCard* card = nullptr;
    QorPicPositionGroup* group = nullptr;
};

TEST_F(CardPrint, SheetPrintsEveryCardRowByRow) {
    RecordingCard recording(&host);
    recording.CardsWide = 2;
    recording.CardsHigh = 3;
    ASSERT_TRUE(Run([&](TBaseReport&) { recording.PrintSheet(&engine, nullptr, false); }));
    // Row is the outer loop and column the inner one: two columns and three rows give six pairs,
    // with the column changing fastest.
    EXPECT_EQ(recording.cards, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    // Emptied first, so that anything found after the next call can only come from that call.
    recording.cards.clear();
    recording.PrintSheet(&engine, nullptr, false);  // no report running: nothing
    EXPECT_TRUE(recording.cards.empty());
}

TEST_F(CardPrint, SampleCardIsTheChosenOne) {
    // Printed before SampleMode is switched on, to get the position of card (0, 0) as a reference
    // for the chosen card.
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintCard(&engine, 0, 0, false); }));
    const QPointF first = Texts().at(0)->rect.topLeft();
    card->SampleMode = true;
    // The expected message and form are queued before the run that raises them. The message text
    // is the grid, 2 cards wide and 3 high.
    qor::test::Script().ExpectMessage("2\n3");
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& form = static_cast<TSelectCardForm&>(dialog);
            // The limits follow the grid and count from 1: rows go up to CardsHigh, which is 3,
            // and columns up to CardsWide, which is 2.
            EXPECT_DOUBLE_EQ(form.RowEdit->MinValue(), 1);
            EXPECT_DOUBLE_EQ(form.RowEdit->MaxValue(), 3);
            EXPECT_DOUBLE_EQ(form.ColEdit->MaxValue(), 2);
            form.RowEdit->SetValue(2);
            form.ColEdit->SetValue(2);
            form.OkButton->click();
        },
        "Sample Print - Select Card");
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintCard(&engine, 0, 0, false); }));
    const QPointF chosen = Texts().at(0)->rect.topLeft();
    // Row 2 and column 2 in the form mean indexes 1 and 1. The card therefore lands one card width
    // right of and one card height below the reference, although PrintCard was again asked for (0,
    // 0).
    EXPECT_NEAR(chosen.x() - first.x(), card->GetCardWidth(), 0.01);
    EXPECT_NEAR(chosen.y() - first.y(), card->GetCardHeight(), 0.01);

    // The message comes again on the second sample print. Cancelling the form then leaves the page
    // without any operation, rather than falling back to the card that was asked for.
    qor::test::Script().ExpectMessage("2\n3");
    qor::test::Script().ExpectFormResult(mrCancel, "Sample Print - Select Card");
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintCard(&engine, 0, 0, false); }));
    EXPECT_TRUE(Page().ops.empty());
}

TEST_F(CardPrint, UpsideDownCardTurnsItsTextAndMargins) {
    card->RtfMargins.Top = 0.5f;
    card->RtfMargins.Bottom = 0.2f;
    card->UpsideDown = true;
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintSheet(&engine, nullptr, true); }));
    // Copied, because the second print below is recorded anew and is compared with this one.
    const qor::ReportPage first = Page();
    const ReportOp& text = *Texts().at(0);
    EXPECT_DOUBLE_EQ(text.angle, 180);
    // On the turned card the bottom margin of 0.2 counts from the panel's top, in place of the top
    // margin of 0.5.
    const double textTop = card->PanelTop(0) + 0.2;
    // The height the text takes up is the page height less what remains free on it. The start of
    // the first text has to fall within that stretch below textTop.
    const double textBottom = textTop + card->GetPageHeightInches() - card->InchesRemaining();
    EXPECT_GT(text.rect.top(), textTop);
    EXPECT_LT(text.rect.top(), textBottom + 0.01);
    EXPECT_FLOAT_EQ(card->RtfMargins.Top, 0.5f);  // the stored margins stay
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintSheet(&engine, nullptr, true); }));
    // The second print has to match the first operation for operation. If the margins were swapped
    // for the turned card and left that way, the second print would place its text elsewhere.
    // Equal counts are asserted first because the loop indexes both lists.
    ASSERT_EQ(Page().ops.size(), first.ops.size());
    for (size_t i = 0; i < first.ops.size(); ++i) {
        EXPECT_EQ(Page().ops[i].rect, first.ops[i].rect);
        EXPECT_EQ(Page().ops[i].text, first.ops[i].text);
    }
}

TEST_F(CardPrint, PictureGroups) {
    QorPicPositionGroup& pictures = Group();
    const RectFloat area(1, 1, 4, 1);
    // The name "None" stands for no picture, so the group is skipped without a message.
    pictures.SetPicName("None");
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintPicGroup(&engine, area, &pictures); }));
    EXPECT_TRUE(Page().ops.empty());

    pictures.SetPicName("Dove.bmp");
    pictures.PicBitmap = TBitmap(QImage(200, 100, QImage::Format_RGB32));
    pictures.SetPicMethod(QorPicTile);
    // Tiling repeats the picture at its set height, so zero cannot be used: the user gets the
    // message and nothing is drawn.
    pictures.SetPicHeightInches(0);
    qor::test::Script().ExpectMessage("Dove.bmp: If using image height and position or tiling, picture height must "
                                      "be greater than zero. Go to advanced - layout tab to change this.");
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintPicGroup(&engine, area, &pictures); }));
    EXPECT_TRUE(Page().ops.empty());
    // The edit has to accept negative values before -0.5 is set through the group.
    pictures.HeightEdit->SetAllowNegative(true);
    pictures.SetPicHeightInches(-0.5f);
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintPicGroup(&engine, area, &pictures); }));  // no message

    pictures.SetPicMethod(QorPicMaximize);
    pictures.SetPicHorizontal(haLeft);
    pictures.SetPicVertical(vaTop);
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintPicGroup(&engine, area, &pictures); }));
    const auto images = Ops(Page(), ReportOpKind::Image);
    ASSERT_EQ(images.size(), 1u);
    // Maximising keeps the proportions of the 200 by 100 bitmap, so a height of 1 inch goes with a
    // width of 2 inches.
    EXPECT_NEAR(images[0]->rect.width(), 2.0, 1e-6);
    EXPECT_NEAR(images[0]->rect.height(), 1.0, 1e-6);
    // The height worked out for maximising is written back to the group, replacing the -0.5 set
    // earlier. Code that reads the group after printing sees the printed height.
    EXPECT_FLOAT_EQ(pictures.PicHeightInches(), 1.0f);
}

TEST_F(CardPrint, PictureWithCaptionsOnEveryCard) {
    card->CardsHigh = 1;
    QORDBComboDlg below(&host);
    below.SetText("In Memory");
    const TBitmap bitmap(QImage(100, 100, QImage::Format_RGB32));
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // An unusual angle is set beforehand to show that PrintBitmap turns the font for its
        // captions and then puts the caller's rotation back.
        report.SetFontRotation(15);
        card->PrintBitmap(&engine, 1.0f, &bitmap, haCenter, vaTop, &below, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(report.GetFontRotation(), 15);
    }));
    const auto images = Ops(Page(), ReportOpKind::Image);
    const auto captions = Texts();
    // One PrintBitmap call covers the whole sheet: with 2 cards across and 1 down it gives two
    // pictures and two captions.
    ASSERT_EQ(images.size(), 2u);
    ASSERT_EQ(captions.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(captions[i]->angle, 180);
        EXPECT_EQ(captions[i]->text, "In Memory");
    }
    // Turned text runs leftwards from its start: the caption's middle is the picture's.
    const double shift = captions[1]->rect.left() - captions[0]->rect.left();
    // Neighbouring cards differ by exactly one card width, and the pictures have to move by the
    // same distance as their captions.
    EXPECT_NEAR(shift, card->GetCardWidth(), 1e-4);
    EXPECT_NEAR(images[1]->rect.center().x() - images[0]->rect.center().x(), shift, 1e-4);
}

TEST_F(CardPrint, BordersAndRectangles) {
    card->CardsHigh = 1;
    card->PanelsWide = 2;
    card->PanelsHigh = 1;
    // RtfLeft answers for the current panel, so the two text areas can only be measured by
    // switching the panel number in between.
    card->SetPanelNumber(1);
    const double firstTextLeft = card->RtfLeft(0);
    card->SetPanelNumber(2);
    const double secondTextLeft = card->RtfLeft(0);
    ASSERT_TRUE(Run([&](TBaseReport&) { card->DrawBorders(&engine); }));
    const auto rectangles = Ops(Page(), ReportOpKind::Rectangle);
    // Each card gives four rectangles in a fixed order, so 2 cards make 8. Indexes 0 to 3 belong
    // to the first card, and its own outline, the blue one, comes last.
    ASSERT_EQ(rectangles.size(), 8u);  // per card: panel, two text areas, card
    EXPECT_EQ(rectangles[3]->penColor, QColor(0, 0, 255));
    EXPECT_EQ(rectangles[0]->penColor, QColor(Qt::black));
    EXPECT_NEAR(rectangles[0]->rect.left(), card->PanelLeft(0), 1e-5);
    EXPECT_NEAR(rectangles[1]->rect.left(), firstTextLeft, 1e-5);
    EXPECT_NEAR(rectangles[2]->rect.left(), secondTextLeft, 1e-5);
    EXPECT_NEAR(rectangles[3]->rect.width(), card->GetCardWidth(), 1e-5);
    // DrawBorders outlines the text areas of both panels, yet the panel number has to come out as
    // it was before the call.
    EXPECT_EQ(card->GetPanelNumber(), 2);

    // Without a report there is no canvas to convert to, so each of these returns an empty
    // rectangle, whatever the indexes are.
    EXPECT_EQ(card->GetCardRpRect(nullptr, 3, 4), TRect{});
    EXPECT_EQ(card->GetPanelRpRect(nullptr, 0, 0), TRect{});
    EXPECT_EQ(card->GetRtfRpRect(nullptr, 1, 1), TRect{});
    // The column comes first here, unlike in PrintCard, which takes the row first. (1, 0) is the
    // second card of the top row, so its left edge is one card width further right.
    const RectFloat panel = card->PanelRectInches(1, 0);
    EXPECT_FLOAT_EQ(panel.Left, card->RtfLeft(0) + card->GetCardWidth());
    EXPECT_FLOAT_EQ(panel.Bottom, 0);
    ASSERT_TRUE(Run([&](TBaseReport& report) {
        // The waste is taken off inwards from the sheet's edges: the left edge moves from 0 to the
        // left waste, the bottom edge from 11 up by the bottom waste.
        const RectFloat inside = card->SubtractWaste(&report, RectFloat(0, 0, 8.5f, 11));
        EXPECT_FLOAT_EQ(inside.Left, float(report.GetLeftWaste()));
        EXPECT_FLOAT_EQ(inside.Bottom, float(11 - report.GetBottomWaste()));
    }));
}

// Whether the rendered sheet has a dark pixel within a pixel of (x, y) inches.
bool DarkNear(const QImage& sheet, double dpi, double x, double y) {
    // Inches times dpi gives the pixel, so 1.5 inches at 300 dpi is pixel 450. The eight pixels
    // around it are tried as well, because a thin line may be rounded to a neighbour, and
    // positions off the image are skipped.
    const QPoint at(int(std::lround(x * dpi)), int(std::lround(y * dpi)));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (sheet.valid(at + QPoint(dx, dy)) && qGray(sheet.pixel(at + QPoint(dx, dy))) < 96) return true;
    return false;
}

// The printed sheet with its alignment outlines, rendered: the text and the black outlines of
// the panels and text areas stay visible under the outlines drawn after them.
TEST_F(CardPrint, AlignmentOutlinesLeaveTheSheetVisible) {
    card->CardsWide = 2;
    card->CardsHigh = 2;
    card->PanelsWide = 2;
    card->PanelsHigh = 1;
    card->SetPanelNumber(1);
    card->AdjustSizes();   // the text page follows the layout, as the layout setters make it
    ASSERT_TRUE(Run([&](TBaseReport&) {
        card->PrintSheet(&engine, nullptr, true);
        card->DrawBorders(&engine);
    }));
    const auto outlines = Ops(Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(outlines.size(), 4u * 2 + 4u * 4);   // per card: two from the sheet, four alignment outlines
    // The outlines are drawn after the text, so a filled rectangle would paint over it.
    for (const ReportOp* outline : outlines) EXPECT_EQ(outline->brushStyle, Qt::NoBrush);

    const double dpi = 300;
    const QImage sheet = qor::RenderPageImage(Page(), dpi);
    // Setting this variable to a file path keeps the rendered sheet for viewing. It has no effect
    // on the checks.
    if (qEnvironmentVariableIsSet("QOR_CARD_SHEET_PNG")) sheet.save(qEnvironmentVariable("QOR_CARD_SHEET_PNG"));
    // Measured on the top row only. The loop adds one card height for each further row.
    const double textMiddle = card->RtfTop(0) + card->GetTextHeightInches() / 2;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double down = card->GetCardHeight() * row;
            const double panelMiddle = card->PanelTop(row) + card->GetPanelHeightInches() / 2;
            // This point is on the right edge of the panel, half way down.
            EXPECT_TRUE(DarkNear(sheet, dpi, card->PanelLeft(column) + card->GetPanelWidthInches(), panelMiddle))
                << "panel outline, card " << row << "," << column;
            EXPECT_TRUE(DarkNear(sheet, dpi, card->RtfLeft(column), textMiddle + down))
                << "text outline, card " << row << "," << column;
            int inked = 0;
            // The counted box is pulled in by 0.05 inches at the sides and 0.02 at top and bottom,
            // which is 15 and 6 pixels at 300 dpi. Otherwise the outline of the text area would be
            // counted as text.
            const int left = int((card->RtfLeft(column) + 0.05) * dpi);
            const int top = int((card->RtfTop(row) + 0.02) * dpi);
            const int bottom = int((card->RtfTop(row) + card->GetTextHeightInches() - 0.02) * dpi);
            // Each comparison adds 0 or 1, so inked ends up as the number of dark pixels in the
            // box.
            for (int x = left; x < int((card->RtfLeft(column) + card->GetRtfWidthInches() - 0.05) * dpi); ++x)
                for (int y = top; y < bottom; ++y) inked += qGray(sheet.pixel(x, y)) < 128;
            EXPECT_GT(inked, 20) << "text, card " << row << "," << column;
        }
    }
}

// The counts are plain members: a layout set without the setters that resize the page still
// prints its text inside the card's text area, top line first, wrapped to the area's width.
TEST_F(CardPrint, LayoutSetWithoutResizingThePagePrintsInsideTheTextArea) {
    const struct {
        const char* what;
        int cardsBefore;  // the grid the page was last sized for
        int cardsAfter;   // the grid set afterwards, by the members alone
        bool wraps;       // the long line is wider than the text area
    } cases[] = {{"page of a smaller card", 2, 1, false}, {"page of a larger card", 1, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QORCard fresh(&host);
        fresh.CardsWide = fresh.CardsHigh = c.cardsBefore;
        // This sizes the text page for the grid set so far. The assignments on the next line
        // change the grid but leave the page at the old size, which is the state under test.
        fresh.SetSheetWidth(8.5f);
        fresh.CardsWide = fresh.CardsHigh = c.cardsAfter;
        fresh.SetPanelNumber(1);
        fresh.InputParagraph("First", nullptr);
        fresh.InputParagraph("one two three four five six seven eight nine ten eleven twelve thirteen", nullptr);
        ASSERT_TRUE(Run([&](TBaseReport&) { fresh.PrintCard(&engine, 0, 0, false); }));
        const std::vector<const ReportOp*> texts = Texts();
        // "First" gives one text and the long line at least one more. Where the long line has to
        // wrap, there must be at least three.
        ASSERT_GE(texts.size(), c.wraps ? 3u : 2u);
        const double top = fresh.RtfTop(0);
        const double bottom = top + fresh.GetRtfHeightInches();
        double previous = top;
        QStringList lines;
        for (const ReportOp* text : texts) {
            EXPECT_EQ(text->angle, 0) << text->text.toStdString();
            // Starting from the area's top, no text may lie higher than the one before it. Equal
            // tops are allowed, since one line may be recorded as several texts.
            EXPECT_GE(text->rect.top(), previous) << text->text.toStdString();
            EXPECT_LE(text->rect.top(), bottom) << text->text.toStdString();
            // "one" and "thirteen" are the first and last words of the long line. Finding both in
            // a single text would mean that it was not wrapped.
            EXPECT_FALSE(c.wraps && text->text.contains("one") && text->text.contains("thirteen")) << text->text.toStdString();
            previous = text->rect.top();
            lines << text->text;
        }
        // The words may be spread over several texts, so they are joined before their order is
        // checked.
        const QString read = lines.join(' ');
        EXPECT_LT(read.indexOf("First"), read.indexOf("thirteen")) << read.toStdString();
        // indexOf returns -1 for a missing word, which would pass the comparison above, so "First"
        // must also be shown to be there.
        EXPECT_GE(read.indexOf("First"), 0) << read.toStdString();
    }
}

TEST_F(CardPrint, PrintingLeavesTheDocumentAsItWas) {
    const QString before = card->Text();
    // Comparing the text alone would miss a change that was made and then taken back. Such an edit
    // could still leave an undo step behind.
    const bool undo = card->Document().isUndoAvailable();
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintCard(&engine, 0, 0, false); }));
    EXPECT_EQ(card->Text(), before);
    EXPECT_EQ(card->Document().isUndoAvailable(), undo);
    // Hidden text is left out of the printout but has to be still in the document after printing.
    card->InsertHidden(1, "[verse]");
    card->InputString("Psalm");
    const QString withVerse = card->Text();
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintCard(&engine, 0, 0, false); }));
    EXPECT_EQ(card->Text(), withVerse);
    EXPECT_TRUE(withVerse.contains("[verse]"));
}

TEST_F(CardPrint, SheetOfFourCardsAsPdf) {
    card->CardsWide = 2;
    card->CardsHigh = 2;
    card->SetPanelNumber(1);  // the card's own default, panel 2, lies below the sheet
    // SetUp left the caret behind "Hello". Moving it to 0 puts the hidden text in front.
    card->SetCPPosition(0);
    card->InsertHidden(1, "[verse]");
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrintSheet(&engine, nullptr, false); }));
    const qor::ReportPage& page = Page();
    qor::test::TempFolder folder;
    const QString text = qor::test::PdfTextOfPage(page, folder.File("sheet.pdf"));
    // One "Hello" for each card of the 2 by 2 grid.
    EXPECT_EQ(text.count("Hello"), 4) << text.toStdString();
    EXPECT_FALSE(text.contains("[verse]"));
}

TEST_F(CardPrint, PrinterSettingsReachTheCard) {
    qor::test::InstallTree tree;
    TQORPrinterDialog dialog;
    dialog.HorizontalRight->setChecked(true);
    dialog.VerticalManual->setChecked(true);
    dialog.HorizontalManualOffset->SetValue(0.25);
    dialog.VerticalManualOffset->SetValue(0.5);
    card->GetStuffFromPrinterDialog(&dialog);
    // The radio buttons arrive as numbers: right is 3, manual vertical is 0. The manual offsets
    // are copied whichever button is checked, so the horizontal 0.25 arrives although the feed is
    // set to the right.
    EXPECT_EQ(card->FeedJustification, 3);
    EXPECT_EQ(card->VerticalJustification, 0);
    EXPECT_FLOAT_EQ(card->HorizontalManualOffset, 0.25f);
    EXPECT_FLOAT_EQ(card->VerticalManualOffset, 0.5f);

    card->SetSheetWidth(14);
    ASSERT_TRUE(Run([&](TBaseReport&) { card->PrinterParams(&engine); }));
    EXPECT_EQ(Page().size, QSizeF(11, 14));  // 14 x 11, turned to the canvas's portrait orientation
}

TEST(CardStockOfACard, CancelChangesNothingOkStoresTheFile) {
    qor::test::InstallTree tree;
    QORCard card;
    card.CardsWide = 3;
    qor::test::Script().ExpectMessage("not found");
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& stock = static_cast<TCardStock&>(dialog);
            // The form opens with the card's own count of 3. The 5 entered next must not reach the
            // card, because the form is then cancelled.
            EXPECT_DOUBLE_EQ(stock.CardsWide->Value(), 3);
            stock.CardsWide->SetValue(5);
            stock.CancelButton->click();
        },
        "CardStock");
    EXPECT_EQ(card.EditCardStock(), mrCancel);
    EXPECT_EQ(card.CardsWide, 3);
    EXPECT_FALSE(QFileInfo::exists(InVespraDir("CustomSize1.size")));

    // The same message is queued again, as cancelling left no CustomSize1.size behind.
    qor::test::Script().ExpectMessage("not found");
    qor::test::Script().ExpectForm(
        [](QDialog& dialog) {
            auto& stock = static_cast<TCardStock&>(dialog);
            stock.CardsWide->SetValue(4);
            stock.SheetWidth->SetValue(14);
            stock.LandscapeCheckBox->setChecked(true);
            stock.OkButton->click();
        },
        "CardStock");
    EXPECT_EQ(card.EditCardStock(), mrOk);
    EXPECT_EQ(card.CardsWide, 4);
    EXPECT_FLOAT_EQ(card.SheetWidth, 14);
    EXPECT_EQ(card.CardOrientation, poLandscape);
    // OK puts the values in two places, the card itself and the size file, where the key is the
    // control's name followed by its property.
    EXPECT_EQ(TIniFile(InVespraDir("CustomSize1.size")).ReadString("Card Stock", "CardsWide.Value", ""), "4");
}

}  // namespace
