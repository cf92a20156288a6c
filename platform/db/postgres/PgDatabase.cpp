#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/DatabaseCopy.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgDdl.h"
#include "platform/db/postgres/PgIdleReleases.h"
#include "platform/db/postgres/PgDialect.h"
#include "platform/db/postgres/PgNative.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "platform/db/postgres/PgSessionsInTheWay.h"
#include "platform/db/postgres/PgValues.h"
#include "platform/db/SchemaSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <utility>

namespace qor::db::postgres {
namespace {

constexpr int kCachedTexts = 500;
// How long a change of the structure waits for a table another session holds (see ChangeStructure).
constexpr const char* kStructureLockWait = "100ms";
// The question about others' commits, as one row: the server's snapshot; this session's own
// transaction where it has one (its end is no news of others); the structure's stamp; whether every
// table is to be taken as changed; and the tables written by the transactions of others that ended
// since the snapshot seen last ($1, with this session's own transactions $2, and the one the
// question runs in, whose own rows it sees), as a JSON array.
// Only the rows that can be news are read, through the record's key: those of the transactions
// running at that snapshot and of those begun after it, whatever the record holds besides; those
// visible now are of transactions that ended since, at the statement's own snapshot, the one it
// answers with. Too many rows to list, a first question, or a snapshot that does not see every
// transaction the record's floor sees ended (their rows may be gone): every table. The newest floor
// answers for every floor since the snapshot, as none sees less than the one before it.
constexpr int kListedChanges = 20000;
const QByteArray kNotOwn = " AND c.xid <> ALL ($2::text::xid8[])"
                          " AND c.xid IS DISTINCT FROM pg_catalog.pg_current_xact_id_if_assigned()";
const QByteArray kNewsFromRecord =
    "WITH seen AS ((SELECT c.table_name FROM qor_dd_changes c WHERE $1::text IS NOT NULL"
    " AND c.xid >= pg_catalog.pg_snapshot_xmax($1::text::pg_snapshot)" + kNotOwn
    + " ORDER BY c.xid LIMIT " + QByteArray::number(kListedChanges + 1) + ")"
    " UNION ALL SELECT c.table_name FROM qor_dd_changes c"
    " WHERE c.xid = ANY (ARRAY(SELECT pg_catalog.pg_snapshot_xip($1::text::pg_snapshot)))" + kNotOwn + ")"
    " SELECT pg_catalog.pg_current_snapshot()::text, pg_catalog.pg_current_xact_id_if_assigned()::text,"
    " (SELECT stamp FROM qor_dd_structure)::text, ($1::text IS NULL OR (SELECT count(*) FROM seen) > "
    + QByteArray::number(kListedChanges) + " OR (SELECT pg_catalog.pg_snapshot_xmax($1::text::pg_snapshot)"
    " < pg_catalog.pg_snapshot_xmax(s.floor) OR EXISTS (SELECT 1 FROM pg_catalog.pg_snapshot_xip($1::text::pg_snapshot) t"
    " WHERE pg_catalog.pg_visible_in_snapshot(t, s.floor))"
    " FROM (SELECT floor FROM qor_dd_news_sweep ORDER BY taken DESC, swept DESC LIMIT 1) s))::text,"
    " (SELECT json_agg(DISTINCT table_name) FROM seen)::text";
// A catalogue before the record: every transaction another session ended is news of every table.
const QByteArray kNewsFromSnapshot =
    "SELECT pg_catalog.pg_current_snapshot()::text, pg_catalog.pg_current_xact_id_if_assigned()::text, ";

bool ChangesStructure(const QByteArray& sql)
{
    const QByteArray head = sql.trimmed().left(8).toUpper();
    return head.startsWith("CREATE") || head.startsWith("DROP") || head.startsWith("ALTER");
}

// The table an INSERT writes to, as written; empty for any other statement.
QString InsertTarget(const QByteArray& sql)
{
    static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\s+INTO\s+("(?:[^"]|"")+"|[\w.]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(QString::fromUtf8(sql));
    if (!m.hasMatch())
        return QString();
    QString name = m.captured(1);
    if (name.startsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

// A name as the server holds it: a quoted one as it stands, any other folded.
QString UnquotedName(const QString& name)
{
    if (!name.startsWith(u'"'))
        return FoldedName(name);
    return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

bool HasReturning(const QByteArray& sql)
{
    return sql.toUpper().contains("RETURNING");
}

// Whether the rows a write hands back start with the row id, as the last RETURNING of its text
// says; asked without preparing the statement.
bool ReturnsRowIdFirst(const QByteArray& sql)
{
    static const QRegularExpression rowIdFirst(QStringLiteral(R"(\bRETURNING\s+"?rowid"?\s*(,|$))"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(sql).trimmed();
    const qsizetype last = text.lastIndexOf(QLatin1String("RETURNING"), -1, Qt::CaseInsensitive);
    return last >= 0 && rowIdFirst.match(text, last).capturedStart() == last;
}

class NotADictionaryError : public EADSDatabaseError {
public:
    using EADSDatabaseError::EADSDatabaseError;
};

}  // namespace

PgDatabase::PgDatabase(const ServerTarget& target, const ServerSettings& settings,
                       const std::vector<TableDef>* createFrom)
    : target_(target), settings_(settings), connection_(std::make_shared<PgConnection>(target, settings))
{
    // A failed statement is undone before its failure is told, so the definition may be read then;
    // where it cannot be (a transaction the failure ended), the server's names serve.
    connection_->SetMessageNames([this](const QString& table) -> std::shared_ptr<const TableDef> {
        if (auto known = KnownDefinition(table))
            return known;
        try {
            return TableDefinition(table);
        } catch (const EADSDatabaseError&) {
            return nullptr;
        }
    });
    // A result table of this session is not the dictionary's table of its name.
    connection_->SetKnownTables([this](const QString& table) -> std::shared_ptr<const TableDef> {
        return resultTables_.contains(table.toLower()) ? nullptr : KnownDefinition(table);
    });
    bool madeNew = false;
    bool started = false;
    try {
        started = StartOnPresentCatalogue();
        if (!started && !dictionary_.HasMetaTables()) {
            if (!createFrom)
                throw NotADictionaryError(QStringLiteral("The database %1 is not a data dictionary (it has no catalogue "
                                                         "of tables), and it was left unchanged.").arg(target.Display()),
                                          EADSDatabaseError::CannotOpen);
            connection_->InTransaction([&] {
                // Two workstations making the catalogue at once: the second waits here.
                connection_->ExecuteScript("SELECT pg_advisory_xact_lock(0, 0)");
                if (dictionary_.HasMetaTables())
                    return;
                dictionary_.CreateMetaTables();
                InitializeNew(*createFrom);
                madeNew = true;
            });
        }
    } catch (const NotADictionaryError&) {
        throw;
    } catch (const EADSDatabaseError& error) {
        if (error.ACEErrorCode == EADSDatabaseError::ServerNotAvailable)
            throw;
        throw EADSDatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(target.Display(), error.Message),
                                EADSDatabaseError::CannotOpen, error.SQL);
    }
    if (!started) {
        if (!madeNew)
            RenewTableForms();
        MarkWrites();
        AfterNewSession();
    }
    connection_->SetAfterReconnect([this] { AfterNewSession(); });
    if (madeNew)
        DoNewDataWork(*this);
}

bool PgDatabase::MayChangeStructure()
{
    if (!mayChangeStructure_)
        mayChangeStructure_ = QueryNative(QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE')"))
                                  .rows.at(0).at(0).AsInteger() != 0;
    return *mayChangeStructure_;
}

PgDatabase::~PgDatabase()
{
    // The connection may outlive this in a table use's release.
    connection_->SetAfterReconnect(nullptr);
    connection_->SetMessageNames(nullptr);
}

// A catalogue made before the table of write marks gets it from the administrator; a workstation
// on such a catalogue writes without marks, and a write whose answer is lost stays one that may
// have been saved.
void PgDatabase::MarkWrites()
{
    if (!dictionary_.HasWriteMarks() && MayChangeStructure()) {
        connection_->InTransaction([&] {
            connection_->ExecuteScript("SELECT pg_advisory_xact_lock(0, 0)");
            dictionary_.CreateWriteMarks();
        });
    }
    connection_->SetMarksWrites(dictionary_.HasWriteMarks());
}

// The marks of sessions that ended without letting theirs go (a workstation that died) go once
// they are a week old, and the counters' draws below the highest go, in the same exchange. A
// catalogue with marks of the present form has counters of the present form too: the
// administrator's open makes both. A change of the structure made while this session was away
// shows in the news.
void PgDatabase::AfterNewSession()
{
    if (dictionary_.HasWriteMarks())
        connection_->ExecuteScript("SELECT qor_purge_marks(), qor_counter_prune()");
    AskNews();
}

// A session's first steps on a catalogue of the present form cost one exchange: what the catalogue
// has, whether anything of it is of an older form (RenewTableForms), the purge and the news
// question of AfterNewSession, and every definition, which the session's first openings ask for.
// The purge runs only where nothing is of an older form, as it would after the renewal; any other
// catalogue (none yet, an older one) takes the steps one by one (false), the news answered here
// left unheard and asked again.
bool PgDatabase::StartOnPresentCatalogue()
{
    const auto asked = std::chrono::steady_clock::now();
    const std::vector<std::optional<PgConnection::TextRows>> answers = connection_->AskTogether(StartQuestions());
    const auto oneRow = [&](size_t i) { return answers[i] && answers[i]->size() == 1; };
    if (!answers[0] || !TakeMetaTables(*answers[0]) || !answers[1] || !answers[1]->empty() || !oneRow(2) || !oneRow(3)
        || !oneRow(4))
        return false;
    MarkWrites();
    HearNews(answers[3]->front(), true, asked);
    TakeStartDefinitions(answers[4]->front().at(0));
    return true;
}

// In the order StartOnPresentCatalogue reads their answers.
std::vector<PgConnection::Question> PgDatabase::StartQuestions()
{
    const QByteArray older = OlderFormsSql();
    // The check finds nothing older for a role that may not change the structure, which is told
    // at once.
    const QByteArray presentOnly =
        " WHERE NOT has_schema_privilege(current_schema(), 'CREATE') OR NOT EXISTS (" + older + ")";
    const NewsQuestion news = News(true);
    return {{PgDictionary::MetaTablesSql(), {}},
            {older, {}},
            {"SELECT qor_purge_marks(), qor_counter_prune()" + presentOnly, {}},
            {WithNewsPrune(news.sql), news.values},
            {PgDictionary::DefinitionsSql(), {}}};
}

// Whether the catalogue has every table and function of the present form.
bool PgDatabase::TakeMetaTables(const PgConnection::TextRows& found)
{
    QStringList names;
    for (const std::vector<QByteArray>& row : found)
        names << QString::fromUtf8(row.at(0));
    return dictionary_.TakeMetaTables(names) && dictionary_.HasWriteMarks() && dictionary_.HasStructureStamp()
        && dictionary_.HasChangeLog();
}

void PgDatabase::TakeStartDefinitions(const QByteArray& answer)
{
    const DictionaryCatalogue::WholeCatalogue whole = PgDictionary::Definitions(answer);
    KeepWholeCatalogue(whole);
    QStringList names;
    for (const std::shared_ptr<TableDef>& def : whole.tables)
        names << def->name;
    startNames_ = {connection_->RoundTrips(), names};
}

// The definitions read at the session's start came in the order of the names, which a caller asks
// for right after it (a dictionary's list of tables): nothing exchanged since, nothing newer to
// tell.
QStringList PgDatabase::TableNames()
{
    if (startNames_ && startNames_->first == connection_->RoundTrips())
        return startNames_->second;
    startNames_.reset();
    return CataloguedDatabase::TableNames();
}

// The question about others' commits (see kNewsFromRecord) and what it is asked with: on a
// catalogue with the record of the tables each transaction wrote (changeLog), or without it.
PgDatabase::NewsQuestion PgDatabase::News(bool changeLog)
{
    if (changeLog) {
        std::optional<QByteArray> last;
        if (!commits_.LastSeen().isEmpty())
            last = commits_.LastSeen();
        return {kNewsFromRecord, {last, commits_.OwnArray()}};
    }
    const QByteArray stamp = dictionary_.HasStructureStamp() ? "(SELECT stamp FROM qor_dd_structure)::text" : "NULL";
    return {kNewsFromSnapshot + stamp + ", 'true', NULL", {}};
}

// The question rides in front of the next statement, whose rows it then answers for.
void PgDatabase::NewsWithNext()
{
    NewsQuestion question = News(dictionary_.HasChangeLog());
    connection_->RideAlong(question.sql, std::move(question.values));
}

bool PgDatabase::TakeNewsWithLast()
{
    const std::optional<std::vector<QByteArray>> news = connection_->TakeRiddenAnswer();
    return news && Heard(*news);
}

// A statement that failed leaves its news unread: the next question asks from the snapshot seen
// before it, which loses nothing.
bool PgDatabase::WithNews(bool ask, const std::function<void()>& statement)
{
    if (!ask) {
        statement();
        return false;
    }
    NewsWithNext();
    try {
        statement();
    } catch (...) {
        connection_->TakeRiddenAnswer();
        throw;
    }
    return TakeNewsWithLast();
}

// One exchange, which also reads the structure's stamp. Where it cannot be read, it counts as a
// change. A question made outside a transaction takes a batch of the record's rows away at most
// once a minute (qor_news_prune), and at the next question again where the batch left rows.
void PgDatabase::AskNews()
{
    NewsQuestion question = News(dictionary_.HasChangeLog());
    const auto now = std::chrono::steady_clock::now();
    const bool prune = dictionary_.HasChangeLog() && connection_->Depth() == 0 && now >= nextPrune_;
    if (prune)
        question.sql = WithNewsPrune(question.sql);
    HearNews(connection_->AskRow(question.sql, question.values), prune, now);
}

QByteArray PgDatabase::WithNewsPrune(const QByteArray& news)
{
    return "SELECT q.*, public.qor_news_prune()::text FROM (" + news + ") q";
}

// The prune's answer (true: it left rows) sets when the next question prunes again.
void PgDatabase::HearNews(const std::optional<std::vector<QByteArray>>& news, bool pruned,
                          std::chrono::steady_clock::time_point asked)
{
    if (pruned)
        nextPrune_ = news && news->size() > 5 && news->at(5) == "true" ? asked : asked + std::chrono::minutes(1);
    if (!news) {
        OthersMovedEveryTable();
        return;
    }
    Heard(*news);
}

// The answer as kNewsFromRecord gives it. Whether the structure changed.
bool PgDatabase::Heard(const std::vector<QByteArray>& news)
{
    TakeMarkedNews();
    if (news.size() < 5) {
        OthersMovedEveryTable();
        return false;
    }
    if (!news[1].isEmpty())
        commits_.NoteOwn(news[1].toULongLong());
    if (commits_.OthersEndedBy(news[0]))
        HeardOfTables(news[3] == "true", news[4]);
    if (!news[2].isEmpty() && structureStamp_ != news[2].toLongLong()) {
        const bool known = structureStamp_.has_value();
        structureStamp_ = news[2].toLongLong();
        if (known) {
            OthersMovedEveryTable();
            StructureChanged();
            return true;
        }
    }
    return false;
}

// Transactions of others ended: the tables they wrote, or every table.
void PgDatabase::HeardOfTables(bool everyTable, const QByteArray& written)
{
    if (everyTable) {
        OthersMovedEveryTable();
        return;
    }
    const QJsonArray tables = QJsonDocument::fromJson(written).array();
    for (const QJsonValue& table : tables)
        ++tableNews_[table.toString().toLower()];
    if (!tables.isEmpty()) {
        ++dataVersion_;
        ++othersVersion_;
    }
}

void PgDatabase::MoveEveryTable()
{
    ++dataVersion_;
    ++everyTableVersion_;
}

void PgDatabase::OthersMovedEveryTable()
{
    MoveEveryTable();
    ++othersVersion_;
    ++othersEveryTable_;
}

uint64_t PgDatabase::SeenOthersTableVersion(const QString& table)
{
    TakeMarkedNews();
    return othersEveryTable_ + tableNews_.value(FoldedName(BareTableName(table)).toLower());
}

uint64_t PgDatabase::TableVersion(const QString& table)
{
    AskNews();
    return SeenTableVersion(table);
}

// Both parts only grow, so their sum moves whenever either does.
uint64_t PgDatabase::SeenTableVersion(const QString& table)
{
    TakeMarkedNews();
    return everyTableVersion_ + tableNews_.value(FoldedName(BareTableName(table)).toLower());
}

// The stamp as the server holds it now; false where it cannot be read (a catalogue without one,
// a lost link).
bool PgDatabase::ReadStructureStamp()
{
    if (!dictionary_.HasStructureStamp())
        return false;
    try {
        const auto guard = connection_->CallerStatements();
        const ResultSet stamp = connection_->Query("SELECT stamp FROM qor_dd_structure", {}, false, false);
        if (stamp.rows.empty())
            return false;
        structureStamp_ = stamp.rows[0][0].AsInt64();
        return true;
    } catch (const EADSDatabaseError&) {
        structureStamp_.reset();
        return false;
    }
}

// A statement whose kept plan no longer fits, while the stamp moved: another session changed the
// structure. Without a stamp (a catalogue before it) the mismatch itself tells it.
bool PgDatabase::StructureChangedElsewhere()
{
    const std::optional<int64_t> known = structureStamp_;
    return !ReadStructureStamp() || !known || structureStamp_ != known;
}

void PgDatabase::InitializeNew(const std::vector<TableDef>& tables)
{
    int position = 0;
    for (const TableDef& def : tables) {
        CreatePhysical(def);
        dictionary_.Save(def, ++position);
        dictionary_.SetProperty(def.name, QString::number(TablePropertyAutoCreate), QStringLiteral("1"));
    }
}

QByteArray PgDatabase::Native(const QString& sql)
{
    auto found = native_.constFind(sql);
    if (found != native_.constEnd())
        return *found;
    if (native_.size() >= kCachedTexts)
        native_.clear();
    return *native_.insert(sql, NativeToServer(sql, Lookup()).toUtf8());
}

TableLookup PgDatabase::Lookup()
{
    return [this](const QString& table) { return TableDefinition(table); };
}

QString PgDatabase::AdaptSql(const QString& sql, const QStringList& contextTables)
{
    return AdaptSqlForServer(sql, Lookup(), contextTables);
}

// Every write counts as a change of the rows for this session's readers; an insert into a
// dictionary table hands its row id back in the same exchange.
int PgDatabase::RunWrite(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts)
{
    MoveEveryTable();
    const QString target = InsertTarget(sql);
    int changes = 0;
    // Outside a transaction a write brings the news of what others committed before it.
    WithNews(connection_->Depth() == 0 && !ChangesStructure(sql), [&] {
        if (!target.isEmpty() && !HasReturning(sql) && HasRowIds(target)) {
            QByteArray returning = sql.trimmed();
            while (returning.endsWith(';'))
                returning.chop(1);
            changes = connection_->QueryEach(returning + " RETURNING rowid", params, [&](const RowReader& row) {
                lastInsertId_ = row.Column(0).AsInt64();
                return true;
            }, trimTexts, true);
            if (const auto unread = connection_->StoredUnanswered())
                lastInsertId_ = unread->lastRowId;
        } else {
            changes = connection_->Execute(sql, params, trimTexts);
        }
    });
    if (ChangesStructure(sql))
        StructureChanged();
    return changes;
}

bool PgDatabase::HasRowIds(const QString& table)
{
    return resultTables_.contains(table.toLower()) || TableDefinition(table);
}

QByteArray PgDatabase::Adapted(const QString& sql)
{
    auto found = adapted_.constFind(sql);
    if (found == adapted_.constEnd()) {
        if (adapted_.size() >= kCachedTexts)
            adapted_.clear();
        found = adapted_.insert(sql, NativeToServer(AdaptSql(sql), Lookup()).toUtf8());
    }
    return *found;
}

int PgDatabase::Execute(const QString& sql, const std::vector<Variant>& params)
{
    const auto guard = connection_->CallerStatements();
    if (ParseProcedureCall(sql))
        return RunProcedure(sql);
    const QByteArray text = Adapted(sql);
    if (!text.contains(';'))
        return RunWrite(text, params, true);
    // Several statements, as a data folder takes them: each in turn, with its share of the values.
    int changes = 0;
    size_t next = 0;
    for (const QString& statement : SplitStatements(QString::fromUtf8(text))) {
        const QByteArray piece = statement.toUtf8();
        const size_t count = connection_->Describe(piece).paramTypes.size();
        const size_t end = std::min(params.size(), next + count);
        changes += RunWrite(piece, std::vector<Variant>(params.begin() + next, params.begin() + end), true);
        next = end;
    }
    return changes;
}

ResultSet PgDatabase::Query(const QString& sql, const std::vector<Variant>& params)
{
    const auto guard = connection_->CallerStatements();
    if (ParseProcedureCall(sql)) {
        RunProcedure(sql);
        return ResultSet();
    }
    const QByteArray text = Adapted(sql);
    return Named(text, connection_->Query(text, params, true, false));
}

int PgDatabase::ExecuteNative(const QString& sql, const std::vector<Variant>& params)
{
    const auto guard = connection_->CallerStatements();
    releaseWithWrite_.reset();  // for a write that hands its row back (ExecuteNativeReturning)
    return RunWrite(Native(sql), params, false);
}

int PgDatabase::ExecuteNativeReturning(const QString& sql, const std::vector<Variant>& params,
                                       const std::function<void(const RowReader& row)>& take)
{
    const auto guard = connection_->CallerStatements();
    MoveEveryTable();
    const QByteArray text = Native(sql);
    if (const auto release = std::exchange(releaseWithWrite_, std::nullopt))
        ReleaseAfter(text, *release);
    const auto dropped = qScopeGuard([&] { connection_->DropFollower(); });
    // An insert that hands back its row id first tells it, as any insert does. Where its text says
    // so the insert is not made on its own to be asked: it may then be made with its run.
    const bool returnsRowIdFirst = ReturnsRowIdFirst(text);
    const bool insertsRowId = !InsertTarget(text).isEmpty()
                           && (returnsRowIdFirst || connection_->Describe(text).columns.value(0) == "rowid");
    const bool handsBackRowIds = insertsRowId || returnsRowIdFirst;
    int changes = 0;
    WithNews(connection_->Depth() == 0, [&] {
        changes = connection_->QueryEach(text, params, [&](const RowReader& row) {
            if (insertsRowId)
                lastInsertId_ = row.Column(0).AsInt64();
            take(row);
            return true;
        }, false, handsBackRowIds);
    });
    // Stored on a session that was lost before its rows came back: the caller reads them anew.
    if (const auto unread = connection_->StoredUnanswered(); unread && insertsRowId)
        lastInsertId_ = unread->lastRowId;
    return changes;
}

ResultSet PgDatabase::QueryNative(const QString& sql, const std::vector<Variant>& params)
{
    const auto guard = connection_->CallerStatements();
    const QByteArray text = Native(sql);
    return Named(text, connection_->Query(text, params, false, false));
}

ResultSet PgDatabase::Named(const QByteArray& serverSql, ResultSet rows)
{
    for (const ResultColumnSource& source : SourcesOf(serverSql))
        rows.columns << source.name;
    return rows;
}

// A read of rows (a window, a count) brings the news of what others committed before it, in its
// own exchange (see ReadsBringNews).
std::vector<std::vector<Variant>> PgDatabase::QueryNativeRows(const QString& sql, const std::vector<Variant>& params)
{
    const auto guard = connection_->CallerStatements();
    const QByteArray text = Native(sql);
    std::vector<std::vector<Variant>> rows;
    WithNews(true, [&] { rows = connection_->Query(text, params, false, false).rows; });
    return rows;
}

void PgDatabase::QueryNativeRowsEach(const QString& sql, const std::vector<Variant>& params,
                                     const std::function<void(const RowReader& row)>& take)
{
    ReadRowsWithNews(sql, params, take);
}

// Whether the news that came with the rows says the structure changed.
bool PgDatabase::ReadRowsWithNews(const QString& sql, const std::vector<Variant>& params,
                                  const std::function<void(const RowReader& row)>& take)
{
    const auto guard = connection_->CallerStatements();
    const QByteArray text = Native(sql);
    return WithNews(true, [&] {
        connection_->QueryEach(text, params, [&](const RowReader& row) {
            take(row);
            return true;
        });
    });
}

// Another session's change of the structure shows where a kept statement no longer fits the table,
// and in the structure's stamp that comes with the rows: definitions handed out before it are
// stale, and nothing is read with them. So a table is opened as the server defines it now, at no
// exchange of its own, whoever changed it.
// An opening's use of its table rides in front of the read (see UseTable): it is told here.
bool PgDatabase::QueryNativeRowsEachIfStructureKept(const QString& sql, const std::vector<Variant>& params,
                                                    const std::function<void(const RowReader& row)>& take)
{
    openingAtFirstRead_.clear();
    bool kept = true;
    try {
        kept = !ReadRowsWithNews(sql, params, take);
    } catch (const StructureMismatchError&) {
        if (!StructureChangedElsewhere())
            throw;
        OthersMovedEveryTable();
        StructureChanged();
        kept = false;
    }
    connection_->TakeWaitingLocks();
    return kept;
}

// A scan may read a whole table: it goes through a cursor, window by window.
void PgDatabase::QueryNativeEach(const QString& sql, const std::vector<Variant>& params,
                                 const std::function<bool(const RowReader& row)>& visit)
{
    const auto guard = connection_->CallerStatements();
    connection_->QueryInWindows(Native(sql), params, visit);
}

// Temporary tables live in the session's own schema, which the server names pg_temp. Their
// names are new at every query, so a statement without values is sent as it is, in one
// exchange, rather than prepared for a second use that never comes.
// A result let go (a drop of a table of the session's own, which nothing else can hold) costs no
// exchange of its own: it rides in front of the next.
int PgDatabase::ExecuteTemporary(const QString& nativeSql, const std::vector<Variant>& params)
{
    static const QRegularExpression ownDrop(QStringLiteral(R"(^\s*DROP\s+TABLE\s+IF\s+EXISTS\s+pg_temp\.("(?:[^"]|"")+"|\w+)\s*;?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto guard = connection_->CallerStatements();
    QString sql = nativeSql;
    sql.replace(QLatin1String(" temp."), QLatin1String(" pg_temp."));
    if (!params.empty())
        return connection_->Execute(Native(sql), params);
    const QString text = NativeToServer(sql, Lookup());
    if (const QRegularExpressionMatch drop = ownDrop.match(text); drop.hasMatch()) {
        connection_->DropSessionTable(UnquotedName(drop.captured(1)).toUtf8(), text.toUtf8());
        return 0;
    }
    return connection_->ExecuteScript(text.toUtf8());
}

std::pair<QString, QString> PgDatabase::ColumnOrigin(unsigned int table, int column)
{
    const auto key = qMakePair(table, column);
    auto found = origins_.constFind(key);
    if (found != origins_.constEnd())
        return *found;
    const ResultSet names = connection_->Query(
        "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
        " WHERE a.attrelid = ? AND a.attnum = ?", {Variant(static_cast<int64_t>(table)), Variant(column)});
    std::pair<QString, QString> origin;
    if (!names.rows.empty()) {
        origin = {names.rows[0][0].AsString(), names.rows[0][1].AsString()};
        if (const auto def = TableDefinition(origin.first)) {
            origin.first = def->name;
            if (const FieldDef* field = def->FindField(origin.second))
                origin.second = field->name;
        }
    }
    return *origins_.insert(key, origin);
}

std::vector<ResultColumnSource> PgDatabase::ResultColumnSources(const QString& nativeSql)
{
    const auto guard = connection_->CallerStatements();
    return SourcesOf(Native(nativeSql));
}

std::vector<ResultColumnSource> PgDatabase::SourcesOf(const QByteArray& serverSql)
{
    const PreparedStatement statement = connection_->Describe(serverSql);
    std::vector<ResultColumnSource> sources;
    for (int c = 0; c < statement.columns.size(); ++c) {
        ResultColumnSource source{statement.columns[c], {}, {}};
        if (statement.columnTables[c] != 0 && statement.columnNumbers[c] > 0) {
            const auto [table, column] = ColumnOrigin(statement.columnTables[c], statement.columnNumbers[c]);
            source.table = table;
            source.column = column;
            // The server gives unquoted names in lower case; a column shown under its own name
            // keeps the dictionary's spelling, as SQLite gives it.
            if (source.name.compare(column, Qt::CaseInsensitive) == 0)
                source.name = column;
        }
        sources.push_back(source);
    }
    return sources;
}

QStringList PgDatabase::ResultColumns(const QString& nativeSql)
{
    QStringList names;
    for (const ResultColumnSource& source : ResultColumnSources(nativeSql))
        names << source.name;
    return names;
}

namespace {

// The server's type for a result column of the given type number, as a table column keeps it.
QByteArray ResultColumnType(unsigned int type)
{
    switch (type) {
    case pgtype::Bool: return "boolean";
    case pgtype::Int2:
    case pgtype::Int4: return "integer";
    case pgtype::Int8: return "bigint";
    case pgtype::Float4:
    case pgtype::Float8: return "double precision";
    case pgtype::Numeric: return "numeric";
    case pgtype::Date: return "date";
    case pgtype::Time: return "time(0)";
    case pgtype::Timestamp:
    case pgtype::TimestampTz: return "timestamp(0)";
    case pgtype::Bytea: return "bytea";
    default: return "text";
    }
}

}  // namespace

// The rows are copied inside the server by one statement; the row id numbers them in the order
// the statement gives them. A column without a dictionary type takes the one the server gives
// the statement's column.
int PgDatabase::CreateResultTable(const QString& table, const QString& baseIdColumn, bool live,
                                  const std::vector<FieldDef>& fields, const std::vector<bool>& typed,
                                  const QString& select)
{
    const auto guard = connection_->CallerStatements();
    const PreparedStatement* described = select.isEmpty() ? nullptr : &connection_->Describe(Native(select));
    const int first = live ? 1 : 0;
    QByteArray ddl = "CREATE TEMP TABLE " + PgName(table)
                   + " (rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, " + PgName(baseIdColumn) + " bigint";
    QByteArray filled = live ? PgName(baseIdColumn) : QByteArray();
    for (size_t f = 0; f < fields.size(); ++f) {
        const int column = first + static_cast<int>(f);
        QByteArray type = ColumnType(fields[f]);
        if (!typed[f])
            type = described && column < static_cast<int>(described->columnTypes.size())
                       ? ResultColumnType(described->columnTypes[column]) : QByteArray("text");
        ddl += ", " + PgName(fields[f].name) + ' ' + type;
        filled += (filled.isEmpty() ? "" : ", ") + PgName(fields[f].name);
    }
    ddl += ')';
    resultTables_.insert(table.toLower());
    if (select.isEmpty()) {
        connection_->ExecuteScript(ddl);
        connection_->NoteSessionTable(FoldedName(table).toUtf8());
        return 0;
    }
    // The table is made and filled in one exchange.
    try {
        const int rows = connection_->ExecuteScript(ddl + "; INSERT INTO " + PgName(table) + " (" + filled + ") " + Native(select));
        connection_->NoteSessionTable(FoldedName(table).toUtf8());
        return rows;
    } catch (...) {
        try { connection_->ExecuteScript("DROP TABLE IF EXISTS pg_temp." + PgName(table)); } catch (...) {}
        throw;
    }
}

void PgDatabase::TypeResultColumn(const QString& table, FieldDef& field)
{
    const auto guard = connection_->CallerStatements();
    const QByteArray column = PgName(field.name);
    const ResultSet kind = connection_->Query(
        "SELECT (SELECT a.atttypid::integer FROM pg_attribute a WHERE a.attrelid = to_regclass(?) AND a.attname = ?),"
        " max(length(" + column + "::text)) FROM pg_temp." + PgName(table),
        {Variant("pg_temp." + QString::fromUtf8(PgName(table))), Variant(FoldedName(field.name))});
    const std::vector<Variant> row = kind.rows.empty() ? std::vector<Variant>(2) : kind.rows.front();
    switch (static_cast<unsigned int>(row[0].AsInteger())) {
    case pgtype::Int2:
    case pgtype::Int4:
    case pgtype::Int8: field.type = aftInteger; break;
    case pgtype::Float4:
    case pgtype::Float8:
    case pgtype::Numeric: field.type = aftDouble; break;
    case pgtype::Bool: field.type = aftLogical; break;
    default: field.type = aftCharacter; field.length = std::max(row[1].AsInteger(), 1);
    }
}

void PgDatabase::Begin()
{
    connection_->Begin();
}

// A commit brings the news of what others committed before it. One whose outcome could not be
// found out is closed on this side by the caller's rollback, which its waiters hear as not known.
void PgDatabase::Commit()
{
    const bool outermost = connection_->Depth() == 1;
    try {
        WithNews(outermost, [&] { connection_->Commit(); });
    } catch (const EADSDatabaseError& error) {
        commitOutcomeUnknown_ = outermost && error.OutcomeUnknown;
        throw;
    }
    if (connection_->Depth() == 0) {
        structureChangedInTransaction_ = false;
        OutermostTransactionEnded(TransactionEnd::Committed);
    }
}

// Tables made or dropped inside the transaction are gone or back: definitions read meanwhile
// must not outlive it.
void PgDatabase::Rollback()
{
    try {
        connection_->Rollback();
    } catch (...) {
        if (connection_->Depth() == 0)
            OutermostTransactionEnded(TransactionEnd::Unknown);
        throw;
    }
    MoveEveryTable();  // rows read inside the transaction may be gone
    if (structureChangedInTransaction_)
        StructureChanged();
    if (connection_->Depth() == 0) {
        structureChangedInTransaction_ = false;
        const bool unknown = std::exchange(commitOutcomeUnknown_, false);
        OutermostTransactionEnded(unknown ? TransactionEnd::Unknown : TransactionEnd::RolledBack);
    }
}

// Asking costs one exchange. Inside a transaction the snapshot is its statement's, so what others
// committed meanwhile shows as it does to the transaction's next read.
uint64_t PgDatabase::DataVersion()
{
    AskNews();
    return dataVersion_;
}

uint64_t PgDatabase::SeenDataVersion()
{
    TakeMarkedNews();
    return dataVersion_;
}

uint64_t PgDatabase::SeenOthersVersion()
{
    TakeMarkedNews();
    return othersVersion_;
}

// A write sent outside a transaction, and a commit, tell their own transaction, whose end is no
// news of others. Before the record of the tables a transaction wrote, they also bring the snapshot
// (every table's news); with it, the news question rides in their exchange (see NewsWithNext).
void PgDatabase::TakeMarkedNews()
{
    for (const PgConnection::MarkedNews& news : connection_->TakeMarkedNews()) {
        commits_.NoteOwn(news.transaction);
        if (!dictionary_.HasChangeLog() && !news.snapshot.isEmpty() && commits_.OthersEndedBy(news.snapshot)) {
            OthersMovedEveryTable();
        }
    }
}

void PgDatabase::StructureChanged()
{
    structureChangedInTransaction_ = structureChangedInTransaction_ || connection_->Depth() > 0;
    ++version_;
    MoveEveryTable();
    ForgetDefinitions();
    adapted_.clear();
    native_.clear();  // a star stands for the fields of the time
    connection_->ForgetStatements();
}

// A change of the structure waits for no table another session holds in a transaction still open
// (a session left in BEGIN that read it, a workstation in the middle of its work): while it waited,
// every workstation's next statement on that table would wait behind it. It takes what it needs
// at once or gives up, undone whole, and the administrator hears so and tries again. Nested in the
// caller's transaction, the caller's own wait is given back after it.
void PgDatabase::ChangeStructure(const std::function<void()>& work)
{
    ChangeStructureWaiting(work, kStructureLockWait);
}

void PgDatabase::MakeTable(const std::function<void()>& work)
{
    ChangeStructureWaiting(work, QByteArray());
}

void PgDatabase::ChangeStructureWaiting(const std::function<void()>& work, const QByteArray& lockWait)
{
    try {
        connection_->InTransaction([&] {
            // The caller's own wait (which may be its session's own setting, not the server's
            // default) is kept aside under a name of this depth, so that a change nested in another
            // gives back what its caller had.
            const QByteArray callersWait = "'qor.callers_lock_timeout_" + QByteArray::number(connection_->Depth()) + "'";
            if (!lockWait.isEmpty())
                connection_->ExecuteScript("SELECT set_config(" + callersWait + ", current_setting('lock_timeout'), true);"
                                           "SET LOCAL lock_timeout = '" + lockWait + "'");
            work();
            QByteArray end = connection_->Depth() > 1 && !lockWait.isEmpty()
                                 ? "SELECT set_config('lock_timeout', current_setting(" + callersWait + "), true);"
                                 : QByteArray();
            // The others see the stamp moved at their next question.
            if (dictionary_.HasStructureStamp())
                end += "UPDATE qor_dd_structure SET stamp = stamp + 1";
            if (!end.isEmpty())
                connection_->ExecuteScript(end);
        });
    } catch (const EADSDatabaseError& error) {
        if (error.ACEErrorCode != EADSDatabaseError::TableLocked)
            throw;
        throw EADSDatabaseError(StructureRefusal(), EADSDatabaseError::TableLocked, error.SQL);
    }
    StructureChanged();
    ReadStructureStamp();
}

// Who holds what the change needed is told with the refusal, so that the administrator knows whom
// to ask (or whose session to end, as docs/server.md says).
QString PgDatabase::StructureRefusal()
{
    QString inTheWay;
    try {
        inTheWay = SessionsInTheWay(*connection_);
    } catch (const EADSDatabaseError&) {
        // The refusal is told whole without them.
    }
    QString said = QStringLiteral("The structure of the database %1 was not changed: another session is using a table "
                                  "the change needs, in a transaction still open, and the change does not wait for "
                                  "it, as every workstation would then wait behind the change.")
                       .arg(target_.Display());
    if (!inTheWay.isEmpty())
        said += QLatin1Char(' ') + inTheWay;
    return said + QStringLiteral(" Nothing was changed; try again once the other workstations are idle, or end the "
                                 "session in the way as docs/server.md says.");
}

bool PgDatabase::PhysicalTableExists(const QString& table)
{
    return !connection_->Query("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND tablename = ?",
                               {FoldedName(BareTableName(table))}).rows.empty();
}

void PgDatabase::CreatePhysical(const TableDef& def)
{
    connection_->ExecuteScript(CreateTableScript(def, def.name));
    CreateIndexes(def, false);
}

// The counter goes with the table, as a data folder's does: a table made again starts afresh,
// also in the transaction that drew IDs of the one dropped.
void PgDatabase::DropPhysical(const QString& table)
{
    const QByteArray counter = CounterName(table);
    connection_->ExecuteScript("DROP TABLE IF EXISTS " + PgName(table) + ";DELETE FROM qor_dd_counters WHERE table_name = "
                               + counter + ";DELETE FROM qor_dd_drawn WHERE table_name = " + counter);
}

void PgDatabase::CreateIndexes(const TableDef& def, bool ifMissing)
{
    QByteArray script;
    for (const IndexDef& index : def.indexes) {
        if (auto sql = CreateIndexSql(def, index))
            script += (ifMissing ? sql->replace("INDEX ", "INDEX IF NOT EXISTS ") : *sql) + ';';
    }
    if (!script.isEmpty())
        connection_->ExecuteScript(script);
}

void PgDatabase::DropTable(const QString& table)
{
    const QString name = BareTableName(table);
    auto use = UseForStructureChange(name);
    ChangeStructure([&] {
        DropPhysical(name);
        dictionary_.Remove(name);
    });
}

void PgDatabase::DeleteTableFile(const QString& table)
{
    const QString name = BareTableName(table);
    auto use = UseForStructureChange(name);
    ChangeStructure([&] { DropPhysical(name); });
}

int PgDatabase::TableProperty(const QString& table, int property)
{
    return dictionary_.Property(BareTableName(table), QString::number(property)).toInt();
}

void PgDatabase::SetTableProperty(const QString& table, int property, int value)
{
    dictionary_.SetProperty(RequireTable(table)->name, QString::number(property), QString::number(value));
}

QString PgDatabase::IndexOrder(const TableDef& table, const IndexDef& index)
{
    return qor::db::IndexOrderTerms(table, index);
}

std::shared_ptr<const TableDef> PgDatabase::TableToOpenCheckedAtFirstRead(const QString& table)
{
    std::shared_ptr<const TableDef> def = TableToOpen(table);
    openingAtFirstRead_ = def ? def->name.toLower() : QString();
    return def;
}

namespace {

QString TableInUse(const QString& table)
{
    return QStringLiteral("The table %1 is in use by another user or cursor.").arg(table);
}

}  // namespace

// Uses inside the process are counted as with a data folder; across workstations each use is a
// session advisory lock, which the server frees with the session of a workstation that dies.
// An opening's shared use costs no exchange of its own: it is taken in front of the opening's
// first read, which then tells whether it was granted (QueryNativeRowsEachIfStructureKept); it is
// let go in front of the next exchange, inside a transaction at the latest at its end, outside one
// at the latest once the workstation is idle (PgIdleReleases).
std::unique_ptr<TableUse> PgDatabase::UseTable(const QString& table, bool exclusive)
{
    const QString name = BareTableName(table);
    const bool opening = std::exchange(openingAtFirstRead_, QString()) == name.toLower();
    const bool withFirstRead = opening && !exclusive;
    std::shared_ptr<TableUse> local = locks_.Acquire(name, exclusive);
    const QByteArray kind = exclusive ? "" : "_shared";
    const std::vector<Variant> key{Variant(name.toLower())};
    const QByteArray take = "SELECT pg_try_advisory_lock" + kind + "(1, hashtext(?))";
    const QByteArray release = "SELECT pg_advisory_unlock" + kind + "(1, hashtext(?))";
    std::weak_ptr<PgConnection> link = connection_;
    if (withFirstRead) {
        const int held = connection_->HoldLockWithNext(take, key, TableInUse(name));
        return std::make_unique<TableUse>(name, exclusive, [local, link, release, key, held] {
            if (auto connection = link.lock(); connection && connection->ReleaseLockWithNext(held, release, key))
                ReleaseWhenIdle(link);
        });
    }
    if (exclusive)
        SendIdleReleases();
    const ResultSet granted = connection_->Query(take, key, false, false);
    if (granted.rows.empty() || granted.rows[0][0].AsInteger() == 0)
        throw EADSDatabaseError(TableInUse(name), EADSDatabaseError::TableLocked);
    const int held = connection_->HoldLock(take, key);
    return std::make_unique<TableUse>(name, exclusive, [local, link, release, key, held] {
        if (auto connection = link.lock(); connection && connection->ReleaseLock(held)) {
            try {
                connection->Query(release, key, false, false);
            } catch (...) {
                // A session that is gone holds no locks any more.
            }
        }
    });
}

// A record lock is a session advisory lock on one key made of the table and the row id (the
// single-number key space, apart from the table uses' pairs), so a workstation that dies holds
// none.
namespace {
const QByteArray RowKey = "(hashtext(lower(?))::bigint << 32) | (?::bigint & 4294967295)";
// Tries 2 ms apart for a record held by another transaction: about as long as a data folder's
// writer waits for the write lock.
constexpr int RowWaitTries = 7500;
}

// Inside a transaction the lock is the transaction's, as the server's own lock on an updated row
// is: it goes with the commit or rollback, and letting it go costs no exchange. There a record
// held by another workstation is waited for a while, as a data folder's writer waits for the
// file's write lock: the other may be inside a short transaction of its own, or ending one (the
// server lets a transaction's locks go one by one, so one waited on may be free before this one).
// Outside a transaction a record held elsewhere is refused at once.
bool PgDatabase::LockRow(const QString& table, int64_t rowId)
{
    const bool inTransaction = connection_->Depth() > 0;
    const Variant name(BareTableName(table));
    // The answer brings the news (see RequestsBringNews), taken as the statement begins.
    ResultSet granted;
    WithNews(true, [&] {
        granted = inTransaction
                      ? connection_->Query("SELECT pg_try_advisory_xact_lock(" + RowKey + ") OR EXISTS (SELECT 1 FROM "
                                           "generate_series(1, ?) WHERE pg_sleep(0.002) IS NOT NULL AND "
                                           "pg_try_advisory_xact_lock(" + RowKey + "))",
                                           {name, Variant(rowId), Variant(RowWaitTries), name, Variant(rowId)}, false, false)
                      : connection_->Query("SELECT pg_try_advisory_lock(" + RowKey + ")", {name, Variant(rowId)}, false, false);
    });
    if (granted.rows.empty())
        return false;
    if (granted.rows[0][0].AsInteger() == 0)
        return false;
    if (!inTransaction && !sessionRowLocks_.contains(qMakePair(BareTableName(table).toLower(), rowId)))
        sessionRowLocks_.insert(qMakePair(BareTableName(table).toLower(), rowId),
                                connection_->HoldLock("SELECT pg_try_advisory_lock(" + RowKey + ")", {name, Variant(rowId)}));
    return true;
}

void PgDatabase::UnlockRow(const QString& table, int64_t rowId)
{
    const auto key = qMakePair(BareTableName(table).toLower(), rowId);
    const auto held = sessionRowLocks_.constFind(key);
    if (held == sessionRowLocks_.constEnd())
        return;
    const int handle = *held;
    sessionRowLocks_.erase(held);
    if (!connection_->ReleaseLock(handle))
        return;
    try {
        connection_->Query("SELECT pg_advisory_unlock(" + RowKey + ")", {Variant(BareTableName(table)), Variant(rowId)},
                           false, false);
    } catch (const EADSDatabaseError&) {
        // A session that is gone holds no locks any more.
    }
}

bool PgDatabase::ReleaseRowWithNextWrite(const QString& table, int64_t rowId)
{
    const auto key = qMakePair(BareTableName(table).toLower(), rowId);
    if (connection_->Depth() > 0 || !sessionRowLocks_.contains(key))
        return false;
    releaseWithWrite_ = key;
    return true;
}

// The release rides behind the write and runs only when the write went through; a record whose
// write failed stays held for the edit that goes on.
void PgDatabase::ReleaseAfter(const QByteArray& write, const QPair<QString, int64_t>& key)
{
    if (connection_->Depth() > 0 || !sessionRowLocks_.contains(key))
        return;
    connection_->SendAfter(write, "SELECT pg_advisory_unlock(" + RowKey + ")", {key.first.toUtf8(), QByteArray::number(key.second)},
                           [this, key] {
                               // Already let go on the server: the hold is only forgotten.
                               if (const auto held = sessionRowLocks_.constFind(key); held != sessionRowLocks_.constEnd()) {
                                   const int handle = *held;
                                   sessionRowLocks_.erase(held);
                                   connection_->ReleaseLock(handle);
                               }
                           });
}

// Taken and given back at once when free; a lock this session holds itself counts as free.
bool PgDatabase::RowLockedElsewhere(const QString& table, int64_t rowId)
{
    const Variant name(BareTableName(table));
    const ResultSet held = connection_->Query("SELECT CASE WHEN pg_try_advisory_lock(" + RowKey +
                                                  ") THEN NOT pg_advisory_unlock(" + RowKey + ") ELSE true END",
                                              {name, Variant(rowId), name, Variant(rowId)}, false, false);
    return !held.rows.empty() && held.rows[0][0].AsInteger() != 0;
}

// A transaction lock in a key space of its own (the pairs under 2), so that it goes with the
// commit or rollback of the transaction whose number it guards, or with a session that dies. A
// wait for another workstation's transaction lasts the session's while; one that runs out (or a
// deadlock) ends the transaction, as any failure to take the series does.
void PgDatabase::LockSeries(const QString& series)
{
    if (connection_->Depth() == 0)
        throw EADSDatabaseError(QStringLiteral("A series is locked only inside a transaction."), EADSDatabaseError::Other);
    connection_->Query("SELECT pg_advisory_xact_lock(2, hashtext(lower(?)))", {Variant(series)}, false, false);
}

std::unique_ptr<TableUse> PgDatabase::UseForStructureChange(const QString& table)
{
    if (locks_.HeldExclusivelyHere(table))
        return nullptr;
    return UseTable(table, true);
}

}  // namespace qor::db::postgres
