// Restructuring a table with rows: what a table holds survives every kind of field list, and
// fields that are only added leave the stored rows as they are.
#include "DataSetFixture.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/TField.h"

using namespace qor::test;

namespace {

std::vector<qor::db::TableDef> ThingTables() {
    qor::db::TableDef things;
    things.name = "Things";
    things.fields = {Field("ID", aftAutoInc), Field("Name", aftCiCharacter, 20), Field("Kind", aftCharacter, 10),
                     Field("Qty", aftInteger), Field("Price", aftMoney)};
    things.fields[2].defaultValue = "plain";
    things.fields[3].defaultValue = "1";
    things.indexes = {Index("ID", "ID", false, false, true), Index("NAME", "Name", false, true),
                      Index("KIND QTY", "Kind;Qty")};
    things.primaryIndex = "ID";
    return {things};
}

QStringList Rows(qor::db::Database& db, const QString& columns) {
    QStringList rows;
    for (const auto& row : db.QueryNative("SELECT " + columns + " FROM Things ORDER BY ID").rows) {
        QStringList values;
        for (const Variant& value : row) values << (value.IsNull() ? QString("<null>") : value.AsString());
        rows << values.join('|');
    }
    return rows;
}

QStringList FieldNames(qor::db::Database& db) {
    QStringList names;
    for (const qor::db::FieldDef& field : db.TableDefinition("Things")->fields) names << field.name;
    return names;
}

// Where a data folder keeps the table's rows; 0 on the server, which does not tell.
int RootPage(qor::db::Database& db) {
    if (qor::db::ServerTarget::FromText(db.FilePath())) return 0;
    return db.QueryNative("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'Things'").rows[0][0].AsInteger();
}


}  // namespace

class Restructure : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { Fill(); }
    // A new database with 45 things whose counter stands at 50.
    void Fill() {
        db.reset();
        folder = std::make_unique<TempFolder>();
        db = qor::db::Database::Open(NewDataLocation(GetParam(), folder->Path()), ThingTables());
        for (int i = 1; i <= 50; ++i)
            db->ExecuteNative("INSERT INTO Things (Name, Kind, Qty, Price) VALUES (?, ?, ?, ?)",
                              {Variant(QString("Thing %1").arg(i)), Variant(i % 3 ? "odd" : "even"), Variant(i), Variant(i * 1.25)});
        db->ExecuteNative("DELETE FROM Things WHERE ID > 45");
    }

    std::unique_ptr<TempFolder> folder;
    std::shared_ptr<qor::db::Database> db;
};

TEST_P(Restructure, KeepsRowsDefaultsIndexesAndTheCounter) {
    struct Case {
        const char* adds;
        const char* deletes;
        const char* changes;
        QStringList fields;     // the dictionary's order afterwards
        QString kept;           // columns whose values stay as they were
        bool rowsUntouched;     // only added: the stored rows are not written again
    };
    const Case cases[] = {
        {"Colour, character, 10", "", "", {"ID", "Name", "Kind", "Qty", "Price", "Colour"}, "ID, Name, Kind, Qty, Price", true},
        {"Colour, character, 10, (2)", "", "", {"ID", "Colour", "Name", "Kind", "Qty", "Price"}, "ID, Name, Kind, Qty, Price", true},
        {"Colour, cicharacter, 10, (3); Weight, double, 2", "", "", {"ID", "Name", "Colour", "Kind", "Qty", "Price", "Weight"},
         "ID, Name, Kind, Qty, Price", true},
        {"Colour, character, 10", "Price", "", {"ID", "Name", "Kind", "Qty", "Colour"}, "ID, Name, Kind, Qty", false},
        {"", "", "Name, Label, cicharacter, 30", {"ID", "Label", "Kind", "Qty", "Price"}, "ID, Label, Kind, Qty, Price", false},
    };
    const QStringList before = Rows(*db, "ID, Name, Kind, Qty, Price");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adds) + " / " + c.deletes + " / " + c.changes);
        Fill();
        const int rootPage = RootPage(*db);
        auto table = std::make_unique<TAdsTable>();
        table->SetDatabase(db);
        table->SetTableName("Things");
        table->Restructure(c.adds, c.deletes, c.changes);

        EXPECT_EQ(FieldNames(*db), c.fields);
        if (GetParam() == Engine::Sqlite) {
            EXPECT_EQ(RootPage(*db) == rootPage, c.rowsUntouched);
        }
        QStringList expected = before;
        if (QString(c.deletes) == "Price")
            for (QString& row : expected) row = row.section('|', 0, 3);
        EXPECT_EQ(Rows(*db, c.kept), expected);
        if (c.rowsUntouched) {
            EXPECT_EQ(Rows(*db, "Colour").count("<null>"), 45);
        }

        // Indexes are still there and still used for the order; defaults and the counter hold.
        for (const char* index : {"things$id", "things$name", "things$kind qty"})
            EXPECT_TRUE(qor::test::IndexIsMade(*db, index)) << index;
        table->SetIndexName("KIND QTY");
        table->Open();
        EXPECT_EQ(table->FieldCount(), static_cast<int>(c.fields.size()));
        for (int i = 0; i < c.fields.size(); ++i) EXPECT_EQ(table->Fields()[i]->FieldName(), c.fields[i]);
        EXPECT_EQ(table->FieldByName("Kind")->AsString(), "even");
        table->Append();
        table->Post();
        EXPECT_EQ(table->FieldByName("ID")->AsInteger(), 51);
        EXPECT_EQ(table->FieldByName("Kind")->AsString(), "plain");
        EXPECT_EQ(table->FieldByName("Qty")->AsInteger(), 1);
        table->Close();
    }
}

// A field that becomes the table's ID: a new one numbers the rows in their order from 1, a
// changed one keeps its values; either way the counter goes on past them and a row appended
// afterwards is found under the ID it was given.
TEST_P(Restructure, AFieldThatBecomesTheIdNumbersTheRowsAndTheCounterGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* idField;
        QString firstIds;   // the IDs of the first rows, in the order of their old IDs
        int appended;       // the ID of a row appended afterwards
    };
    const Case cases[] = {
        {"a new field, after the old ID went",
         [&] {
             db->Restructure("Things", "", "ID", "");
             db->Restructure("Things", "Num, autoinc", "", "");
         },
         "Num", "1|2|3|4|5", 44},
        {"an amount changed into the ID as the old ID goes",
         [&] {
             db->ExecuteNative("UPDATE Things SET Price = ID + 100");
             db->Restructure("Things", "", "ID", "Price, Price, autoinc");
         },
         "Price", "101|102|104|105|106", 146},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        db->ExecuteNative("DELETE FROM Things WHERE ID IN (3, 7)");  // gaps in the rows
        const auto column = [&](const QString& field, const QString& order) {
            QStringList values;
            for (const auto& row : db->QueryNative(QString("SELECT %1 FROM Things ORDER BY %2").arg(field, order)).rows)
                values << row[0].AsString();
            return values;
        };
        const QStringList names = column("Name", "ID");
        c.change();
        const QStringList ids = column(c.idField, c.idField);
        EXPECT_EQ(ids.mid(0, 5).join('|'), c.firstIds);
        EXPECT_EQ(ids.size(), 43);
        EXPECT_EQ(column("Name", c.idField), names);  // every row keeps its values
        auto table = std::make_unique<TAdsTable>();
        table->SetDatabase(db);
        table->SetTableName("Things");
        table->Open();
        table->Append();
        table->FieldByName("Name")->SetAsString("appended");
        table->Post();
        EXPECT_EQ(table->FieldByName(c.idField)->AsInteger(), c.appended);
        EXPECT_EQ(table->FieldByName("Name")->AsString(), "appended");
        table->Close();
        EXPECT_EQ(db->QueryNative(QString("SELECT Name FROM Things WHERE %1 = ?").arg(c.idField), {Variant(c.appended)})
                      .rows.at(0).at(0).AsString(), "appended");
    }
}

// Columns added at a place in the record are stored last; everything that moves rows between
// tables goes by name, so the values stay with their fields.
TEST_P(Restructure, FieldsAddedInPlaceKeepTheirValuesThroughLaterRebuildsAndCopies) {
    db->Restructure("Things", "Colour, character, 10, (2)", "", "");
    db->ExecuteNative("UPDATE Things SET Colour = 'red' WHERE ID <= 3");
    auto table = std::make_unique<TAdsTable>();
    table->SetDatabase(db);
    table->SetTableName("Things");
    table->Open();
    table->Edit();
    table->FieldByName("Colour")->SetAsString("blue");
    table->Post();
    table->Close();
    const QStringList withColour = Rows(*db, "ID, Colour, Name, Kind, Qty, Price");
    EXPECT_EQ(withColour.first(), "1|blue|Thing 1|odd|1|1.25");

    if (GetParam() == Engine::Sqlite) {  // the server copies no tables from files
        TempFolder copy;
        auto target = qor::db::Database::Open(copy.Path(), ThingTables());
        target->ReplaceTableFrom(db->FilePath(), "Things");
        EXPECT_EQ(Rows(*target, "ID, Colour, Name, Kind, Qty, Price"), withColour);
        EXPECT_EQ(FieldNames(*target), QStringList({"ID", "Colour", "Name", "Kind", "Qty", "Price"}));
    }

    db->Restructure("Things", "", "", "Kind, Kind, character, 12");  // rebuilds the rows
    EXPECT_EQ(Rows(*db, "ID, Colour, Name, Kind, Qty, Price"), withColour);
}

// Readers that take a query's columns by position see an added field where the dictionary puts
// it, whether the statement is live on the table, names it through an alias or joins another.
TEST_P(Restructure, StarListsFieldsInTheDictionaryOrder) {
    db->Restructure("Things", "Colour, character, 10, (2)", "", "");
    const QStringList expected{"ID", "Colour", "Name", "Kind", "Qty", "Price"};
    for (const char* sql : {"select * from Things", "select t.* from Things t where t.ID < 3",
                            "select distinct * from Things order by Name", "select t.*, 1 as One from Things t"}) {
        SCOPED_TRACE(sql);
        TAdsQuery query;
        query.SetDatabase(db);
        query.SQL().Add(sql);
        query.Open();
        QStringList names;
        for (int i = 0; i < query.FieldCount(); ++i) names << query.Fields()[i]->FieldName();
        EXPECT_EQ(names.mid(0, expected.size()), expected);
        EXPECT_EQ(query.FieldByName("Colour")->DataType(), ftString);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Restructure, AllEngines(), EngineTestName);
