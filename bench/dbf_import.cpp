// Importing a legacy dBase table of 100,000 rows (10 fields, one a memo) into a table, against
// raw SQLite inserting the same values, already in memory, with one prepared statement in one
// transaction. Both start from an empty table, emptied before the clock starts. Goal: at least
// 50,000 rows per second of wall time, and no more than twice the raw time. ImportDbfServer is the
// same import into a data set on the run's database server (scripts/bench starts one).
#include "BenchPeak.h"
#include "BenchServer.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "platform/rtl/ProgramFolder.h"
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// Generated rows are written once as a dBase table with its memo file, then loaded into Person by
// QORTable::ImportFromDbf or by a bound SQLite INSERT. Both sides take their values from
// MakeLegacyRow with numbers from 1 up, so they store the same data. SharedImport keeps one
// ImportData per engine, and the local import and the raw run share the same database file. Each
// pass empties Person with the clocks stopped, loads it, and adds its wall time to a WallRate,
// which is reported after the loop.
struct LegacyRow {
    QByteArray id, last, first, city, state, born, died, amount, veteran, notes;
};

// Derives the whole row from i, so a rerun gives identical data. Row 1 is Last7919, First1, City
// 1, OH, 1950-01-11, 2020-02-11, 0.01, veteran 1. 7919 shares no factor with 100000, so 100,000
// rows get distinct last names. Days run from 10 to 27, two digits and valid in February too. The
// product i * 7919 fits an int up to i = 271181.
LegacyRow MakeLegacyRow(int i) {
    return {QByteArray::number(i), "Last" + QByteArray::number((i * 7919) % 100000), "First" + QByteArray::number(i % 977),
            "City " + QByteArray::number(i % 100), i % 2 ? "OH" : "PA", "1950-01-" + QByteArray::number(10 + i % 18),
            "2020-02-" + QByteArray::number(10 + i % 18), QByteArray::number((i % 10000) / 100.0, 'f', 2),
            QByteArray::number(i % 2), "Memo text of record " + QByteArray::number(i)};
}

// Longer text is cut as well as shorter text filled, so the result is exactly length bytes and
// cannot shift the fields after it. "42" to 8 on the right gives six spaces and 42.
QByteArray Padded(const QByteArray& text, int length, bool right) {
    return right ? text.rightJustified(length, ' ', true) : text.leftJustified(length, ' ', true);
}

// Works on a copy because replace changes its object: 1950-01-11 becomes 19500111, the 8 bytes of
// a D column.
QByteArray LegacyDate(const QByteArray& iso) { return QByteArray(iso).replace("-", ""); }

// dBase III with a .dbt memo file: 512-byte blocks, each memo ended by 0x1A 0x1A.
void WriteLegacyTable(const QString& folder, int rows) {
    struct Column { const char* name; char type; int length; int decimals; };
    // Order and widths must agree with the record put together in the row loop below, since a
    // reader finds fields by adding up these lengths.
    const Column columns[] = {{"ID", 'N', 8, 0}, {"LASTNAME", 'C', 20, 0}, {"FIRSTNAME", 'C', 15, 0},
                              {"CITY", 'C', 20, 0}, {"STATE", 'C', 2, 0}, {"BORN", 'D', 8, 0},
                              {"DIED", 'D', 8, 0}, {"AMOUNT", 'N', 10, 2}, {"VETERAN", 'L', 1, 0},
                              {"NOTES", 'M', 10, 0}};
    // Starts at 1 for the deletion mark ahead of the fields; with the 102 bytes of the columns a
    // record takes 103.
    int recordLength = 1;
    for (const Column& column : columns) recordLength += column.length;
    // Fixed header, ten column descriptors and the closing carriage return: 353 bytes. The 10 must
    // change together with the column list, or the records would not start where the header says.
    const int headerLength = 32 + 32 * 10 + 1;
    QByteArray table(32, '\0');
    table[0] = char(0x83);
    table[1] = 126; table[2] = 12; table[3] = 14;
    // Low byte first, as dBase stores its numbers: 100,000 rows become A0 86 01 00.
    for (int b = 0; b < 4; ++b) table[4 + b] = char((rows >> (8 * b)) & 0xFF);
    table[8] = char(headerLength & 0xFF); table[9] = char(headerLength >> 8);
    table[10] = char(recordLength & 0xFF); table[11] = char(recordLength >> 8);
    table[29] = 0x03;
    for (const Column& column : columns) {
        // Starting from zeros leaves the name ended and filled with NUL bytes. Replacing as many
        // bytes as the name has keeps the descriptor at 32.
        QByteArray descriptor(32, '\0');
        descriptor.replace(0, int(qstrlen(column.name)), column.name);
        descriptor[11] = column.type;
        descriptor[16] = char(column.length);
        descriptor[17] = char(column.decimals);
        table += descriptor;
    }
    table += '\r';
    // Block 0 is the memo file's own header, so the first memo lands in block 1.
    QByteArray memo(512, '\0');
    for (int i = 1; i <= rows; ++i) {
        const LegacyRow row = MakeLegacyRow(i);
        // The memo data is a multiple of 512 long at this point, so the division is exact and
        // gives the block where this memo starts.
        const int block = memo.size() / 512;
        memo += row.notes + "\x1a\x1a";
        // Fills the block up with zeros; the outer remainder adds nothing when the memo already
        // ends on a boundary. Record 1 has 21 characters and two end marks, so 489 zeros follow.
        memo += QByteArray((512 - memo.size() % 512) % 512, '\0');
        // The leading space marks the record as not deleted. Fields follow in column order without
        // separators, and the last one holds the memo's block number as right-aligned digits.
        table += ' ' + Padded(row.id, 8, true) + Padded(row.last, 20, false) + Padded(row.first, 15, false) +
                 Padded(row.city, 20, false) + Padded(row.state, 2, false) + LegacyDate(row.born) + LegacyDate(row.died) +
                 Padded(row.amount, 10, true) + (row.veteran == "1" ? "T" : "F") + Padded(QByteArray::number(block), 10, true);
    }
    // Known only after the last memo, so the header is patched here. Each of these memos fits one
    // block, so 100,000 rows give 100,001.
    const int nextFree = memo.size() / 512;
    for (int b = 0; b < 4; ++b) memo[b] = char((nextFree >> (8 * b)) & 0xFF);
    table += '\x1a';
    QFile tableFile(folder + "/legacy.dbf");
    tableFile.open(QIODevice::WriteOnly);
    tableFile.write(table);
    QFile memoFile(folder + "/legacy.dbt");
    memoFile.open(QIODevice::WriteOnly);
    memoFile.write(memo);
}

qor::db::FieldDef BenchColumn(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

// Field names match the legacy column names except for case, and the raw INSERT lists the same
// ten.
qor::db::TableDef PersonTable() {
    qor::db::TableDef person;
    person.name = "Person";
    person.fields = {BenchColumn("ID", aftInteger), BenchColumn("LastName", aftCharacter, 20),
                     BenchColumn("FirstName", aftCharacter, 15), BenchColumn("City", aftCharacter, 20),
                     BenchColumn("State", aftCharacter, 2), BenchColumn("Born", aftDate), BenchColumn("Died", aftDate),
                     BenchColumn("Amount", aftDouble), BenchColumn("Veteran", aftLogical), BenchColumn("Notes", aftMemo)};
    return person;
}

// Holds what one engine's runs need for the life of the process. The folder is declared first and
// so is destroyed last, after the members that may still use files in it.
struct ImportData {
    QTemporaryDir folder;
    std::optional<qor::bench::BenchServer> server;
    QString database;  // on the server
    std::shared_ptr<qor::db::Database> db;
    QorAdsConnection* connection = nullptr;

    ImportData(int rows, bool onServer) {
        qor::SetProgramFolder(folder.path());
        qor::SetProgramWriteFolder(folder.path());
        // Where the native handle opens the database: the folder itself, or the server's target
        // text. The import connection is set up separately and must lead to the same database.
        QString location = folder.path();
        connection = CreateAdsConnection(nullptr);
        connection->SetConnectPath(location);
        if (onServer) {
            server = qor::bench::RunServer();
            const qor::db::ServerTarget target = qor::bench::NewBenchDatabase(*server, "import");
            database = target.database;
            location = target.ToText();
            // A workstation reaches the server through a remote alias of ads.ini, never by the
            // engine's own target text.
            WriteServerAlias(folder.path(), database, *server);
            connection->SetConnectPath(QString());
            // Must equal the key that WriteServerAlias puts under [Databases].
            connection->SetAliasName("QOR");
        }
        db = qor::db::Database::Open(location, {PersonTable()});
        WriteLegacyTable(folder.path(), rows);
    }

    // With the installation's certificate authority, which a link over the network needs.
    static void WriteServerAlias(const QString& programFolder, const QString& database,
                                 const qor::bench::BenchServer& server) {
        QFile ini(programFolder + "/ads.ini");
        if (!ini.open(QIODevice::WriteOnly)) return;
        // The host in the alias path is also the name of the section that gives its address and
        // port, so the two must stay equal.
        ini.write(QString("[Databases]\r\nQOR=//127.0.0.1/%1/qor.add;D\r\n[QOR_info]\r\nUsername=Trevalin\r\n"
                          "ServerType=Remote\r\n[127.0.0.1]\r\nLAN_IP=127.0.0.1\r\nLAN_PORT=%2\r\n")
                      .arg(database).arg(server.port).toUtf8());
        QFile security(programFolder + "/Security.ini");
        if (!security.open(QIODevice::WriteOnly)) return;
        security.write(("[Database Server]\r\nCAFile=" + server.caFile + "\r\n").toUtf8());
    }
    // Lets go of the native handle before dropping the server database, so that the drop does not
    // meet this connection. A local data set has no server and skips the drop.
    ~ImportData() {
        db.reset();
        if (server) qor::bench::DropBenchDatabase(*server, database);
    }
};

// One data set for each engine, made at the first run that asks for it.
ImportData& SharedImport(int rows, bool onServer = false) {
    // The statics are built on first use, so a run filtered to the local benchmarks starts no
    // server. The row count matters only on that first call for each engine; a later call with
    // another count gets the existing data.
    if (onServer) {
        static ImportData server(rows, true);
        return server;
    }
    static ImportData local(rows, false);
    return local;
}

void EmptyPersons(ImportData& data) { data.db->ExecuteNative("DELETE FROM Person"); }

// Rows per second of wall time (the library's own rate counts per second of CPU time).
class WallRate {
public:
    // Each Start needs its own Stop, which adds the span to the total, so emptying the table
    // between passes stays out of the rate.
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    // Call it after the benchmark loop, when iterations() is the final count. One pass of 100,000
    // rows in 2 seconds gives 50,000.
    void Report(benchmark::State& state, int rows) const {
        state.counters["rows_per_s"] = seconds_ > 0 ? rows * static_cast<double>(state.iterations()) / seconds_ : 0;
    }

private:
    std::chrono::steady_clock::time_point start_;
    double seconds_ = 0;
};

void Import(benchmark::State& state, bool onServer) {
    const int rows = static_cast<int>(state.range(0));
    ImportData& data = SharedImport(rows, onServer);
    WallRate rate;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        EmptyPersons(data);
        state.ResumeTiming();
        rate.Start();
        // Created inside the clock, as opening is part of an import. It is destroyed at the end of
        // the pass, after rate.Stop(), so its cleanup counts in the library's time but not in
        // rows_per_s.
        QORTable table;
        table.SetAdsConnection(data.connection);
        table.ImportFromDbf(data.folder.path(), "legacy.dbf", "Person", nullptr);
        rate.Stop();
    }
    // Each pass starts from an empty table, so this count checks the last import alone.
    if (data.db->QueryNative("SELECT count(*) FROM Person").rows[0][0].AsInteger() != rows)
        state.SkipWithError("the import missed rows");
    rate.Report(state, rows);
    qor::bench::ReportPeak(state);
}

void ImportDbf_Ours(benchmark::State& state) { Import(state, false); }
void ImportDbfServer_Ours(benchmark::State& state) { Import(state, true); }

void ImportDbf_Raw(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    ImportData& data = SharedImport(rows);
    std::vector<LegacyRow> values;
    values.reserve(rows);
    // Built before the clock starts, so the raw time holds no formatting of values.
    for (int i = 1; i <= rows; ++i) values.push_back(MakeLegacyRow(i));
    sqlite3* raw = nullptr;
    sqlite3_open_v2(data.db->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // This is a second connection to the file that data.db has open, so it waits up to 15 seconds
    // for a lock instead of failing at once.
    sqlite3_busy_timeout(raw, 15000);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO Person (ID, LastName, FirstName, City, State, Born, Died, Amount, Veteran, Notes) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    WallRate rate;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        EmptyPersons(data);
        state.ResumeTiming();
        rate.Start();
        // Takes the write lock at the start, and one transaction spares a commit for each row.
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const LegacyRow& row : values) {
            sqlite3_bind_int64(insert, 1, row.id.toLongLong());
            int column = 2;
            // Fills parameters 2 to 7. SQLITE_STATIC makes SQLite keep the pointers without
            // copying, which holds because values is not changed until the loop is over.
            for (const QByteArray* text : {&row.last, &row.first, &row.city, &row.state, &row.born, &row.died})
                sqlite3_bind_text(insert, column++, text->constData(), int(text->size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 8, row.amount.toDouble());
            sqlite3_bind_int64(insert, 9, row.veteran.toLongLong());
            sqlite3_bind_text(insert, 10, row.notes.constData(), int(row.notes.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again. Old bindings survive
            // the reset, but all ten are replaced for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        rate.Stop();
    }
    sqlite3_finalize(insert);
    sqlite3_close_v2(raw);
    rate.Report(state, rows);
    qor::bench::ReportPeak(state);
}

}  // namespace

// One iteration is one whole import, repeated three times, and UseRealTime makes the library
// report wall time. The row count must be the same for all benchmarks sharing a data set.
BENCHMARK(ImportDbf_Ours)->Name("ImportDbf/Ours")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(ImportDbf_Raw)->Name("ImportDbf/Raw")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(ImportDbfServer_Ours)->Name("ImportDbfServer")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_MAIN();
