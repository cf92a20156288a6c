/*
 * Draws, fills in, prints and exports a check box whose state comes from its bound field, or from
 * the element's own text when it has none. Edit changes that field or toggles the text; Print
 * derives the text afresh from the field through ValueMatches and leaves the drawing of the mark
 * to PrintMark. SaveDoc and SaveDat both place the mark by MarkPoint and advance the shared
 * DDLineNo, so the order in which elements are exported decides their numbers.
 */
#include "designer/TDocXBox.h"
#include "data/QORTable.h"
#include "data/SaveTableState.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "qorfiles/TPCLFile.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTextStream>

namespace {
constexpr int kXBoxSide = 30;
// The mark's size and the room kept for it inside the box, in dots, for the exports.
constexpr int kXBoxMarkHeight = 24;
constexpr int kXBoxMarkWidth = 20;
constexpr int kXBoxExportCell = 25;
const QString kXBoxMark = QStringLiteral("x");

// The display text a date-time field shows with the given display format.
QString XBoxDisplayTextAs(TDateTimeField& field, const QString& format) {
    // The field is shared with whatever else shows it, so its own format goes back before the text
    // is returned.
    const QString saved = field.DisplayFormat();
    field.SetDisplayFormat(format);
    const QString text = field.DisplayText();
    field.SetDisplayFormat(saved);
    return text;
}
}  // namespace

// A new box starts with the line width last chosen, which ChangeWidth keeps in LastLineWidth.
TDocXBox::TDocXBox(QObject* owner) : TDocData(owner), thickness_(LastLineWidth) {
    SetBounds(Left(), Top(), kXBoxSide, kXBoxSide);
}

void TDocXBox::SetThickness(int thickness) {
    thickness_ = thickness;
    Invalidate();
}

void TDocXBox::SetXBoxType(QorXBoxType type) {
    xBoxType_ = type;
    Invalidate();
}

bool TDocXBox::ValueMatches() const {
    TField* field = DataField();
    if (!field) return false;
    // Only the mask is lowered here: "PM" becomes "pm" and is compared with the field's am/pm text
    // as it comes. Other fields compare without regard to case.
    if (auto* stamp = qobject_cast<TDateTimeField*>(field))
        return XBoxDisplayTextAs(*stamp, QStringLiteral("am/pm")) == PrintMask().toLower();
    return field->DisplayText().toUpper() == PrintMask().toUpper();
}

bool TDocXBox::Editable() {
    TField* field = DataField();
    if (!field) return CanEditData;
    const TFieldType type = field->DataType();
    // A field of another type, a date-time for instance, can still check the box in print but
    // cannot be changed by a click.
    return (type == ftString || type == ftWideString || type == ftFixedChar || type == ftBoolean) && CanEditData;
}

bool TDocXBox::Edit(const QString& text) {
    TDocData::Edit(text);
    if (!Editable()) return false;
    TField* field = DataField();
    // Without a field the text itself is the state, so each click swaps "x" and empty.
    if (!field) {
        SetText(Text() == kXBoxMark ? QString() : kXBoxMark);
        return true;
    }
    TDataSet* dataSet = field->DataSet();
    const SaveTableState guard(qobject_cast<QORTable*>(dataSet));
    // A field takes a new value only while its data set is editing or inserting. Nothing here
    // posts, so the change stays pending in the record.
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) dataSet->Edit();
    // A value that already matches is cleared to null, so a boolean shown as "Yes" under the mask
    // "Yes" does not become False. A boolean that does not match is flipped, and a string field
    // receives the mask as its value.
    if (field->DisplayText().toUpper() == PrintMask().toUpper())
        field->Clear();
    else if (field->DataType() == ftBoolean)
        field->SetAsBoolean(!field->AsBoolean());
    else if (field->DataType() == ftString || field->DataType() == ftWideString)
        field->SetAsString(PrintMask());
    return true;
}

bool TDocXBox::Edit(int, int, QWidget*) { return Edit(QString()); }

void TDocXBox::SetControlsOn(bool on) {
    TDocData::SetControlsOn(on);
    SetControlSilently(LineThicknessSpinEdit, thickness_, on);
    SetControlSilently(XBoxTypeCombo, int(xBoxType_), on);
    // Hidden whether on is true or false, and after the base call, so that this outcome stands.
    if (QComboBox* combo = JustifyCombo) combo->setVisible(false);
    if (QLineEdit* edit = TextRotationEdit) edit->setVisible(false);
}

void TDocXBox::ChangeWidth(int width) {
    LastLineWidth = width;
    SetThickness(width);
}

void TDocXBox::Paint() {
    if (!Parent()) return;
    TCanvas& canvas = *Canvas();
    SetPenAndBrush(&canvas);
    canvas.Pen.Width = thickness_;
    if (xBoxType_ == QorXBoxFull) canvas.Rectangle(0, 0, Width(), Height());
    if (xBoxType_ == QorXBoxUnderline) {
        // The line is raised by its thickness to stay inside the element: a Height of 30 and a
        // thickness of 2 put it at 28.
        canvas.MoveTo(0, Height() - thickness_);
        canvas.LineTo(Width(), Height() - thickness_);
    }
    if (qor::ui().DebuggerAttached()) {
        canvas.Font.SetFont(TTFont()->Font());
        canvas.TextOut(0, 0, PrintMask());
    }
}

void TDocXBox::SavePCL(TPCLFile* pcl) {
    if (!pcl) return;
    // The horizontal bars are longer by thickness_ because the right bar starts at OffsetX2() and
    // extends beyond it; this closes the right corners.
    pcl->Block(OffsetX1(), OffsetY1(), thickness_, Height(), TPCLFile::shBlack);
    pcl->Block(OffsetX1(), OffsetY1(), Width() + thickness_, thickness_, TPCLFile::shBlack);
    pcl->Block(OffsetX2(), OffsetY1(), thickness_, Height(), TPCLFile::shBlack);
    pcl->Block(OffsetX1(), OffsetY2(), Width() + thickness_, thickness_, TPCLFile::shBlack);
}

QPoint TDocXBox::MarkPoint() const {
    // The y is the mark's lower edge, not its top. A 30 by 30 box gives an offset of 5 across and
    // 27 down.
    return {OffsetX1() + (Width() - kXBoxMarkWidth) / 2, OffsetY1() + Height() - (Height() - kXBoxMarkHeight) / 2};
}

void TDocXBox::SaveDoc(QTextStream& out) {
    if (TField* field = DataField()) {
        const QString name = QualifiedFieldName().isEmpty() ? field->FieldName() : QualifiedFieldName();
        out << QString::asprintf(";     %s: %s\n", qPrintable(name), qPrintable(PrintMask()));
    }
    out << QString::asprintf("      x%d\n", DDLineNo);
    const QPoint at = MarkPoint();
    // The divisors turn dots into the export's units: a mark at x 100, y 300 is written as row
    // 100, column 40.
    out << QString::asprintf("box   @ %4d, %4d, %3d,", at.y() / 3, at.x() * 2 / 5, Width() / kXBoxExportCell) << "\n";
    ++DDLineNo;
}

void TDocXBox::SaveDat(QTextStream& out) {
    const QPoint at = MarkPoint();
    // Columns are coarser here than in SaveDoc: x 100 becomes 4, while y is still divided by 3.
    // The closing x number is built from DDLineNo just as in SaveDoc.
    out << QString::asprintf("%04d: %4d, %3d,   1, literal,          %2d, print,          1, x%d", DDLineNo,
                             at.y() / 3, at.x() / kXBoxExportCell, Width() / kXBoxExportCell, DDLineNo)
        << "\n";
    ++DDLineNo;
}

void TDocXBox::PrintMark(TBaseReport* report) {
    TFont mark(QFont(QStringLiteral("Times New Roman"), 10), QColor(Qt::black));
    SetFont(&mark);
    report->AssignFont(mark.Font(), mark.Color());
    // The report measures in inches, while element positions are in dots.
    const int markWidth = int(report->TextWidth(kXBoxMark) * DotsPerInch);
    const int left = Left();
    const int top = Top();
    // TDocText::Print draws at the element's own position, so the element is moved for the call
    // and put back after it. AllStuff makes the mark print whichever pass Print was called for.
    SetLeft(GetHCenter() - markWidth / 2);
    SetTop(top - (thickness_ + 2));
    TDocText::Print(report, AllStuff);
    SetLeft(left);
    SetTop(top);
}

void TDocXBox::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report) return;
    TField* field = DataField();
    if (field) {
        TDataSet* dataSet = field->DataSet();
        if (!dataSet) {
            qor::ui().ShowMessage(QStringLiteral("Missing dataset for ") + field->Name());
            return;
        }
        // A closed data set is opened so that ValueMatches has a record to read; it stays open
        // afterwards.
        if (!dataSet->Active()) dataSet->Open();
    }
    // The outline belongs to the text pass and a field's mark to the data pass, so a form can be
    // printed blank and filled in separately.
    if (PrintsText(what)) {
        report->SetPen(QColor(Qt::black), Qt::SolidLine, thickness_);
        report->SetBrush(report->Brush().Color, Qt::NoBrush);
        if (xBoxType_ == QorXBoxFull)
            report->Rectangle(OffsetX1inches(), OffsetY1inches(), OffsetX2inches(), OffsetY2inches());
        if (xBoxType_ == QorXBoxUnderline) {
            const double y = OffsetY2inches() - thickness_ / DotsPerInch;
            report->MoveTo(OffsetX1inches(), y);
            report->LineTo(OffsetX2inches(), y);
        }
    }
    // Emptying the text first keeps the mark of a previous record from being printed again. A box
    // without a field keeps its text, since that is where Edit stored the mark.
    if (field) SetText(QString());
    if (DebugOn) SetText(kXBoxMark);
    if (field && ToBePrinted() && PrintsData(what) && ValueMatches()) SetText(kXBoxMark);
    if (Text() == kXBoxMark) PrintMark(report);
    MarkAsEditable(report);
}

namespace TDocXBoxUnit {
void Register() { qor::RegisterComponents<TDocXBox>(qor::palette::Extra); }
}  // namespace TDocXBoxUnit
QOR_REGISTER_UNIT(TDocXBoxUnit::Register);
