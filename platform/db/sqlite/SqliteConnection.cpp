#include "platform/db/sqlite/SqliteConnection.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/RunInTransaction.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StoredDates.h"
#include "platform/db/sqlite/SqliteFunctions.h"
#include "platform/rtl/AtomicFile.h"

#include <QDate>
#include <QStringEncoder>
#include <QTime>
#include <cmath>
#include <utility>
#include <sqlite3.h>

namespace qor::db::sqlite {
namespace {

// Resets a statement (and clears its bindings when asked) however the scope is left, so that no
// statement stays active, holding a read snapshot or a lock, once control is back with the caller.
struct StatementReset {
    sqlite3_stmt* stmt;
    bool clearBindings = false;
    ~StatementReset()
    {
        sqlite3_reset(stmt);
        if (clearBindings)
            sqlite3_clear_bindings(stmt);
    }
};

constexpr int kBusyTimeoutMs = 15000;
constexpr int kStatementCacheLimit = 400;

int EngineCode(int rc, const QString& message)
{
    const int primary = rc & 0xff;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return EADSDatabaseError::UniqueKeyViolation;
    if (primary == SQLITE_CONSTRAINT)
        return EADSDatabaseError::ConstraintViolation;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return EADSDatabaseError::TableLocked;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB || primary == SQLITE_READONLY)
        return EADSDatabaseError::CannotOpen;
    if (message.contains(QLatin1String("no such table")))
        return EADSDatabaseError::TableNotFound;
    if (primary == SQLITE_ERROR)
        return EADSDatabaseError::SqlSyntax;
    return EADSDatabaseError::Other;
}

// The column is taken as one value and read from there: each sqlite3_column_* call checks the
// statement and the handle again, which costs as much as the read when every column of every
// row is wanted. The engine calls that value unprotected because it is read without the
// handle's mutex; a handle opened without one (as ours are, one thread at a time) never has it.
Variant ColumnValue(sqlite3_stmt* stmt, int column)
{
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const int64_t v = sqlite3_value_int64(value);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Variant(static_cast<int>(v));
        return Variant(v);
    }
    case SQLITE_FLOAT:
        return Variant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return Variant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    case SQLITE_BLOB: {
        // Bytes travel in a Latin-1 text, which keeps each byte as one character.
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        return Variant(QString::fromLatin1(bytes, sqlite3_value_bytes(value)));
    }
    default:
        return Variant();
    }
}

// The row a statement stands on, its columns converted as they are asked for.
class SteppedRow : public RowReader {
public:
    explicit SteppedRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int ColumnCount() const override { return sqlite3_column_count(stmt_); }
    Variant Column(int column) const override { return ColumnValue(stmt_, column); }

private:
    sqlite3_stmt* stmt_;
};

bool IsBlank(const char* text)
{
    for (; *text; ++text) {
        if (!isspace(static_cast<unsigned char>(*text)) && *text != ';')
            return false;
    }
    return true;
}

}  // namespace

SqliteConnection::SqliteConnection(const QString& file, bool create) : file_(file)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db_ ? ErrorMessage(db_, rc) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw EADSDatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(file, message),
                                EADSDatabaseError::CannotOpen);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    DisableQuotedStringFallback(db_);
    SetUpResultStore();
    RegisterFunctions(db_);
}

// Query results live in the temporary database, copied there whole and dropped at close; a
// large one spills to an unlinked file of this process. Large pages make the copy, the walk and
// the drop read and write that file in a sixteenth of the calls, and the drop only hands the
// pages back instead of overwriting each one with zeros first (which a build with secure delete
// does, copying every page into the temporary journal). The main database keeps its own
// setting. The page size holds only while the temporary database is still empty, as it is here.
// Either setting failing leaves results slower, not wrong, so it is no reason to refuse the file.
void SqliteConnection::SetUpResultStore()
{
    sqlite3_exec(db_, "PRAGMA temp.page_size = 65536; PRAGMA temp.secure_delete = OFF", nullptr, nullptr, nullptr);
}

// A name in double quotes that names no column would otherwise be taken as a text: a field
// dropped meanwhile reads as its own name on every row instead of failing.
void DisableQuotedStringFallback(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

// Asked at every opening of a table: the kept statement is stepped as it is, without building
// a result.
int SqliteConnection::SchemaVersion()
{
    static const QByteArray sql = QByteArrayLiteral("PRAGMA schema_version");
    sqlite3_stmt* stmt = KeptStatement(sql);
    const StatementReset guard{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int(stmt, 0);
    if (rc != SQLITE_DONE)
        Raise(rc, sql);
    return 0;
}

SqliteConnection::~SqliteConnection()
{
    for (sqlite3_stmt* stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    if (depth_ > 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

void SqliteConnection::Raise(int rc, const QByteArray& sql) const
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    throw EADSDatabaseError(ErrorMessage(db_, rc), EngineCode(rc, message), QString::fromUtf8(sql));
}

QString SqliteConnection::ErrorMessage(sqlite3* db, int rc)
{
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const int primary = rc & 0xff;
    const int code = sqlite3_system_errno(db);
    if (code != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        message += QStringLiteral(" (%1)").arg(SystemErrorText(code));
    return message;
}

sqlite3_stmt* SqliteConnection::Prepare(const QByteArray& sql, const char** tail, bool cache)
{
    if (cache) {
        if (sqlite3_stmt* found = cache_.value(sql)) {
            *tail = nullptr;
            return found;
        }
    }
    RefuseNulCharacter(sql);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.constData(), static_cast<int>(sql.size()) + 1,
                                      cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, tail);
    if (rc != SQLITE_OK)
        Raise(rc, sql);
    return stmt;
}

void SqliteConnection::BindText(sqlite3_stmt* stmt, int index, const QString& text, bool trim)
{
    qsizetype length = text.size();
    while (trim && length > 0 && text[length - 1] == u' ')
        --length;
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QStringView view(text.constData(), length);
    scratch_.resize(encoder.requiredSpace(length));
    char* end = encoder.appendToBuffer(scratch_.data(), view);
    sqlite3_bind_text(stmt, index, scratch_.constData(), static_cast<int>(end - scratch_.constData()), SQLITE_TRANSIENT);
}

void SqliteConnection::Bind(sqlite3_stmt* stmt, const std::vector<Variant>& params, size_t& next, bool trimTexts)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i, ++next) {
        if (next >= params.size())
            throw EADSDatabaseError(QStringLiteral("Too few values for the statement's parameters."),
                                    EADSDatabaseError::SqlSyntax);
        const Variant& value = params[next];
        switch (value.kind()) {
        case Variant::Null: sqlite3_bind_null(stmt, i); break;
        case Variant::Bool: sqlite3_bind_int(stmt, i, value.AsBool() ? 1 : 0); break;
        case Variant::Integer:
        case Variant::Int64: sqlite3_bind_int64(stmt, i, value.AsInt64()); break;
        case Variant::Double: sqlite3_bind_double(stmt, i, value.AsFloat()); break;
        case Variant::Money: sqlite3_bind_double(stmt, i, value.AsCurrency().ToDouble()); break;
        case Variant::DateTime: {
            const double v = value.AsDateTime();
            if (v == 0) {
                sqlite3_bind_null(stmt, i);  // 0 is "no date"
                break;
            }
            const QByteArray text = StoredDateTimeText(v);
            sqlite3_bind_text(stmt, i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Text:
            BindText(stmt, i, value.AsString(), trimTexts);
            break;
        }
    }
}

int SqliteConnection::Step(sqlite3_stmt* stmt, const QByteArray& sql, ResultSet* rows, bool named)
{
    const int columns = sqlite3_column_count(stmt);
    if (rows && named && rows->columns.isEmpty()) {
        for (int c = 0; c < columns; ++c)
            rows->columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    }
    // Rows affected: what this statement changed, so that a query or a definition reports none,
    // and not what its triggers changed besides (the ID counter moved past a row, say).
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return sqlite3_total_changes64(db_) == before ? 0 : static_cast<int>(sqlite3_changes64(db_));
        if (rc != SQLITE_ROW)
            Raise(rc, sql);
        if (!rows)
            continue;
        std::vector<Variant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(ColumnValue(stmt, c));
        rows->rows.push_back(std::move(row));
    }
}

int SqliteConnection::RunOne(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
                             size_t& next, ResultSet* rows, bool trimTexts, bool named)
{
    const StatementReset guard{stmt, true};
    Bind(stmt, params, next, trimTexts);
    const bool writes = !sqlite3_stmt_readonly(stmt);
    if (!writes || depth_ > 0 || !sqlite3_get_autocommit(db_))
        return Step(stmt, sql, rows, named);
    int changes = 0;
    InTransaction([&] { changes = Step(stmt, sql, rows, named); });
    return changes;
}

int SqliteConnection::Execute(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts)
{
    ResultSet* none = nullptr;
    size_t next = 0;
    const char* tail = nullptr;
    sqlite3_stmt* stmt = Prepare(sql, &tail, true);
    if (!tail || IsBlank(tail)) {
        if (tail) {
            if (cache_.size() >= kStatementCacheLimit)
                ForgetStatements();
            cache_.insert(sql, stmt);
        }
        return RunOne(stmt, sql, params, next, none, trimTexts);
    }
    // Several statements: each is prepared in turn and finalized after it ran.
    int changes = 0;
    sqlite3_finalize(stmt);
    const char* cursor = sql.constData();
    while (cursor && !IsBlank(cursor)) {
        sqlite3_stmt* one = nullptr;
        const int rc = sqlite3_prepare_v2(db_, cursor, -1, &one, &tail);
        if (rc != SQLITE_OK)
            Raise(rc, sql);
        if (!one)
            break;
        struct Finalizer { sqlite3_stmt* s; ~Finalizer() { sqlite3_finalize(s); } } fin{one};
        changes = RunOne(one, sql, params, next, none, trimTexts);
        cursor = tail;
    }
    return changes;
}

ResultSet SqliteConnection::Query(const QByteArray& sql, const std::vector<Variant>& params, bool trimTexts,
                                  bool named)
{
    ResultSet rows;
    size_t next = 0;
    const char* tail = nullptr;
    sqlite3_stmt* stmt = Prepare(sql, &tail, true);
    if (tail) {
        if (!IsBlank(tail)) {
            sqlite3_finalize(stmt);
            throw EADSDatabaseError(QStringLiteral("A query must be one statement."), EADSDatabaseError::SqlSyntax,
                                    QString::fromUtf8(sql));
        }
        if (cache_.size() >= kStatementCacheLimit)
            ForgetStatements();
        cache_.insert(sql, stmt);
    }
    RunOne(stmt, sql, params, next, &rows, trimTexts, named);
    return rows;
}

struct SqliteConnection::OneUse {
    sqlite3_stmt* stmt = nullptr;
    explicit OneUse(sqlite3_stmt* s) : stmt(s) {}
    OneUse(OneUse&& other) noexcept : stmt(std::exchange(other.stmt, nullptr)) {}
    ~OneUse() { sqlite3_finalize(stmt); }
};

SqliteConnection::OneUse SqliteConnection::PrepareOne(const QByteArray& sql)
{
    const char* tail = nullptr;
    OneUse one(Prepare(sql, &tail, false));
    if (!one.stmt || (tail && !IsBlank(tail)))
        throw EADSDatabaseError(QStringLiteral("A query must be one statement."), EADSDatabaseError::SqlSyntax,
                                QString::fromUtf8(sql));
    return one;
}

QStringList SqliteConnection::ResultColumns(const QByteArray& sql)
{
    const OneUse one = PrepareOne(sql);
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(one.stmt); ++c)
        names << QString::fromUtf8(sqlite3_column_name(one.stmt, c));
    return names;
}

std::vector<ResultColumnSource> SqliteConnection::ResultColumnSources(const QByteArray& sql)
{
    const OneUse one = PrepareOne(sql);
    std::vector<ResultColumnSource> sources;
    for (int c = 0; c < sqlite3_column_count(one.stmt); ++c) {
        sources.push_back({QString::fromUtf8(sqlite3_column_name(one.stmt, c)),
                           QString::fromUtf8(sqlite3_column_table_name(one.stmt, c)),
                           QString::fromUtf8(sqlite3_column_origin_name(one.stmt, c))});
    }
    return sources;
}

void SqliteConnection::QueryEach(const QByteArray& sql, const std::vector<Variant>& params,
                                 const std::function<bool(const RowReader& row)>& visit)
{
    const OneUse one = PrepareOne(sql);
    size_t next = 0;
    Bind(one.stmt, params, next, false);
    const SteppedRow row(one.stmt);
    for (;;) {
        const int rc = sqlite3_step(one.stmt);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            Raise(rc, sql);
        if (!visit(row))
            return;
    }
}

void SqliteConnection::QueryKeptEach(const QByteArray& sql, const std::vector<Variant>& params,
                                     const std::function<void(const RowReader& row)>& take)
{
    RunKeptEach(KeptStatement(sql), sql, params, take);
}

void SqliteConnection::RunKeptEach(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
                                   const std::function<void(const RowReader& row)>& take)
{
    if (!stmt || !sqlite3_stmt_readonly(stmt))
        throw EADSDatabaseError(QStringLiteral("A query must be one statement that only reads."),
                                EADSDatabaseError::SqlSyntax, QString::fromUtf8(sql));
    const StatementReset guard{stmt, true};
    size_t next = 0;
    Bind(stmt, params, next, false);
    const SteppedRow row(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            Raise(rc, sql);
        take(row);
    }
}

// The cookie's statement stays on its row until the rows are read: a read lasts while any
// statement of the handle is active, so both see one state of the file, at the cost of one read.
bool SqliteConnection::QueryKeptEachAtSchema(const QByteArray& sql, const std::vector<Variant>& params, int schema,
                                             const std::function<void(const RowReader& row)>& take)
{
    static const QByteArray cookieSql = QByteArrayLiteral("PRAGMA schema_version");
    // Keeping one statement may make room by dropping the others: both are taken before either
    // runs. A text that no longer compiles (its table dropped elsewhere) is a changed structure.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_stmt* cookie = nullptr;
    try {
        stmt = KeptStatement(sql);
        const uint64_t generation = generation_;
        cookie = KeptStatement(cookieSql);
        if (generation != generation_)
            stmt = KeptStatement(sql);
    } catch (const EADSDatabaseError&) {
        if (SchemaVersion() != schema)
            return false;
        throw;
    }
    const StatementReset guard{cookie};
    const int rc = sqlite3_step(cookie);
    if (rc != SQLITE_ROW)
        Raise(rc, cookieSql);
    if (sqlite3_column_int(cookie, 0) != schema)
        return false;
    RunKeptEach(stmt, sql, params, take);
    return true;
}

int SqliteConnection::ExecuteTemporary(const QByteArray& sql, const std::vector<Variant>& params)
{
    const OneUse one = PrepareOne(sql);
    size_t next = 0;
    Bind(one.stmt, params, next, false);
    return Step(one.stmt, sql, nullptr);
}

void SqliteConnection::ExecuteScript(const QByteArray& sql)
{
    RefuseNulCharacter(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        Raise(rc, sql);
}

int64_t SqliteConnection::LastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

sqlite3_stmt* SqliteConnection::KeptStatement(const QByteArray& sql)
{
    const char* tail = nullptr;
    sqlite3_stmt* stmt = Prepare(sql, &tail, true);
    if (!tail)
        return stmt;  // kept already
    if (!IsBlank(tail)) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (cache_.size() >= kStatementCacheLimit)
        ForgetStatements();
    cache_.insert(sql, stmt);
    return stmt;
}

int SqliteConnection::ExecuteKept(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
                                  bool trimTexts)
{
    size_t next = 0;
    return RunOne(stmt, sql, params, next, nullptr, trimTexts);
}

ResultSet SqliteConnection::QueryKept(sqlite3_stmt* stmt, const QByteArray& sql, const std::vector<Variant>& params,
                                      bool trimTexts)
{
    ResultSet rows;
    size_t next = 0;
    RunOne(stmt, sql, params, next, &rows, trimTexts);
    return rows;
}

void SqliteConnection::ForgetStatements()
{
    ++generation_;
    for (sqlite3_stmt* stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    cache_.clear();
}

void SqliteConnection::Begin()
{
    if (depth_ == 0)
        ExecuteScript("BEGIN IMMEDIATE");
    else
        ExecuteScript("SAVEPOINT qor_sp" + QByteArray::number(depth_));
    ++depth_;
}

// A deferred transaction takes its snapshot at its first read, so one read follows at once.
void SqliteConnection::BeginRead()
{
    if (depth_ > 0) {
        Begin();
        return;
    }
    ExecuteScript("BEGIN DEFERRED");
    ++depth_;
    try {
        ExecuteScript("SELECT count(*) FROM sqlite_schema");
    } catch (...) {
        Rollback();
        throw;
    }
}

void SqliteConnection::Commit()
{
    if (depth_ == 0)
        throw EADSDatabaseError(QStringLiteral("Commit without a transaction."), EADSDatabaseError::Other);
    if (depth_ == 1)
        ExecuteScript("COMMIT");
    else
        ExecuteScript("RELEASE qor_sp" + QByteArray::number(depth_ - 1));
    --depth_;
}

void SqliteConnection::Rollback()
{
    if (depth_ == 0)
        throw EADSDatabaseError(QStringLiteral("Rollback without a transaction."), EADSDatabaseError::Other);
    --depth_;
    if (depth_ == 0) {
        if (!sqlite3_get_autocommit(db_))  // the engine may have rolled back on its own already
            ExecuteScript("ROLLBACK");
    } else {
        const QByteArray name = "qor_sp" + QByteArray::number(depth_);
        ExecuteScript("ROLLBACK TO " + name + "; RELEASE " + name);
    }
}

void SqliteConnection::InTransaction(const std::function<void()>& work)
{
    RunInTransaction(*this, work);
}

}  // namespace qor::db::sqlite
