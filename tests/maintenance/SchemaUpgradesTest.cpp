// The upgrade steps on tables of an older layout: the fields each adds, where, and that rows stay.
#include "DictionaryToolsFixture.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "maintenance/SchemaUpgrades.h"
#include <functional>

using qor::test::DictionaryToolsTest;
using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::ToolField;
using qor::test::ToolTable;

namespace {

// Builds tables that lack the newer fields, runs the upgrade steps on them and checks the
// resulting layout, the rows and the log. OlderTable makes a table just long enough for the new
// fields to land at known positions, MakeData puts it in a data set, and FieldNames reads the
// layout back afterwards. Most steps are run twice, since a second run must find nothing left to
// add.
const QColor UpgradeTestNavy(0, 0, 128);

// An older table: an ID and as many filler fields as put the new fields' positions just past them.
qor::db::TableDef OlderTable(const QString& name, int fields, const QStringList& present = {}) {
    // The ID counts as the first field, so a count of 6 gives ID and F2 to F6, and a count of 1
    // gives the ID alone. Fields named in present follow the fillers as memos.
    std::vector<qor::db::FieldDef> defs{ToolField("ID", aftInteger)};
    for (int i = 2; i <= fields; ++i) defs.push_back(ToolField("F" + QString::number(i), aftCharacter, 10));
    for (const QString& field : present) defs.push_back(ToolField(field, aftMemo));
    return ToolTable(name, defs);
}

// Pairs an upgrade step with the table it works on and the layout it should leave, so one loop can
// check all the steps that log alike.
struct CountedUpgrade {
    std::function<void(QWidget*)> run;
    QString table;
    int fieldsBefore;
    QStringList added;  // in order, each at the position its text gives
};

class SchemaUpgrades : public DictionaryToolsTest {
protected:
    QStringList FieldNames(const QString& table) {
        db->DataVersion();  // the upgrades ran on the shared connections: another session on a server
        QStringList names;
        for (const auto& field : db->TableDefinition(table)->fields) names << field.name;
        return names;
    }
    // Gives only the ID a value. The two rows are there to be counted after a restructure, and
    // they account for the "2 records" in the log.
    void AddRows(const QString& table) {
        for (int id : {1, 2}) db->Execute("insert into " + table + " (ID) values (?)", {Variant(id)});
    }
    // Null until a test assigns the result of MakeData; FieldNames and AddRows need it set.
    std::shared_ptr<qor::db::Database> db;
    QORDBRichEdit log;
};

// The upgrades on a data folder and on a database of the run's server.
using SchemaUpgradesOnEngines = qor::test::OnEngines<SchemaUpgrades>;

TEST_P(SchemaUpgradesOnEngines, TheAddListHoldsOnlyTheMissingFieldsInOrder) {
    // The existing field is spelt in lower case, yet PrayerCardFront is not listed as missing, so
    // field names are compared without regard to case.
    db = MakeData({OlderTable("Vespra", 1, {"prayercardfront"}), OlderTable("Service", 1)});
    QORTable vespra;
    vespra.SetTableName("Vespra");
    ASSERT_TRUE(vespra.Open());
    const QStringList texts{"PrayerCardFront, memo", "MemorialFront, memo", "MemorialBack, memo"};
    EXPECT_EQ(qor::MissingUpgradeFields(vespra, texts), "MemorialFront, memo; MemorialBack, memo");
    vespra.Close();
    vespra.SetTableName("Service");
    ASSERT_TRUE(vespra.Open());
    // With none of the fields present, the whole list comes back in the order given, joined by
    // semicolons.
    EXPECT_EQ(qor::MissingUpgradeFields(vespra, texts), "PrayerCardFront, memo; MemorialFront, memo; MemorialBack, memo");
}

TEST_P(SchemaUpgradesOnEngines, CountedStepsAddTheirFieldsOnceAndKeepTheRows) {
    const std::vector<CountedUpgrade> steps{
        {UpgradeService, "Service", 1, {"Xml"}},
        {UpgradeVespra, "Vespra", 1, {"PrayerCardFront", "MemorialFront", "MemorialBack"}},
        {UpgradePersonEr, "PersonEr", 6, {"ObitOrderStr"}},
        {UpgradeAr, "Atneed", 21, {"TaxRate3"}},
        {UpgradePn, "Preneed", 50, {"TaxRate3"}},
        {UpgradeStd, "StdService", 21, {"TaxRate3"}},
    };
    // All six tables go into one data set, since the steps work on whichever data the shared
    // connections reach.
    std::vector<qor::db::TableDef> tables;
    for (const CountedUpgrade& step : steps) tables.push_back(OlderTable(step.table, step.fieldsBefore));
    db = MakeData(tables);
    for (const CountedUpgrade& step : steps) {
        SCOPED_TRACE(step.table.toStdString());
        AddRows(step.table);
        const QStringList before = FieldNames(step.table);
        log.ClearLines();
        step.run(&log);
        EXPECT_EQ(LogLines(log), (QStringList{"-------------", "2 records", step.table + ": Restructuring fields", "", ""}));
        // The filler count puts each new field directly after the old ones: PersonEr has 6 fields,
        // so ObitOrderStr becomes the seventh. Comparing the whole list also shows that the old
        // fields kept their order.
        EXPECT_EQ(FieldNames(step.table), before + step.added);
        EXPECT_EQ(Rows(*db, step.table), 2);

        log.ClearLines();
        step.run(&log);
        // The second run still counts the records but has no restructuring line, because no field
        // is missing any more.
        EXPECT_EQ(LogLines(log), (QStringList{"-------------", "2 records", "", ""}));
    }
}

TEST_P(SchemaUpgradesOnEngines, TheSystemStepPutsItsFieldsAtTheirPositions) {
    db = MakeData({OlderTable("System", 9)});
    AddRows("System");
    UpgradeSystem(&log);
    EXPECT_EQ(LogLines(log), (QStringList{"Checking System Table Fields", "system: Restructuring fields",
                                          "Checking System Table Fields - Done"}));
    EXPECT_EQ(LineColor(log, 0), UpgradeTestNavy);
    EXPECT_EQ(LineColor(log, 2), UpgradeTestNavy);
    const QStringList fields = FieldNames("System");
    // Positions here count from 0, so the new fields are the eighth and ninth. They land among the
    // nine old fields rather than after them, and the total becomes 9 + 2 = 11.
    EXPECT_EQ(fields.indexOf("LastFuneralNo"), 7);
    EXPECT_EQ(fields.indexOf("LastPreneedNo"), 8);
    EXPECT_EQ(fields.size(), 11);
    EXPECT_EQ(db->TableDefinition("System")->FindField("LastPreneedNo")->type, aftCiCharacter);
    EXPECT_EQ(Rows(*db, "System"), 2);

    log.ClearLines();
    UpgradeSystem(&log);
    EXPECT_EQ(LogLines(log), (QStringList{"Checking System Table Fields", "Checking System Table Fields - Done"}));
}

TEST_P(SchemaUpgradesOnEngines, ATableThatCannotBeOpenedIsSaidSo) {
    // The data set holds only Person, so neither Service nor System can be opened.
    db = MakeData({OlderTable("Person", 1)});
    UpgradeService(&log);
    const QStringList lines = LogLines(log);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("Service: cannot open - ")) << lines[1].toStdString();
    EXPECT_EQ(LineColor(log, 1), QColor(255, 0, 0));
    // Joining the two lines checks both at once: the sum is empty only if each of them is.
    EXPECT_EQ(lines[2] + lines[3], "");

    log.ClearLines();
    UpgradeSystem(&log);
    EXPECT_TRUE(LogLines(log).value(1).startsWith("system: cannot open - "));
    // The closing line is written even though the table could not be opened, so it does not by
    // itself mean that the upgrade succeeded.
    EXPECT_EQ(LogLines(log).value(2), "Checking System Table Fields - Done");
}

TEST_P(SchemaUpgradesOnEngines, TheDetailsStepPutsTheCallersDataSetBack) {
    // With 111 fields at positions 0 to 110, the two new ones belong at 111 and 112.
    db = MakeData({OlderTable("Details", 111)});
    AddRows("Details");
    // Without a data set the step does nothing and logs nothing.
    UpgradeMe(nullptr, &log);
    EXPECT_EQ(log.LineCount(), 0);

    QORTable details;
    details.SetTableName("Details");
    ASSERT_TRUE(details.Open());
    UpgradeMe(&details, &log);
    EXPECT_TRUE(details.Active());
    // The caller's own table object finds the new field, so it is not only open again but has the
    // new layout.
    EXPECT_NE(details.FindField("EdrsNo"), nullptr);
    EXPECT_EQ(FieldNames("Details").indexOf("StateFileNo"), 111);
    EXPECT_EQ(FieldNames("Details").indexOf("EdrsNo"), 112);
    EXPECT_EQ(LogLines(log), (QStringList{"Checking Details Table Fields", "details: Restructuring fields",
                                          "Checking Details Table Fields - Done"}));
    EXPECT_TRUE(QORTable::AdssysConnection->IsConnected());

    // A table handed over closed must come back closed. The fields exist by now, so the log has no
    // restructuring line either.
    details.Close();
    log.ClearLines();
    UpgradeMe(&details, &log);
    EXPECT_FALSE(details.Active());
    EXPECT_EQ(LogLines(log), (QStringList{"Checking Details Table Fields", "Checking Details Table Fields - Done"}));
    EXPECT_EQ(Rows(*db, "Details"), 2);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgradesOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
