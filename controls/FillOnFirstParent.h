#pragma once
// The fixed-list combos append their items the first time they are given a parent: items a
// form stored come first, and moving the control to another panel adds nothing.
#include <functional>
#include <initializer_list>

class QWidget;
class TwwDBComboBox;

namespace qor {

// Raises filled and runs fill once: at once when the control already has a parent, else when
// it first gets one. filled is the control's own flag; it must live as long as the control.
void FillOnFirstParent(QWidget* control, bool& filled, std::function<void()> fill);

// Appends the items, in order, after those the combo has.
void AppendItems(TwwDBComboBox& combo, std::initializer_list<const char*> items);

}  // namespace qor
