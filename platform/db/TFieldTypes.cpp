// The conversions of the field classes between typed values, text and the stored form.
#include "platform/db/TAutoIncField.h"
#include "platform/db/TBCDField.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TBooleanField.h"
#include "platform/db/TCurrencyField.h"
#include "platform/db/TDateField.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TGraphicField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TMemoField.h"
#include "platform/db/TSmallintField.h"
#include "platform/db/TStringField.h"
#include "platform/db/TTimeField.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/StoredDates.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include <QFile>
#include <cmath>
#include <limits>

namespace {

// Removes white space at the end only: "  ab  " becomes "  ab", where trimmed() would also take
// the leading spaces.
QString TrimRight(const QString& text) {
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

// The part after the semicolon formats negative amounts, so -1234.5 is shown as ($1,234.50). The
// edit format below leaves out the sign, grouping and parentheses and gives -1234.50.
const QString MoneyDisplayFormat = "$#,##0.00;($#,##0.00)";
const QString MoneyEditFormat = "0.00";

}  // namespace

// ---- text

Variant TStringField::ToStorage(const Variant& value) const {
    QString text = TrimRight(value.AsString());
    // Text that is too long is cut, not refused. The cut can expose a new trailing space, hence
    // the second trim: with size 5, "abcd efg" becomes "abcd " and then "abcd".
    if (Size() > 0 && text.size() > Size()) text = TrimRight(text.left(Size()));
    return Variant(text);
}

Variant TStringField::FromStorage(const Variant& stored) const {
    // Text is passed through as it is; another kind, such as a number in a text column, is turned
    // into text.
    return stored.kind() == Variant::Text ? stored : Variant(stored.AsString());
}

// The stored text itself: a record filter reading text fields pays for no conversion.
QString TStringField::AsString() const {
    const Variant* stored = StoredSlot();
    return stored ? stored->AsString() : QString();
}

// Blank text does not go to Clear as in the number fields; it is stored as text after trimming.
void TStringField::SetAsString(const QString& text) { SetStored(ToStorage(Variant(text))); }

// Unlike a string field, a memo keeps trailing white space and is not cut to Size.
Variant TMemoField::ToStorage(const Variant& value) const { return Variant(value.AsString()); }
Variant TMemoField::FromStorage(const Variant& stored) const { return Variant(stored.AsString()); }
QString TMemoField::FormatText(bool) const { return AsString(); }

// ---- binary

Variant TBlobField::ToStorage(const Variant& value) const { return Variant(value.AsString()); }
Variant TBlobField::FromStorage(const Variant& stored) const { return Variant(stored.AsString()); }

// Binary data is held as text with one Latin-1 character per byte, so byte 0xFF is U+00FF and
// every byte value survives the round trip with SetAsBytes. A character above U+00FF has no such
// byte and would be lost here.
QByteArray TBlobField::AsBytes() const { return StoredValue().AsString().toLatin1(); }

void TBlobField::SetAsBytes(const QByteArray& bytes) {
    // An empty array is stored as null, so an empty blob and a missing one read the same.
    SetStored(bytes.isEmpty() ? Variant() : Variant(QString::fromLatin1(bytes)));
}

// A memo's size counts characters: each stands for one byte of the texts' code page.
int TBlobField::BlobSize() const { return static_cast<int>(StoredValue().AsString().size()); }

bool TBlobField::LoadFromFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened leaves the field untouched. After that a memo's file is decoded
    // as UTF-8, matching SaveToFile, while other blobs take the raw bytes.
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (dataType_ == ftMemo) SetAsString(QString::fromUtf8(file.readAll()));
    else SetAsBytes(file.readAll());
    return true;
}

bool TBlobField::SaveToFile(const QString& path) const {
    return qor::WriteFileWhole(path, dataType_ == ftMemo ? AsString().toUtf8() : AsBytes());
}

QString TBlobField::FormatText(bool displayText) const {
    if (!displayText) return AsString();
    // Controls show a marker instead of the data; the editing text above still returns the content
    // itself.
    return dataType_ == ftGraphic ? "(GRAPHIC)" : "(BLOB)";
}

// ---- whole numbers

Variant TIntegerField::ToStorage(const Variant& value) const {
    // The result is a 64-bit integer or null. Text must hold a whole number or StrToInt raises,
    // and blank text means null. Fractions from the number kinds are rounded with halves going
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    switch (value.kind()) {
    case Variant::Text: {
        const QString text = value.AsString().trimmed();
        if (text.isEmpty()) return Variant();
        return Variant(static_cast<int64_t>(StrToInt(text)));
    }
    case Variant::Double: return Variant(static_cast<int64_t>(std::llround(value.AsFloat())));
    case Variant::Money: return Variant(static_cast<int64_t>(std::llround(value.AsFloat())));
    case Variant::Bool: return Variant(static_cast<int64_t>(value.AsBool() ? 1 : 0));
    default: return Variant(value.AsInt64());
    }
}

// Both bounds are inclusive. The field type decides: -32768 to 32767 for a smallint, the 32-bit
// range for the rest.
std::pair<int64_t, int64_t> TIntegerField::Range() const {
    if (dataType_ == ftSmallint) return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

// A stored number the field cannot hold is refused by name: cut to the field's width it would
// read as another number, and an ID would name another record.
Variant TIntegerField::FromStorage(const Variant& stored) const {
    const auto [lowest, highest] = Range();
    if (stored.kind() == Variant::Double) {
        const double rounded = std::round(stored.AsFloat());
        // Rounding comes before the test, so in a smallint 32767.4 reads as 32767 while 32767.5
        // becomes 32768 and is refused. The condition is written as a negation so that NaN, which
        // fails every comparison, is refused too. Seventeen digits show the stored double exactly
        // enough to identify it.
        if (!(rounded >= lowest && rounded <= highest)) RangeError(QString::number(stored.AsFloat(), 'g', 17), lowest, highest);
        return Variant(static_cast<int>(rounded));
    }
    int64_t number = 0;
    if (stored.kind() == Variant::Text) {
        int parsed = 0;
        if (!TryStrToInt(stored.AsString().trimmed(), parsed)) ConversionError("integer");
        number = parsed;
    } else {
        number = stored.AsInt64();
    }
    // Compared while still 64 bits wide: 3000000000 raises here, whereas the cast below would turn
    // it into -1294967296.
    if (number < lowest || number > highest) RangeError(QString::number(number), lowest, highest);
    return Variant(static_cast<int>(number));
}

// A stored whole number is the value itself: a record filter reading it pays for no conversion.
int TIntegerField::AsInteger() const {
    const Variant* stored = StoredSlot();
    // A smallint takes the long way so that FromStorage checks its narrower range. Null, text and
    // floating values also need the general path.
    if (stored && stored->kind() == Variant::Integer && dataType_ != ftSmallint) return stored->AsInteger();
    return TField::AsInteger();
}

void TIntegerField::SetAsString(const QString& text) {
    if (text.trimmed().isEmpty()) Clear();
    else SetStored(Variant(static_cast<int64_t>(StrToInt(text.trimmed()))));
}

QString TIntegerField::FormatText(bool displayText) const {
    const QString format = displayText ? displayFormat_ : editFormat_;
    const int value = AsInteger();
    return format.isEmpty() ? IntToStr(value) : FormatFloat(format, value);
}

// Checks the range after the base conversion, so rounding counts: 32767.6 becomes 32768 and
// raises. Null passes, whatever number it reads as.
Variant TSmallintField::ToStorage(const Variant& value) const {
    const Variant stored = TIntegerField::ToStorage(value);
    const int64_t number = stored.AsInt64();
    if (!stored.IsNull() && (number < -32768 || number > 32767))
        throw EConvertError(QString::number(number) + " is not a valid small integer value");
    return stored;
}

// ---- floating point and money

Variant TFloatField::ToStorage(const Variant& value) const {
    // Blank text becomes null and other text must parse as a number, so the column receives a
    // double and not the typed text.
    if (value.kind() == Variant::Text) {
        const QString text = value.AsString().trimmed();
        if (text.isEmpty()) return Variant();
        return Variant(StrToFloat(text));
    }
    return Variant(value.AsFloat());
}

Variant TFloatField::FromStorage(const Variant& stored) const {
    if (stored.kind() == Variant::Text) {
        double number = 0;
        // Unreadable stored text raises EDatabaseError with the field's name; TryStrToFloat is
        // used so that no general conversion error escapes instead.
        if (!TryStrToFloat(stored.AsString().trimmed(), number)) ConversionError("floating point");
        return Variant(number);
    }
    return Variant(stored.AsFloat());
}

void TFloatField::SetAsString(const QString& text) {
    if (text.trimmed().isEmpty()) Clear();
    else SetStored(Variant(StrToFloat(text.trimmed())));
}

void TFloatField::ParseText(const QString& text) {
    // Text entered through SetText is read as money when the field is a currency field. Code that
    // calls SetAsString gets the plain number parsing either way.
    if (currency_) SetStored(Variant(StrToMoney(text)));
    else SetAsString(text);
}

QString TFloatField::FormatText(bool displayText) const {
    const double value = AsFloat();
    const QString format = displayText ? displayFormat_ : editFormat_;
    // An explicit format wins over the money formats, and those win over the plain number. The
    // display and edit formats are chosen separately, so setting one does not affect the other.
    if (!format.isEmpty()) return FormatFloat(format, value);
    if (currency_) return FormatFloat(displayText ? MoneyDisplayFormat : MoneyEditFormat, value);
    return FloatToStr(value);
}

Variant TBCDField::ToStorage(const Variant& value) const {
    if (value.kind() == Variant::Text) {
        const QString text = value.AsString().trimmed();
        if (text.isEmpty()) return Variant();
        // Goes through Currency and back to double, so the stored number has Currency's precision
        // and agrees with what FromStorage returns.
        return Variant(Currency(StrToFloat(text)).ToDouble());
    }
    return Variant(value.AsCurrency().ToDouble());
}

Variant TBCDField::FromStorage(const Variant& stored) const {
    if (stored.kind() == Variant::Text) {
        double number = 0;
        if (!TryStrToFloat(stored.AsString().trimmed(), number)) ConversionError("BCD");
        return Variant(Currency(number));
    }
    return Variant(Currency(stored.AsFloat()));
}

void TBCDField::SetAsString(const QString& text) { SetValue(Variant(text)); }

QString TBCDField::FormatText(bool displayText) const {
    const Currency value = AsCurrency();
    // The custom format is for display only; the editing text uses the money edit format or the
    // plain number.
    if (displayText && !displayFormat_.isEmpty()) return FormatCurr(displayFormat_, value);
    if (currency_) return FormatCurr(displayText ? MoneyDisplayFormat : MoneyEditFormat, value);
    return CurrToStr(value);
}

// ---- flags

QString TBooleanField::TrueText() const {
    // The two words are separated by a semicolon: "Yes;No" gives Yes here and No in FalseText.
    // With "Yes" alone FalseText is empty.
    return displayValues_.isEmpty() ? QString("True") : displayValues_.section(';', 0, 0);
}

QString TBooleanField::FalseText() const {
    return displayValues_.isEmpty() ? QString("False") : displayValues_.section(';', 1, 1);
}

Variant TBooleanField::ToStorage(const Variant& value) const {
    switch (value.kind()) {
    case Variant::Text: {
        const QString text = value.AsString().trimmed();
        if (text.isEmpty()) return Variant();
        const QChar first = text.at(0).toUpper();
        // Letters count by the first one only, so "true", "T" and "yes" all store 1. Digits must
        // be the whole text: "1" is accepted, "10" raises.
        if (first == 'T' || first == 'Y' || text == "1") return Variant(static_cast<int64_t>(1));
        if (first == 'F' || first == 'N' || text == "0") return Variant(static_cast<int64_t>(0));
        throw EConvertError("'" + text + "' is not a valid boolean value for field '" + FieldName() + "'");
    }
    // Tested as a floating value so that a fraction such as 0.5 counts as true and does not depend
    // on a conversion to a whole number.
    case Variant::Double: return Variant(static_cast<int64_t>(value.AsFloat() != 0 ? 1 : 0));
    default: return Variant(static_cast<int64_t>(value.AsInt64() != 0 ? 1 : 0));
    }
}

Variant TBooleanField::FromStorage(const Variant& stored) const {
    if (stored.kind() == Variant::Text) {
        const QString text = stored.AsString().trimmed().toUpper();
        // Blank stored text reads as false, although ToStorage turns blank input into null; it can
        // only come from data written by other means.
        if (text.isEmpty() || text.startsWith('F') || text.startsWith('N') || text == "0") return Variant(false);
        if (text.startsWith('T') || text.startsWith('Y') || text == "1") return Variant(true);
        ConversionError("boolean");
    }
    return Variant(stored.AsFloat() != 0);
}

void TBooleanField::SetAsString(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) { Clear(); return; }
    // Accepts any leading part of the display words, ignoring case: with "Yes;No", "y" sets true.
    // False is tried first, so a beginning shared by both decides for false: with "On;Off", "o"
    // sets false and "on" sets true.
    if (FalseText().left(trimmed.size()).compare(trimmed, Qt::CaseInsensitive) == 0) SetAsBoolean(false);
    else if (TrueText().left(trimmed.size()).compare(trimmed, Qt::CaseInsensitive) == 0) SetAsBoolean(true);
    else SetValue(Variant(trimmed));  // T/F/Y/N/1/0, or a conversion error
}

// The test keeps null apart from false, which would otherwise show the same word.
QString TBooleanField::AsString() const { return IsNull() ? QString() : FormatText(false); }

QString TBooleanField::FormatText(bool) const { return AsBoolean() ? TrueText() : FalseText(); }

// ---- dates and times

Variant TDateTimeField::ToStorage(const Variant& value) const {
    TDateTime moment = 0;
    if (value.kind() == Variant::Text) {
        const QString text = value.AsString().trimmed();
        if (text.isEmpty()) return Variant();
        // The stored form is tried first and the class's own short form second, so a date field
        // takes both "2024-03-05" and "3/5/2024". ParseDateTimeText is virtual, which lets date
        // and time fields share this method.
        if (!qor::db::ParseStoredDateTime(text, moment)) moment = ParseDateTimeText(text);
    } else {
        moment = value.AsDateTime();
    }
    // DataType() selects the stored shape, so date and time fields need no formatting of their
    // own.
    return Variant(qor::db::StoredDateTime(moment, DataType()));
}

Variant TDateField::ToStorage(const Variant& value) const { return TDateTimeField::ToStorage(value); }
Variant TTimeField::ToStorage(const Variant& value) const { return TDateTimeField::ToStorage(value); }

Variant TDateTimeField::FromStorage(const Variant& stored) const {
    if (stored.kind() == Variant::Text) {
        TDateTime moment = 0;
        // Only the stored form is accepted here; short-form text in the column raises when the
        // field is read.
        if (!qor::db::ParseStoredDateTime(stored.AsString().trimmed(), moment)) ConversionError("date");
        return Variant::FromDateTime(moment);
    }
    // A number is taken as days since 30 December 1899 with the time as the fraction: 1.5 is noon
    // on 31 December 1899.
    return Variant::FromDateTime(stored.AsFloat());
}

// Null has to be tested first, because a moment of 0 is a real date and would be formatted as one.
QString TDateTimeField::AsString() const { return IsNull() ? QString() : DefaultText(AsDateTime()); }

void TDateTimeField::SetAsString(const QString& text) {
    const QString trimmed = text.trimmed();
    // Reads the short form only, without first trying the stored form as ToStorage does. Text
    // typed into a control arrives here through ParseText.
    if (trimmed.isEmpty()) Clear();
    else SetStored(Variant(qor::db::StoredDateTime(ParseDateTimeText(trimmed), DataType())));
}

QString TDateTimeField::FormatText(bool displayText) const {
    const TDateTime value = AsDateTime();
    // The display format is not used for editing, since ParseDateTimeText reads the short form
    // that DefaultText writes and might not read a custom one.
    if (displayText && !displayFormat_.isEmpty()) return FormatDateTime(displayFormat_, value);
    return DefaultText(value);
}

// DefaultText and ParseDateTimeText form a pair in each class: what one writes the other must be
// able to read, so change them together.
QString TDateTimeField::DefaultText(TDateTime value) const { return DateTimeToStr(value); }
TDateTime TDateTimeField::ParseDateTimeText(const QString& text) const { return StrToDateTime(text); }
QString TDateField::DefaultText(TDateTime value) const { return DateToStr(value); }
TDateTime TDateField::ParseDateTimeText(const QString& text) const { return StrToDate(text); }
QString TTimeField::DefaultText(TDateTime value) const { return TimeToStr(value); }
TDateTime TTimeField::ParseDateTimeText(const QString& text) const { return StrToTime(text); }
