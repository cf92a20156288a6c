#pragma once
// The definition of one column of a data set: name, type, size.
#include "platform/db/DataSetTypes.h"
#include <QString>

class TFieldDef {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;   // decimals of a number
    bool Required = false;
    int FieldNo = 0;     // 1-based column position
    QString DefaultValue;  // the dictionary's default, as text
};
