#pragma once
// A data-aware control made at run time for one field: a check box captioned with the field
// component's name for a logical field, an edit for any other. The control has no owner and
// no parent: the caller places and frees it. Its data source belongs to the control.
class QWidget;
class TField;

QWidget* MakeEdit(TField* field);
