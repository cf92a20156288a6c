/*
 * Turns data-set fields into text by reducing each to its display text or typed value and passing
 * that to the plain text, date and money functions. The splices share two helpers that differ in
 * whether the first part is a field or a text. The formatting functions choose a path by the
 * field's data type, testing ftDate ahead of the wider date-time group where the two differ.
 * Formatting with a user's format changes the field's own edit mask or display format for a
 * moment, and both are put back before the caller sees the result.
 */
#include "foundation/Qorfieldformat.h"
#include "foundation/Amountwords.h"
#include "foundation/Qordates.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include <QVariant>

namespace {

QString TextOf(const TField* field) { return field ? field->DisplayText() : QString(); }

using SpliceOf = QString (*)(const QString&, const QString&);

// The splice is called only when there is a second field; otherwise the first text goes back
// exactly as read. A missing first field still takes part, as an empty text.
QString SpliceFields(SpliceOf splice, const TField* first, const TField* second) {
    const QString text = TextOf(first);
    return second ? splice(text, second->DisplayText()) : text;
}

QString SpliceTextField(SpliceOf splice, const QString& first, const TField* second) {
    return second ? splice(first, second->DisplayText()) : first;
}

bool IsDateTime(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsNumeric(TFieldType type) {
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// A numeric field's display text under another display format; the field's own is put back.
QString DisplayTextWithFormat(TField* field, const QString& format) {
    // Qt returns an invalid variant for a property the object does not have. Without this test
    // setProperty would merely attach a new dynamic property to the field, and the text would not
    // change.
    const QVariant saved = field->property("DisplayFormat");
    if (!saved.isValid()) return field->DisplayText();
    field->setProperty("DisplayFormat", format);
    QString text;
    // The format has to go back on both ways out, so the handler restores it before passing the
    // exception on.
    try {
        text = field->DisplayText();
    } catch (...) {
        field->setProperty("DisplayFormat", saved);
        throw;
    }
    field->setProperty("DisplayFormat", saved);
    return text;
}

// Sets the field's edit mask for one call and puts the old one back, also when the call raises.
class EditMaskSwap {
public:
    // The old mask is read in the initialiser list, before the body replaces it. The field must
    // not be null and must outlive this object.
    EditMaskSwap(TField* field, const QString& mask) : field_(field), saved_(field->EditMask()) {
        field_->SetEditMask(mask);
    }
    ~EditMaskSwap() { field_->SetEditMask(saved_); }
    // A copy would put the mask back a second time, at a moment of its own, so copying is ruled
    // out.
    EditMaskSwap(const EditMaskSwap&) = delete;
    EditMaskSwap& operator=(const EditMaskSwap&) = delete;

private:
    TField* field_;
    QString saved_;
};

}  // namespace

// The parameter type SpliceOf picks the overload taking two texts, so passing CommaSplice here
// does not lead back into this function.
QString CommaSplice(const TField* first, const TField* second) { return SpliceFields(CommaSplice, first, second); }
QString SpaceSplice(const TField* first, const TField* second) { return SpliceFields(SpaceSplice, first, second); }
QString HyphenSplice(const TField* first, const TField* second) { return SpliceFields(HyphenSplice, first, second); }

QString CommaSplice(const QString& first, const TField* second) { return SpliceTextField(CommaSplice, first, second); }
QString SpaceSplice(const QString& first, const TField* second) { return SpliceTextField(SpaceSplice, first, second); }
QString HyphenSplice(const QString& first, const TField* second) { return SpliceTextField(HyphenSplice, first, second); }

QString CommaSplice(const TField* first, const QString& second) { return CommaSplice(TextOf(first), second); }
QString SpaceSplice(const TField* first, const QString& second) { return SpaceSplice(TextOf(first), second); }
QString HyphenSplice(const TField* first, const QString& second) { return HyphenSplice(TextOf(first), second); }

QString FormatDate(const TField* field, const QString& format) {
    // A null value ends here, before the format is looked at, so the keywords have no effect on
    // it.
    if (!field || field->IsNull()) return QString();
    return FormatDate(field->AsDateTime(), format);
}

QString FormatDate(const TField* first, const QString& firstFormat, const TField* second,
                   const QString& secondFormat) {
    return CommaSplice(FormatDate(first, firstFormat), FormatDate(second, secondFormat));
}

QString FormatDate(const TField* first, const QString& firstFormat, const TField* second,
                   const QString& secondFormat, const TField* third, const QString& thirdFormat) {
    return CommaSplice(HyphenSplice(FormatDate(first, firstFormat), FormatDate(second, secondFormat)),
                       FormatDate(third, thirdFormat));
}

QString DefaultMask(const TField* field) {
    if (!field) return QString();
    // Tested first because IsDateTime also accepts ftDate. What remains, ftDateTime and
    // ftTimeStamp included, gets the time mask, where "nn" stands for minutes since "mm" means the
    // month.
    if (field->DataType() == ftDate) return QStringLiteral("mmmm d, yyyy");
    if (IsDateTime(field->DataType())) return QStringLiteral("hh:nn AM/PM");
    return QString();
}

QString AgeFD(const TDataSet* dataSet, const QString&) {
    if (!dataSet) return QString();
    // These five fields are only checked for presence; the text comes from "AgeYears" alone.
    for (const char* name : {"Years", "Months", "Days", "Hours", "Minutes"})
        if (!dataSet->FindField(QString::fromLatin1(name))) return QString();
    const TField* ageYears = dataSet->FindField(QStringLiteral("AgeYears"));
    if (!ageYears) return QString();
    return BlankDefault(ageYears->DisplayText(), QStringLiteral("FD"));
}

QString FormatCurrency(const TField* field, const QString& zeroText) {
    if (!field) return QString();
    // A null value is replaced by zero, so it comes out just as a stored zero does, zeroText
    // included.
    return FormatCurrency(field->IsNull() ? Currency(0) : field->AsCurrency(), zeroText);
}

QString QorFormat(const TField* field) {
    if (IsDateTime(field->DataType())) return FormatDate(field, QStringLiteral("mm/dd/yyyy"));
    if (field->DataType() == ftCurrency) return FormatCurrency(field, QString());
    return field->DisplayText();
}

QString QorFormat(TField* field, const QString& format) {
    if (!field) return QString();
    // In force for the whole function, whichever branch returns. The mask goes back only after the
    // returned text has been built.
    EditMaskSwap mask(field, format);
    const TFieldType type = field->DataType();
    if (IsDateTime(type)) return FormatDate(field, format);
    if (IsNumeric(type)) {
        // The keyword matches in any case. Its amount is narrowed to float before being put into
        // words, which keeps about seven significant digits; any other format serves as a number
        // mask.
        if (format.toLower() == QLatin1String("string"))
            return AmountInWords(static_cast<double>(static_cast<float>(field->AsFloat())));
        return DisplayTextWithFormat(field, format);
    }
    return field->DisplayText();
}

QString FormatXml(const TField* field) {
    if (!field) return QString();
    const TFieldType type = field->DataType();
    // Has to precede the IsDateTime test, which would otherwise give a plain date the time layout.
    // A field of type ftDateTime passes on to that test and yields its time of day only.
    if (type == ftDate) return FormatDate(field, QStringLiteral("yyyy-mm-dd"));
    if (IsDateTime(type)) return FormatDate(field, QStringLiteral("hh:nn:ss"));
    // Taken from the value itself, not from the display text used for the remaining types.
    if (type == ftMemo) return field->AsString();
    return field->DisplayText();
}
