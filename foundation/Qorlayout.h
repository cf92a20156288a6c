#pragma once
// Run-time layout of controls: measures, centring, placing beside or inside another control,
// aligning to a reference, and the look-ups from a data-aware control to its field and data
// set. Coordinates are those of the widgets: Left and Top relative to the parent's client area.
#include <QObject>
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;
class TDataSet;
class TField;

// The enumerations are declared inside a gadget so that the published AlignHorz and AlignVert
// properties of the controls stream by enumerator name; the names stay global as callers use them.
class QorLayoutEnums {
    Q_GADGET
public:
    enum QorHorizontalAlignment : uint8_t { haNone, haLeft, haCenter, haRight };
    Q_ENUM(QorHorizontalAlignment)
    enum QorVerticalAlignment : uint8_t { vaNone, vaTop, vaCenter, vaBottom };
    Q_ENUM(QorVerticalAlignment)
    // Placing beside the reference, then aligning an edge with the reference's same edge.
    enum QorAlignment : uint8_t { qaNone, qaAbove, qaBelow, qaLeftOf, qaRightOf,
                                  qaNoEdge, qaTopEdges, qaBottomEdges, qaLeftEdges, qaRightEdges };
    Q_ENUM(QorAlignment)
    // Which child controls the extent measures count.
    enum QorVisiblity : uint8_t { qvAll, qvVisible };
    Q_ENUM(QorVisiblity)
};
using QorHorizontalAlignment = QorLayoutEnums::QorHorizontalAlignment;
using QorVerticalAlignment = QorLayoutEnums::QorVerticalAlignment;
using QorAlignment = QorLayoutEnums::QorAlignment;
using QorVisiblity = QorLayoutEnums::QorVisiblity;
using enum QorLayoutEnums::QorHorizontalAlignment;
using enum QorLayoutEnums::QorVerticalAlignment;
using enum QorLayoutEnums::QorAlignment;
using enum QorLayoutEnums::QorVisiblity;

// Measures; 0 for a null control.
int Bottom(const QWidget* control);
int RightSide(const QWidget* control);
int BottomMost(const QWidget* control, QorVisiblity visibility);
int RightMost(const QWidget* control, QorVisiblity visibility);
int VerticalGap(const QWidget* upper, const QWidget* lower, int extra);
int HorizontalGap(const QWidget* left, const QWidget* right, int extra);

// Placing inside the parent.
void MatchBottom(QWidget* control, const QWidget* reference);
void MatchRightSide(QWidget* control, const QWidget* reference);
void CenterHorizontal(QWidget* control);
void CenterVertical(QWidget* control);
void AlignInsideParent(QWidget* control, QorHorizontalAlignment horizontal,
                       QorVerticalAlignment vertical);

// Placing next to a reference: the control first moves to the reference's parent.
void PositionSame(QWidget* control, const QWidget* reference, int offset);
void PositionBelow(QWidget* control, const QWidget* reference, int gap);
void PositionRight(QWidget* control, const QWidget* reference, int gap);
void PositionLeft(QWidget* control, const QWidget* reference, int gap);
void PositionLeftCentered(QWidget* control, const QWidget* reference, int gap);
void PositionBelowCentered(QWidget* control, const QWidget* reference, int gap);
void PositionRightCentered(QWidget* control, const QWidget* reference, int gap);
void PositionOn(int top, int left, QWidget* control, QWidget* parent);
void ReParent(QWidget* control, QWidget* parent, int left, int top);

// Aligning to a reference.
void QorAlign(QWidget* control, const QWidget* reference, QorAlignment alignment, int gap);
void QorAlignLabels(QLabel* label, const QLabel* reference, QorAlignment alignment, int gap);
void QorAdjustSide(QWidget* control, QorAlignment side, int position);
void QorCenterVertically(QWidget* control, const QWidget* reference);
void QorCenterHorizontally(QWidget* control, const QWidget* reference);

// Forms. A form's Width and Height are those of its client area.
void ResizeForm(QWidget* form);
void UnMinimize(QWidget* form);

// The field and data set a data-aware control is bound to through its "DataSource" and
// "DataField" properties; null when it has none.
TField* GetControlField(const QObject* control);
TDataSet* GetControlDataSet(const QObject* component);

namespace qor {
// A control's own Visible and Enabled flags, as opposed to Qt's effective visibility: a control
// counts as visible unless it was hidden, even while its window is not shown yet.
bool VisibleFlag(const QWidget* control);
void SetVisibleFlag(QWidget* control, bool visible);
bool EnabledFlag(const QWidget* control);
// Gives the control another parent and keeps its Visible flag (Qt hides a re-parented widget).
void MoveToParent(QWidget* control, QWidget* parent);
// True when the control's position belongs to something else: a platform "Align" other than
// none, or a layout of its parent.
bool IsDocked(const QWidget* control);
}  // namespace qor
