#pragma once
// A program folder whose ads.ini names a small data folder as the alias QOR, helpers that make
// data folders of given tables, and a clean table-framework state for each test.
#include "data/QorAdsDictionary.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/rtl/TIniFile.h"
#include "tests/data/InstallTree.h"
#include "tests/support/EngineData.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include <gtest/gtest.h>
#include <QTextBlock>
#include <QTextCharFormat>
#include <memory>
#include <vector>

namespace qor::test {

inline db::FieldDef ToolField(const QString& name, TAdsFieldType type, int length = 0, int decimals = 0) {
    db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    field.decimals = decimals;
    return field;
}

inline db::TableDef ToolTable(const QString& name, std::vector<db::FieldDef> fields,
                              std::vector<db::IndexDef> indexes = {}) {
    db::TableDef table;
    table.name = name;
    table.fields = std::move(fields);
    table.indexes = std::move(indexes);
    return table;
}

inline db::TableDef VerseShapedTable(const QString& name) {
    return ToolTable(name, {ToolField("Name", aftCharacter, 50), ToolField("Title", aftMemo), ToolField("Verse", aftMemo)});
}

inline bool LineIsBold(const QTextEdit& log, int line) {
    const QTextBlock block = log.document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat().fontWeight() >= QFont::Bold;
}

// Holds a table of a data folder open for exclusive use, as another program would, so that
// nobody else can open it while this lives.
class ExclusiveTableHold {
public:
    ExclusiveTableHold(const QString& folder, const QString& table) {
        connection_.SetConnectPath(folder);
        table_.SetAdsConnection(&connection_);
        table_.SetTableName(table);
        table_.SetExclusive(true);
        table_.Open();
    }

private:
    TAdsConnection connection_;
    TAdsTable table_;
};

class DictionaryToolsTest : public ::testing::Test {
protected:
    void SetUp() override { tree.WriteAdsIni("[Databases]\r\nQOR=" + DataFolder() + ";A\r\n"); }
    virtual Engine DataEngine() const { return Engine::Sqlite; }

    QString DataFolder() const { return tree.File("Data"); }

    // The data folder (or server database) of the alias QOR, made of the given tables.
    std::shared_ptr<db::Database> MakeData(const std::vector<db::TableDef>& tables) {
        if (DataEngine() == Engine::Sqlite) return MakeFolder(DataFolder(), tables);
        location = NewDataLocation(DataEngine(), DataFolder());
        tree.WriteAdsIni(DataAliases(location));
        return db::Database::Open(location, tables);
    }
    // The connect path of the data MakeData made: the data folder or the server database.
    QString DataLocation() const { return location.isEmpty() ? DataFolder() : location; }
    // Another data folder or server database of the test's engine; the text a connect path takes.
    QString MakeOther(const QString& folderName, const std::vector<db::TableDef>& tables) {
        const QString location = NewDataLocation(DataEngine(), tree.File(folderName));
        db::Database::Open(location, tables);
        // The port by which a connect path reaches the server, as the alias file keeps it.
        if (db::ServerTarget::FromText(location))
            TIniFile(tree.AdsIni()).WriteString("127.0.0.1", "LAN_PORT", QString::number(Server().port));
        return location;
    }
    static std::shared_ptr<db::Database> MakeFolder(const QString& folder, const std::vector<db::TableDef>& tables) {
        QDir().mkpath(folder);
        return db::Database::Open(folder, tables);
    }
    static int Rows(db::Database& db, const QString& table) {
        return db.Query("select count(*) from " + table).rows.at(0).at(0).AsInteger();
    }
    static void AddVerse(db::Database& db, const QString& table, const QString& name) {
        db.Execute("insert into " + table + " (Name, Verse) values (?, ?)", {Variant(name), Variant("verse of " + name)});
    }

    InstallTree tree;
    TableStateGuard guard;
    QString location;
};

}  // namespace qor::test
