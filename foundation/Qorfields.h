#pragma once
// Adjusting and describing one field of a data set: grid visibility, caption, display width,
// currency display, the display format of date fields, finding a field with a logged complaint,
// and texts that name a field's type or say why it has no usable value. Every function takes a
// null field and then does nothing (or returns the text it names for that case).
#include "platform/db/DataSetTypes.h"
#include <QString>

class QObject;
class TDataSet;
class TField;

void ChangeFieldVisible(TField* field, bool visible);
void MakeFieldVisible(TField* field);
void MakeFieldInvisible(TField* field);
void ChangeDisplayName(TField* field, const QString& name);
// Lowers the display width to the cap; a narrower field keeps its width.
void MaxDisplayWidth(TField* field, int width);
// Floating-point fields only.
void MakeCurrenceFormat(TField* field);
// Gives every date-only field without a display format of its own this one.
void DateFieldFmt(TDataSet* dataSet, const QString& format);
// The field, or null after logging "Field <name> is missing from <data set>. ..." (file and box).
TField* FindFieldMsg(TDataSet* dataSet, const QString& fieldName);

// "ftString", "ftDate", ...; "Unknown" outside the list.
QString FieldType(TFieldType type);
// "No Field Specified" for a null field.
QString FieldType(const TField* field);
// Why the field has no usable value, or its value as text.
QString DebugField(const TField* field);

// Notes the title (when given), then one line "<owner>: <data set> open" for every open data set
// owned by root or anything below it, depth first in ownership order; a null root stands for the
// application.
void DebugDataSets(const QString& title, const QObject* root);
