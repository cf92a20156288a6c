#pragma once
// The text a data-aware control shows of its field and how it writes a typed text back. A money
// field (a floating-point field with the currency flag) shows as money, "$1,295.50", and takes
// back what it shows as well as what people type, "1,295.50" or "-250"; a number whose field has
// an edit format of its own shows in it ("5.000"); every other field shows and takes its stored
// text.
#include <QString>

class TField;

namespace qor {

bool IsMoneyField(const TField* field);
QString ControlTextOf(const TField& field);
// Raises the field's conversion error for a text it cannot take, and a conversion error naming the
// field and its size for a text longer than its column holds: what is typed is stored whole, or
// not at all, never cut to fit.
void SetFieldFromControlText(TField& field, const QString& text);
void RefuseTextLongerThanField(const TField& field, const QString& text);

}  // namespace qor
