/*
 * Works out positions and sizes from the current geometry of a widget, its parent or a reference
 * widget and applies them at once; nothing is remembered, so a later change of the reference moves
 * nothing else. Functions that place a control beside a reference first bring it under the
 * reference's parent, because coordinates of two widgets compare only within one parent. The
 * Match, gap and QorCenter functions skip that step and need a common parent beforehand. The qor
 * helpers carry the visible state across a change of parent, and the data look-ups read properties
 * by name, so they accept any QObject.
 */
#include "foundation/Qorlayout.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include <QLabel>
#include <QLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

void SetLeftOf(QWidget* control, int left) { control->move(left, control->y()); }
void SetTopOf(QWidget* control, int top) { control->move(control->x(), top); }
// Qt holds a resize within the widget's minimum and maximum size, so the width afterwards can
// differ from the one asked for.
void SetWidthOf(QWidget* control, int width) { control->resize(width, control->height()); }
void SetHeightOf(QWidget* control, int height) { control->resize(control->width(), height); }

// Top before Left, as every placing function of this unit sets them.
void PlaceAt(QWidget* control, int top, int left) {
    SetTopOf(control, top);
    SetLeftOf(control, left);
}

// Halving the difference of two sizes truncates toward zero, as integer division does.
int HalfOf(int difference) { return difference / 2; }

// The child controls an extent measure counts.
QList<QWidget*> CountedChildren(const QWidget* control, QorVisiblity visibility) {
    QList<QWidget*> counted;
    for (QObject* child : control->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // A child dialog has this control as parent but is placed in screen coordinates, which
        // would distort an extent measured in client coordinates.
        if (!widget || widget->isWindow()) continue;
        if (visibility != qvAll && !qor::VisibleFlag(widget)) continue;
        counted.append(widget);
    }
    return counted;
}

// The common first step of the Position family and QorAlign.
bool TakeReferenceParent(QWidget* control, const QWidget* reference) {
    if (!control || !reference) return false;
    // The move comes before the caller reads or sets any coordinate of the control, so that those
    // values count from the reference's parent. A false result tells the caller to place nothing.
    qor::MoveToParent(control, reference->parentWidget());
    return true;
}

// QorAlign never sets a coordinate below 0.
int NotNegative(int value) { return value < 1 ? 0 : value; }

}  // namespace

// The first row below the control, not its last row: y 10 and height 20 give 30, where
// QRect::bottom() would give 29. A control placed at this value touches the other without
// overlapping it.
int Bottom(const QWidget* control) { return control ? control->y() + control->height() : 0; }

int RightSide(const QWidget* control) { return control ? control->x() + control->width() : 0; }

// Looks at direct children only. The search starts from 0, so a control with no counted child, or
// with children wholly above its top edge, measures 0.
int BottomMost(const QWidget* control, QorVisiblity visibility) {
    if (!control) return 0;
    int most = 0;
    for (const QWidget* child : CountedChildren(control, visibility))
        most = std::max(most, Bottom(child));
    return most;
}

int RightMost(const QWidget* control, QorVisiblity visibility) {
    if (!control) return 0;
    int most = 0;
    for (const QWidget* child : CountedChildren(control, visibility))
        most = std::max(most, RightSide(child));
    return most;
}

// Negative when the two overlap by more than extra. With upper at y 10 and 20 high, lower at y 36
// and extra 2, the result is 36 - 30 + 2 = 8.
int VerticalGap(const QWidget* upper, const QWidget* lower, int extra) {
    if (!upper || !lower) return 0;
    return lower->y() - Bottom(upper) + extra;
}

int HorizontalGap(const QWidget* left, const QWidget* right, int extra) {
    if (!left || !right) return 0;
    return right->x() - RightSide(left) + extra;
}

// Stretches or shrinks the control while its top stays put: a control at y 15 and a reference
// ending at 60 give a height of 45.
void MatchBottom(QWidget* control, const QWidget* reference) {
    if (!control || !reference) return;
    SetHeightOf(control, Bottom(reference) - control->y());
}

void MatchRightSide(QWidget* control, const QWidget* reference) {
    if (!control || !reference) return;
    SetWidthOf(control, RightSide(reference) - control->x());
}

// The width of the parent stands for its client width. A parent of 100 and a control of 31 give 69
// / 2 = 34, so the odd pixel falls on the right.
void CenterHorizontal(QWidget* control) {
    if (!control || !control->parentWidget()) return;
    const int clientWidth = control->parentWidget()->width();
    // A control wider than the client area keeps one pixel of its left edge in view.
    SetLeftOf(control, control->width() > clientWidth ? 1 : HalfOf(clientWidth - control->width()));
}

void CenterVertical(QWidget* control) {
    if (!control || !control->parentWidget()) return;
    const int clientHeight = control->parentWidget()->height();
    // A control that is too tall starts at 0, without the one pixel that CenterHorizontal leaves.
    SetTopOf(control, control->height() > clientHeight ? 0
                                                        : HalfOf(clientHeight - control->height()));
}

void AlignInsideParent(QWidget* control, QorHorizontalAlignment horizontal,
                       QorVerticalAlignment vertical) {
    // A docked control is left alone, since its layout or its alignment decides the position and
    // would compete with the one set here.
    if (!control || !control->parentWidget() || qor::IsDocked(control)) return;
    const QWidget* parent = control->parentWidget();
    switch (horizontal) {
    case haLeft: SetLeftOf(control, 0); break;
    case haCenter: CenterHorizontal(control); break;
    // Goes negative when the control is wider than the parent; the check after both switches
    // brings it back to 0.
    case haRight: SetLeftOf(control, parent->width() - control->width()); break;
    default: break;
    }
    switch (vertical) {
    case vaTop: SetTopOf(control, 0); break;
    case vaCenter: CenterVertical(control); break;
    // Two pixels above the bottom keep the control off a group box's lower border.
    case vaBottom: SetTopOf(control, parent->height() - control->height() - 2); break;
    default: break;
    }
    // These corrections run for haNone and vaNone too, so a control that keeps its position is
    // still pulled in from negative coordinates. A control of height 99 aligned to the bottom of a
    // parent of 100 gets 100 - 99 - 2 = -1 and ends at 0.
    if (control->x() < 0) SetLeftOf(control, 0);
    if (control->y() < 0 || control->height() > parent->height()) SetTopOf(control, 0);
}

// The offset shifts to the right only; the tops coincide.
void PositionSame(QWidget* control, const QWidget* reference, int offset) {
    if (!TakeReferenceParent(control, reference)) return;
    PlaceAt(control, reference->y(), reference->x() + offset);
}

void PositionBelow(QWidget* control, const QWidget* reference, int gap) {
    if (!TakeReferenceParent(control, reference)) return;
    PlaceAt(control, Bottom(reference) + gap, reference->x());
}

void PositionRight(QWidget* control, const QWidget* reference, int gap) {
    if (!TakeReferenceParent(control, reference)) return;
    PlaceAt(control, reference->y(), RightSide(reference) + gap);
}

// The control's own width is subtracted so that its right side ends gap pixels before the
// reference: reference at x 50, width 30 and gap 5 give 15. The result may be negative, unlike
// that of QorAlign with qaLeftOf.
void PositionLeft(QWidget* control, const QWidget* reference, int gap) {
    if (!TakeReferenceParent(control, reference)) return;
    PlaceAt(control, reference->y(), reference->x() - control->width() - gap);
}

void PositionLeftCentered(QWidget* control, const QWidget* reference, int gap) {
    if (!control || !reference) return;
    // Sets the parent and the left edge; the top it sets is then replaced by the centring, which
    // needs the common parent.
    PositionLeft(control, reference, gap);
    QorCenterVertically(control, reference);
}

// Only the computed left edge is held at 0 or above. A reference at x 10 and 40 wide with a
// control 100 wide gives 10 - 30 = -20, hence 0.
void PositionBelowCentered(QWidget* control, const QWidget* reference, int gap) {
    if (!TakeReferenceParent(control, reference)) return;
    PlaceAt(control, Bottom(reference) + gap,
            std::max(0, reference->x() + HalfOf(reference->width() - control->width())));
}

// Here the top is the centred coordinate, so it is the one held at 0 or above.
void PositionRightCentered(QWidget* control, const QWidget* reference, int gap) {
    if (!TakeReferenceParent(control, reference)) return;
    PlaceAt(control, std::max(0, reference->y() + HalfOf(reference->height() - control->height())),
            RightSide(reference) + gap);
}

void PositionOn(int top, int left, QWidget* control, QWidget* parent) {
    if (!control || !parent) return;
    qor::MoveToParent(control, parent);
    PlaceAt(control, top, left);
}

// Takes left before top, the reverse of PositionOn; swapped arguments compile unnoticed because
// both are int.
void ReParent(QWidget* control, QWidget* parent, int left, int top) {
    if (!control || !parent) return;
    qor::MoveToParent(control, parent);
    SetLeftOf(control, left);
    SetTopOf(control, top);
}

// For the four beside alignments gap is the distance between the controls; for the four edge
// alignments it is a signed shift to the right or down from the matching edge.
void QorAlign(QWidget* control, const QWidget* reference, QorAlignment alignment, int gap) {
    if (!TakeReferenceParent(control, reference)) return;
    // Only the coordinates the alignment computes are kept off negative values; the one it
    // keeps stays as it is.
    int top = control->y();
    int left = control->x();
    switch (alignment) {
    case qaAbove:
        // Without room above, the control lands at 0 and may cover the reference: y 5, height 20
        // and gap 4 give -19, hence 0.
        top = NotNegative(reference->y() - control->height() - gap);
        left = NotNegative(reference->x());
        break;
    case qaBelow:
        top = NotNegative(Bottom(reference) + gap);
        left = NotNegative(reference->x());
        break;
    case qaLeftOf:
        top = NotNegative(reference->y());
        left = NotNegative(reference->x() - control->width() - gap);
        break;
    case qaRightOf:
        top = NotNegative(reference->y());
        left = NotNegative(RightSide(reference) + gap);
        break;
    case qaTopEdges: top = NotNegative(reference->y() + gap); break;
    case qaBottomEdges: top = NotNegative(Bottom(reference) - control->height() + gap); break;
    case qaLeftEdges: left = NotNegative(reference->x() + gap); break;
    case qaRightEdges: left = NotNegative(RightSide(reference) - control->width() + gap); break;
    // With qaNone or qaNoEdge the coordinates are not set, but the control has already moved to
    // the reference's parent.
    default: return;
    }
    PlaceAt(control, top, left);
}

void QorAlignLabels(QLabel* label, const QLabel* reference, QorAlignment alignment, int gap) {
    if (!label || !reference) return;
    label->setAlignment(reference->alignment());
    // The width is set before aligning because qaLeftOf and qaRightEdges compute the left edge
    // from it.
    SetWidthOf(label, reference->width());
    QorAlign(label, reference, alignment, gap);
}

// Moves one side to position, in the parent's coordinates, while the opposite side stays. A
// position at or beyond the opposite side is ignored, so no empty or negative size is requested.
void QorAdjustSide(QWidget* control, QorAlignment side, int position) {
    if (!control) return;
    switch (side) {
    case qaAbove:
    case qaTopEdges:
        if (position < Bottom(control)) {
            const int bottom = Bottom(control);
            // Position and size change in one call, keeping the bottom fixed: y 10 and height 20
            // with position 4 give y 4 and height 26.
            control->setGeometry(control->x(), position, control->width(), bottom - position);
        }
        break;
    case qaBelow:
    case qaBottomEdges:
        if (position > control->y()) SetHeightOf(control, position - control->y());
        break;
    case qaLeftOf:
    case qaLeftEdges:
        if (position < RightSide(control)) {
            const int right = RightSide(control);
            control->setGeometry(position, control->y(), right - position, control->height());
        }
        break;
    case qaRightOf:
    case qaRightEdges:
        if (position > control->x()) SetWidthOf(control, position - control->x());
        break;
    default: break;
    }
}

// Changes the top only and leaves the parent as it is.
void QorCenterVertically(QWidget* control, const QWidget* reference) {
    if (!control || !reference) return;
    SetTopOf(control, std::max(0, reference->y() + HalfOf(reference->height() - control->height())));
}

void QorCenterHorizontally(QWidget* control, const QWidget* reference) {
    if (!control || !reference) return;
    SetLeftOf(control, std::max(0, reference->x() + HalfOf(reference->width() - control->width())));
}

void ResizeForm(QWidget* form) {
    if (!form) return;
    // Hidden children count as well, so the form has room for them when they are shown later. A
    // form without children is asked to become 12 by 12.
    form->resize(RightMost(form, qvAll) + 12, BottomMost(form, qvAll) + 12);
}

void UnMinimize(QWidget* form) {
    if (!form) return;
    // Clears just the minimized bit, so a form that was also maximized stays maximized.
    if (form->isMinimized()) form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    if (form->width() < 50) SetWidthOf(form, 100);
    // A minimum or maximum width of the form may have refused the first step.
    if (form->width() < 25) SetWidthOf(form, 50);
}

TField* GetControlField(const QObject* control) {
    if (!control) return nullptr;
    // An invalid variant means that the object has no such property, hence that it is not bound to
    // a field.
    const QVariant fieldName = control->property("DataField");
    if (!fieldName.isValid()) return nullptr;
    TDataSet* dataSet = GetControlDataSet(control);
    return dataSet ? dataSet->FindField(fieldName.toString()) : nullptr;
}

TDataSet* GetControlDataSet(const QObject* component) {
    if (!component) return nullptr;
    // A missing property gives a null pointer here, and the cast turns null or an object of
    // another class into null.
    auto* source = qobject_cast<TDataSource*>(component->property("DataSource").value<QObject*>());
    return source ? source->DataSet() : nullptr;
}

namespace qor {

bool VisibleFlag(const QWidget* control) {
    if (!control) return false;
    if (control->isWindow()) return control->isVisible();
    // Qt marks every new widget hidden until its window is shown; only an explicit hide counts.
    return !control->isHidden() || !control->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void SetVisibleFlag(QWidget* control, bool visible) {
    if (control) control->setVisible(visible);
}

// Qt sets this attribute on a widget disabled by itself, so a control that is grey only because
// its parent is disabled still counts as enabled.
bool EnabledFlag(const QWidget* control) {
    return control && !control->testAttribute(Qt::WA_ForceDisabled);
}

void MoveToParent(QWidget* control, QWidget* parent) {
    if (!control || control->parentWidget() == parent) return;
    // Must be read before setParent, which hides the widget and would lose the flag.
    const bool visible = VisibleFlag(control);
    control->setParent(parent);
    // Without a parent the control would become a window of its own; it is not shown then.
    if (parent) control->setVisible(visible);
}

bool IsDocked(const QWidget* control) {
    if (!control) return false;
    const QVariant align = control->property("Align");
    // An Align of 0 does not settle the matter; the parent's layout may still hold the control.
    if (align.isValid() && align.toInt() != 0) return true;
    const QWidget* parent = control->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(control) >= 0;
}

}  // namespace qor
