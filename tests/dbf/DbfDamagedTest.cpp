// Damaged legacy tables: refused with a message that says what is wrong, or read with the
// damaged value as null; never a crash, a hang or an allocation beyond the file's size.
#include "support/TempFolder.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/dbf/TTable.h"
#include <gtest/gtest.h>
#include <QFile>
#include <random>

namespace {

QString DamagedFixture(const QString& name) { return QStringLiteral(QOR_TEST_DATA "/dbf/fixtures/") + name; }

QString OpenError(const QString& path) {
    TTable table;
    table.SetTableName(path);
    try {
        table.Open();
    } catch (const EDatabaseError& error) {
        return error.Message;
    }
    return QString();
}

TEST(DbfDamaged, RefusedWithTheReason) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"header_past_end.dbf", "header length 65520 runs past the end of the file"},
        {"count_past_end.dbf", "record count 2147483647 goes beyond the size of the file"},
        {"truncated.dbf", "shorter than a table header"},
        {"unknown_version.dbf", "unknown version byte 0x99"},
        {"memo_missing.dbf", "memo file memo_missing.dbt is missing"},
        {"fields_past_record.dbf", "fields are longer than its records"},
        {"no_such_table.dbf", "not found"},
    };
    for (const auto& [file, reason] : cases) {
        const QString message = OpenError(DamagedFixture(file));
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains(reason)) << file << ": " << message.toStdString();
    }
}

TEST(DbfDamaged, MemoOutsideTheMemoFileReadsAsNull) {
    const std::vector<std::pair<const char*, const char*>> cases{{"memo_past_end.dbf", "NOTES"},
                                                                 {"memo_length_past_end.dbf", "NOTE"}};
    for (const auto& [file, memoField] : cases) {
        TTable table;
        table.SetTableName(DamagedFixture(file));
        table.Open();
        EXPECT_TRUE(table.FieldByName(memoField)->IsNull()) << file;
        EXPECT_FALSE(table.FieldByName("NAME")->IsNull()) << file;
        table.Last();
        EXPECT_FALSE(table.FieldByName(memoField)->IsNull()) << file << ": later memos still read";
    }
}

// What became of a table read whole: refused with a message, or read row by row.
struct ReadOutcome {
    bool refused = false;
    QString message;
    int rows = 0;
};

// Reads every value of every row; a damaged table may be refused, nothing else may happen.
ReadOutcome ReadWholeTable(const QString& path) {
    ReadOutcome outcome;
    TTable table;
    table.SetTableName(path);
    try {
        table.Open();
        for (table.First(); !table.Eof(); table.Next()) {
            for (TField* field : table.Fields()) (void)field->StoredValue();
            ++outcome.rows;
        }
    } catch (const EDatabaseError& error) {
        outcome.refused = true;
        outcome.message = error.Message;
    }
    return outcome;
}

QByteArray Spoiled(QByteArray bytes, std::mt19937& random) {
    if (bytes.isEmpty()) return bytes;
    std::uniform_int_distribution<int> changes(1, 8);
    const int count = changes(random);
    for (int i = 0; i < count; ++i) {
        // Half of the changes hit the header and field descriptors, where the sizes are.
        const qsizetype span = (random() % 2) ? std::min<qsizetype>(bytes.size(), 200) : bytes.size();
        bytes[random() % span] = static_cast<char>(random() & 0xFF);
    }
    if (random() % 8 == 0) bytes.truncate(random() % bytes.size());
    return bytes;
}

QByteArray ReadFixture(const QString& name) {
    QFile file(DamagedFixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each spoiled table is read or refused with a message that names the spoiled file; the whole
// tables read, and a table whose memo file alone is spoiled and that is read keeps every row.
// Over the rounds both outcomes occur: a reader that refused everything would not pass.
TEST(DbfDamaged, FuzzedTablesAreReadOrRefused) {
    const qor::test::TempFolder folder;
    const std::vector<std::pair<QString, QString>> tables{{"dbase3.dbf", "dbase3.dbt"}, {"dbase4.dbf", "dbase4.dbt"},
                                                          {"foxpro.dbf", "foxpro.fpt"}, {"visualfox.dbf", "visualfox.fpt"},
                                                          {"people.dbf", ""}};
    std::mt19937 random(7301);
    for (const auto& [table, memo] : tables) {
        const QByteArray tableBytes = ReadFixture(table);
        const QByteArray memoBytes = memo.isEmpty() ? QByteArray() : ReadFixture(memo);
        folder.Write("fuzz/" + table, tableBytes);
        if (!memo.isEmpty()) folder.Write("fuzz/" + memo, memoBytes);
        const ReadOutcome whole = ReadWholeTable(folder.File("fuzz/" + table));
        ASSERT_FALSE(whole.refused) << table.toStdString() << ": " << whole.message.toStdString();
        ASSERT_GT(whole.rows, 0) << table.toStdString();
        int read = 0;
        int refused = 0;
        for (int round = 0; round < 150; ++round) {
            const bool spoilMemo = !memo.isEmpty() && round % 3 == 0;
            folder.Write("fuzz/" + table, spoilMemo ? tableBytes : Spoiled(tableBytes, random));
            if (!memo.isEmpty()) folder.Write("fuzz/" + memo, spoilMemo ? Spoiled(memoBytes, random) : memoBytes);
            SCOPED_TRACE(table.toStdString() + " round " + std::to_string(round));
            const ReadOutcome outcome = ReadWholeTable(folder.File("fuzz/" + table));
            if (outcome.refused) {
                ++refused;
                EXPECT_TRUE(outcome.message.contains(spoilMemo ? memo : table)) << outcome.message.toStdString();
            } else {
                ++read;
                if (spoilMemo) {
                    EXPECT_EQ(outcome.rows, whole.rows);
                }
            }
        }
        EXPECT_GT(read, 0) << table.toStdString();
        EXPECT_GT(refused, 0) << table.toStdString();
    }
}

}  // namespace
