#pragma once
// The schema of the data dictionary, defined once in code: every table, field and index the
// system uses. New data folders and the empty data set are made from it.
#include "platform/db/FieldType.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace qor::db {

struct FieldDef {
    QString name;
    TAdsFieldType type = aftCharacter;
    int length = 0;        // characters of a character field
    int decimals = 0;      // decimals of a double field
    QString defaultValue;  // dictionary default, as text; empty = none
};

// The default of a column whose value the engine draws afresh for each row it inserts: 32 random
// hex digits, an identity a copy keeps and nothing but the row's deletion ends. A program never
// writes such a column (every insert draws it, whoever makes the row).
inline const QString kNewRowKeyDefault = QStringLiteral("NewRowKey()");
inline bool EngineDrawsValue(const FieldDef& field) { return field.defaultValue.trimmed() == kNewRowKeyDefault; }

struct IndexDef {
    QString name;          // as the code spells it; may contain blanks
    QString expression;    // fields joined by ";" or "+", or an expression such as "UPPER(LastName)"
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
    bool primary = false;  // when added to a table: becomes the table's primary index
};

struct TableDef {
    QString name;          // without ".adt"
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    QString primaryIndex;  // index used when none is chosen; empty = natural order
    // A field added at a place in the record is stored as the last column: "select *" must then
    // be spelled out to give the dictionary's order.
    bool storedInOtherOrder = false;
    // What a person calls the table where a sentence names it ("the record of posting runs");
    // empty for a table people know by its name.
    QString caption{};
    const FieldDef* FindField(const QString& name) const;   // case-insensitive
    const IndexDef* FindIndex(const QString& name) const;   // case-insensitive
};

// The definition without the index of that name (any case), which stops being the primary index;
// raises StructureError (EADSDatabaseError) when the table has no such index.
TableDef WithoutIndex(const TableDef& table, const QString& indexName);
// The definition with the index added (the primary index when it says so); raises StructureError
// when the name is blank or the table has an index of that name.
TableDef WithIndex(const TableDef& table, const IndexDef& index);

// Every table of the system.
const std::vector<TableDef>& Schema();
// The table of that name (with or without ".adt", any case); nullptr when unknown.
const TableDef* FindTableDef(const QString& name);

// The table name without ".adt" and surrounding blanks: table files are named with or without
// their extension in every letter case.
QString BareTableName(const QString& table);

}  // namespace qor::db
