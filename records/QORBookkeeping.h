#pragma once
// Bookkeeping exports: the formats of a posting run, the text rules every export line follows,
// and the general-journal lines of the IIF interchange format that the host writes itself.
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include <QString>

// The format of a posting run. Any value above BookkeepingMarkOnly acts as it.
enum QORBookkeepingType : int {
    BookkeepingListing,   // one listing line per transaction
    BookkeepingBatch,     // tab-separated batches: header, detail lines, total line
    BookkeepingComma,     // comma-separated journal lines
    BookkeepingMarkOnly,  // no lines; the transactions are only marked posted
};

// One IIF journal line ("TRNS" or "SPL"), ending in a tab and CR LF; empty for the amount 0.
QString QBDetailLine(const QString& kind, TDateTime date, const QString& account, Currency amount,
                     const QString& memo);
// A whole entry: the first account with the amount, the second with minus the amount, then
// "ENDTRNS"; empty for the amount 0.
QString QBDetailPair(TDateTime date, const QString& firstAccount, const QString& secondAccount,
                     Currency amount, const QString& memo);

namespace qor {
// A free text written as one field of an export line: tabs and line breaks become blanks, so
// that no field or line can shift; within double quotes an inner quote is doubled.
QString BookkeepingField(const QString& text, bool quoted);
// Whether a code (contract number, account) can stand unquoted as one field of a line whose
// fields the separator divides: it holds neither the separator, a double quote, a tab nor a
// line break. A code is never altered to fit: another account would get the entry.
bool FitsBookkeepingField(const QString& code, QChar separator);
// Two decimals, no thousands separator, a leading minus ("0.00;-0.00").
QString BookkeepingAmount(Currency amount);
}  // namespace qor
