/*
 * Maps a table file into memory, checks its header against the file's size, and turns raw record
 * bytes into Variants on demand. Opening runs in a fixed order: the header gives the lengths,
 * record count and code page, the descriptors give the fields, the field types decide whether a
 * memo file is needed, and the live records are indexed last. Reading a record tests each field
 * for null, then picks a decoder by its type letter; memo fields go on through a block number to
 * the memo file. The decoders do no bounds checks of their own and rely on those made at opening.
 */
#include "platform/dbf/DbfFile.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/StoredDates.h"
#include "platform/dbf/DbfMemoFile.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace qor::dbf {
namespace {

constexpr int kDbfHeaderSize = 32;
constexpr int kDbfDescriptorSize = 32;
constexpr unsigned char kDbfHeaderEnd = 0x0D;
constexpr unsigned char kDbfFoxSystemField = 0x01;
constexpr unsigned char kDbfFoxNullable = 0x02;
constexpr unsigned char kDbfFoxBinary = 0x04;

quint16 DbfLittle16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// The top byte is widened to unsigned first, since 0x80 or more shifted by 24 would reach the sign
// bit of an int.
quint32 DbfLittle32(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (quint32(bytes[3]) << 24);
}

// Starts from the last byte so that bytes[7] ends up highest; eight bytes of FF give -1.
qint64 DbfLittle64(const unsigned char* bytes) {
    quint64 value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return static_cast<qint64>(value);
}

bool IsKnownDbfVersion(unsigned char version) {
    static constexpr unsigned char kVersions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                                  0x63, 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    return std::find(std::begin(kVersions), std::end(kVersions), version) != std::end(kVersions);
}

bool IsFoxProVersion(unsigned char version) {
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB;
}

bool IsDBase4Version(unsigned char version) {
    return version == 0x04 || version == 0x7B || version == 0x8B || version == 0x8E || version == 0xCB;
}

// Must name each type that ReadValue sends to ReadMemo: one left out could leave the memo file
// unopened and its values null. 'B' is excluded for FoxPro, where it holds an 8-byte double.
bool IsMemoType(char type, bool foxPro) {
    return type == 'M' || type == 'G' || type == 'P' || (type == 'B' && !foxPro);
}

QByteArrayView DbfTrimmed(QByteArrayView bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\0')) ++begin;
    while (end > begin && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
    return bytes.sliced(begin, end - begin);
}

// A field without decimals and under ten characters holds at most 999999999, so it reads as an
// integer; DbfFieldType in TTable.cpp makes the same test and must change with it. Text such as
// "1.5" in such a field falls through to the double, and text that is no number reads as null.
Variant DbfNumber(QByteArrayView raw, const DbfField& field) {
    const QByteArray text = DbfTrimmed(raw).toByteArray();
    if (text.isEmpty()) return Variant();
    bool ok = false;
    if (field.decimals == 0 && field.length < 10) {
        const qint64 whole = text.toLongLong(&ok);
        if (ok) return Variant(static_cast<int64_t>(whole));
    }
    const double value = text.toDouble(&ok);
    return ok ? Variant(value) : Variant();
}

// The stored form of a date has four digits of year; a date outside them (a timestamp's day
// number can name any year) is one no calendar of the data holds, and reads as empty.
bool DbfCalendarHolds(const QDate& date) {
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// Eight digits are read by hand, as every date of a large file is; anything else goes to the
// general parser.
Variant DbfDate(QByteArrayView raw) {
    const QByteArrayView text = DbfTrimmed(raw);
    QDate date;
    if (text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        auto number = [&](int at, int count) {
            int value = 0;
            for (int i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
            return value;
        };
        // "20240229" gives 2024, 2 and 29; a thirteenth month makes an invalid QDate, which the
        // check below turns into null.
        date = QDate(number(0, 4), number(4, 2), number(6, 2));
    } else {
        // Blank fields come here too, and their empty text gives an invalid date.
        date = QDate::fromString(QString::fromLatin1(text), "yyyyMMdd");
    }
    return DbfCalendarHolds(date) ? Variant(qor::db::StoredDate(date)) : Variant();
}

// Any other mark, such as a space or '?', is neither true nor false and reads as null.
Variant DbfLogical(char mark) {
    switch (mark) {
    case 'T': case 't': case 'Y': case 'y': return Variant(static_cast<int64_t>(1));
    case 'F': case 'f': case 'N': case 'n': return Variant(static_cast<int64_t>(0));
    default: return Variant();
    }
}

// Julian day number and milliseconds since midnight.
Variant DbfTimestamp(const unsigned char* raw) {
    const quint32 day = DbfLittle32(raw);
    const quint32 milliseconds = DbfLittle32(raw + 4);
    if (day == 0) return Variant();
    const QDate date = QDate::fromJulianDay(day);
    // More milliseconds than a day has is no time of that day either.
    if (!DbfCalendarHolds(date) || milliseconds >= 86400000u) return Variant();
    // The check above keeps the value within an int. For example, 45296000 gives 12:34:56; a
    // fraction of a second is dropped by the format.
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(milliseconds));
    return Variant(date.toString("yyyy-MM-dd") + ' ' + time.toString("hh:mm:ss"));
}

// The bits are copied rather than cast through a pointer, which would break the aliasing rules and
// could read a misaligned address.
double DbfDouble(const unsigned char* raw) {
    const qint64 bits = DbfLittle64(raw);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

DbfFile::DbfFile(const QString& path) : path_(path), file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        throw EDatabaseError("Table " + path + " cannot be opened: " + file_.errorString());
    size_ = file_.size();
    // At least 33 bytes lets ReadHeader read its fixed positions, the last being byte 29, without
    // further checks.
    if (size_ < kDbfHeaderSize + 1) Refuse("the file is shorter than a table header");
    data_ = file_.map(0, size_);
    if (!data_) throw EDatabaseError("Table " + path + " cannot be read: " + file_.errorString());
    // Each step needs the one before: the memo file depends on the fields and version, the index
    // on the lengths and count.
    ReadHeader();
    OpenMemoFile();
    IndexLiveRecords();
}

// Defined here because the header only declares DbfMemoFile, and unique_ptr needs the complete
// type to delete it.
DbfFile::~DbfFile() = default;

void DbfFile::Refuse(const QString& reason) const {
    throw EDatabaseError("Table " + path_ + " is not a readable dBase table: " + reason);
}

void DbfFile::ReadHeader() {
    version_ = data_[0];
    if (!IsKnownDbfVersion(version_))
        Refuse(QString("unknown version byte 0x%1").arg(version_, 2, 16, QChar('0')));
    foxPro_ = IsFoxProVersion(version_);
    const quint32 count = DbfLittle32(data_ + 4);
    headerLength_ = DbfLittle16(data_ + 8);
    recordLength_ = DbfLittle16(data_ + 10);
    // A header of 32 bytes or less has no room for a descriptor, and one longer than the file
    // would lead the descriptor loop out of the mapping.
    if (headerLength_ <= kDbfHeaderSize || headerLength_ > size_)
        Refuse(QString("its header length %1 runs past the end of the file").arg(headerLength_));
    if (recordLength_ < 1) Refuse("its record length is 0");
    // Computed in 64 bits, as the product can exceed 32. A header of 97 bytes with 10 records of
    // 20 needs 297 bytes. Passing this test is what keeps every record inside the mapping for the
    // readers below.
    if (quint64(headerLength_) + quint64(count) * quint64(recordLength_) > quint64(size_))
        Refuse(QString("its record count %1 goes beyond the size of the file").arg(count));
    recordCount_ = static_cast<int>(count);
    // Set before the descriptors are read, because field names are decoded with this code page.
    decoder_.SetCodePage(CodePageOfLanguageDriver(data_[29]));
    ReadFieldDescriptors(headerLength_);
}

void DbfFile::ReadFieldDescriptors(int headerLength) {
    // Byte 0 of a record is its deletion mark, so the first field starts at 1.
    int offset = 1;
    int nullBits = 0;
    // The length test comes first, so that data_[at] is read only where a whole descriptor fits.
    for (int at = kDbfHeaderSize; at + kDbfDescriptorSize <= headerLength && data_[at] != kDbfHeaderEnd;
         at += kDbfDescriptorSize) {
        const unsigned char* descriptor = data_ + at;
        DbfField field;
        // The name ends at its first zero byte or fills all 11 bytes without one.
        field.name = decoder_.Decode(DbfTrimmed(QByteArrayView(descriptor, qstrnlen(
                                                   reinterpret_cast<const char*>(descriptor), 11))));
        field.type = static_cast<char>(descriptor[11]);
        field.offset = offset;
        field.length = descriptor[16];
        field.decimals = descriptor[17];
        // Only FoxPro tables have their flags read; for others the byte is ignored, so it cannot
        // hide a field or make it nullable.
        const unsigned char flags = foxPro_ ? descriptor[18] : 0;
        if (field.length == 0) Refuse("field " + field.name + " has length 0");
        // Advanced before hidden fields are skipped, since they take up room in the record too.
        // Fields of 8 and 20 bytes start at 1 and 9 and leave the offset at 29, which a record
        // length of 29 just allows.
        offset += field.length;
        if (offset > recordLength_) Refuse("its fields are longer than its records");
        if (field.type == '0' || (flags & kDbfFoxSystemField)) {
            if (field.name.compare("_NullFlags", Qt::CaseInsensitive) == 0) nullFlagsOffset_ = field.offset;
            continue;
        }
        // Bits are numbered in descriptor order among the nullable fields; hidden fields take
        // none.
        if (flags & kDbfFoxNullable) field.nullBit = nullBits++;
        // A binary memo becomes 'G' so that ReadMemo does not run its bytes through the code page.
        if (field.type == 'M' && (flags & kDbfFoxBinary)) field.type = 'G';
        CheckFieldLength(field);
        fields_.push_back(field);
    }
    if (fields_.empty()) Refuse("it has no fields");
}

// ReadValue takes 4 or 8 bytes for these types whatever the stated length, so a shorter field
// would let it read into its neighbour or past the mapping.
void DbfFile::CheckFieldLength(const DbfField& field) const {
    int expected = 0;
    if (field.type == 'I') expected = 4;
    else if (field.type == 'Y' || field.type == 'T' || (field.type == 'B' && foxPro_)) expected = 8;
    if (expected && field.length != expected)
        Refuse(QString("field %1 of type %2 has length %3").arg(field.name).arg(field.type).arg(field.length));
}

// Looks the name up without regard to case, so that ORDERS.DBF finds orders.fpt on a
// case-sensitive file system. With no match it returns the plain name, which OpenMemoFile then
// reports as missing.
QString DbfFile::MemoPath() const {
    const QFileInfo info(path_);
    const QString wanted = info.completeBaseName() + (foxPro_ ? ".fpt" : ".dbt");
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) return info.dir().filePath(name);
    return info.dir().filePath(wanted);
}

void DbfFile::OpenMemoFile() {
    const bool hasMemo = std::any_of(fields_.begin(), fields_.end(),
                                     [this](const DbfField& field) { return IsMemoType(field.type, foxPro_); });
    if (!hasMemo) return;
    const QString memoPath = MemoPath();
    if (!QFileInfo::exists(memoPath)) Refuse("its memo file " + QFileInfo(memoPath).fileName() + " is missing");
    const DbfMemoFile::Form form = foxPro_ ? DbfMemoFile::FoxPro
                                   : IsDBase4Version(version_) ? DbfMemoFile::DBase4 : DbfMemoFile::DBase3;
    memo_ = std::make_unique<DbfMemoFile>(memoPath, form);
}

// Only '*' marks a deleted record. The numbers are stored in ascending order, which the binary
// search in DbfRowSource::PositionOf needs.
void DbfFile::IndexLiveRecords() {
    live_.reserve(recordCount_);
    for (int record = 0; record < recordCount_; ++record)
        if (data_[headerLength_ + qint64(record) * recordLength_] != '*') live_.push_back(record);
}

// Values stand in the order of Fields(). A number out of range gives an empty vector, not a row of
// nulls; the deletion mark is not looked at.
std::vector<Variant> DbfFile::ReadRecord(int record) {
    std::vector<Variant> values;
    values.reserve(fields_.size());
    if (record < 0 || record >= recordCount_) return values;
    const unsigned char* raw = data_ + headerLength_ + qint64(record) * recordLength_;
    for (const DbfField& field : fields_)
        values.push_back(IsNull(raw, field) ? Variant() : ReadValue(raw, field));
    return values;
}

QStringList DbfFile::InvalidDateFields(int record) {
    QStringList names;
    if (record < 0 || record >= recordCount_) return names;
    const unsigned char* raw = data_ + headerLength_ + qint64(record) * recordLength_;
    for (const DbfField& field : fields_) {
        // ReadValue gives null for a flagged, a blank and an impossible date alike; ruling out the
        // first two leaves the third. "20241301" is reported, eight spaces are not.
        if ((field.type == 'D' || field.type == 'T') && !IsNull(raw, field) && !IsBlank(raw, field) &&
            ReadValue(raw, field).IsNull())
            names << field.name;
    }
    return names;
}

bool DbfFile::IsBlank(const unsigned char* record, const DbfField& field) const {
    const unsigned char* raw = record + field.offset;
    return std::all_of(raw, raw + field.length, [](unsigned char c) { return c == ' ' || c == '\0'; });
}

bool DbfFile::IsNull(const unsigned char* record, const DbfField& field) const {
    if (field.nullBit < 0 || nullFlagsOffset_ < 0) return false;
    // Bit 10 is bit 2 of the second flag byte. The test below keeps a high bit number from reading
    // beyond the record.
    const int byte = nullFlagsOffset_ + field.nullBit / 8;
    return byte < recordLength_ && (record[byte] >> (field.nullBit % 8)) & 1;
}

Variant DbfFile::ReadValue(const unsigned char* record, const DbfField& field) {
    const unsigned char* raw = record + field.offset;
    const QByteArrayView bytes(raw, field.length);
    switch (field.type) {
    case 'C': case 'V': {
        // Only the padding at the end is cut; leading spaces belong to the text.
        qsizetype end = bytes.size();
        while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
        return Variant(decoder_.Decode(bytes.first(end)));
    }
    case 'N': case 'F': return DbfNumber(bytes, field);
    case 'D': return DbfDate(bytes);
    case 'L': return DbfLogical(static_cast<char>(raw[0]));
    // Passing through qint32 keeps the sign: FF FF FF FF reads as -1, not 4294967295.
    case 'I': return Variant(static_cast<int64_t>(static_cast<qint32>(DbfLittle32(raw))));
    // Stored as a whole number of ten-thousandths: 123456 is 12.3456.
    case 'Y': return Variant(static_cast<double>(DbfLittle64(raw)) / 10000.0);
    case 'T': return DbfTimestamp(raw);
    case 'B': if (foxPro_) return Variant(DbfDouble(raw)); return ReadMemo(raw, field);
    case 'M': case 'G': case 'P': return ReadMemo(raw, field);
    default: return Variant(decoder_.Decode(DbfTrimmed(bytes)));
    }
}

// FoxPro keeps the block number as a 4-byte integer, dBase as ten digits.
Variant DbfFile::ReadMemo(const unsigned char* raw, const DbfField& field) {
    quint64 block = 0;
    if (field.length == 4) {
        block = DbfLittle32(raw);
    } else {
        bool ok = false;
        // A blank field leaves no digits, so the conversion fails and the memo is null.
        block = DbfTrimmed(QByteArrayView(raw, field.length)).toByteArray().toULongLong(&ok);
        if (!ok) return Variant();
    }
    if (!memo_ || block == 0) return Variant();
    const std::optional<QByteArrayView> bytes = memo_->Read(block);
    if (!bytes) return Variant();
    // An empty memo is a blank one: null, like blank numbers and dates.
    if (bytes->isEmpty()) return Variant();
    if (field.type == 'M') return Variant(decoder_.Decode(*bytes));
    // Latin-1 maps each byte to one character of the same value, so toLatin1 gives the original
    // bytes back.
    return Variant(QString::fromLatin1(*bytes));
}

}  // namespace qor::dbf
