/*
 * Joins a table file to the data-set layer: opening creates the DbfFile, turns its fields into
 * field definitions and puts a DbfRowSource over it for the base class to read through. Both
 * objects exist only while the table is open, and every change is refused with an exception.
 */
#include "platform/dbf/TTable.h"
#include "platform/db/EDatabaseError.h"
#include "platform/dbf/DbfFile.h"
#include "platform/dbf/DbfRowSource.h"
#include <QFileInfo>

namespace {

// The integer test for 'N' and 'F' must match the one in DbfNumber, or a field's declared type
// would differ from the values read.
TFieldType DbfFieldType(const qor::dbf::DbfField& field, bool foxPro) {
    switch (field.type) {
    case 'N': case 'F': return field.decimals == 0 && field.length < 10 ? ftInteger : ftFloat;
    case 'D': return ftDate;
    case 'L': return ftBoolean;
    case 'M': return ftMemo;
    case 'G': case 'P': return ftBlob;
    case 'B': return foxPro ? ftFloat : ftBlob;
    case 'I': return ftInteger;
    case 'Y': return ftCurrency;
    case 'T': return ftDateTime;
    default: return ftString;
    }
}

}  // namespace

TTable::TTable(QObject* owner) : TDataSet(owner) {}

TTable::~TTable() {
    // An exception leaving a destructor would end the program.
    try { Close(); } catch (...) {}
}

void TTable::SetTableName(const QString& path) {
    if (Active()) throw EDatabaseError("Cannot change the table name of an open table: " + tableName_);
    tableName_ = path;
}

bool TTable::Exists() const { return QFileInfo(tableName_).isFile(); }

int TTable::CodePage() const { return file_ ? file_->CodePage() : 0; }

QStringList TTable::InvalidDateFields() {
    if (!file_ || !HasRecord()) return {};
    // The row id is the record number plus one.
    return file_->InvalidDateFields(static_cast<int>(CurrentRow().rowId - 1));
}

void TTable::InternalOpen() {
    if (tableName_.isEmpty()) throw EDatabaseError("No table name given for the dBase table");
    if (!Exists()) throw EDatabaseError("Table " + tableName_ + " not found");
    file_ = std::make_unique<qor::dbf::DbfFile>(tableName_);
    // Cleared so that reopening does not add the fields twice.
    FieldDefs().Clear();
    for (const qor::dbf::DbfField& field : file_->Fields()) {
        const TFieldType type = DbfFieldType(field, file_->IsFoxPro());
        TFieldDef& def = FieldDefs().Add(field.name, type, type == ftString ? field.length : 0);
        def.Precision = field.decimals;
    }
    source_ = std::make_unique<qor::dbf::DbfRowSource>(*file_);
}

void TTable::InternalClose() {
    // The row source holds a reference to the file, so it goes first.
    source_.reset();
    file_.reset();
}

qor::db::RowSource& TTable::Source() {
    if (!source_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    return *source_;
}

void TTable::RefuseChange() const {
    throw EDatabaseError("Table " + tableName_ + " is read-only");
}

// RefuseChange never returns, so no value is needed here.
int64_t TTable::InternalPost(bool, const qor::db::Row&, const std::vector<bool>&) { RefuseChange(); }

void TTable::InternalDelete(const qor::db::Row&) { RefuseChange(); }
