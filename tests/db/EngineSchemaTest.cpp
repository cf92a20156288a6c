// A new data folder made from the system's schema: every table is there, as the dictionary
// describes it, and can be opened, written and read.
#include "platform/db/Database.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qor::db;

TEST(EngineSchemaTest, ANewDataFolderOpensEveryTable)
{
    qor::test::TempFolder temp;
    const QString folder = temp.File("Data");
    QDir().mkpath(folder);
    auto db = Database::Open(folder);
    ASSERT_FALSE(Schema().empty());
    EXPECT_EQ(db->TableNames().size(), static_cast<qsizetype>(Schema().size()));
    for (const TableDef& def : Schema()) {
        SCOPED_TRACE(def.name.toStdString());
        ASSERT_TRUE(db->TableExists(def.name + ".adt"));
        const auto stored = db->TableDefinition(def.name);
        ASSERT_TRUE(stored);
        QStringList expected;
        for (const FieldDef& field : def.fields)
            expected << field.name;
        const ResultSet empty = db->Query("select * from " + def.name + ".adt");
        EXPECT_TRUE(empty.rows.empty());
        EXPECT_EQ(empty.columns, expected);
        ASSERT_EQ(stored->fields.size(), def.fields.size());
        for (size_t i = 0; i < def.fields.size(); ++i) {
            EXPECT_EQ(stored->fields[i].type, def.fields[i].type) << def.fields[i].name.toStdString();
            EXPECT_EQ(stored->fields[i].length, def.fields[i].length) << def.fields[i].name.toStdString();
            EXPECT_EQ(stored->fields[i].decimals, def.fields[i].decimals) << def.fields[i].name.toStdString();
        }
        for (const IndexDef& index : def.indexes)
            EXPECT_TRUE(stored->FindIndex(index.name)) << index.name.toStdString();
        auto use = db->UseTable(def.name, false);
        Transaction transaction(*db);  // rolled back: a row with the defaults can be written
        EXPECT_EQ(db->ExecuteNative("insert into \"" + def.name + "\" default values"), 1);
    }
    // The same folder opened again finds its dictionary rather than making a new one.
    db.reset();
    auto again = Database::Open(folder, false);
    EXPECT_EQ(again->TableNames().size(), static_cast<qsizetype>(Schema().size()));
}
