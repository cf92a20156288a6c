// Names the dictionary accepts are held by either engine as given: capitals outside ASCII, and
// table and index names so long that what the engine derives from them (index and trigger names)
// would pass the server's 63 bytes. A name the server cannot hold is refused, saying why.
#include "DataSetFixture.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SchemaSql.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

using namespace qor::db;
using qor::test::Engine;

namespace {

TableDef TableOfNames(const QString& name)
{
    TableDef def;
    def.name = name;
    def.fields = {qor::test::Field("ID", aftAutoInc), qor::test::Field("Name", aftCiCharacter, 20),
                  qor::test::Field("Größe", aftInteger)};
    def.indexes = {qor::test::Index("ByName", "Name")};
    def.primaryIndex = "ByName";
    return def;
}

class DerivedNames : public qor::test::EngineDataSetFixture {
protected:
    // Rows written and read back through the dialect, then packed, reindexed and restructured.
    void Use(const QString& table)
    {
        db->Execute("insert into " + table + " (Name, Größe) values ('b', 2)");
        db->Execute("insert into " + table + " (Name, Größe) values ('a', 1)");
        EXPECT_EQ(db->Query("select ID from " + table + " order by Name").rows.size(), 2u) << table.toStdString();
        db->PackTable(table);
        db->ReindexTable(table);
        db->Restructure(table, "Extra, integer", "", "");
        const ResultSet rows = db->Query("select Name, Größe, Extra from " + table + " where ID = 2");
        ASSERT_EQ(rows.rows.size(), 1u) << table.toStdString();
        EXPECT_EQ(rows.rows[0][0].AsString(), "a");
        EXPECT_EQ(rows.rows[0][1].AsInteger(), 1);
    }
};

}  // namespace

TEST_P(DerivedNames, NamesWithCapitalsOutsideAsciiAndNamesNearTheLimitAreHeld)
{
    const QString names[] = {
        QStringLiteral("TÜbersicht"),
        "T" + QString(60, u'L'),   // 61 bytes: its trigger names would pass the limit
        "T" + QString(30, u'ж'),   // 61 bytes in UTF-8
    };
    for (const QString& name : names) {
        db->CreateTable(TableOfNames(name));
        EXPECT_TRUE(db->TableExists(name)) << name.toStdString();
        Use(name);
        if (HasFailure())
            return;
    }
}

TEST_P(DerivedNames, LongIndexNamesAlikeInTheirFirstCharactersStayApart)
{
    db->CreateTable(TableOfNames("Übersicht"));
    const QString stem(50, u'I');
    db->AddIndex("Übersicht", qor::test::Index(stem + "ByName", "Name"));
    db->AddIndex("Übersicht", qor::test::Index(stem + "BySize", "Größe", false, false, true));
    db->Execute("insert into Übersicht (Name, Größe) values ('a', 1)");
    EXPECT_THROW(db->Execute("insert into Übersicht (Name, Größe) values ('b', 1)"), EADSDatabaseError)
        << "the unique index is made";
    // Names that fit are the names they always were, so that data sets made before still match.
    EXPECT_TRUE(qor::test::IndexIsMade(*db, "übersicht$byname"));
}

TEST_P(DerivedNames, ANameTheServerCannotHoldIsRefusedSayingWhy)
{
    const QString tooLong = "T" + QString(32, u'ж');  // 65 bytes
    const std::function<void()> ways[] = {
        [&] { db->CreateTable(TableOfNames(tooLong)); },
        [&] { db->Restructure("People", "F" + QString(64, u'x') + ", integer", "", ""); },
    };
    for (const auto& way : ways) {
        QString message;
        try {
            way();
        } catch (const EADSDatabaseError& error) {
            message = error.Message;
        }
        if (GetParam() == Engine::Sqlite) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();  // a data folder holds any length
            continue;
        }
        EXPECT_TRUE(message.contains("65 bytes long") && message.contains("at most 63 bytes")) << message.toStdString();
    }
    if (GetParam() == Engine::Postgres) {
        EXPECT_FALSE(db->TableExists(tooLong));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DerivedNames, qor::test::AllEngines(), qor::test::EngineTestName);

// Every name an engine derives fits the server's limit, and two that would be cut alike differ.
TEST(DerivedName, ANameTooLongIsCutAndEndsInAHashOfTheWhole)
{
    const QString table = "T" + QString(30, u'ж');
    const QString a = DerivedName(table, "changed", kServerNameBytes);
    const QString b = DerivedName(table, "counter", kServerNameBytes);
    EXPECT_LE(a.toUtf8().size(), kServerNameBytes);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(FoldedName(table).left(20)));
    EXPECT_EQ(DerivedName("Person", "LastName", kServerNameBytes), "person$lastname");
    EXPECT_EQ(DerivedName(table, "changed"), FoldedName(table) + "$changed");  // no limit
}

// The data role opens a database whose tables the administrator made, whatever their names.
TEST(DerivedNamesOnTheServer, TheDataRoleOpensATableWithCapitalsOutsideAscii)
{
    const ServerTarget target = qor::test::NewServerDatabase();
    const std::vector<TableDef> tables{TableOfNames("TÜbersicht")};
    auto admin = Database::Open(target.ToText(), tables);
    admin->Execute("insert into TÜbersicht (Name) values ('a')");
    ServerTarget asData = target;
    asData.user = "Trevalin";
    auto data = Database::Open(asData.ToText(), tables);
    EXPECT_EQ(data->Query("select Name from TÜbersicht").rows.size(), 1u);
}
