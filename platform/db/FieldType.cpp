/*
 * Translates between field types and their words through one table, searched from the top in both
 * directions. Several words may share a type, so a word read in can come back as another:
 * "numeric" is read as aftDouble, which is written "double".
 */
#include "platform/db/FieldType.h"

#include <array>

namespace qor::db {
namespace {

// Words must be in lower case here, as TypeFromWord lowers its input before comparing.
struct TypeName {
    TAdsFieldType type;
    const char* word;
};

// The first word of each type is the one the dictionary writes; the others are accepted on input.
constexpr std::array<TypeName, 18> kTypeNames{{
    {aftLogical, "logical"},     {aftDate, "date"},
    {aftCharacter, "character"}, {aftMemo, "memo"},
    {aftDouble, "double"},       {aftInteger, "integer"},
    {aftTime, "time"},           {aftTimestamp, "timestamp"},
    {aftAutoInc, "autoincrement"}, {aftCiCharacter, "cicharacter"},
    {aftBinary, "binary"},       {aftMoney, "money"},
    {aftCharacter, "char"},      {aftAutoInc, "autoinc"},
    {aftLogical, "boolean"},     {aftBinary, "blob"},
    {aftInteger, "int"},         {aftDouble, "numeric"},
}};

}  // namespace

QString TypeWord(TAdsFieldType type)
{
    for (const TypeName& name : kTypeNames) {
        if (name.type == type)
            return QString::fromLatin1(name.word);
    }
    // A type code without an entry gives an empty string.
    return QString();
}

bool TypeFromWord(const QString& word, TAdsFieldType& type)
{
    const QString wanted = word.trimmed().toLower();
    for (const TypeName& name : kTypeNames) {
        if (wanted == QLatin1String(name.word)) {
            type = name.type;
            return true;
        }
    }
    // On an unknown word, type keeps the value the caller gave it.
    return false;
}

}  // namespace qor::db
