#pragma once
// Opening the tables of a form or data module at start-up.
class QObject;
class QWidget;

// Opens every table the owner owns directly; a table that fails is shown ("Error opening
// DataSet:") and the others are still opened. True when all are open afterwards.
bool OpenTables(QObject* owner, QWidget* control);
// OpenTables on every data module the application owns.
bool OpenAllDMs(QWidget* control);
