// The data-folder tools on a data folder whose largest table holds a million rows, each against
// raw SQLite doing the same work with statements prepared once:
//  - BackupDataFiles into a new folder beside the data folder, against the engine's online
//    backup of the same database file; goal: at most 1.2 times the raw time;
//  - RecordCounts (every table's count, then the six summary statements), against a raw
//    "select count(*)" per table and the same summary statements; goal: at most 1.5 times.
#include "BenchPeak.h"
#include "data/QORTable.h"
#include "maintenance/Dbfutils.h"
#include "platform/db/Database.h"
#include "platform/rtl/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

namespace {

// Builds one throwaway installation with a program folder, an ads.ini alias and a filled data
// folder, then times the data-folder tools on it against direct SQLite calls on the same database
// file. Install creates it at the first call and hands the same one to all four benchmarks, so the
// setup cost falls outside their loops. The tools are given no data path and depend on the program
// folder and alias set up there. Backup passes each take a new folder name and delete the folder
// with the clock paused.
qor::db::FieldDef BenchColumn(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

qor::db::TableDef BenchTable(const QString& name, std::vector<qor::db::FieldDef> fields) {
    qor::db::TableDef table;
    table.name = name;
    table.fields = std::move(fields);
    return table;
}

// CountsRaw repeats these four table names. Funeral, anxactions and system are filled by INSERTs
// without a column list, so changing the order of their fields changes what goes where.
std::vector<qor::db::TableDef> BenchTables() {
    return {BenchTable("Person", {BenchColumn("PersonID", aftAutoInc), BenchColumn("LastName", aftCharacter, 20),
                                  BenchColumn("FirstName", aftCharacter, 15), BenchColumn("City", aftCharacter, 20),
                                  BenchColumn("DeathDate", aftDate)}),
            BenchTable("Funeral", {BenchColumn("FuneralNo", aftCharacter, 10), BenchColumn("DeceasedName", aftCharacter, 40),
                                   BenchColumn("DeathDate", aftDate), BenchColumn("IsAtneed", aftLogical),
                                   BenchColumn("HasPreneed", aftLogical)}),
            BenchTable("anxactions", {BenchColumn("ContractNo", aftCharacter, 12), BenchColumn("date", aftDate)}),
            BenchTable("system", {BenchColumn("LastFuneral", aftInteger)})};
}

const char* const kRawSummary[] = {
    "SELECT DeceasedName, FuneralNo, DeathDate FROM Funeral ORDER BY DeathDate DESC LIMIT 1",
    "SELECT count(*) FROM Funeral WHERE IsAtneed = 1",
    "SELECT count(*) FROM Funeral WHERE HasPreneed = 1",
    "SELECT count(*) FROM Funeral WHERE HasPreneed = 1 AND IsAtneed = 0",
    "SELECT count(*) FROM Funeral WHERE HasPreneed = 0 AND IsAtneed = 0",
    "SELECT ContractNo, date AS SaleDate FROM anxactions ORDER BY SaleDate DESC LIMIT 1",
};

// An installation whose alias QOR names one data folder, made once for the whole run.
struct BenchInstall {
    QTemporaryDir root;
    // Counts across both backup benchmarks, so a folder name does not come back within a run.
    int backups = 0;

    // Order matters: the folders must exist before ads.ini and the database are created in them.
    explicit BenchInstall(int rows) {
        QDir().mkpath(Bin());
        QDir().mkpath(Data());
        qor::SetProgramFolder(Bin());
        qor::SetProgramWriteFolder(Bin());
        // Keeps a value inherited from the environment out of the run, which is meant to use the
        // ads.ini written below.
        qunsetenv("adsini_path");
        QFile ini(Bin() + "/ads.ini");
        if (ini.open(QIODevice::WriteOnly)) ini.write(("[Databases]\r\nQOR=" + Data() + ";A\r\n").toUtf8());
        // Closing flushes the alias to disk before anything looks it up.
        ini.close();
        auto db = qor::db::Database::Open(Data(), BenchTables());
        // One statement counts from 1 to rows and inserts as it goes, so a million rows take a
        // single transaction and no loop here. Row 1 is N0000001, F1, City 1, 1950-01-02. PersonID
        // is not listed and is left to the table.
        db->ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO Person (LastName, FirstName, City, DeathDate) "
                          "SELECT printf('N%07d', i), printf('F%d', i % 977), 'City ' || (i % 100), "
                          "date('1950-01-01', '+' || (i % 20000) || ' days') FROM n",
                          {Variant(rows)});
        // Odd numbers are at need and multiples of 3 have a preneed, so the summary counts have
        // known answers: 5000, 3333, 1666 with preneed alone and 3334 with neither. Death dates
        // rise with i, so funeral 10000 is the latest.
        db->ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                          "INSERT INTO Funeral SELECT printf('%d', i), printf('Name %d', i), "
                          "date('1990-01-01', '+' || i || ' days'), i % 2, i % 3 = 0 FROM n");
        db->ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                          "INSERT INTO anxactions SELECT printf('%012d', i), date('1990-01-01', '+' || i || ' days') FROM n");
        db->ExecuteNative("INSERT INTO system VALUES (1)");
    }
    QString Bin() const { return root.filePath("Prog/Bin"); }
    QString Data() const { return root.filePath("Data"); }
    QString Database() const { return Data() + "/qor.add"; }
    // A backup folder not yet used, beside the data folder.
    QString NextBackup() { return QStringLiteral("Backup%1").arg(++backups); }
};

// The row count takes effect on the first call only, so all benchmarks here must ask for the same
// number.
BenchInstall& Install(int rows) {
    static BenchInstall install(rows);
    return install;
}

void BackupOurs(benchmark::State& state) {
    BenchInstall& install = Install(static_cast<int>(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QString name = install.NextBackup();
        if (!BackupDataFiles(name, nullptr)) state.SkipWithError("the backup failed");
        // Deleting is no part of a backup, and without it copies of the large database would pile
        // up on the disk.
        state.PauseTiming();
        QDir(name).removeRecursively();
        state.ResumeTiming();
    }
    qor::bench::ReportPeak(state);
}

void BackupRaw(benchmark::State& state) {
    BenchInstall& install = Install(static_cast<int>(state.range(0)));
    sqlite3* source = nullptr;
    // Opened once before the loop, so the raw time covers the copy and the target's opening and
    // closing, but not the source's.
    sqlite3_open_v2(install.Database().toUtf8().constData(), &source, SQLITE_OPEN_READWRITE, nullptr);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const QString folder = install.root.filePath(install.NextBackup());
        // SQLite creates a missing database file but not its folder.
        QDir().mkpath(folder);
        sqlite3* target = nullptr;
        sqlite3_open_v2((folder + "/qor.add").toUtf8().constData(), &target,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        // A null handle fails the first test and is never stepped. The -1 copies all remaining
        // pages in one call, so anything but SQLITE_DONE means an incomplete backup.
        if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) state.SkipWithError("the backup failed");
        // Ends the backup before its target is closed, as SQLite requires.
        sqlite3_backup_finish(backup);
        sqlite3_close_v2(target);
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    sqlite3_close_v2(source);
    qor::bench::ReportPeak(state);
}

void CountsOurs(benchmark::State& state) {
    // Called for its effect alone: it makes sure the installation exists, which RecordCounts then
    // finds through the alias.
    Install(static_cast<int>(state.range(0)));
    qor::bench::ResetPeak();
    for (auto _ : state) RecordCounts(QString(), nullptr);
    qor::bench::ReportPeak(state);
}

void CountsRaw(benchmark::State& state) {
    BenchInstall& install = Install(static_cast<int>(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2(install.Database().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<sqlite3_stmt*> statements;
    for (const char* table : {"Person", "Funeral", "anxactions", "system"}) {
        sqlite3_stmt* count = nullptr;
        // The flag tells SQLite that the statement will be kept and reused many times. Ten are
        // prepared in all, four counts and six summaries.
        sqlite3_prepare_v3(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toUtf8().constData(), -1,
                           SQLITE_PREPARE_PERSISTENT, &count, nullptr);
        statements.push_back(count);
    }
    for (const char* sql : kRawSummary) {
        sqlite3_stmt* summary = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &summary, nullptr);
        statements.push_back(summary);
    }
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (sqlite3_stmt* statement : statements) {
            // Reads the first column of each row as text, and DoNotOptimize keeps the compiler
            // from dropping the unused result.
            while (sqlite3_step(statement) == SQLITE_ROW)
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
            // Makes the statement ready to run from the start in the next pass.
            sqlite3_reset(statement);
        }
    }
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    qor::bench::ReportPeak(state);
}

}  // namespace

// No iteration count is set, so the library may run many passes, each needing a backup folder of
// its own.
BENCHMARK(BackupOurs)->Name("BackupDataFiles/Ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BackupRaw)->Name("BackupDataFiles/Raw")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CountsOurs)->Name("RecordCounts/Ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CountsRaw)->Name("RecordCounts/Raw")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
