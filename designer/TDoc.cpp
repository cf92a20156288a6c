/*
 * Draws, selects, drags and prints the basic rectangular element of a form page. Mouse moves
 * record which grab zone lies under the pointer; a left press then selects the element or starts a
 * drag, and each drag step is turned into a move or resize for that zone and handed to the
 * selection list. Setters store a value and ask for a repaint, and Paint aligns the element before
 * drawing it in the colour of its state. Printing goes to a report in inches, while the PCL output
 * uses the paper offsets directly.
 */
#include "designer/TDoc.h"
#include "designer/ElementPage.h"
#include "designer/TDocListBox.h"
#include "designer/TDragShadow.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorfieldformat.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/TPopupMenu.h"
#include "platform/component/TStatusBar.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/TBaseReport.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include "qorfiles/TPCLFile.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

QOR_PROPERTY_DEFAULT(TDoc, ToBePrinted, true);

namespace {

// The longest text Debug formats.
constexpr qsizetype kDocDebugTextLimit = 500;

// How far each grab zone moves and resizes the selection for a mouse move of (dx, dy).
QRect DocZoneDeltas(int zone, int dx, int dy) {
    // The rectangle only carries four numbers: x and y move the element, width and height change
    // its size. Zone 9, the upper left corner, dragged by (5, 3) gives (5, 3, -5, -3): the corner
    // moves and the size shrinks by as much, so the lower right corner stays put.
    switch (zone) {
    case 1: return QRect(dx, dy, 0, 0);
    case 2: return QRect(0, dy, 0, -dy);
    case 3: return QRect(0, 0, 0, dy);
    case 4: return QRect(0, 0, dx, 0);
    case 5: return QRect(dx, 0, -dx, 0);
    case 6: return QRect(0, dy, dx, -dy);
    case 7: return QRect(0, 0, dx, dy);
    case 8: return QRect(dx, 0, -dx, dy);
    case 9: return QRect(dx, dy, -dx, -dy);
    default: return QRect(0, 0, 0, 0);
    }
}

TCursor DocZoneCursor(int zone) {
    // Opposite edges and opposite corners share a cursor. The inside, zone 1, and zone 0 keep the
    // default one.
    switch (zone) {
    case 2:
    case 3: return crSizeNS;
    case 4:
    case 5: return crSizeWE;
    case 6:
    case 8: return crSizeNESW;
    case 7:
    case 9: return crSizeNWSE;
    default: return crDefault;
    }
}

}  // namespace

TDoc::TDoc(QObject* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 65);
}

TDoc::~TDoc() {
    // The shadow belongs to the element's owner and would outlive the element. The selection list
    // holds a pointer to the element and has to drop it here.
    delete dragShadow_.data();
    if (selectionList_) selectionList_->Remove(this);
}

TStatusBar* TDoc::StatusBar() const { return statusBar_; }

void TDoc::SetStatusBar(TStatusBar* bar) { statusBar_ = bar; }

TDocListBox* TDoc::SelectionList() const { return selectionList_; }

void TDoc::SetSelectionList(TDocListBox* list) { selectionList_ = list; }

TDragShadow* TDoc::DragShadow() const { return dragShadow_; }

TPopupMenu* TDoc::PopupMenu() const { return popupMenu_; }

void TDoc::SetPenStyle(TPenStyle style) {
    penStyle_ = style;
    Invalidate();
}

void TDoc::SetFontName(const QString& name) {
    // A font file in the soft font folder is stored by its bare name, other names unchanged. With
    // the folder /fonts/soft, /fonts/soft/a.sfp becomes a.sfp, while /other/a.sfp is kept whole.
    // Both paths are cleaned first and case is ignored.
    const QFileInfo file(name);
    const bool inSoftFontFolder =
        !SoftFontDirectory.isEmpty() && name.contains(QLatin1Char('/'))
        && QDir::cleanPath(file.path()).compare(QDir::cleanPath(SoftFontDirectory), Qt::CaseInsensitive) == 0;
    fontName_ = inSoftFontFolder ? file.fileName() : name;
}

void TDoc::SetToBePrinted(bool printed) {
    if (printed == toBePrinted_) return;
    toBePrinted_ = printed;
    Invalidate();
}

void TDoc::SetAlignVertical(QorVerticalAlignment alignment) {
    if (alignment == alignVertical_) return;
    alignVertical_ = alignment;
    Invalidate();
}

void TDoc::SetAlignHorizontal(QorHorizontalAlignment alignment) {
    if (alignment == alignHorizontal_) return;
    alignHorizontal_ = alignment;
    Invalidate();
}

TRect TDoc::GetRect() const { return TRect{Left(), Top(), GetRight(), GetBottom()}; }

TRect TDoc::GetPaperRect() const { return TRect{OffsetX1(), OffsetY1(), OffsetX2(), OffsetY2()}; }

// Moves the right edge to x with the left edge fixed. With Left at 10, x = 60 gives a width of 50;
// x = 11 is ignored because the width would fall to 1. MatchBottom does the same for the height.
void TDoc::MatchRight(int x) {
    if (x - Left() > 1) SetWidth(x - Left());
}

void TDoc::MatchBottom(int y) {
    if (y - Top() > 1) SetHeight(y - Top());
}

// With a width of 40, x = 100 puts Left at 80. For x = 10 it would be -10 and is held at 0, so the
// centre then lies right of x.
void TDoc::SetHCenter(int x) { SetLeft(qMax(0, x - Width() / 2)); }

void TDoc::SetVCenter(int y) { SetTop(qMax(0, y - Height() / 2)); }

void TDoc::AlignMe() {
    // Paint calls this, so an aligned element follows its parent's size the next time it is drawn.
    // Centring needs an element smaller than its parent: a height of 50 in 200 gives a Top of 75,
    // while a larger one keeps its position.
    const QWidget* parent = parentWidget();
    if (!parent) return;
    switch (alignVertical_) {
    case vaTop: SetTop(0); break;
    case vaCenter:
        if (Height() < parent->height()) SetTop((parent->height() - Height()) / 2);
        break;
    case vaBottom: SetBottom(parent->height()); break;
    default: break;
    }
    switch (alignHorizontal_) {
    case haLeft: SetLeft(0); break;
    case haCenter:
        if (Width() < parent->width()) SetLeft((parent->width() - Width()) / 2);
        break;
    case haRight: SetRight(parent->width()); break;
    default: break;
    }
}

void TDoc::SetSelected(bool selected) {
    // Set before the rest, because ShowPositionLabels and the colour used at the next painting
    // read it. Selection should change through here, so that the flag and the list agree.
    selected_ = selected;
    if (selectionList_) {
        if (selected)
            selectionList_->Add(this);
        else
            selectionList_->Remove(this);
    }
    ShowPositionLabels();
    SetControlsOn(selected);
    Invalidate();
}

void TDoc::SetDocError(bool error) {
    // Setting or clearing an error also deselects the element, and SetSelected asks for the
    // repaint that shows the new colour.
    docError_ = error;
    SetSelected(false);
}

QColor TDoc::GetDesignerColor() const {
    // An error outranks selection, and selection decides before the printed state picks the shade.
    if (docError_) return ErrorColor;
    if (selected_) return toBePrinted_ ? SelectedColor : SelectedUnprintableColor;
    return toBePrinted_ ? DeSelectedColor : DeSelectedUnprintableColor;
}

void TDoc::SetPenAndBrush(TCanvas* canvas) {
    if (!canvas) return;
    canvas->Pen.Style = penStyle_;
    canvas->Brush.Style = bsClear;
    canvas->Pen.Mode = pmCopy;
    canvas->Pen.Color = GetDesignerColor();
}

// Draws the outline in the brush colour, which hides it on a background of that colour, then puts
// the pen colour back.
void TDoc::UnPaint() {
    TCanvas& canvas = *Canvas();
    const QColor pen = canvas.Pen.Color;
    canvas.Pen.Color = canvas.Brush.Color;
    DrawOutline(canvas);
    canvas.Pen.Color = pen;
}

void TDoc::PaintWithPenColor(const QColor& color) {
    Canvas()->Pen.Color = color;
    Paint();
}

void TDoc::PaintBorder(const QColor& color) {
    TCanvas& canvas = *Canvas();
    // Copies of the whole pen and brush are kept, so the caller's drawing settings survive.
    const TPen pen = canvas.Pen;
    const TBrush brush = canvas.Brush;
    canvas.Pen = TPen{color, psSolid, 1, pmCopy};
    canvas.Brush.Style = bsClear;
    DrawOutline(canvas);
    canvas.Pen = pen;
    canvas.Brush = brush;
}

void TDoc::FillInterior(TBrushStyle style) {
    TCanvas& canvas = *Canvas();
    const TBrushStyle saved = canvas.Brush.Style;
    canvas.Brush.Style = style;
    canvas.FillRect(TRect{1, 1, Width(), Height()});
    canvas.Brush.Style = saved;
}

void TDoc::ClearInterior() {
    FillInterior(bsSolid);
    // FillInterior has just restored the earlier style; the brush is left clear on purpose, so
    // that the next rectangle drawn is an outline only.
    Canvas()->Brush.Style = bsClear;
}

void TDoc::DrawOutline(TCanvas& canvas) { canvas.Rectangle(0, 0, Width(), Height()); }

void TDoc::Paint() {
    if (!parentWidget()) return;
    // Comes before drawing because it may move the element.
    AlignMe();
    SetPenAndBrush(Canvas());
    DrawOutline(*Canvas());
    if (selected_) ShowPositionLabels();
}

void TDoc::ShowPositionLabels() {
    if (XPositionLabel) XPositionLabel->setText(selected_ ? QString::number(Left()) : QString());
    if (YPositionLabel) YPositionLabel->setText(selected_ ? QString::number(Top()) : QString());
}

void TDoc::SetParent(QWidget* parent) {
    TGraphicControl::SetParent(parent);
    // Only an element page brings a status bar; under any other parent the earlier one is kept.
    if (const auto* page = dynamic_cast<const qor::ElementPage*>(parent)) statusBar_ = page->ElementStatusBar();
}

int TDoc::Location(int x, int y) {
    // Corners are tested before edges, since a corner point lies on two edges. With UL and LR at 4
    // and a size of 65 by 65, (2, 30) is zone 5, the left edge, and (62, 63) zone 7, the lower
    // right corner. Points beyond an edge count as that edge.
    const bool left = x <= UL;
    const bool top = y <= UL;
    const bool right = x >= Width() - LR;
    const bool bottom = y >= Height() - LR;
    if (left && top) return 9;
    if (right && bottom) return 7;
    if (left && bottom) return 8;
    if (right && top) return 6;
    if (left) return 5;
    if (right) return 4;
    if (top) return 2;
    if (bottom) return 3;
    if (x > 0 && x < Width() && y > 0 && y < Height()) return 1;
    return 0;
}

void TDoc::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    StatusMessage(QStringLiteral("%1: %2, %3 (%4x%5)").arg(ClassName()).arg(Left()).arg(Top()).arg(Width()).arg(Height()),
                  2);
    StatusMessage(QStringLiteral("%1: %2, %3").arg(ClassName()).arg(x + Left()).arg(y + Top()), 1);
    // DoStartDrag and NewDragSpot read this zone, so it decides whether a drag moves the element
    // or resizes it, and by which edge.
    LastLocationLogged = Location(x, y);
    SetCursor(selected_ ? DocZoneCursor(LastLocationLogged) : crDefault);
}

void TDoc::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbRight) ShowPopupMenu(x, y);
    RightClick(button, shift, x, y);
    if (button != mbLeft) return;
    const bool shiftHeld = shift.Contains(ssShift);
    // A plain press on a selected element starts a drag and leaves the selection alone, so several
    // elements can be dragged together; with Shift it deselects. On an unselected element Shift
    // adds it to the selection, while a plain press clears the others first.
    if (selected_) {
        if (shiftHeld) {
            SetSelected(false);
        } else {
            // Kept in the parent's coordinates, as NewDragSpot receives its points. Coordinates
            // relative to the element would shift as it moves.
            lastDragPoint_ = QPoint(x + Left(), y + Top());
            BeginDrag(false);
        }
        return;
    }
    if (!shiftHeld && selectionList_) selectionList_->DeSelectAll();
    SetSelected(true);
}

void TDoc::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TDoc::ShowPopupMenu(int x, int y) {
    TPopupMenu* menu = ConstructPopupMenu();
    if (!menu) return;
    popupMenu_ = menu;
    menu->PopupOnce(mapToGlobal(QPoint(x, y)));
}

TPopupMenu* TDoc::ConstructPopupMenu() {
    // Built anew for each right click, so the Printed item shows the present state.
    auto* menu = new TPopupMenu(this);
    menu->SetAutoPopup(true);
    menu->AddItem(QStringLiteral("Printed"), toBePrinted_,
                  [] { qor::ui().ShowMessage(QStringLiteral("visibility click")); });
    menu->AddItem(QStringLiteral("Alignment"));
    return menu;
}

void TDoc::DoStartDrag() {
    TGraphicControl::DoStartDrag();
    // Moving shows the drag cursor; resizing keeps the cursor of the grabbed edge or corner.
    SetDragCursor(LastLocationLogged == 1 ? crDrag : Cursor());
    if (selectionList_) selectionList_->DragAllStart(true);
}

void TDoc::DoEndDrag(QObject* target, int x, int y) {
    TGraphicControl::DoEndDrag(target, x, y);
    if (selectionList_) selectionList_->DragAllEnd();
}

void TDoc::DragOver(QObject* source, int x, int y, bool& accept) {
    accept = true;
    // Each step over an element is treated as a drop, so the change follows the mouse instead of
    // waiting for the button's release.
    DragDrop(source, x, y);
}

void TDoc::DragDrop(QObject* source, int x, int y) {
    // The point is converted with the position of the element under the mouse but used by the
    // dragged one, so the two need the same parent for it to be right.
    if (auto* element = qobject_cast<TDoc*>(source)) element->NewDragSpot(x + Left(), y + Top());
}

void TDoc::NewDragSpot(int x, int y) {
    // Without a shadow no drag is under way.
    if (!dragShadow_) return;
    const int dx = x - lastDragPoint_.x();
    const int dy = y - lastDragPoint_.y();
    // Moved along at each step, so only the movement since the last call is applied. From (100,
    // 100) to (104, 103) in zone 7 the selection is asked to grow by 4 and 3.
    lastDragPoint_ = QPoint(x, y);
    const QRect delta = DocZoneDeltas(LastLocationLogged, dx, dy);
    if (LastLocationLogged != 0 && selectionList_)
        selectionList_->DragAll(delta.x(), delta.y(), delta.width(), delta.height());
    StatusMessage(QStringLiteral("%1: %2, %3").arg(ClassName()).arg(Left()).arg(Top()), 2);
}

void TDoc::MakeDragShadow() {
    if (dragShadow_) return;
    // Owned by the element's owner rather than the element, which is why the destructor and
    // KillDragShadow delete it explicitly.
    auto* shadow = new TDragShadow(qor::OwnerOf(this));
    shadow->Assign(this);
    dragShadow_ = shadow;
}

void TDoc::KillDragShadow() {
    delete dragShadow_.data();
    dragShadow_ = nullptr;
}

void TDoc::PrintText(TBaseReport* report, const QString& text, QorDocJustification justify) {
    // Only the horizontal position is set below; the caller must have set the vertical one.
    if (!report || text.isEmpty()) return;
    switch (justify) {
    // Centres on the middle between the edges: with edges at 1 and 4 inches that is 2.5.
    case JustifiedCenter: report->PrintCenter(text, (OffsetX1inches() + OffsetX2inches()) / 2); break;
    case JustifiedRight: report->PrintRight(text, OffsetX2inches()); break;
    case JustifiedFull: report->PrintBlock(text, OffsetX1inches(), GetWidthInches()); break;
    default:
        report->SetXPos(OffsetX1inches());
        report->Print(text);
        break;
    }
}

void TDoc::PrintField(TBaseReport* report, TField* field, const QString& format, QorDocJustification justify) {
    if (!report || !field) return;
    PrintText(report, QorFormat(field, format), justify);
}

void TDoc::MarkAsEditable(TBaseReport* report) {
    // PrintPreview is 1 while the report is written for paper, so the red frame appears in the
    // on-screen preview alone, and only on editable elements meant to be printed.
    if (!report || PrintPreview != 0 || !toBePrinted_ || !Editable()) return;
    DrawPreviewRectangle(report, QColor(0xFF, 0x00, 0x00));
}

void TDoc::DrawPreviewRectangle(TBaseReport* report, const QColor& color) {
    DrawPreviewRectangle(report, color, OffsetX1inches(), OffsetY1inches(), OffsetX2inches(), OffsetY2inches());
}

void TDoc::DrawPreviewRectangle(TBaseReport* report, const QColor& color, double x1, double y1, double x2,
                                double y2) {
    if (!report) return;
    report->SetPen(color, Qt::SolidLine, 1);
    // An empty brush keeps the frame from covering what is already printed inside it.
    report->SetBrush(report->Brush().Color, Qt::NoBrush);
    report->Rectangle(x1, y1, x2, y2);
}

bool TDoc::VetFilter() const {
    // With neither flag set there is no filter and the element passes. With a flag but no status
    // field it does not. Otherwise the field's text decides, in any case: "Yes" passes for vet_,
    // "Spouse of Veteran" for vetSpouse_.
    if (!vet_ && !vetSpouse_) return true;
    if (!VetStatusField) return false;
    const QString status = VetStatusField->DisplayText().toLower();
    return (vet_ && status == QLatin1String("yes")) || (vetSpouse_ && status == QLatin1String("spouse of veteran"));
}

void TDoc::AddToPCLFile(TPCLFile* pcl, const QString& path) {
    // A missing target is skipped quietly, but a file that cannot be opened throws. The bytes are
    // copied unchanged.
    if (!pcl || !pcl->Stream()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    pcl->Stream()->write(file.readAll());
}

void TDoc::SetControlSilently(TwwDBSpinEdit* edit, double value, bool show) {
    if (!edit) return;
    // Setting the value would otherwise run the handlers connected to the control as if the user
    // had typed it. The overloads below block signals for the same reason.
    const QSignalBlocker blocker(edit);
    edit->SetValue(value);
    edit->setVisible(show);
}

void TDoc::SetControlSilently(QComboBox* combo, int itemIndex, bool show) {
    if (!combo) return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(itemIndex);
    combo->setVisible(show);
}

void TDoc::SetControlSilently(QLineEdit* edit, const QString& text, bool show) {
    if (!edit) return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
    edit->setVisible(show);
}

void TDoc::SetControlSilently(QCheckBox* box, bool checked, bool show) {
    if (!box) return;
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
    box->setVisible(show);
}

void TDoc::SetControlSilently(QLabel* label, const QString& caption, bool show) {
    if (!label) return;
    // A label has no signal for changed text, so there is nothing to block.
    label->setText(caption);
    label->setVisible(show);
}

void TDoc::ShowTFontEdit(bool show, const QFont* font) {
    QLineEdit* edit = TTFontEdit;
    if (!edit) return;
    edit->setVisible(show);
    if (!font) return;
    QFont shown = *font;
    // The edit shows the font's face at its own point size, so a 72 point font does not swell the
    // control; the text still describes the real font.
    shown.setPointSizeF(edit->font().pointSizeF());
    const QSignalBlocker blocker(edit);
    edit->setText(TFontDescription(*font));
    edit->setFont(shown);
}

void TDoc::ShowFieldEdit(bool show, TField* field) {
    QComboBox* combo = FieldCombo;
    if (!combo) return;
    combo->setVisible(show);
    const QSignalBlocker blocker(combo);
    // Emptied first, so that a null field or one not in the list leaves the combo blank rather
    // than showing the previous element's field.
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    for (int i = 0; i < combo->count(); ++i) {
        if (field && combo->itemData(i).value<QObject*>() == field) {
            combo->setCurrentIndex(i);
            break;
        }
    }
}

void TDoc::StatusMessage(const QString& text, int panel) {
    TStatusBar* bar = statusBar_;
    if (!bar || bar->SimplePanel()) return;
    // Panels count from 0: on a bar with 2 panels, panel 2 is already out of range and the notice
    // goes to panel 0.
    if (panel >= bar->PanelCount())
        bar->SetPanelText(0, QStringLiteral("Invalid Panel No."));
    else
        bar->SetPanelText(panel, text);
    // Repainted at once, so the text keeps up with a moving mouse.
    bar->repaint();
}

void TDoc::ShowDebugText(const QString& text) {
    qor::ui().MessageBox(text.left(kDocDebugTextLimit), QStringLiteral("Debug"), MB_OK);
}

void TDoc::AppendDebugText(const QString& text) {
    QFile file(qor::DebugFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // The limit counts characters before the conversion to UTF-8, so more bytes than that may be
    // written. No line break is added.
    file.write(text.left(kDocDebugTextLimit).toUtf8());
}

void TDoc::Save(qor::ComponentWriter& stream) { stream.WriteComponent(*this); }

void TDoc::SavePCL(TPCLFile* pcl) {
    if (!pcl) return;
    pcl->Goto(OffsetX1(), OffsetY1());
    pcl->Border(OffsetX1(), OffsetY1(), Width(), Height(), shBlack);
}

// The basic element has no content of its own to print, only the mark for the preview.
void TDoc::Print(TBaseReport* report, PrintWhatStuff) { MarkAsEditable(report); }

bool TDoc::Edit(const QString& text) {
    if (Editable() && !text.isEmpty())
        qor::ui().ShowMessage(QStringLiteral("Component: ") + ClassName() + QLatin1Char('\n') + text);
    return false;
}

TDoc* IsData(TDoc* element) {
    // Compares class names up the inheritance chain, so classes derived from these two also count.
    // A null element gives null.
    if (element && (element->inherits("TDocData") || element->inherits("TDocUserText"))) return element;
    return nullptr;
}

namespace TDocUnit {
void Register() { qor::RegisterComponents<TDoc>(qor::palette::Extra); }
}  // namespace TDocUnit
QOR_REGISTER_UNIT(TDocUnit::Register);
