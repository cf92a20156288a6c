/*
 * Builds the card-stock form at fixed positions and copies its controls to and from one section of
 * an ini file. The constructor moves a running top down the form while two helpers create the
 * labels and spin edits. The object name given to a spin edit doubles as its key in the file,
 * which is how LoadSizeFile and SaveSizeFile meet on the same entries. On loading, the controls'
 * current values serve as defaults for entries the file lacks. Counts travel as whole numbers,
 * lengths as decimals.
 */
#include "stationery/TCardStock.h"
#include "controls/Qorradiogroup.h"
#include "data/Datapaths.h"
#include "foundation/QorComponentState.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qormoney.h"
#include "platform/component/TBitBtn.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <cmath>
#include <memory>

namespace {

// Loading and saving share this section name; with another name, the entries of existing files
// would no longer be found.
const QString kCardStockSection = QStringLiteral("Card Stock");
constexpr int kCardStockLabelLeft = 12;
constexpr int kCardStockHorizontalLeft = 200;
constexpr int kCardStockVerticalLeft = 300;
// Spin edits are 24 high, so a row of 30 leaves 6 pixels between them.
constexpr int kCardStockRow = 30;

// The file's numbers carry a "." decimal; a "," decimal written elsewhere reads too.
double CardStockReadFloat(const TIniFile& ini, const QString& key, double fallback) {
    // Read as text so that the comma can be replaced before parsing: "8,5" gives 8.5. A missing
    // entry yields the fallback, and so does "1,234.5", which turns into "1.234.5" and is no
    // number.
    QString text = ini.ReadString(kCardStockSection, key, QString()).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = 0;
    return TryStrToFloat(text, value) ? value : fallback;
}

// The spin edits accept three decimals even for counts, so the fraction is cut off towards zero:
// 2.9 cards count as 2.
int CardStockWhole(const TwwDBSpinEdit* edit) { return int(std::trunc(edit->Value())); }

}  // namespace

TCardStock::TCardStock(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("CardStock"));
    SetCaption(QStringLiteral("CardStock"));
    SetCenteredOnScreen(true);
    // This replaces the whole set of window flags, so a maximise button is not asked for; the
    // contents would not follow a larger window anyway.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setBold(true);
    setFont(bold);
    resize(560, 470);

    AddLabel(QStringLiteral("Horizontal"), kCardStockHorizontalLeft, 8);
    AddLabel(QStringLiteral("Vertical"), kCardStockVerticalLeft, 8);
    // From here top is the y position of the next row: 32 for the sheet size, 62 for the card
    // counts, 96 for the fold group, 200 for the first tear-off.
    int top = 32;
    AddLabel(QStringLiteral("Sheet Size (inches)"), kCardStockLabelLeft, top);
    SheetWidth = AddSpinEdit("SheetWidth", kCardStockHorizontalLeft, top, 0.25, 11);
    SheetWidth->SetMinValue(1);
    SheetWidth->SetMaxValue(100);
    SheetHeight = AddSpinEdit("SheetHeight", kCardStockVerticalLeft, top, 0.25, 8.5);
    top += kCardStockRow;
    AddLabel(QStringLiteral("Cards Per Sheet"), kCardStockLabelLeft, top);
    // Each count stands under the heading it fills.
    CardsWide = AddSpinEdit("CardsWide", kCardStockHorizontalLeft, top, 1, 2);
    CardsHigh = AddSpinEdit("CardsHigh", kCardStockVerticalLeft, top, 1, 4);
    CardsHigh->SetMinValue(1);
    CardsHigh->SetMaxValue(100);
    top += kCardStockRow + 4;

    CardFold = new QORRadioGroup(this);
    CardFold->setObjectName(QStringLiteral("CardFold"));
    CardFold->setTitle(QStringLiteral(" Card Fold "));
    // The file stores the position in this list (0, 1 or 2), not the caption, so reordering the
    // items would change the meaning of saved files.
    CardFold->SetItems({QStringLiteral("No Fold"), QStringLiteral("Single Fold"), QStringLiteral("Double Fold")});
    CardFold->SetItemIndex(0);
    CardFold->setGeometry(kCardStockLabelLeft, top, 170, 96);
    LandscapeCheckBox = new QCheckBox(QStringLiteral("Landscape"), this);
    LandscapeCheckBox->setObjectName(QStringLiteral("LandscapeCheckBox"));
    LandscapeCheckBox->move(kCardStockHorizontalLeft, top);
    CalendarFoldCheckBox = new QCheckBox(QStringLiteral("Calendar Fold"), this);
    CalendarFoldCheckBox->setObjectName(QStringLiteral("CalendarFoldCheckBox"));
    CalendarFoldCheckBox->move(kCardStockHorizontalLeft, top + kCardStockRow);
    AddLabel(QStringLiteral("Panel Number"), kCardStockHorizontalLeft, top + 2 * kCardStockRow);
    PanelNumber = AddSpinEdit("PanelNumber", kCardStockVerticalLeft, top + 2 * kCardStockRow, 1, 1);
    PanelNumber->SetMinValue(1);
    PanelNumber->SetMaxValue(100);
    // The group box is 96 high; 104 clears it and leaves a gap of 8 before the tear-offs.
    top += 104;

    // Each entry holds the address of a member, so the loop can both create the edit and store it
    // in its field. The name becomes the file key, as in "LeftTearOff.Value", and must stay stable
    // for existing files to be read.
    const struct {
        TwwDBSpinEdit** edit;
        const char* name;
        const char* caption;
        double value;
    } tearOffs[] = {{&LeftTearOff, "LeftTearOff", "Left Tear Off (inches)", 1},
                    {&RightTearOff, "RightTearOff", "Right Tear Off (inches)", 0},
                    {&TopTearOff, "TopTearOff", "Top Tear Off (inches)", 0},
                    {&BottomTearOff, "BottomTearOff", "Bottom Tear Off (Inches)", 0}};
    for (const auto& tearOff : tearOffs) {
        AddLabel(QString::fromLatin1(tearOff.caption), kCardStockLabelLeft, top);
        *tearOff.edit = AddSpinEdit(tearOff.name, kCardStockHorizontalLeft, top, 0.25, tearOff.value);
        (*tearOff.edit)->SetMaxValue(100);
        top += kCardStockRow;
    }
    // Four tear-off rows bring top from 200 to 320, so the diagnostics start at 324 and their last
    // row at 390, above the buttons at 420.
    BuildDiagnostics(top + 4);

    OkButton = new TBitBtn(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(TBitBtn::bkOK);
    OkButton->setText(QStringLiteral("O&K"));
    OkButton->setGeometry(180, 420, 90, 30);
    CancelButton = new TBitBtn(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(TBitBtn::bkCancel);
    CancelButton->setText(QStringLiteral("&Cancel"));
    CancelButton->setGeometry(290, 420, 90, 30);
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->setObjectName(QStringLiteral("FormStateIni"));
}

// The labels that compare the panel's combos with what the card stores are for the developer.
void TCardStock::BuildDiagnostics(int top) {
    CombosHeading = AddLabel(QStringLiteral("Combos"), kCardStockLabelLeft, top);
    StoredHeading = AddLabel(QStringLiteral("Stored"), 280, top);
    const bool debugging = qor::ui().DebuggerAttached();
    const struct {
        QLabel** label;
        const char* name;
        int left;
    } labels[] = {{&DataSelection, "DataSelection", kCardStockLabelLeft},
                  {&FontSelection, "FontSelection", kCardStockLabelLeft},
                  {&LayoutSelection, "LayoutSelection", kCardStockLabelLeft},
                  {&SizeSelection, "SizeSelection", kCardStockLabelLeft},
                  {&RtfDataSelection, "RtfDataSelection", 280},
                  {&RtfFontSelection, "RtfFontSelection", 280},
                  {&RtfLayoutSelection, "RtfLayoutSelection", 280},
                  {&RtfSizeSelection, "RtfSizeSelection", 280}};
    // The count runs over both columns and wraps after four, so the second column starts again at
    // the top. RtfFontSelection has row 5, and 5 % 4 = 1 puts it level with FontSelection. The
    // table must therefore keep four entries to a column, in matching order.
    int row = 0;
    for (const auto& entry : labels) {
        *entry.label = AddLabel(QString::fromLatin1(entry.name), entry.left, top + 18 + (row++ % 4) * 16, entry.name);
        // The labels are created either way, so their pointers are valid even when they are
        // hidden.
        qor::SetVisibleFlag(*entry.label, debugging);
    }
}

QLabel* TCardStock::AddLabel(const QString& caption, int left, int top, const char* name) {
    auto* label = new QLabel(caption, this);
    // Plain captions pass no name and stay unnamed.
    if (name) label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

// The name is not just for lookup: loading and saving append ".Value" to it to form the file key.
// Ranges are left to the constructor, which sets them after this returns.
TwwDBSpinEdit* TCardStock::AddSpinEdit(const char* name, int left, int top, double step, double value) {
    auto* edit = new TwwDBSpinEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, 80, 24);
    edit->setDecimals(3);
    edit->SetIncrement(step);
    edit->SetValue(value);
    return edit;
}

// The existence check comes before any control is touched. When the file is missing, SizeFileName
// keeps its earlier value and the caption goes on showing the full path that was tried; otherwise
// the caption shortens to the bare name.
int TCardStock::LoadSizeFile(const QString& name) {
    const QString path = InVespraDir(name);
    SetCaption(path);
    if (!QFileInfo::exists(path)) {
        qor::ui().ShowMessage(path + QStringLiteral(" not found"));
        return SizeFileMissing;
    }
    SizeFileName = name;
    SetCaption(name);
    auto state = std::make_unique<QorComponentState>(this, path);
    state->SetSection(kCardStockSection);
    // This reference reaches into state, which has to live until the last read below.
    const TIniFile& ini = *state->Ini;
    CalendarFoldCheckBox->setChecked(state->ReadBool(kCardStockSection, QStringLiteral("CalendarFoldCheckBox.Checked"),
                                                     CalendarFoldCheckBox->isChecked()));
    LandscapeCheckBox->setChecked(
        state->ReadBool(kCardStockSection, QStringLiteral("LandscapeCheckBox.Checked"), LandscapeCheckBox->isChecked()));
    CardFold->SetItemIndex(ini.ReadInteger(kCardStockSection, QStringLiteral("CardFold.ItemIndex"), CardFold->ItemIndex()));
    // The default is the edit's present value without its fraction, so a count missing from the
    // file still ends up whole.
    const auto readWhole = [&](TwwDBSpinEdit* edit) {
        edit->SetValue(ini.ReadInteger(kCardStockSection, edit->objectName() + QStringLiteral(".Value"), CardStockWhole(edit)));
    };
    // Lengths are rounded to hundredths on the way in: 8.4999 in the file shows as 8.5.
    const auto readLength = [&](TwwDBSpinEdit* edit) {
        edit->SetValue(round(CardStockReadFloat(ini, edit->objectName() + QStringLiteral(".Value"), edit->Value()), 2));
    };
    readWhole(PanelNumber);
    readLength(SheetWidth);
    readLength(SheetHeight);
    readWhole(CardsWide);
    readWhole(CardsHigh);
    readLength(TopTearOff);
    readLength(LeftTearOff);
    readLength(RightTearOff);
    readLength(BottomTearOff);
    return SizeFileRead;
}

// The name and caption switch to the new file before anything is written. The result is the same
// code that a successful load gives.
int TCardStock::SaveSizeFile(const QString& name) {
    SizeFileName = name;
    SetCaption(name);
    // The folder may not exist yet on a first save; mkpath creates missing parents too and accepts
    // one that is already there.
    QDir().mkpath(InVespraDir());
    auto state = std::make_unique<QorComponentState>(this, InVespraDir(name));
    state->SetSection(kCardStockSection);
    TIniFile& ini = *state->Ini;
    // These literal keys have to match the ones in LoadSizeFile letter for letter, or the setting
    // would fall back to the control's value on the next load.
    ini.WriteBool(kCardStockSection, QStringLiteral("CalendarFoldCheckBox.Checked"), CalendarFoldCheckBox->isChecked());
    ini.WriteBool(kCardStockSection, QStringLiteral("LandscapeCheckBox.Checked"), LandscapeCheckBox->isChecked());
    ini.WriteInteger(kCardStockSection, QStringLiteral("CardFold.ItemIndex"), CardFold->ItemIndex());
    const auto writeWhole = [&](TwwDBSpinEdit* edit) {
        ini.WriteInteger(kCardStockSection, edit->objectName() + QStringLiteral(".Value"), CardStockWhole(edit));
    };
    // Zero decimals means no rounding at all, not rounding to a whole number: a sheet height of
    // 8.5 is written as 8.5, not 9.
    const auto writeLength = [&](TwwDBSpinEdit* edit, int decimals) {
        const double value = decimals > 0 ? round(edit->Value(), decimals) : edit->Value();
        ini.WriteFloat(kCardStockSection, edit->objectName() + QStringLiteral(".Value"), value);
    };
    writeWhole(PanelNumber);
    writeLength(SheetWidth, 0);
    writeLength(SheetHeight, 0);
    writeWhole(CardsWide);
    writeWhole(CardsHigh);
    writeLength(TopTearOff, 3);
    writeLength(LeftTearOff, 3);
    writeLength(RightTearOff, 3);
    writeLength(BottomTearOff, 3);
    return SizeFileRead;
}
