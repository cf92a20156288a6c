#pragma once
// The column types of the dictionary, with the engine's type codes.
#include <QString>

enum TAdsFieldType : int {
    aftLogical = 1, aftDate = 3, aftCharacter = 4, aftMemo = 5, aftDouble = 10,
    aftInteger = 11, aftTime = 13, aftTimestamp = 14, aftAutoInc = 15,
    aftCiCharacter = 20, aftBinary = 6, aftMoney = 18,
};

namespace qor::db {
// The dictionary's type word ("character", "cicharacter", "double", ...) and back.
QString TypeWord(TAdsFieldType type);
bool TypeFromWord(const QString& word, TAdsFieldType& type);  // case-insensitive; accepts "char", "autoinc"
}  // namespace qor::db
