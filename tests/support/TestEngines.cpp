/*
 * Lets the same data test run on SQLite or PostgreSQL. NewDataLocation returns the place of the
 * data as text, and the other helpers recognise the engine from such text: what
 * ServerTarget::FromText accepts is a server database, anything else is treated as SQLite.
 */
#include "tests/support/TestEngines.h"

#include "tests/support/TestServer.h"

#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/sqlite/SqliteDatabase.h"

#include <QDir>

namespace qor::test {

QString NewDataLocation(Engine engine, const QString& folder)
{
    if (engine == Engine::Postgres)
        return NewServerDatabase().ToText();
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<db::Database> SeparateSession(const QString& location)
{
    if (const auto server = db::ServerTarget::FromText(location))
        return std::make_unique<db::postgres::PgDatabase>(*server, db::InstalledServerSettings(), nullptr);
    return std::make_unique<db::sqlite::SqliteDatabase>(db::Database::DatabaseFileOf(location), nullptr);
}

bool IndexIsMade(db::Database& db, const QString& physicalName)
{
    // Each engine lists its indexes in a catalogue of its own. The index name alone is matched,
    // not its table.
    const QString sql = db::ServerTarget::FromText(db.FilePath())
                            ? QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?")
                            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    return !db.QueryNative(sql, {Variant(physicalName)}).rows.empty();
}

std::string EngineTestName(const ::testing::TestParamInfo<Engine>& info)
{
    // GoogleTest puts this into the test's name, where blanks and punctuation are not allowed.
    return info.param == Engine::Postgres ? "Postgres" : "Sqlite";
}

}  // namespace qor::test
