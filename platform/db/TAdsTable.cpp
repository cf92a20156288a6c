/*
 * Opens one table by name as a cursor and carries out its posts, deletes and structure changes.
 * The name is split at its last separator: the end is the name the database is asked for, and a
 * folder in front selects another database, opened on first use and kept. PrepareSource takes a
 * use of the table and ReleaseSource gives it up together with the column list that the first post
 * of an opening builds. The name, Exclusive and the structure can be changed only while the table
 * is closed.
 */
#include "platform/db/TAdsTable.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"

#include "platform/rtl/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

using qor::db::QuoteSqlName;

// Where the folder part of a table name ends; -1 for a bare name. Both separators count, as
// stored tool settings may spell folders either way.
qsizetype TableFolderCut(const QString& name) {
    // A separator that is absent gives -1, so the larger index is the last one of either kind:
    // "Data\Sub/Person.adt" has them at 4 and 8 and is cut at 8.
    return std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
}

}  // namespace

TAdsTable::TAdsTable(QObject* owner) : TAdsDataSet(owner) {}

// The cursor must close here: once this destructor has finished, virtual calls no longer reach
// this class's ReleaseSource.
TAdsTable::~TAdsTable() { CloseSilently(); }

void TAdsTable::SetTableName(const QString& name) {
    if (Active()) throw EDatabaseError("Cannot change the table name of an open table: " + Name());
    tableName_ = name;
    // Without this, NamedDatabase would go on returning the database of the former name's folder.
    folderDb_.reset();
}

// "Data/Person.adt" is cut at 4 and gives "Person.adt"; a bare name is cut at -1, so mid(0)
// returns it whole.
QString TAdsTable::StoredName() const { return tableName_.mid(TableFolderCut(tableName_) + 1); }

QString TAdsTable::NamedFolder() const {
    const qsizetype cut = TableFolderCut(tableName_);
    if (cut < 0) return QString();
    // The separator stays on the folder, so a name directly under the root gives "/" and not an
    // empty text.
    QString folder = tableName_.left(cut + 1);
    folder.replace(u'\\', u'/');
    if (QDir::isRelativePath(folder)) folder = qor::ProgramFolder() + u'/' + folder;
    return QDir::cleanPath(folder);
}

std::shared_ptr<qor::db::Database> TAdsTable::NamedDatabase() const {
    if (!folderDb_) {
        const QString folder = NamedFolder();
        // Null means that the name carries no folder, not that opening failed.
        if (folder.isEmpty()) return nullptr;
        folderDb_ = qor::db::Database::Open(folder, false);
    }
    return folderDb_;
}

void TAdsTable::SetExclusive(bool exclusive) {
    if (Active()) throw EDatabaseError("Cannot change Exclusive of an open table: " + Name());
    exclusive_ = exclusive;
}

TAdsDataSet::SourceTable TAdsTable::PrepareSource() {
    // A table the dictionary lists but whose rows are gone is made again, empty, when the
    // dictionary allows it (its auto-create property); otherwise the open fails here.
    std::shared_ptr<const qor::db::TableDef> def = Db().TableToOpenCheckedAtFirstRead(StoredName());
    if (!def)
        throw EADSDatabaseError("Table not found: " + tableName_, EADSDatabaseError::TableNotFound);
    // The use is held in a member for as long as the source is open, under the dictionary's
    // spelling of the name and not the one typed.
    use_ = Db().UseTable(def->name, exclusive_);
    return SourceTable{QuoteSqlName(def->name), def, QStringList{def->name}, true, def->name};
}

void TAdsTable::ReleaseSource() {
    use_.reset();
    // An empty list makes the next opening's first post name the columns again, as the table may
    // have been restructured while closed.
    postColumns_.clear();
    postSlots_.clear();
}

QString TAdsTable::LockName() const { return Table().def ? Table().def->name : QString(); }

void TAdsTable::ReadIndexDefs() {
    if (tableName_.isEmpty()) return;
    // A table the database does not know leaves the index definitions already loaded as they are.
    if (std::shared_ptr<const qor::db::TableDef> def = ConnectedDb().TableDefinition(StoredName())) LoadIndexDefs(*def);
}

// The columns are named once per opening: a table's structure changes only while it is closed.
int64_t TAdsTable::InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    if (postColumns_.isEmpty()) {
        postSlots_.clear();
        for (const qor::db::FieldDef& field : Table().def->fields) {
            // The size is taken before the column is appended, so three fields get slots 0, 1 and
            // 2, the column order in which BindFields numbers data fields.
            postSlots_.push_back(static_cast<int>(postColumns_.size()));
            postColumns_ << QuoteSqlName(field.name);
        }
    }
    return WriteRow(Table().sqlName, postColumns_, inserting, record.rowId, record, changed, postSlots_);
}

void TAdsTable::InternalDelete(const qor::db::Row& record) {
    Db().ExecuteNative("DELETE FROM " + Table().sqlName + " WHERE rowid = ?",
                       {Variant(static_cast<int64_t>(record.rowId))});
}

bool TAdsTable::Exists() const {
    if (StoredName().isEmpty()) return false;
    // A folder without a database holds no table; asking would raise.
    const QString folder = NamedFolder();
    if (!folder.isEmpty() && !QFileInfo::exists(qor::db::Database::DatabaseFileOf(folder))) return false;
    return ConnectedDb().TableExists(StoredName());
}

void TAdsTable::EmptyTable() {
    // A pending edit is posted or cancelled first, so that it is not left open on a row about to
    // vanish; First then reads the emptied table.
    if (Active()) CheckBrowseMode();
    ConnectedDb().EmptyTable(StoredName());
    if (Active()) First();
}

bool TAdsTable::GotoCurrent(TAdsTable* other) {
    if (!other || !other->Active() || other->IsEmpty()) return false;
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // The row must also meet this cursor's own conditions and record filter; if it does not, the
    // result is false and the cursor stays, though the scroll events still run.
    const bool found = GotoRowId(other->GetBookmark().rowId);
    if (found) DataEvent(deDataSetScroll);
    DoAfterScroll();
    return found;
}

void TAdsTable::AddIndex(const QString& name, const QString& fields, TIndexOptions options) {
    qor::db::IndexDef index;
    index.name = name;
    index.expression = fields;
    index.unique = options & ixUnique;
    index.descending = options & ixDescending;
    index.caseInsensitive = options & ixCaseInsensitive;
    index.primary = options & ixPrimary;
    ConnectedDb().AddIndex(StoredName(), index);
    // The definitions are read back so that this object's list shows the change at once.
    ReadIndexDefs();
}

void TAdsTable::DeleteIndex(const QString& name) {
    ConnectedDb().DeleteIndex(StoredName(), name);
    ReadIndexDefs();
}

void TAdsTable::Restructure(const QString& addFields, const QString& deleteFields, const QString& changeFields) {
    if (Active()) throw EDatabaseError("Cannot restructure an open table: " + Name());
    ConnectedDb().Restructure(StoredName(), addFields, deleteFields, changeFields);
}
