#pragma once
// One index of a table: fields ("LastName;FirstName") or an expression, and options.
#include "platform/db/DataSetTypes.h"
#include <QString>

class TIndexDef {
public:
    QString Name;
    QString Fields;       // field names separated by ";"
    QString Expression;   // for an expression index (ixExpression)
    TIndexOptions Options = 0;
    // The key as written in the dictionary: the expression, else the field list.
    QString Key() const { return Expression.isEmpty() ? Fields : Expression; }
};
