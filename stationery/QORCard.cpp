/*
 * Prints sheets of cards in inches and edits the card stock they are laid out on. PrintSheet walks
 * the grid of CardsHigh rows by CardsWide columns and hands each cell to PrintCard, which lays
 * down the background picture, the text, optional outlines and then the foreground picture.
 * Positions come from the inherited page and panel measurements, so AdjustSizes has to run before
 * anything is measured. The two PrintBitmap overloads and DrawBorders repeat a picture or guide
 * lines over the same grid. EditCardStock copies the layout into a dialog and back again when the
 * user accepts it.
 */
#include "stationery/QORCard.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportsystem.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorradiogroup.h"
#include "stationery/QorPicPositionGroup.h"
#include "stationery/TCardStock.h"
#include "stationery/TSelectCardForm.h"
#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <cmath>
#include <memory>

namespace {

// EditCardStock both loads and saves under this one name, so the two calls have to keep using the
// same constant.
const QString kCardSizeFile = QStringLiteral("CustomSize1.size");
const QColor kCardOutlineBlue(0, 0, 255);

// The margins a card prints with; an upside-down card turns them for its own printing only.
class TurnedCardMargins {
public:
    // The copies are taken in the initialiser list, before the body turns anything, so they hold
    // the margins as the card had them. With turn false the margins stay as they are and the
    // destructor merely writes the same values back.
    TurnedCardMargins(QORCard& card, bool turn)
        : card_(card), rtf_(card.RtfMargins), background_(card.BackgroundMargins), foreground_(card.ForegroundMargins) {
        if (!turn) return;
        card.RtfMargins.UpsideDown();
        card.BackgroundMargins.UpsideDown();
        card.ForegroundMargins.UpsideDown();
    }
    // Runs on whichever way the printing scope is left. Without it a second upside-down card would
    // start from margins already turned and turn them back.
    ~TurnedCardMargins() {
        card_.RtfMargins = rtf_;
        card_.BackgroundMargins = background_;
        card_.ForegroundMargins = foreground_;
    }
    // A copy would write the saved margins back a second time, at a moment of its own.
    TurnedCardMargins(const TurnedCardMargins&) = delete;
    TurnedCardMargins& operator=(const TurnedCardMargins&) = delete;

private:
    QORCard& card_;
    RectFloat rtf_;
    RectFloat background_;
    RectFloat foreground_;
};

QString CardComboText(const QORDBComboBox* combo) { return combo ? combo->Text() : QStringLiteral("NULL"); }

// Outlines go over what is already on the sheet: filled with the report's brush (solid white
// unless set otherwise), each would cover the text and the outlines inside it.
void Outline(TBaseReport& report, double left, double top, double right, double bottom) {
    // Held by value, not by reference, because SetBrush on the next line changes the report's own
    // brush and the old one is needed again at the end.
    const TReportBrush brush = report.Brush();
    report.SetBrush(brush.Color, Qt::NoBrush);
    report.Rectangle(left, top, right, bottom);
    report.Brush() = brush;
}

}  // namespace

// Starts as a single portrait card filling a letter sheet, 8.5 by 11 inches.
QORCard::QORCard(QWidget* parent) : QORDBWPRichText(parent) {
    SheetHeight = 11.0f;
    SheetWidth = 8.5f;
    CardsWide = 1;
    CardsHigh = 1;
    SetPanelNumber(2);
    SetCardCalendarFold(false);
    CardOrientation = poPortrait;
    SetSpreadVertically(true);
    CardAlignment = paralCenter;
    // Comes last so that the sizes are worked out from all the values set above.
    AdjustSizes();
}

// The bitmap argument is ignored; pictures come from the card's own picture groups in PrintCard.
// Rows and columns count from 0, and a sheet prints row by row.
void QORCard::PrintSheet(QORReportSystem* engine, const TBitmap*, bool outlines) {
    if (!engine || !engine->BaseReport()) return;
    for (int row = 0; row < CardsHigh; ++row)
        for (int column = 0; column < CardsWide; ++column) PrintCard(engine, row, column, outlines);
    // Waits until the whole grid is printed, since cancelling drops the data set's pending edit,
    // and the cards must print before that happens.
    if (CancelAfterSheet && GetDataTField()) GetDataTField()->DataSet()->Cancel();
}

// Takes and returns positions counted from 0, while the dialog counts from 1. With CardsHigh 4 and
// row 0 the user sees 1 in a range of 1 to 4; picking 3 gives row 2. When the dialog is not
// accepted, it returns false and leaves row and column untouched.
bool QORCard::SelectSampleCard(int& row, int& column) {
    qor::ui().ShowMessage(QStringLiteral("%1\n%2").arg(CardsWide).arg(CardsHigh));
    auto form = std::make_unique<TSelectCardForm>(this);
    form->RowEdit->SetMinValue(1);
    form->RowEdit->SetMaxValue(CardsHigh);
    form->ColEdit->SetMinValue(1);
    form->ColEdit->SetMaxValue(CardsWide);
    form->RowEdit->SetValue(row + 1);
    form->ColEdit->SetValue(column + 1);
    if (form->ShowModal() != mrOk) return false;
    row = int(std::trunc(form->RowEdit->Value())) - 1;
    column = int(std::trunc(form->ColEdit->Value())) - 1;
    return true;
}

// The order of printing decides what covers what: background picture, text, outlines, foreground
// picture. Row and column are copies, so a position chosen in sample mode moves this one card and
// not the caller's loop; declining the choice skips the card.
void QORCard::PrintCard(QORReportSystem* engine, int row, int column, bool outlines) {
    if (!engine || !engine->BaseReport()) return;
    if (SampleMode && !SelectSampleCard(row, column)) return;
    // The counts, margins and panel number are plain members: set without the setters that
    // resize the page, the page would still be another layout's, and the text rectangle below,
    // measured from it, would come out too wide, too tall or upside down.
    AdjustSizes();
    TBaseReport& report = *engine->BaseReport();
    // Made after AdjustSizes, so the page is sized from the unturned margins, and kept alive to
    // the end of the method because the foreground margins are read last.
    const TurnedCardMargins margins(*this, UpsideDown);
    const RectFloat panel(PanelLeft(column), PanelTop(row), GetPanelWidthInches(), GetPanelHeightInches());
    RectFloat background = panel;
    background -= BackgroundMargins;
    PrintPicGroup(engine, background, BackgroundPicGroup());

    const double left = RtfLeft(column);
    const double top = RtfTop(row);
    const double right = left + GetPageWidthInches();
    const double bottom = top + GetPageHeightInches() - InchesRemaining();
    // An upside-down card passes the same rectangle with its opposite corners exchanged: left 1,
    // top 2, right 5, bottom 6 goes in as 5, 6, 1, 2. The bottom was already shortened by
    // InchesRemaining.
    PrintToRPCanvas(engine, UpsideDown ? report.CreateRect(right, bottom, left, top)
                                       : report.CreateRect(left, top, right, bottom));
    // A thicker line marks the panel and a thinner one the text, whose outline ends at the text
    // height and not at the bottom of the page.
    if (outlines) {
        report.SetPen(Qt::black, Qt::SolidLine, 2);
        Outline(report, panel.Left, panel.Top, panel.Right, panel.Bottom);
        report.SetPen(Qt::black, Qt::SolidLine, 1);
        Outline(report, left, top, right, top + GetTextHeightInches());
    }
    RectFloat foreground = panel;
    foreground -= ForegroundMargins;
    PrintPicGroup(engine, foreground, ForegroundPicGroup());
}

// Prints nothing without a group or when the picture is named "none" in any letter case. The area
// arrives with its margins already taken off by PrintCard.
void QORCard::PrintPicGroup(QORReportSystem* engine, const RectFloat& area, QorPicPositionGroup* group) {
    if (!engine || !engine->BaseReport() || !group) return;
    if (group->PicName().toLower() == QLatin1String("none")) return;
    const QorPicMethod method = group->PicMethod();
    const QImage& bitmap = group->PicBitmap.Image;
    // Only these two methods take the picture height as an input, so only they insist on it.
    // Maximising works the height out itself and stretching does not use it.
    if ((method == QorPicXYHeight || method == QorPicTile) && (bitmap.isNull() || group->PicHeightInches() == 0)) {
        qor::ui().ShowMessage(group->PicName() +
                              QStringLiteral(": If using image height and position or tiling, picture height must be "
                                             "greater than zero. Go to advanced - layout tab to change this."));
        return;
    }
    // Turned on a copy, as the caller's rectangle is a const reference.
    RectFloat copy = area;
    if (UpsideDown) copy.UpsideDown();
    switch (method) {
    case QorPicXYHeight:
        copy.MoveTo(group->ComputeLeftInches(copy), group->ComputeTopInches(copy));
        engine->PrintBitmapHeight(copy.Left, copy.Top, group->PicHeightInches(), &bitmap);
        break;
    case QorPicMaximize: {
        // Here the height is a result: the picture's rectangle is fitted into the area and its
        // height is stored in the group before the position is asked for. The group keeps that
        // height after printing.
        RectFloat fitted(bitmap, 1.0f);
        fitted.MoveTo(copy.Left, copy.Top);
        fitted.BestFitInside(copy);
        group->SetPicHeightInches(float(fitted.Height()));
        fitted.MoveTo(group->ComputeLeftInches(copy), group->ComputeTopInches(copy));
        engine->PrintBitmapHeight(fitted.Left, fitted.Top, float(fitted.Height()), &bitmap);
        break;
    }
    case QorPicStretchFill: engine->PrintBitmapStretch(copy, &bitmap); break;
    case QorPicTile: engine->TileArea(copy, group->PicHeightInches(), &bitmap); break;
    default: break;
    }
}

// Repeats one picture at the top of the text area of each card, aligned sideways by PicAlignment.
// A bitmap 300 by 200 pixels printed 2 inches high is 3 inches wide; in a text width of 5 inches,
// centring shifts it by 1 inch and right alignment by 2. The check for zero height guards the
// division.
void QORCard::PrintBitmap(QORReportSystem* engine, const TBitmap* bitmap) {
    if (!engine || !engine->BaseReport() || !bitmap || bitmap->Height() == 0) return;
    const float width = FPicHeightInches * bitmap->Width() / bitmap->Height();
    const float textWidth = GetRtfWidthInches();
    for (int i = 0; i < CardsWide; ++i) {
        for (int j = 0; j < CardsHigh; ++j) {
            float x = RtfLeft(i);
            if (PicAlignment == haCenter) x += (textWidth - width) / 2;
            else if (PicAlignment == haRight) x += textWidth - width;
            engine->PrintBitmapHeight(x, RtfTop(j), FPicHeightInches, &bitmap->Image);
        }
    }
}

// The text is turned by 180 degrees, so it runs from right to left across the sheet; that is why
// callers pass the picture's right edge as x. The rotation stays set on return, and the calling
// PrintBitmap puts it back.
void QORCard::PrintCaption(TBaseReport& report, const TwwDBComboDlg& combo, double x, double y, double centre) {
    report.SetFontRotation(180);
    report.GotoXY(x, y);
    report.PrintCenter(combo.Text(), centre);
}

// Prints the picture on each card with up to three upside-down captions, any of which may be null.
// The position is worked out once for the first card, then moved by whole card widths and heights.
void QORCard::PrintBitmap(QORReportSystem* engine, float height, const TBitmap* bitmap,
                          QorHorizontalAlignment horizontal, QorVerticalAlignment vertical,
                          const TwwDBComboDlg* below, const TwwDBComboDlg* above, const TwwDBComboDlg* top) {
    if (!engine || !engine->BaseReport() || !bitmap || bitmap->Height() == 0) return;
    TBaseReport& report = *engine->BaseReport();
    const double width = double(bitmap->Width()) * height / bitmap->Height();
    double x0 = RtfLeft(0);
    double y0 = RtfTop(0);
    if (horizontal == haCenter) x0 += (GetRtfWidthInches() - width) * 0.5;
    else if (horizontal == haRight) x0 += GetRtfWidthInches() - width;
    if (vertical == vaCenter) y0 += (GetRtfHeightInches() - height) * 0.5;
    else if (vertical == vaBottom) y0 += GetRtfHeightInches() - height;
    const double rotation = report.GetFontRotation();
    // AdjustLine follows the font change so that the line heights read afterwards belong to the
    // caption about to be printed.
    const auto useFont = [&report](const TwwDBComboDlg& combo) {
        report.AssignFont(combo.font(), combo.palette().color(QPalette::Text));
        report.AdjustLine();
    };
    for (int i = 0; i < CardsWide; ++i) {
        for (int j = 0; j < CardsHigh; ++j) {
            const double x = x0 + GetCardWidth() * i;
            const double y = y0 + GetCardHeight() * j;
            const double centre = x + width * 0.5;
            if (below) {
                useFont(*below);
                PrintCaption(report, *below, x + width, y + height + report.GetLineHeight(), centre);
            }
            engine->PrintBitmapHeight(float(x), float(y), height, &bitmap->Image);
            // Captions over the picture stack upwards from its top edge. With y at 3 inches and
            // lines of 0.2, the "above" caption goes at 2.6 and "top" at 2.4; without "above",
            // "top" goes at 2.8. Each step uses the line height of its own caption's font.
            double line = y;
            if (above) {
                useFont(*above);
                line = y - 2 * report.GetLineHeight();
                PrintCaption(report, *above, x + width, line, centre);
            }
            if (top) {
                useFont(*top);
                line -= report.GetLineHeight();
                PrintCaption(report, *top, x + width, line, centre);
            }
        }
    }
    report.SetFontRotation(rotation);
}

// The paper is the whole sheet, not one card.
void QORCard::PrinterParams(QORReportSystem* engine) {
    if (engine && engine->BaseReport()) engine->BaseReport()->SetPaperSize(0, SheetWidth, SheetHeight);
}

void QORCard::GetStuffFromPrinterDialog(const TQORPrinterDialog* dialog) {
    if (!dialog) return;
    FeedJustification = dialog->GetFeedJustification();
    VerticalJustification = dialog->GetVerticalJustification();
    HorizontalManualOffset = float(dialog->HorizontalManualOffset->Value());
    VerticalManualOffset = float(dialog->VerticalManualOffset->Value());
}

// Draws the panel, the text area of each panel and the card for each cell. RtfBorder has no panel
// argument and measures from the current panel number, so the loop changes that number, counting
// from 1.
void QORCard::DrawBorders(QORReportSystem* engine) {
    if (!engine || !engine->BaseReport()) return;
    TBaseReport* report = engine->BaseReport();
    const int panelNumber = GetPanelNumber();
    for (int i = 0; i < CardsWide; ++i) {
        for (int j = 0; j < CardsHigh; ++j) {
            PanelBorder(report, i, j);
            for (int panel = 1; panel <= PanelsWide * PanelsHigh; ++panel) {
                SetPanelNumber(panel);
                RtfBorder(report, i, j);
            }
            // Puts the caller's panel back before the card outline is drawn and before the next
            // cell's PanelBorder measures.
            SetPanelNumber(panelNumber);
            CardBorder(report, i, j);
        }
    }
}

void QORCard::PanelBorder(TBaseReport* report, int column, int row) {
    if (!report) return;
    report->SetPen(Qt::black, Qt::SolidLine, 2);
    Outline(*report, PanelLeft(column), PanelTop(row), PanelLeft(column) + GetPanelWidthInches(),
            PanelTop(row) + GetPanelHeightInches());
}

void QORCard::RtfBorder(TBaseReport* report, int column, int row) {
    if (!report) return;
    report->SetPen(Qt::black, Qt::SolidLine, 2);
    Outline(*report, RtfLeft(column), RtfTop(row), RtfLeft(column) + GetRtfWidthInches(),
            RtfTop(row) + GetRtfHeightInches());
}

void QORCard::CardBorder(TBaseReport* report, int column, int row) {
    if (!report) return;
    // Changes only the pen's colour; width and style stay as the last SetPen left them, which
    // within DrawBorders is a solid line of width 2. The next PanelBorder sets black again.
    report->Pen().Color = kCardOutlineBlue;
    Outline(*report, CardLeft(column), CardTop(row), CardLeft(column) + GetCardWidth(),
            CardTop(row) + GetCardHeight());
}

// Neighbouring panels lie one whole card apart: with the panel's left at 0.5 and a card width of
// 4.25, column 1 starts at 4.75.
RectFloat QORCard::PanelRectInches(int column, int row) {
    RectFloat rect;
    rect.Top = GetPanelTop() + GetCardHeight() * row;
    rect.Left = GetPanelLeft() + GetCardWidth() * column;
    return rect;
}

// Works on its own copy and moves each side inwards by the report's waste: sides at 0 and 8.5 with
// a waste of 0.25 each become 0.25 and 8.25. Without a report the rectangle comes back unchanged.
RectFloat QORCard::SubtractWaste(const TBaseReport* report, RectFloat rect) const {
    if (!report) return rect;
    rect.Left += float(report->GetLeftWaste());
    rect.Top += float(report->GetTopWaste());
    rect.Right -= float(report->GetRightWaste());
    rect.Bottom -= float(report->GetBottomWaste());
    return rect;
}

// Shows the current layout in a dialog and returns its modal result. Only mrOk changes the card or
// writes the size file.
int QORCard::EditCardStock(const QString&) {
    auto stock = std::make_unique<TCardStock>(this);
    // Loaded before the fields are filled, so that the card's current values are what these
    // controls end up showing.
    stock->LoadSizeFile(kCardSizeFile);
    stock->SheetHeight->SetValue(SheetHeight);
    stock->SheetWidth->SetValue(SheetWidth);
    stock->CardsWide->SetValue(CardsWide);
    stock->CardsHigh->SetValue(CardsHigh);
    stock->PanelNumber->SetValue(GetPanelNumber());
    stock->TopTearOff->SetValue(TearOffs.Top);
    stock->LeftTearOff->SetValue(TearOffs.Left);
    stock->RightTearOff->SetValue(TearOffs.Right);
    stock->BottomTearOff->SetValue(TearOffs.Bottom);
    stock->CardFold->SetItemIndex(GetCardFold());
    stock->CalendarFoldCheckBox->setChecked(GetCardCalendarFold());
    stock->LandscapeCheckBox->setChecked(CardOrientation == poLandscape);
    // The first four texts show what the card's combo boxes hold now, and the four after them what
    // is stored under the variable names, with "None" as the fallback.
    stock->SizeSelection->setText(CardComboText(CardStockCombo()));
    stock->DataSelection->setText(CardComboText(DataCombo()));
    stock->FontSelection->setText(CardComboText(FontCombo()));
    stock->LayoutSelection->setText(CardComboText(LayoutCombo()));
    stock->RtfSizeSelection->setText(ReadVarString(QStringLiteral("CardStockName"), QStringLiteral("None")));
    stock->RtfDataSelection->setText(ReadVarString(DataCombo() ? DataCombo()->Name() : QString(), QStringLiteral("None")));
    stock->RtfFontSelection->setText(ReadVarString(QStringLiteral("FontName"), QStringLiteral("None")));
    stock->RtfLayoutSelection->setText(ReadVarString(QStringLiteral("LayoutName"), QStringLiteral("None")));
    const int result = stock->ShowModal();
    if (result == mrOk) {
        SetSheetHeight(float(stock->SheetHeight->Value()));
        SetSheetWidth(float(stock->SheetWidth->Value()));
        // The edit's value is floating point, so the fraction is cut off before it is stored as a
        // count.
        CardsWide = int(std::trunc(stock->CardsWide->Value()));
        CardsHigh = int(std::trunc(stock->CardsHigh->Value()));
        SetCardFold(stock->CardFold->ItemIndex());
        SetCardCalendarFold(stock->CalendarFoldCheckBox->isChecked());
        SetPanelNumber(int(std::trunc(stock->PanelNumber->Value())));
        TearOffs.Top = float(stock->TopTearOff->Value());
        TearOffs.Left = float(stock->LeftTearOff->Value());
        TearOffs.Right = float(stock->RightTearOff->Value());
        TearOffs.Bottom = float(stock->BottomTearOff->Value());
        CardOrientation = stock->LandscapeCheckBox->isChecked() ? poLandscape : poPortrait;
        stock->SaveSizeFile(kCardSizeFile);
    }
    return result;
}

namespace QORCardUnit {
void Register() { qor::RegisterComponents<QORCard>(qor::palette::Qor); }
}  // namespace QORCardUnit
QOR_REGISTER_UNIT(QORCardUnit::Register);
