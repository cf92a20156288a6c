#pragma once
// Statement text of any shape through the dialect adapter (and, for the database server, on to
// the server's SQL): it is translated or refused with EADSDatabaseError, never anything else; what
// comes out holds no NUL, which would end the statement early in the engine; and it grows no more
// than in proportion to the text, so that the time taken does not either.
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace qor::fuzz {

inline db::FieldDef FuzzField(const char* name, TAdsFieldType type)
{
    db::FieldDef field;
    field.name = QString::fromUtf8(name);
    field.type = type;
    return field;
}

// Tables of every column type the adapter converts for; Person is stored in another order than
// the dictionary's, as after a field added at a position, so that stars expand.
inline db::TableLookup FuzzTables()
{
    auto person = std::make_shared<db::TableDef>();
    person->name = QStringLiteral("Person");
    person->fields = {FuzzField("PersonID", aftAutoInc), FuzzField("LastName", aftCiCharacter),
                      FuzzField("FirstName", aftCharacter), FuzzField("DeathDate", aftDate),
                      FuzzField("Deceased", aftLogical), FuzzField("Notes", aftMemo), FuzzField("Balance", aftDouble),
                      FuzzField("Arrived", aftTimestamp)};
    person->storedInOtherOrder = true;
    auto places = std::make_shared<db::TableDef>();
    places->name = QStringLiteral("TÜbersicht");
    places->fields = {FuzzField("Id", aftInteger), FuzzField("Name", aftCiCharacter), FuzzField("Größe", aftMoney)};
    return [person, places](const QString& name) -> std::shared_ptr<const db::TableDef> {
        if (name.compare(person->name, Qt::CaseInsensitive) == 0)
            return person;
        if (name.toLower() == places->name.toLower())
            return places;
        return nullptr;
    };
}

// The most text a statement may grow to: star expansion lists a table's fields for one "*".
inline qsizetype MostGrowth(qsizetype length)
{
    return 256 * length + 65536;
}

inline void Check(const QString& input, const QString& output, const char* step)
{
    if (output.contains(QChar(u'\0'))) {
        std::fprintf(stderr, "%s wrote a NUL:\n%s\n", step, qPrintable(output));
        std::abort();
    }
    if (output.size() > MostGrowth(input.size())) {
        std::fprintf(stderr, "%s grew %lld characters to %lld\n", step, static_cast<long long>(input.size()),
                     static_cast<long long>(output.size()));
        std::abort();
    }
}

// Adapts the input with adapt, then passes what came out through each further step.
inline int RunStatement(const uint8_t* data, size_t size, const std::function<QString(const QString&)>& adapt,
                        const std::function<QString(const QString&)>& further = {})
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString adapted;
    try {
        adapted = adapt(input);
    } catch (const EADSDatabaseError&) {
        return 0;  // refused, with its reason
    }
    if (input.contains(QChar(u'\0'))) {
        std::fprintf(stderr, "a statement holding a NUL was not refused\n");
        std::abort();
    }
    Check(input, adapted, "the adapter");
    if (further)
        Check(input, further(adapted), "the server's SQL");
    return 0;
}

}  // namespace qor::fuzz
