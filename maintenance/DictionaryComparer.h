#pragma once
// Entries in the restructure field-list syntax made from data-set fields and field definitions.
// The comparison of two dictionaries is made of members of QorAdsDictionary (declared in
// data/QorAdsDictionary.h, defined in DictionaryComparer.cpp).
#include "platform/db/DataSetTypes.h"
#include <QString>

class TField;
class TFieldDef;

// Always true: two field definitions are not compared.
bool FieldsMatch(TFieldDef* first, TFieldDef* second);
// "name, type, size, decimals" by the field's class; a class the syntax has no word for gives
// "name,<description>,size,0".
QString AddFieldStr(TField* field);
// The field's name, then its add entry: a change that keeps the name.
QString ChangeFieldStr(TField* field);
// "name,name,<description>,size,precision".
QString ChangeFieldStr(TFieldDef* field);
// "Character", "Integer", "Logical", "Numeric", "Date", "AutoIncrement", "Memo"; empty for others.
QString FieldTypeDesc(TFieldType type);
