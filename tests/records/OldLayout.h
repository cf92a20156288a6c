#pragma once
// Fields and indexes of older table layouts that the upgrade and filter tests store.
#include "platform/db/Schema.h"

namespace qor::test {

inline db::FieldDef OldField(const QString& name, TAdsFieldType type, int length = 0)
{
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

inline db::IndexDef OldIndex(const QString& name, const QString& key, bool unique = false)
{
    db::IndexDef index;
    index.name = name;
    index.expression = key;
    index.unique = unique;
    return index;
}

}  // namespace qor::test
