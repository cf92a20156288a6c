#pragma once
// Short constructors for the table definitions, so that each table reads as a list of its
// fields and indexes in their stored order.
#include "platform/db/Schema.h"

namespace qor::db::schema {

// Defaults of logical fields, as the dictionary keeps them.
inline const QString kTrue = QStringLiteral("true");
inline const QString kFalse = QStringLiteral("false");

// Money keeps cents; rates keep the four decimals that tax percentages are entered with.
constexpr int kMoneyDecimals = 2;
constexpr int kRateDecimals = 4;

inline FieldDef Char(const QString& name, int length) { return {name, aftCharacter, length, 0, {}}; }
inline FieldDef CiChar(const QString& name, int length) { return {name, aftCiCharacter, length, 0, {}}; }
inline FieldDef Int(const QString& name) { return {name, aftInteger, 0, 0, {}}; }
inline FieldDef Dbl(const QString& name, int decimals) { return {name, aftDouble, 0, decimals, {}}; }
inline FieldDef Money(const QString& name) { return Dbl(name, kMoneyDecimals); }
inline FieldDef Rate(const QString& name) { return Dbl(name, kRateDecimals); }
inline FieldDef Date(const QString& name) { return {name, aftDate, 0, 0, {}}; }
inline FieldDef Bool(const QString& name, const QString& defaultValue = {})
{
    return {name, aftLogical, 0, 0, defaultValue};
}
inline FieldDef Memo(const QString& name) { return {name, aftMemo, 0, 0, {}}; }
inline FieldDef Binary(const QString& name) { return {name, aftBinary, 0, 0, {}}; }
inline FieldDef AutoInc(const QString& name) { return {name, aftAutoInc, 0, 0, {}}; }

inline IndexDef Index(const QString& name, const QString& expression) { return {name, expression, false, false, false}; }
inline IndexDef UniqueIndex(const QString& name, const QString& expression) { return {name, expression, true, false, false}; }
inline IndexDef DescendingIndex(const QString& name, const QString& expression) { return {name, expression, false, true, false}; }
inline IndexDef CiIndex(const QString& name, const QString& expression) { return {name, expression, false, false, true}; }

// The table groups; Schema() joins them.
void AddPeopleTables(std::vector<TableDef>& tables);
void AddContractTables(std::vector<TableDef>& tables);
void AddCaseTables(std::vector<TableDef>& tables);

}  // namespace qor::db::schema
