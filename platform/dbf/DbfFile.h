#pragma once
// A legacy dBase III, dBase IV or FoxPro table file (.dbf) with its memo file (.dbt or .fpt),
// read in place through a memory map. Opening checks the header against the file's size, so a
// damaged file is refused with a clear message, and no read goes past either file's end: a
// damaged value reads as null.
#include "platform/dbf/DbfCodePages.h"
#include "platform/rtl/Variant.h"
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qor::dbf {

class DbfMemoFile;

struct DbfField {
    QString name;
    char type = 'C';
    int offset = 0;     // within the record, after the deletion mark
    int length = 0;
    int decimals = 0;
    int nullBit = -1;   // bit of the null flags, -1 when the field cannot be null
};

class DbfFile {
public:
    // Raises EDatabaseError when the file is missing or cannot be read as a table.
    explicit DbfFile(const QString& path);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // The fields a program sees (FoxPro's hidden system fields left out).
    const std::vector<DbfField>& Fields() const { return fields_; }
    int CodePage() const { return decoder_.CodePage(); }
    bool IsFoxPro() const { return foxPro_; }
    // Records not marked deleted, by their physical numbers (0-based), in file order.
    const std::vector<int>& LiveRecords() const { return live_; }
    // The values of one record in the stored form of the data-set layer. A date or timestamp no
    // calendar holds (a year past 9999, a thirteenth month) reads as null, as a blank one does.
    std::vector<Variant> ReadRecord(int record);
    // The date and timestamp fields of a record that are not blank yet hold no real date.
    QStringList InvalidDateFields(int record);

private:
    void ReadHeader();
    void ReadFieldDescriptors(int headerLength);
    void CheckFieldLength(const DbfField& field) const;
    void OpenMemoFile();
    void IndexLiveRecords();
    QString MemoPath() const;
    bool IsNull(const unsigned char* record, const DbfField& field) const;
    bool IsBlank(const unsigned char* record, const DbfField& field) const;
    Variant ReadValue(const unsigned char* record, const DbfField& field);
    Variant ReadMemo(const unsigned char* raw, const DbfField& field);
    [[noreturn]] void Refuse(const QString& reason) const;

    QString path_;
    QFile file_;
    const unsigned char* data_ = nullptr;
    qint64 size_ = 0;
    unsigned char version_ = 0;
    bool foxPro_ = false;
    int headerLength_ = 0;
    int recordLength_ = 0;
    int recordCount_ = 0;
    int nullFlagsOffset_ = -1;
    std::vector<DbfField> fields_;
    std::vector<int> live_;
    DbfTextDecoder decoder_{kUnmarkedCodePage};
    std::unique_ptr<DbfMemoFile> memo_;
};

}  // namespace qor::dbf
