#pragma once
// Moving a data set to the first row whose field matches a value; the row found becomes current.
#include <QString>

class TDataSet;

// The integer field equals the value.
bool QorLocateInt(TDataSet* dataSet, const QString& fieldName, int value);
// The text field begins with the text, without regard to case.
bool QorLocateString(TDataSet* dataSet, const QString& fieldName, const QString& text);
