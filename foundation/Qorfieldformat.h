#pragma once
// The forms of the text, date and money functions that take data-set fields. A field's part is
// its display text (after its display format); a missing field (null) counts as an empty part.
// Pass amounts and dates as typed values: a literal 0 would pick the field form as a null field.
#include <QString>

class TDataSet;
class TField;

// ---- Splices ----------------------------------------------------------------------------------
// (field, field): without a second field the first field's text comes back untrimmed.
QString CommaSplice(const TField* first, const TField* second);
QString SpaceSplice(const TField* first, const TField* second);
QString HyphenSplice(const TField* first, const TField* second);
// (text, field): without a field the text comes back untrimmed.
QString CommaSplice(const QString& first, const TField* second);
QString SpaceSplice(const QString& first, const TField* second);
QString HyphenSplice(const QString& first, const TField* second);
// (field, text): always spliced.
QString CommaSplice(const TField* first, const QString& second);
QString SpaceSplice(const TField* first, const QString& second);
QString HyphenSplice(const TField* first, const QString& second);

// ---- Dates ------------------------------------------------------------------------------------
// Empty for a missing field or a null value; otherwise FormatDate of the value, keywords and all.
QString FormatDate(const TField* field, const QString& format);
// "first, second"
QString FormatDate(const TField* first, const QString& firstFormat, const TField* second,
                   const QString& secondFormat);
// "first - second, third"
QString FormatDate(const TField* first, const QString& firstFormat, const TField* second,
                   const QString& secondFormat, const TField* third, const QString& thirdFormat);
// "mmmm d, yyyy" for a date field, "hh:nn AM/PM" for other date-time fields, else empty.
QString DefaultMask(const TField* field);
// The display text of "AgeYears" ("FD" when it is empty) when the data set has the six age
// fields; otherwise empty. The format has no effect.
QString AgeFD(const TDataSet* dataSet, const QString& format);

// ---- Money and any field -------------------------------------------------------------------------
// Empty for a missing field; a null value counts as 0.
QString FormatCurrency(const TField* field, const QString& zeroText = QString());
// Date-time fields as "mm/dd/yyyy", currency fields as money, others by their display text.
// The field must be given.
QString QorFormat(const TField* field);
// The field shaped by a format the user chose: the date keywords and masks for date-time
// fields, "string" (amount in words) or a number mask for numeric fields, the display text
// (shaped by the format as an edit mask) for others. The field's own formats are kept.
QString QorFormat(TField* field, const QString& format);
// XML values: ISO dates, times of day as "hh:nn:ss", the full text of memos, else the display text.
QString FormatXml(const TField* field);
