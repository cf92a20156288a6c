/*
 * Runs an index-ordered table cursor over an SQL row source: it opens the table, narrows it by
 * filter, master link, range and scope, searches by key, locks records and writes them back.
 * InternalOpen fixes the database in held_, BuildSource turns the index settings into order_ and
 * source_, and ApplyConditions then hands that source its conditions and bounds. A new order goes
 * through Reconfigure and BuildSource again, while new conditions or a move of the master keep the
 * source and only bind it anew. The order has to be known before the conditions, because key
 * values and master terms are matched to order_ by position. Two stores are shared between data
 * sets: the kept openings of a thread and the record locks of the process.
 */
#include "platform/db/SqlDialect.h"
#include "platform/db/TAdsDataSet.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/MasterDataLink.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/rtl/Exception.h"
#include <QHash>
#include <algorithm>
#include "platform/db/TAdsConnection.h"

using qor::db::Match;
using qor::db::Row;

namespace qor::db {
// The three events lead to one method, which compares the key values itself. An event that leaves
// the master's keys as they were therefore costs a read of those values and no new query.
void MasterDataLink::ActiveChanged() { detail_->MasterChanged(); }
void MasterDataLink::RecordChanged(TField*) { detail_->MasterChanged(); }
void MasterDataLink::DataSetChanged() { detail_->MasterChanged(); }
}  // namespace qor::db

namespace {

// A detail set usually has a few rows and is walked whole after each move of its master; so is a
// set limited to a range or scope (the lines of one contract).
constexpr int DetailOpeningWindow = 32;

// Records held in edit state, by database file, table and row id, with the data set that
// holds each: the engine has no row locks, so the process keeps them.
QHash<QString, const TAdsDataSet*>& RecordLocks() {
    // One table for the whole process, made at first use. Its values are bare pointers, so an
    // entry must be removed by UnlockRecord before its data set goes away.
    static QHash<QString, const TAdsDataSet*> locks;
    return locks;
}

// Row 7 of "Orders" in "d.db" gives "d.db|orders|7". The table is put in lower case so that data
// sets which spell its name differently still meet on the same lock.
QString LockKey(const QString& file, const QString& table, int64_t rowId) {
    return file + '|' + table.toLower() + '|' + QString::number(rowId);
}

// A type without a case of its own becomes ftString, and that is also the one type for which
// InternalOpen passes on the field's length.
TFieldType FieldTypeOf(TAdsFieldType type) {
    switch (type) {
    case aftLogical: return ftBoolean;
    case aftDate: return ftDate;
    case aftMemo: return ftMemo;
    case aftDouble: return ftFloat;
    case aftInteger: return ftInteger;
    case aftTime: return ftTime;
    case aftTimestamp: return ftDateTime;
    case aftAutoInc: return ftAutoInc;
    case aftBinary: return ftBlob;
    case aftMoney: return ftCurrency;
    default: return ftString;
    }
}

using qor::db::QuoteSqlName;

// Splits "a, upper(b) COLLATE NOCASE DESC" at the top-level commas.
QStringList SplitTerms(const QString& terms) {
    // The example gives "a" and "upper(b) COLLATE NOCASE DESC". A comma inside brackets, as in
    // ifnull(a, b), or inside a quoted name does not split. A doubled quote within a name flips
    // the flag twice and so leaves it as it was.
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : terms) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '(') ++depth;
        else if (!quoted && c == ')') --depth;
        if (!quoted && depth == 0 && c == ',') {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last term has no comma after it and is added here; empty text gives an empty list.
    if (!current.trimmed().isEmpty()) parts << current.trimmed();
    return parts;
}

// The field a plain term ("Name" or "Name" COLLATE NOCASE) orders by; empty for expressions.
QString TermField(const QString& term) {
    // For "Name" COLLATE NOCASE the closing quote is at position 5, the rest starts with COLLATE,
    // and the result is the four characters of Name. Anything else after the quote, such as an
    // operator, makes the term an expression, for which no single field can stand.
    if (!term.startsWith('"')) return QString();
    const int close = term.indexOf('"', 1);
    if (close < 0) return QString();
    const QString rest = term.mid(close + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith("COLLATE", Qt::CaseInsensitive)) return QString();
    return term.mid(1, close - 1);
}

}  // namespace

// What an opening works out from the definition in one order (the order's terms, the row source
// with its statement texts) is kept for the next opening of the same definition object; a change
// of structure makes a new definition object. The source takes its conditions afresh at each
// opening. Kept per thread, as data sets are used.
struct TAdsDataSet::KeptOpening {
    // The bare pointer finds the entry and the weak one proves it: once a definition is freed, a
    // new one may get the same address, and alive has then expired. The weak pointer also keeps
    // old definitions from being held in memory by this store.
    const qor::db::TableDef* def = nullptr;
    std::weak_ptr<const qor::db::TableDef> alive;
    QString key;
    Order order;
    // Empty while a data set is using the source. Another data set opened with the same key
    // meanwhile takes the order from here and builds a source of its own.
    std::unique_ptr<qor::db::SqlRowSource> source;
};

std::vector<TAdsDataSet::KeptOpening>& TAdsDataSet::KeptOpenings() {
    thread_local std::vector<KeptOpening> kept;
    return kept;
}

TAdsDataSet::TAdsDataSet(QObject* owner) : TDataSet(owner) {}

TAdsDataSet::~TAdsDataSet() {
    // The link goes first, so that no event of the master can reach MasterChanged while this
    // object is being taken apart.
    masterLink_.reset();
    if (connection_) connection_->DetachDataSet(this);
}

// Closes without running the close handlers and without letting an exception out, as a destructor
// needs. The handlers are dropped for good: a data set opened again afterwards runs without them.
void TAdsDataSet::CloseSilently() {
    if (!Active()) return;
    BeforeClose = nullptr;
    AfterClose = nullptr;
    try { Close(); } catch (...) {}
}

// Moves the registration from the old connection to the new one, so that each knows just the data
// sets that use it. A data set already open stays on the database in held_ and turns to the new
// connection at its next opening.
void TAdsDataSet::SetAdsConnection(TAdsConnection* connection) {
    if (connection_ == connection) return;
    if (connection_) connection_->DetachDataSet(this);
    connection_ = connection;
    if (connection_) connection_->AttachDataSet(this);
}

// The order of choice is the database held since opening, the one the subclass names, the one set
// directly, then the connection's. InternalOpen picks held_ in the same order, so the answer does
// not change in the course of an opening.
qor::db::Database& TAdsDataSet::Db() const {
    if (held_) return *held_;
    if (const auto named = NamedDatabase()) return *named;  // the subclass keeps it alive
    if (database_) return *database_;
    if (connection_) return connection_->Db();
    throw EDatabaseError("no ads connection" + (Name().isEmpty() ? QString() : ": " + Name()));
}

qor::db::Database& TAdsDataSet::ConnectedDb() const {
    // Connects only when the connection would really be the one used; with a database from another
    // source it is left alone.
    if (!held_ && !database_ && connection_ && !connection_->IsConnected() && !NamedDatabase()) connection_->Connect();
    return Db();
}

// ---- opening

// The open data set keeps its database alive, whatever happens to the connection meanwhile.
void TAdsDataSet::InternalOpen() {
    // Has to come first: SharedDb gives a null pointer until the connection is made.
    ConnectedDb();
    held_ = NamedDatabase();
    if (!held_) held_ = database_ ? database_ : (connection_ ? connection_->SharedDb() : nullptr);
    if (!held_) Db();  // raises "no ads connection"
    // A definition taken as known is checked with the first rows, in the same read; when another
    // program changed the structure meanwhile, the opening starts again from the new definition.
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        table_ = PrepareSource();
        FieldDefs().Clear();
        for (const qor::db::FieldDef& field : table_.def->fields) {
            const TFieldType type = FieldTypeOf(field.type);
            TFieldDef& def = FieldDefs().Add(field.name, type, type == ftString ? field.length : 0);
            def.Precision = field.decimals;
            // A value the engine draws itself is not offered as a default, or new records would be
            // filled with it in advance.
            def.DefaultValue = qor::db::EngineDrawsValue(field) ? QString() : field.defaultValue;
        }
        // BuildSource looks up the active index by name in indexDefs_, so the index definitions
        // have to be in place before it runs.
        IndexDefsAtOpen();
        BuildSource();
        if (!table_.structureCheckedAtFirstRead || source_->PrimeFirstRows(OpeningWindow())) return;
        // Copied now because the definition that owns the name is let go two steps further on, and
        // the message below still needs it.
        const QString table = table_.def->name;
        source_.reset();
        ReleaseSource();
        table_ = SourceTable();
        // The third failed check ends the loop with the error. It comes after the clean-up, so no
        // source or definition of the failed attempt stays behind.
        if (attempt == attempts)
            throw EADSDatabaseError("The structure of the table " + table + " kept changing while it was being opened.",
                                    EADSDatabaseError::StructureError);
    }
}

void TAdsDataSet::InternalClose() {
    // The lock is given back through Db() under the table's name, so this must run while held_ and
    // table_ are still set.
    UnlockRecord();
    writeStatements_.clear();  // the columns may be others at the next opening
    // Returns the source to its kept entry for the next opening. The search compares table_.def,
    // so it has to happen before table_ is reset. If another data set has already returned a
    // source for the same key, this one is simply destroyed.
    if (KeptOpening* kept = source_ ? FindKeptOpening(openingKey_) : nullptr; kept && !kept->source)
        kept->source = std::move(source_);
    source_.reset();
    ReleaseSource();
    table_ = SourceTable();
    held_.reset();
}

qor::db::RowSource& TAdsDataSet::Source() {
    if (!source_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    return *source_;
}

void TAdsDataSet::GetIndexNames(QStringList& names) {
    // An open data set already has its definitions. A closed one reads them here, and without a
    // table definition ReadIndexDefs leaves the list as it was.
    if (!Active()) ReadIndexDefs();
    names = indexDefs_.Names();
}

void TAdsDataSet::ReadIndexDefs() {
    if (table_.def) LoadIndexDefs(*table_.def);
}

void TAdsDataSet::LoadIndexDefs(const qor::db::TableDef& table) {
    indexDefs_.Clear();
    for (const qor::db::IndexDef& index : table.indexes) {
        TIndexOptions options = 0;
        if (index.unique) options |= ixUnique;
        if (index.descending) options |= ixDescending;
        if (index.caseInsensitive) options |= ixCaseInsensitive;
        if (index.name.compare(table.primaryIndex, Qt::CaseInsensitive) == 0) options |= ixPrimary;
        QString key = index.expression;
        // A bracket marks an expression, whose text must stay whole because its commas and plus
        // signs belong to it. A plain key is brought to the form with semicolons: A+B and A,B both
        // become A;B.
        if (key.contains('(')) {
            options |= ixExpression;
        } else {
            key.replace('+', ';');
            key.replace(',', ';');
        }
        indexDefs_.Add(index.name, key, options);
    }
}

// ---- order

const TIndexDef* TAdsDataSet::ActiveIndexDef() const {
    // Field names outrank an index name, and an index name outranks the table's primary index.
    // Null means that no index definition applies; a name that is not in the list raises instead
    // of falling back to another order.
    if (!indexFieldNames_.trimmed().isEmpty()) return nullptr;
    QString name = indexName_.trimmed();
    if (name.isEmpty() && table_.def) name = table_.def->primaryIndex;
    if (name.isEmpty()) return nullptr;
    const TIndexDef* def = indexDefs_.Find(name);
    if (!def) throw EDatabaseError("Index '" + name + "' does not exist" + (Name().isEmpty() ? QString() : ": " + Name()));
    return def;
}

TAdsDataSet::Order TAdsDataSet::ActiveOrder() const {
    qor::db::IndexDef index;
    if (!indexFieldNames_.trimmed().isEmpty()) {
        index.expression = indexFieldNames_;
    } else if (const TIndexDef* def = ActiveIndexDef()) {
        index.name = def->Name;
        index.expression = def->Key();
        index.descending = def->Options & ixDescending;
        index.caseInsensitive = def->Options & ixCaseInsensitive;
    } else {
        // Without an index the order has no terms. FindKey then refuses to search, and the master
        // link names its columns directly.
        return Order();
    }
    Order order;
    order.descending = index.descending;
    for (QString term : SplitTerms(Db().IndexOrder(*table_.def, index))) {
        // The direction is cut from each term and kept once for the whole order in
        // order.descending. From "Name" COLLATE NOCASE DESC the term "Name" COLLATE NOCASE
        // remains, with Name as its field, so the same term also serves in conditions such as term
        // = ?.
        if (term.endsWith(" DESC", Qt::CaseInsensitive)) term.chop(5);
        else if (term.endsWith(" ASC", Qt::CaseInsensitive)) term.chop(4);
        order.terms << term.trimmed();
        // Added even when empty, so that fieldNames and terms keep the same length and one
        // position means the same key part in both.
        order.fieldNames << TermField(term.trimmed());
    }
    if (order.terms.isEmpty())
        throw EDatabaseError("The index key '" + index.expression + "' names no field of " + table_.def->name);
    return order;
}

QString TAdsDataSet::IndexFields() const {
    if (!Active()) return QString();
    return order_.fieldNames.join(';');
}

// The table as SQL names it and the order as the settings give it.
QString TAdsDataSet::OpeningKey() const {
    if (!indexFieldNames_.trimmed().isEmpty()) return table_.sqlName + "\nF" + indexFieldNames_;
    const TIndexDef* def = ActiveIndexDef();
    if (!def) return table_.sqlName + "\nN";
    return table_.sqlName + "\nI" + QString::number(def->Options) + '\n' + def->Name + '\n' + def->Key();
}

TAdsDataSet::KeptOpening* TAdsDataSet::FindKeptOpening(const QString& key) const {
    for (KeptOpening& kept : KeptOpenings())
        if (kept.def == table_.def.get() && !kept.alive.expired() && kept.key == key) return &kept;
    return nullptr;
}

TAdsDataSet::KeptOpening& TAdsDataSet::KeepOpening(const QString& key, const Order& order) const {
    std::vector<KeptOpening>& all = KeptOpenings();
    constexpr size_t keptOpenings = 64;
    // At 64 entries those of freed definitions are dropped first; if all are still in use, the
    // whole store is emptied. Open data sets are not touched, since they own their sources. The
    // reference returned below holds only until the store next changes.
    if (all.size() >= keptOpenings) {
        std::erase_if(all, [](const KeptOpening& kept) { return kept.alive.expired(); });
        if (all.size() >= keptOpenings) all.clear();
    }
    return all.emplace_back(KeptOpening{table_.def.get(), table_.def, key, order, nullptr});
}

void TAdsDataSet::BuildSource() {
    openingKey_ = OpeningKey();
    KeptOpening* kept = FindKeptOpening(openingKey_);
    if (!kept) kept = &KeepOpening(openingKey_, ActiveOrder());
    order_ = kept->order;
    // A kept source is tied to the database it was built on, so one that reads from another
    // database stays where it is and a new one is made.
    if (kept->source && kept->source->ReadsFrom(Db())) {
        source_ = std::move(kept->source);
    } else {
        QStringList columns;
        // Columns are listed in the order of the definition's fields, so that a position in the
        // row matches the field numbers used when writing.
        for (const qor::db::FieldDef& field : table_.def->fields) columns << QuoteSqlName(field.name);
        source_ = std::make_unique<qor::db::SqlRowSource>(Db(), table_.sqlName, columns, order_.terms, order_.descending);
    }
    source_->SetNewsTable(table_.newsTable);
    SlotsBound();
    ApplyConditions();
}

void TAdsDataSet::SlotsBound() {
    // With 12 slots and 9 columns the source leaves room for 3 more values in each row. The lower
    // limit of 0 covers the case of fewer slots than columns.
    if (source_) source_->SetSpareSlots(std::max(0, SlotCount() - ColumnCount()));
}

void TAdsDataSet::ApplyConditions() {
    std::vector<Variant> params;
    conditionSql_ = ConditionSql(params);
    // Must be set before SetConditions, because MasterFixedKeys reads it. It is also what
    // MasterChanged later compares with to see whether the master's keys have moved.
    lastMasterValues_ = MasterValues();
    source_->SetConditions(conditionSql_, params, MasterFixedKeys());
    std::vector<qor::db::KeyBounds> bounds;
    // Range and scope are separate bounds and can both be active. The scope covers the first key
    // part only. Keys are converted here and not when they are set, because the conversion depends
    // on the fields of the current order.
    if (rangeActive_) bounds.push_back({StoredKeys(rangeStart_), StoredKeys(rangeEnd_)});
    if (scopeActive_) bounds.push_back({StoredKeys({scopeTop_}), StoredKeys({scopeBottom_})});
    source_->SetBounds(std::move(bounds));
}

// The link holds the first key terms to the master's values when it names them in order.
std::vector<Variant> TAdsDataSet::MasterFixedKeys() const {
    const int names = static_cast<int>(masterFieldNames_.size());
    if (!MasterSource() || names == 0 || static_cast<int>(lastMasterValues_.size()) < names) return {};
    // With three linked fields and an order of two terms, the first two values are fixed keys and
    // the third works through the condition text alone.
    const int fixed = std::min<int>(names, order_.terms.size());
    return std::vector<Variant>(lastMasterValues_.begin(), lastMasterValues_.begin() + fixed);
}

// Tells whether an edit leaves the record at its place and within the conditions, judged only from
// which slots changed. A filter, a link reaching beyond the order's terms or an expression in the
// order gives false, since their outcome cannot be told from the slots.
bool TAdsDataSet::ChangesKeepKeyAndConditions(const std::vector<bool>& changed) const {
    if (Filtered() && !Filter().trimmed().isEmpty()) return false;
    if (MasterSource() && masterFieldNames_.size() > order_.terms.size()) return false;
    for (const QString& name : order_.fieldNames) {
        const TField* field = name.isEmpty() ? nullptr : FindField(name);
        if (!field || field->FieldNo() <= 0) return false;
        const int slot = field->FieldNo() - 1;
        if (slot >= static_cast<int>(changed.size()) || changed[slot]) return false;
    }
    return true;
}

// The order stays: the source keeps its statements and takes the new conditions.
void TAdsDataSet::ReapplyConditions() {
    if (!Active()) return;
    CheckBrowseMode();
    ApplyConditions();
    First();
}

void TAdsDataSet::Reconfigure(bool keepRecord) {
    if (!Active()) return;
    CheckBrowseMode();
    const bool had = HasRecord();
    // Read before BuildSource replaces the source. The row id is what finds the record again in
    // the new order, as its position there may be quite different.
    const int64_t rowId = CurrentRow().rowId;
    BuildSource();
    if (keepRecord && had && GotoRowId(rowId)) {
        DataEvent(deDataSetChange);
        return;
    }
    First();
}

// An order that cannot be set up (an unknown index) is reported and the previous one stays.
void TAdsDataSet::ChangeOrder(const QString& indexName, const QString& indexFieldNames) {
    const QString previousName = indexName_;
    const QString previousFields = indexFieldNames_;
    indexName_ = indexName;
    indexFieldNames_ = indexFieldNames;
    if (!Active()) return;
    try {
        Reconfigure(true);
    } catch (...) {
        // The settings go back first, because Reconfigure reads them. The caller still gets the
        // exception, with the data set standing in its previous order.
        indexName_ = previousName;
        indexFieldNames_ = previousFields;
        Reconfigure(true);
        throw;
    }
}

void TAdsDataSet::SetIndexName(const QString& name) {
    // Setting an index name clears the field names and the reverse, so the same name is no change
    // only while the other setting is empty.
    if (indexName_ == name && indexFieldNames_.isEmpty()) return;
    ChangeOrder(name, QString());
}

void TAdsDataSet::SetIndexFieldNames(const QString& names) {
    if (indexFieldNames_ == names && indexName_.isEmpty()) return;
    ChangeOrder(QString(), names);
}

// ---- conditions

std::vector<Variant> TAdsDataSet::StoredKeys(const std::vector<Variant>& values) const {
    std::vector<Variant> keys;
    for (size_t i = 0; i < values.size(); ++i) {
        Variant key = values[i];
        const QString name = i < static_cast<size_t>(order_.fieldNames.size()) ? order_.fieldNames[i] : QString();
        // Values are paired with the order's fields by position. A null value, an expression term
        // or a value beyond the last term passes through unconverted, and so does one the field
        // cannot convert.
        if (TField* field = name.isEmpty() ? nullptr : FindField(name); field && !key.IsNull()) {
            try { key = field->ToStorage(key); } catch (const EConvertError&) {}
        }
        keys.push_back(key);
    }
    return keys;
}

QString TAdsDataSet::ConditionSql(std::vector<Variant>& params) const {
    QStringList parts;
    if (Filtered() && !Filter().trimmed().isEmpty()) {
        qor::db::RefuseNulCharacter(Filter(), QStringLiteral("filter"));
        parts << "(" + Db().AdaptSql(Filter(), table_.contextTables) + ")";
    }
    const QString master = MasterCondition(params);
    if (!master.isEmpty()) parts << master;
    return parts.join(" AND ");
}

std::vector<Variant> TAdsDataSet::MasterValues() const {
    std::vector<Variant> values;
    ReadMasterValues(values);
    return values;
}

// Into a list that keeps its room: the master's every move reads them.
void TAdsDataSet::ReadMasterValues(std::vector<Variant>& values) const {
    // An empty list means that there is no master record: no master, a closed one or one without
    // rows. Otherwise there is one value for each linked field, nulls included, and the callers
    // rely on that difference.
    values.clear();
    TDataSource* source = MasterSource();
    TDataSet* master = source ? source->DataSet() : nullptr;
    if (!master || !master->Active() || master->IsEmpty()) return;
    for (const QString& name : masterFieldNames_) values.push_back(master->FieldByName(name)->StoredValue());
}

QString TAdsDataSet::MasterCondition(std::vector<Variant>& params) const {
    const QStringList& names = masterFieldNames_;
    if (!MasterSource() || names.isEmpty()) return QString();
    const std::vector<Variant> values = MasterValues();
    if (values.empty()) return "1 = 0";  // no master record: no detail rows
    QStringList parts;
    for (int i = 0; i < names.size(); ++i) {
        if (values[i].IsNull()) return "1 = 0";
        // A linked field is matched with the order's term at the same position, whatever the field
        // is called, so the comparison follows the index, COLLATE included. Only fields beyond the
        // last term are compared under their own names.
        const QString term = i < order_.terms.size() ? order_.terms[i] : QuoteSqlName(names[i].trimmed());
        parts << term + " = ?";
        params.push_back(values[i]);
    }
    return parts.join(" AND ");
}

// ---- master-detail

TDataSource* TAdsDataSet::MasterSource() const { return masterLink_ ? masterLink_->DataSource() : nullptr; }

void TAdsDataSet::SetMasterSource(TDataSource* source) {
    if (MasterSource() == source) return;
    // The link is made when a master is first set, so a data set without one has none, and
    // MasterSource answers null.
    if (!masterLink_) masterLink_ = std::make_unique<qor::db::MasterDataLink>(this);
    masterLink_->SetDataSource(source);
    UpdateOpeningWindow();
    if (Active()) ReapplyConditions();
}

void TAdsDataSet::UpdateOpeningWindow() {
    // Any one of the three is enough for the small window: after CancelRange with a scope still
    // active it stays at 32.
    SetOpeningWindow(MasterSource() || rangeActive_ || scopeActive_ ? DetailOpeningWindow : OwnOpeningWindow());
}

void TAdsDataSet::SetMasterFields(const QString& fields) {
    if (masterFields_ == fields) return;
    masterFields_ = fields;
    masterFieldsBlank_ = fields.trimmed().isEmpty();
    masterFieldNames_.clear();
    // "A; B;" gives the two names A and B: empty parts are skipped and blanks around a name are
    // removed.
    for (const QString& name : fields.split(';', Qt::SkipEmptyParts)) masterFieldNames_ << name.trimmed();
    if (Active()) ReapplyConditions();
}

void TAdsDataSet::MasterChanged() {
    if (!Active() || !source_ || masterFieldsBlank_) return;
    ReadMasterValues(movedMasterValues_);
    // A move between master records with the same key values, or an edit of some other master
    // field, ends here without a new read of the detail.
    if (movedMasterValues_ == lastMasterValues_) return;
    if (!FirstPending()) CheckBrowseMode();  // a pending first read means browsing, untouched
    // The quick way fails when a record appears or disappears on the master's side or a null is
    // involved, as the condition's text then changes. ApplyConditions builds it from scratch.
    if (!RebindMasterValues(movedMasterValues_)) ApplyConditions();
    // Shown beside its master, a detail is looked at from its first record, often no further:
    // that record alone is read, and a walk on reads the rest.
    if (!FirstWhenLookedAt()) FirstForMasterMove(1);
}

// When the master moves from one record to another and no key value is or was null, the
// condition's text stays the same and the link's values are its only parameters: they are
// all that changes. values takes the previous ones in exchange.
bool TAdsDataSet::RebindMasterValues(std::vector<Variant>& values) {
    auto anyNull = [](const std::vector<Variant>& list) {
        return std::any_of(list.begin(), list.end(), [](const Variant& value) { return value.IsNull(); });
    };
    if (values.empty() || values.size() != lastMasterValues_.size() || anyNull(values) || anyNull(lastMasterValues_))
        return false;
    // Swapped, not copied: both lists keep their memory, and the next move fills
    // movedMasterValues_ without allocating.
    lastMasterValues_.swap(values);
    // Usually the link names leading key terms only, and then all its values hold them.
    const bool allHeld = masterFieldNames_.size() <= order_.terms.size() &&
                         static_cast<size_t>(masterFieldNames_.size()) == lastMasterValues_.size();
    if (allHeld)
        source_->SetConditions(conditionSql_, lastMasterValues_, lastMasterValues_);
    else
        source_->SetConditions(conditionSql_, lastMasterValues_, MasterFixedKeys());
    return true;
}

void TAdsDataSet::InternalInitRecord(Row& record) {
    // The base class fills the record first, so that the master's keys take precedence over
    // whatever it put into the linked fields.
    TDataSet::InternalInitRecord(record);
    const QStringList& names = masterFieldNames_;
    const std::vector<Variant> values = MasterValues();
    for (int i = 0; i < names.size() && i < static_cast<int>(values.size()); ++i) {
        // The same pairing as in MasterCondition, so that a new detail row meets the condition
        // that shows it. Where the order has an expression or no term at this position, the linked
        // field's own name is used.
        QString detailName = i < order_.fieldNames.size() ? order_.fieldNames[i] : QString();
        if (detailName.isEmpty()) detailName = names[i].trimmed();
        TField* field = FindField(detailName);
        if (!field || field->FieldNo() <= 0 || values[i].IsNull()) continue;
        try {
            record.values[field->FieldNo() - 1] = field->ToStorage(values[i]);
        } catch (const EConvertError&) {
        }
    }
}

// ---- key searches, ranges and scopes

bool TAdsDataSet::FindKey(const std::vector<Variant>& keyValues) {
    CheckActive();
    if (order_.terms.isEmpty()) throw EDatabaseError("No index is active" + (Name().isEmpty() ? QString() : ": " + Name()));
    const std::vector<Variant> keys = StoredKeys(keyValues);
    std::vector<Match> matches;
    // Two values on an order of three terms search by the first two parts; values beyond the last
    // term are ignored. The search goes to the first record that matches.
    for (int i = 0; i < static_cast<int>(keys.size()) && i < order_.terms.size(); ++i) {
        Match match;
        match.target = Match::Key;
        match.index = i;
        match.value = keys[i];
        matches.push_back(match);
    }
    return GotoFirst(matches);
}

void TAdsDataSet::FindNearest(const std::vector<Variant>& keyValues) {
    CheckActive();
    std::vector<Variant> keys = StoredKeys(keyValues);
    if (static_cast<int>(keys.size()) > order_.terms.size()) keys.resize(order_.terms.size());
    GotoNearest(keys);
}

void TAdsDataSet::SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues) {
    rangeActive_ = true;
    // Kept as given, also while the data set is closed: the next opening applies the range, and a
    // change of order converts the values again for the new fields.
    rangeStart_ = startValues;
    rangeEnd_ = endValues;
    UpdateOpeningWindow();
    if (Active()) ReapplyConditions();
}

void TAdsDataSet::CancelRange() {
    if (!rangeActive_) return;
    rangeActive_ = false;
    UpdateOpeningWindow();
    if (Active()) ReapplyConditions();
}

void TAdsDataSet::SetScope(const Variant& top, const Variant& bottom) {
    scopeActive_ = true;
    scopeTop_ = top;
    scopeBottom_ = bottom;
    UpdateOpeningWindow();
    if (Active()) ReapplyConditions();
}

void TAdsDataSet::CancelScope() {
    if (!scopeActive_) return;
    scopeActive_ = false;
    UpdateOpeningWindow();
    if (Active()) ReapplyConditions();
}

// ---- record locks

bool TAdsDataSet::LockRecord(int64_t rowId) {
    const QString table = LockName();
    if (table.isEmpty()) return false;
    rowId = LockRowId(rowId);
    const QString key = LockKey(Db().FilePath(), table, rowId);
    // A holder in this process is checked first. Another data set there means a refusal without
    // asking the engine, and this data set itself means that the lock is already held, so the
    // engine is not asked twice.
    const TAdsDataSet* holder = RecordLocks().value(key, nullptr);
    const bool asked = !holder;
    if ((holder && holder != this) || (!holder && !Db().LockRow(table, rowId)))
        throw EADSDatabaseError("The record is locked by another user: " + table, EADSDatabaseError::TableLocked);
    RecordLocks().insert(key, this);
    lockedRowId_ = rowId;
    holdsLock_ = true;
    // True only when the engine was really asked and its requests bring news; a lock already held
    // brings none.
    return asked && Db().RequestsBringNews();
}

void TAdsDataSet::UnlockRecord() {
    if (!holdsLock_) return;
    // Cleared before anything can fail, so a failed release is not tried again. The entry is
    // removed only if it still names this data set, which protects a lock that another one has
    // taken since.
    holdsLock_ = false;
    try {
        const QString key = LockKey(Db().FilePath(), LockName(), lockedRowId_);
        if (RecordLocks().value(key, nullptr) == this) {
            RecordLocks().remove(key);
            Db().UnlockRow(LockName(), lockedRowId_);
        }
    } catch (const Exception&) {
    }
}

// The data set's own lock does not count as locked. The process table is asked first, and the
// engine only when no data set here holds the record.
bool TAdsDataSet::AdsIsRecordLocked() const {
    if (!Active() || !HasRecord() || LockName().isEmpty()) return false;
    const int64_t rowId = LockRowId(CurrentRow().rowId);
    if (const TAdsDataSet* holder = RecordLocks().value(LockKey(Db().FilePath(), LockName(), rowId), nullptr))
        return holder != this;
    return Db().RowLockedElsewhere(LockName(), rowId);
}

// ---- writing

const QString& TAdsDataSet::WriteSql(const QString& sqlTable, const QStringList& columns, bool inserting,
                                     const std::vector<bool>& written, const QString& condition) {
    // The columns are not compared, so for one table they must stay the same while the data set is
    // open; InternalClose empties the list for that reason.
    for (const WriteStatement& kept : writeStatements_)
        if (kept.inserting == inserting && kept.written == written && kept.table == sqlTable &&
            kept.condition == condition)
            return kept.sql;
    QStringList names;
    for (int i = 0; i < columns.size(); ++i)
        if (written[i]) names << columns[i];
    QString sql;
    // SQL allows no empty column list, so a new row without any value takes this form.
    if (inserting && names.isEmpty())
        sql = "INSERT INTO " + sqlTable + " DEFAULT VALUES";
    else if (inserting)
        sql = "INSERT INTO " + sqlTable + " (" + names.join(", ") + ") VALUES (" + QStringList(names.size(), "?").join(", ") + ")";
    else
        sql = "UPDATE " + sqlTable + " SET " + names.join(" = ?, ") + " = ? WHERE rowid = ?" +
              (condition.isEmpty() ? QString() : " AND " + condition);
    constexpr size_t keptStatements = 8;
    // At eight statements the oldest makes room. The text is returned by reference and holds only
    // until the next call.
    if (writeStatements_.size() >= keptStatements) writeStatements_.erase(writeStatements_.begin());
    writeStatements_.push_back({sqlTable, inserting, written, condition, sql});
    return writeStatements_.back().sql;
}

int64_t TAdsDataSet::WriteRow(const QString& sqlTable, const QStringList& columns, bool inserting, int64_t rowId,
                              const Row& record, const std::vector<bool>& changed,
                              const std::vector<int>& columnSlots) {
    std::vector<bool> written(columns.size(), false);
    std::vector<Variant> values;
    values.reserve(columns.size() + 1);
    // A column the engine draws for each new row is never written: a row copied field by field
    // gets an identity of its own, and no edit moves it.
    const auto EngineDrawsColumn = [this](int slot) {
        const TField* field = FieldForColumn(slot);
        const auto& def = table_.def;
        return field && def && field->FieldNo() > 0 && size_t(field->FieldNo()) <= def->fields.size() &&
               qor::db::EngineDrawsValue(def->fields[size_t(field->FieldNo() - 1)]);
    };
    for (int i = 0; i < columns.size(); ++i) {
        // Columns and slots are counted separately: written goes by column, while record.values
        // and changed go by slot.
        const int slot = columnSlots[i];
        const Variant& value = record.values[slot];
        if (EngineDrawsColumn(slot)) continue;
        if (inserting) {
            const TField* field = FieldForColumn(slot);
            const bool autoInc = field && field->DataType() == ftAutoInc;
            // A null is left out of an insert so that the column's default can apply, and a zero
            // in an auto-increment field so that the engine gives the number. An update does write
            // a null when the slot was changed.
            if (value.IsNull() || (autoInc && value.AsInt64() == 0)) continue;
        } else if (!changed[slot]) {
            continue;
        }
        written[i] = true;
        values.push_back(value);
    }
    // An edit that changed nothing to be written sends no statement at all, so neither the guard
    // nor the check for a deleted row takes place.
    if (!inserting && values.empty()) return rowId;
    const bool ownTable = source_ && source_->ReadsTable(sqlTable);
    const UpdateGuard guard = inserting || !ownTable ? UpdateGuard{} : GuardOfUpdate();
    const QString& sql = WriteSql(sqlTable, columns, inserting, written, guard.condition);
    if (inserting && ownTable) return source_->InsertRow(sql, values);
    if (inserting) {
        Db().ExecuteNative(sql, values);
        return Db().LastInsertId();
    }
    values.push_back(Variant(static_cast<int64_t>(rowId)));
    // The record's lock goes with the post, when the engine can send both at once.
    if (ownTable && holdsLock_ && lockedRowId_ == LockRowId(rowId) &&
        RecordLocks().value(LockKey(Db().FilePath(), LockName(), lockedRowId_), nullptr) == this)
        Db().ReleaseRowWithNextWrite(LockName(), lockedRowId_);
    // A row of the cursor's own table comes back as written with the update where the engine
    // can, so that placing it after the post reads nothing.
    const int updated = ownTable ? source_->UpdateRow(sql, values, rowId) : Db().ExecuteNative(sql, values);
    // With a guard its own message comes first, since no updated row may then mean that the guard
    // refused. Without one, the row id was not found, so the record is gone.
    if (updated == 0 && !guard.condition.isEmpty()) throw EDatabaseError(guard.refusal);
    if (updated == 0) throw EDatabaseError("The record has been deleted by another user: " + sqlTable);
    return rowId;
}
