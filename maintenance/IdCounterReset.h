#pragma once
// Technician tools that move the record-ID counter (the table NextNumber) forward.
#include "data/QorAlias.h"

class QWidget;

// Moves the counter so that the next ID follows the number the technician types (asked only
// with prompting; the box is shown either way). Returns the number the counter was moved to,
// 0 when none was taken. The table is left empty.
int ResetNextNumber(QorUsePrompt prompt, QWidget* log);
// Puts the counter past the highest ID in use through the client engine, in one transaction:
// any failed step leaves the counter as it was. Returns the highest ID in use, or 0 when the
// counter was not moved. The prompt is not used.
int ResetNextNumberFast(QorUsePrompt prompt, QWidget* log);
