#pragma once
// Dates of contract rows: a date without a whole-day part stands for none.
#include "platform/db/TField.h"
#include "platform/rtl/TDateTime.h"
#include <cmath>

namespace qor {

inline bool IsEmptyDate(const TField* field) { return field->IsNull() || std::trunc(field->AsDateTime()) == 0; }

// A date from the totals: none leaves the field empty rather than showing 12/30/1899.
inline void SetDateOrEmpty(TField* field, TDateTime date)
{
    if (std::trunc(date) == 0)
        field->Clear();
    else
        field->SetAsDateTime(date);
}

}  // namespace qor
