/*
 * Ties an element to one database field: prints its formatted value, describes it in the text
 * exports and supplies the controls for typing into it. The field is held by a guarded pointer
 * that turns null when the field is destroyed, so the methods test it before use. Print opens the
 * data set, posts pending edits, puts the formatted value into Text and lets the text element
 * print it. For entry, GetDataEntyList borrows the host form's controls and builds editors of its
 * own only when it got none. SaveDoc and SaveDat both number their output with DDLineNo and
 * advance it.
 */
#include "designer/TDocData.h"
#include "designer/Editcontrols.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/Qorsystem.h"
#include "platform/component/TForm.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateTimeField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBEdit.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "foundation/Qorlayout.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ProgramFolder.h"
#include <QCoreApplication>
#include "platform/component/ClassRegistry.h"
#include "platform/component/LoadingState.h"
#include "platform/component/TPopupMenu.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>

namespace {
// A data element prints this much higher than its box, so that descenders stay on the line.
constexpr int kDataPrintLift = 6;
constexpr int kDataElementHeight = 42;
// Character cells of a 12-per-inch pitch, in dots, and the cells a field's placeholder keeps
// for its number.
constexpr int kDataExportCell = 25;
constexpr int kDataPlaceholderCells = 4;
}  // namespace

TDocData::TDocData(QObject* owner) : TDocText(owner) {
    if (!LastFont) {
        TFont font(QFont(QStringLiteral("Times New Roman"), 10), QColor(Qt::black));
        SetFont(&font);
    }
    SetHeight(kDataElementHeight);
    SetToBePrinted(true);
    SetJustify(JustifiedLeft);
}

// Outside loading the mask stays as it is, even when empty. If a page stream gives the field
// before the mask, the stored mask simply replaces the default through SetPrintMask.
void TDocData::SetField(TField* field) {
    if (field == dataField_) return;
    dataField_ = field;
    // A mask stored with the page is the user's choice and stays.
    if (qor::IsLoading(this) && printMask_.isEmpty()) printMask_ = DefaultMask(field);
    // The edit's present visibility is passed back in, so that a change of field neither opens nor
    // closes it.
    SetControlSilently(FormatEdit, printMask_, FormatEdit && FormatEdit->isVisible());
    Invalidate();
}

QString TDocData::GetEditPrompt() { return dataField_ ? dataField_->Name() : QStringLiteral("No Data Field"); }

std::optional<QString> TDocData::TabListCaption() const {
    return (dataField_ ? dataField_->Name() : QString()) + QStringLiteral(" (") + printMask_ + QLatin1Char(')');
}

void TDocData::RightClick(TMouseButton button, TShiftState, int, int) {
    if (button == mbRight) qor::ui().ShowMessage(QStringLiteral("DocData right click"));
}

TPopupMenu* TDocData::ConstructPopupMenu() {
    TPopupMenu* menu = TDocText::ConstructPopupMenu();
    menu->AddItem(QStringLiteral("Data"));
    return menu;
}

// The print switch is flipped before the base handles the double click, so the base already finds
// the new state.
void TDocData::DblClick() {
    SetToBePrinted(!ToBePrinted());
    TDocText::DblClick();
}

void TDocData::SetSelected(bool selected) {
    ShowFieldEdit(selected, dataField_);
    SetControlSilently(FormatEdit, printMask_, selected);
    SetControlSilently(VetCheckBox, Vet(), selected);
    SetControlSilently(VetSpouseCheckBox, VetSpouse(), selected);
    // The box shows the reverse of ToBePrinted, and deselecting clears it whatever the element's
    // own state.
    SetControlSilently(OmitCheckBox, selected && !ToBePrinted(), selected);
    SetControlSilently(EmptyEditBox, TextIfEmpty(), selected);
    if (QLabel* label = EmptyEditLabel) label->setVisible(selected);
    TDocText::SetSelected(selected);
    // This has to follow the base call, which handles the text controls: Text is overwritten with
    // the field's value at printing, so it is not offered for typing.
    if (QLineEdit* edit = TextEdit) edit->setVisible(false);
}

// The base is not called, so only the prompt edit and its label follow this switch.
void TDocData::SetControlsOn(bool on) {
    SetControlSilently(UserPromptEdit, userPrompt_, on);
    if (QLabel* label = UserPromptLabel) label->setVisible(on);
}

TDataSet* TDocData::FieldDataSet() const { return dataField_ ? dataField_->DataSet() : nullptr; }

// Past the check dataField_ cannot be null, because FieldDataSet returns null without a field.
QString TDocData::QualifiedFieldName() const {
    TDataSet* dataSet = FieldDataSet();
    if (!dataSet) return {};
    return dataSet->Name() + QLatin1Char('.') + dataField_->FieldName();
}

// Wipes the whole box in solid white first, so it has to run before the rest of the painting. The
// brush is then cleared so that the text brings no background of its own.
void TDocData::PaintDebugCaption(const QString& caption) {
    if (!qor::ui().DebuggerAttached()) return;
    TCanvas& canvas = *Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = QColor(Qt::white);
    canvas.FillRect(TRect{0, 0, Width(), Height()});
    canvas.Font.SetFont(TTFont()->Font());
    canvas.Brush.Style = bsClear;
    canvas.TextOut(0, 0, caption);
}

void TDocData::Paint() {
    if (!Parent()) return;
    if (Selected()) {
        SetControlSilently(DotsLabel, QString::number(Height()));
        // Dots at 300 to the inch become points at 72: the 42 dots a new element gets show as
        // 10.08.
        SetControlSilently(PointsLabel, QString::number(Height() * 72.0 / 300.0));
    }
    if (TDataSet* dataSet = FieldDataSet())
        PaintDebugCaption(dataSet->Name() + QStringLiteral(": ") + dataField_->DisplayLabel());
    TDoc::Paint();
}

// The report gives the width of an X in inches, which is turned into dots to compare with the box.
// With an X of 24 dots, a box of 250 dots takes 10, as the fraction is dropped to stay inside the
// box. A width of zero gives an empty text instead of a division by zero.
QString TDocData::DebugRun(TBaseReport* report) const {
    const double cell = report->TextWidth(QStringLiteral("X")) * DotsPerInch;
    return cell > 0 ? QString(int(Width() / cell), QLatin1Char('X')) : QString();
}

// The position is read from the element itself, so the box is moved for the call: one with Top 100
// prints from 94. The base gets AllStuff because the caller has already decided that the value
// prints.
void TDocData::PrintRaised(TBaseReport* report) {
    SetTop(Top() - kDataPrintLift);
    TDocText::Print(report, AllStuff);
    SetTop(Top() + kDataPrintLift);
}

void TDocData::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!dataField_ || !VetFilter()) return;
    TDataSet* dataSet = FieldDataSet();
    if (!dataSet) {
        qor::ui().ShowMessage(QStringLiteral("Missing datasetfor ") + dataField_->Name());
        return;
    }
    // A failure to open, post or format is shown as a message and goes no further, so the element
    // is still marked as editable below.
    try {
        if (!dataSet->Active()) dataSet->Open();
        // Posting comes before the value is read, and also happens in a run that does not print
        // the value.
        if (dataSet->Modified()) dataSet->Post();
        if (report && PrintsValue(what)) {
            QString value = QorFormat(dataField_, printMask_);
            if (value.isEmpty() && !TextIfEmpty().isEmpty()) value = TextIfEmpty();
            // Coming last, the debug run also replaces the text that stands in for an empty value.
            if (DebugOn) value = DebugRun(report);
            SetText(value);
            PrintRaised(report);
        }
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(dataField_->Name() + QStringLiteral(" TDocData::Print - ") +
                              QString::fromUtf8(error.what()));
    }
    MarkAsEditable(report);
}

void TDocData::SaveDoc(QTextStream& out) {
    const QString field = QualifiedFieldName();
    if (!field.isEmpty()) out << QString::asprintf(";     %s\n", qPrintable(field));
    // A box of 250 dots has 10 cells; the four kept for X and three digits leave six, as in
    // X007xxxxxx. Below five cells no x is added.
    const int cells = Width() / kDataExportCell - kDataPlaceholderCells;
    out << QString::asprintf("      X%03d%s\n", DDLineNo, cells > 0 ? qPrintable(QString(cells, QLatin1Char('x'))) : "");
    // The left edge is multiplied before the integer division, so 125 dots give 50 here, whereas
    // SaveDat counts the same edge in whole cells, 125 / 25 = 5.
    out << QString::asprintf("box   @ %4d, %4d, %3d,", OffsetY2() / 3, OffsetX1() * 2 / 5, Width() / kDataExportCell)
        << "\n";
    ++DDLineNo;
}

// The closing X number is the name SaveDoc gives its placeholder, so the names agree only when
// both exports start from the same DDLineNo and visit the elements in the same order.
void TDocData::SaveDat(QTextStream& out) {
    out << QString::asprintf("%04d: %4d, %3d,   1, literal,          %2d, print,          1, X%03d", DDLineNo,
                             OffsetY2() / 3, OffsetX1() / kDataExportCell, Width() / kDataExportCell, DDLineNo)
        << "\n";
    ++DDLineNo;
}

QString TDocData::GetEditComponentName() const {
    if (!dataField_) return {};
    for (const EditControlPair& pair : qor::EditControls()) {
        // A pair with both names empty ends the table. The match below goes by the name of the
        // field component, not by its field name in the data set.
        if (pair.field.isEmpty() && pair.control.isEmpty()) break;
        if (pair.field == dataField_->Name()) return pair.control;
    }
    return {};
}

// The caller's pointer is empty after the move, so the returned chain must take its place.
std::unique_ptr<QorSaveParent> TDocData::SaveControl(std::unique_ptr<QorSaveParent> chain, QWidget* control,
                                                     bool free) {
    if (!chain) return std::make_unique<QorSaveParent>(control, free);
    chain->AddNextControl(control, free);
    return chain;
}

std::unique_ptr<QorSaveParent> TDocData::GetDataEntyList() {
    if (!dataField_) return nullptr;
    if (auto chain = BorrowHostControls()) return chain;
    return OwnEditors();
}

std::unique_ptr<QorSaveParent> TDocData::BorrowHostControls() {
    auto* form = qobject_cast<TForm*>(FindComponentGlobal(QCoreApplication::instance(), qor::HostCaseFormName));
    if (!form) return nullptr;
    std::unique_ptr<QorSaveParent> chain;
    for (const EditControlPair& pair : qor::EditControls()) {
        if (pair.field.isEmpty() && pair.control.isEmpty()) break;
        if (pair.field != dataField_->Name()) continue;
        // A pair that names the field but no control ends the search; controls found before it
        // stay in the chain.
        if (pair.control.isEmpty()) break;
        QWidget* control = nullptr;
        for (QObject* owned : qor::OwnedComponents(form)) {
            // The test for a widget is what makes the static_cast below valid.
            if (owned->objectName() == pair.control && owned->isWidgetType()) {
                control = static_cast<QWidget*>(owned);
                break;
            }
        }
        // A listed control that the form does not own is passed over, and a later pair may still
        // supply one.
        if (!control) continue;
        auto* label = new QLabel(control->toolTip());
        // The label was made here and is freed with the chain; the control belongs to the host
        // form and is only lent.
        chain = SaveControl(std::move(chain), label, true);
        chain = SaveControl(std::move(chain), control, false);
        label->setVisible(true);
        control->setVisible(true);
        control->setEnabled(true);
    }
    return chain;
}

namespace {

// Calculated and lookup fields have a kind other than fkData, so they fail here even when not
// marked read-only.
bool StoredAsTyped(const TField& field) { return field.FieldKind() == fkData && !field.ReadOnly(); }

QString NotTypedHere(const TField& field) {
    return field.FieldKind() == fkData ? QStringLiteral("%1 is only read here; it cannot be typed.")
                                       : QStringLiteral("%1 is worked out from other entries; it cannot be typed here.");
}

}  // namespace

// Builds one editor, chosen by the kind and type of the field, on a data source of its own. A
// label goes into the chain before the editor, and both are freed with it.
std::unique_ptr<QorSaveParent> TDocData::OwnEditors() {
    const QString caption = userPrompt_.isEmpty() ? dataField_->Name() : userPrompt_;
    std::unique_ptr<QorSaveParent> chain;
    auto* source = new TDataSource;
    source->SetDataSet(dataField_->DataSet());
    QWidget* editor = nullptr;
    if (!StoredAsTyped(*dataField_)) {
        // Typing into a value worked out from others, or one that is only read, would store
        // nothing: it is shown, with why it is not typed here.
        chain = SaveControl(std::move(chain),
                            new QLabel(NotTypedHere(*dataField_).arg(caption)), true);
        auto* shown = new TDBText;
        shown->SetAutoSize(true);  // read, not typed: the whole value shows
        shown->SetDataSource(source);
        shown->SetDataField(dataField_->FieldName());
        editor = shown;
    } else if (dataField_->DataType() == ftBoolean) {
        // A check box carries the caption itself, so no label is added.
        auto* box = new TDBCheckBox;
        box->setText(caption);
        box->SetDataSource(source);
        box->SetDataField(dataField_->FieldName());
        editor = box;
    } else {
        chain = SaveControl(std::move(chain), new QLabel(caption), true);
        if (qobject_cast<TDateTimeField*>(dataField_)) {
            auto* picker = new TwwDBDateTimePicker;
            picker->SetDataSource(source);
            picker->SetDataField(dataField_->FieldName());
            editor = picker;
        } else {
            auto* edit = new TDBEdit;
            edit->SetDataSource(source);
            edit->SetDataField(dataField_->FieldName());
            editor = edit;
        }
    }
    // The editor's data source goes with it.
    source->setParent(editor);
    return SaveControl(std::move(chain), editor, true);
}

// Each line gives the field component's name and then the control's, the order in which the pairs
// are searched above. Without a form the list is empty, and the file is written all the same.
bool TDocData::ListEditControlsToFile() const {
    QByteArray list;
    if (TForm* form = GetMyForm(this)) {
        for (QObject* owned : qor::OwnedComponents(form)) {
            if (!owned->isWidgetType()) continue;
            if (TField* field = GetControlField(owned))
                list += QString::asprintf("\"%s\", \"%s\",\n", qPrintable(field->Name()), qPrintable(owned->objectName()))
                            .toUtf8();
        }
    }
    return qor::WriteFileWhole(qor::InProgramWriteFolder(QStringLiteral("controls.txt")), list);
}

namespace TDocDataUnit {
void Register() { qor::RegisterComponents<TDocData>(qor::palette::Extra); }
}  // namespace TDocDataUnit
QOR_REGISTER_UNIT(TDocDataUnit::Register);
