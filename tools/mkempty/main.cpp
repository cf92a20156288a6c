// Makes the installation's empty data set: a qor.add with every table of the schema and no
// rows, in a folder named EmptyAdvData (which keeps it in rollback-journal mode, one file).
//   mkempty <folder>/EmptyAdvData
// With --seed it makes the seed database of the program folder instead: the tables that the
// dictionary check refills when a data folder has them empty (the verse books and the sale
// codes), with a few demo rows each.
//   mkempty --seed <program folder>
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace {

// Deletes the database file together with the SQLite companions that may lie beside it. A stale
// -journal or -wal left next to a new database of the same name could be replayed into it. A file
// that doesn't exist counts as success. The first failed removal stops the loop, and what was
// deleted before it stays deleted.
bool RemoveOld(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = file + QLatin1String(suffix);
        if (QFile::exists(path) && !QFile::remove(path)) {
            std::fprintf(stderr, "mkempty: cannot remove %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

struct SeedVerse {
    const char* name;
    const char* title;
    const char* verse;
};

// The table name is joined into the SQL text because SQL can't bind identifiers, so pass only
// fixed names from the code. The values are bound, so quotes and apostrophes in a verse (as in
// "Father's") need no escaping.
void AddSeedVerses(qor::db::Database& db, const QString& table, const std::vector<SeedVerse>& verses)
{
    for (const SeedVerse& verse : verses)
        db.Execute("insert into " + table + " (Name, Title, Verse) values (?, ?, ?)",
                   {Variant(QString::fromUtf8(verse.name)), Variant(QString::fromUtf8(verse.title)),
                    Variant(QString::fromUtf8(verse.verse))});
}

// Neither opens nor commits a transaction; MakeSeedDatabase wraps the call in one. Each table
// filled here must also be in that function's table list.
void AddSeedRows(qor::db::Database& db)
{
    AddSeedVerses(db, QStringLiteral("verses"),
                  {{"Psalm 23", "The Lord is my shepherd", "The Lord is my shepherd; I shall not want."},
                   {"Ecclesiastes 3", "A time for everything",
                    "To every thing there is a season, and a time to every purpose under the heaven."}});
    AddSeedVerses(db, QStringLiteral("prayerverse"),
                  {{"Psalm 121", "Psalm 121",
                    "I will lift up mine eyes unto the hills, from whence cometh my help. "
                    "My help cometh from the LORD, which made heaven and earth."},
                   {"John 14", "John 14",
                    "Let not your heart be troubled: ye believe in God, believe also in me. "
                    "In my Father's house are many mansions: if it were not so, I would have told you."}});
    AddSeedVerses(db, QStringLiteral("ackverses"),
                  {{"Thanks", "With gratitude",
                    "The family gratefully acknowledges your kind expression of sympathy."}});
    // The order runs 1, 2, 3 in list position. The taxable flag goes to Taxable1 only; Taxable2 is
    // written as false for every row.
    const struct { const char* code; double order; const char* description; bool taxable; } codes[] = {
        {"SV-01", 1, "Professional services", false},
        {"MR-01", 2, "Casket", true},
        {"CA-01", 3, "Certified copies of the death certificate", false},
    };
    for (const auto& code : codes)
        db.Execute("insert into salecodes (SaleCode, SortOrder, Description, Taxable1, Taxable2) values (?, ?, ?, ?, ?)",
                   {Variant(QString::fromUtf8(code.code)), Variant(code.order),
                    Variant(QString::fromUtf8(code.description)), Variant(code.taxable), Variant(false)});
}

// Replaces any qor.add already in the folder, which may have any name in this mode. Returns the
// process exit code: 0 when done, 1 on failure.
int MakeSeedDatabase(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("qor.add"));
    if (!QDir().mkpath(folder) || !RemoveOld(file))
        return 1;
    std::vector<qor::db::TableDef> tables;
    // Each name must exist in the schema, since the result is dereferenced at once.
    for (const char* name : {"verses", "prayerverse", "ackverses", "salecodes"})
        tables.push_back(*qor::db::FindTableDef(QString::fromLatin1(name)));
    try {
        auto db = qor::db::Database::Open(file, tables);
        // Declared after db, so it is destroyed first, while the database is still there.
        qor::db::Transaction transaction(*db);
        AddSeedRows(*db);
        transaction.Commit();
        std::printf("mkempty: %s with %lld seed tables\n", qPrintable(file), static_cast<long long>(tables.size()));
    } catch (const Exception& error) {
        std::fprintf(stderr, "mkempty: %s\n", qPrintable(error.Message));
        // By now unwinding has destroyed the local db, so the half-made file can go. The exit code
        // is 1 whether or not this removal succeeds.
        RemoveOld(file);
        return 1;
    }
    return 0;
}

}  // namespace

// Exit codes: 0 for success, 1 when the files can't be made, 2 for wrong arguments.
int main(int argc, char** argv)
{
    // "--seed" without a folder leaves argc at 2, so it is taken as an output folder and fails the
    // name check below.
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--seed"))
        return MakeSeedDatabase(QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath()));
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkempty <output folder named EmptyAdvData>\n"
                             "       mkempty --seed <program folder>\n");
        return 2;
    }
    // cleanPath drops a trailing slash: "out/EmptyAdvData/" ends in "EmptyAdvData", where
    // fileName() would otherwise be empty and the check would refuse it.
    const QString folder = QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    // Must come before RemoveOld, so that a mistyped folder never loses its qor.add.
    if (QFileInfo(folder).fileName().compare(QLatin1String("EmptyAdvData"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "mkempty: the output folder must be named EmptyAdvData\n");
        return 2;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("qor.add"));
    if (!QDir().mkpath(folder) || !RemoveOld(file))
        return 1;
    try {
        auto db = qor::db::Database::Open(file, qor::db::Schema());
        // The count comes from the opened database, not from the schema list passed in.
        std::printf("mkempty: %s with %lld tables\n", qPrintable(file), static_cast<long long>(db->TableNames().size()));
    } catch (const Exception& error) {
        std::fprintf(stderr, "mkempty: %s\n", qPrintable(error.Message));
        RemoveOld(file);
        return 1;
    }
    return 0;
}
