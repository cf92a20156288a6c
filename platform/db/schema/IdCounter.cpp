/*
 * Tells which field of a table draws on the shared ID counter, by finding the table in a fixed
 * list and then checking the field's type in the definition given.
 */
#include "platform/db/schema/IdCounter.h"

namespace qor::db {

QString IdCounterTable()
{
    return QStringLiteral("NextNumber");
}

const std::vector<std::pair<QString, QString>>& IdCounterServedFields()
{
    static const std::vector<std::pair<QString, QString>> served{
        {QStringLiteral("Person"), QStringLiteral("PersonID")}, {QStringLiteral("Places"), QStringLiteral("ID")},
        {QStringLiteral("Professional"), QStringLiteral("ID")}, {QStringLiteral("Payor"), QStringLiteral("PayorID")},
        {QStringLiteral("atneed"), QStringLiteral("ID")},       {QStringLiteral("Preneed"), QStringLiteral("PreneedID")},
        {QStringLiteral("StdService"), QStringLiteral("ID")}};
    return served;
}

const FieldDef* IdCounterServedField(const TableDef& table)
{
    for (const auto& [name, fieldName] : IdCounterServedFields()) {
        // Case is ignored, so a definition named "Atneed" finds the entry "atneed".
        if (name.compare(table.name, Qt::CaseInsensitive) != 0)
            continue;
        const FieldDef* field = table.FindField(fieldName);
        const bool counted = field && (field->type == aftInteger || field->type == aftCharacter
                                       || field->type == aftCiCharacter);
        // The first matching name settles it: a field that is missing or of another type gives
        // nullptr without looking further.
        return counted ? field : nullptr;
    }
    return nullptr;
}

}  // namespace qor::db
