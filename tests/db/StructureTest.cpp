// Structure operations: restructure with the client's field lists, indexes, the auto-increment
// counter, exclusive use, tables made again from the dictionary, copies and backups.
#include "EngineFixtures.h"
#include "tests/support/TestEngines.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/FieldList.h"
#include "platform/db/IdRange.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerTarget.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace qor::db;
using qor::db::test::FixtureFolder;

namespace {

// Gives the ACE code of the EADSDatabaseError that work throws, or 0 when it throws none, so
// comparing with a real code also fails when a call that should be refused goes through.
// Exceptions of other types pass on to the test framework.
int StructureErrorCode(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EADSDatabaseError& error) {
        return error.ACEErrorCode;
    }
    return 0;
}

// Reads the names from the dictionary's definition, not from the engine's columns, in the
// definition's order. The two orders can differ after a restructure.
QStringList TableFieldNames(Database& db, const QString& table)
{
    QStringList names;
    for (const FieldDef& field : db.TableDefinition(table)->fields)
        names << field.name;
    return names;
}

// Runs sql through QueryNative and keeps only the first value of each row. A NULL becomes
// "<null>", so that it can be told from an empty string. Rows come in the order the engine gives,
// so a caller expecting several rows needs an ORDER BY.
QStringList Column(Database& db, const QString& sql)
{
    QStringList values;
    for (const auto& row : db.QueryNative(sql).rows)
        values << (row[0].IsNull() ? QString("<null>") : row[0].AsString());
    return values;
}


// The fixture tables on each engine.
class Structure : public ::testing::TestWithParam<qor::test::Engine> {
protected:
    // Runs before each test on each engine with a new fixture object, which is why the tests can
    // count on the first ID drawn being 1.
    void SetUp() override
    {
        location = qor::test::NewDataLocation(GetParam(), folder.Path());
        database = Database::Open(location, test::FixtureTables());
    }

    // Members are destroyed in reverse order, so this fixture's hold on the database ends before
    // the folder object goes. Keep the folder declared first.
    qor::test::TempFolder folder;
    // Kept beside the open database because some tests open a second session on the same data.
    QString location;
    std::shared_ptr<Database> database;
};

}  // namespace

TEST(StructureTest, FieldListsAreReadAsTheClientWritesThem)
{
    const auto adds = ParseFieldAdditions("TaxRate3, double, 4, (22); Xml, memo;LastFuneralNo, cicharacter, 15, (8);"
                                          "City, character, 20, 0");
    // An assertion that ends the test here, since the lines below index into the list.
    ASSERT_EQ(adds.size(), 4u);
    EXPECT_EQ(adds[0].field.type, aftDouble);
    // The number after the type is read by type: the 4 of a double is its decimals, while the 15
    // of a cicharacter is its length.
    EXPECT_EQ(adds[0].field.decimals, 4);
    EXPECT_EQ(adds[0].position, 22);
    EXPECT_EQ(adds[1].field.type, aftMemo);
    // Zero means that the entry asks for no place; a place in parentheses, such as (22), is
    // counted from one.
    EXPECT_EQ(adds[1].position, 0);
    EXPECT_EQ(adds[2].field.length, 15);
    EXPECT_EQ(adds[3].field.length, 20);
    // An entry for a change gives the old name, the new name, the type, then the length and
    // decimals. A field that keeps its name gives it twice.
    const auto changes = ParseFieldChanges("CustomGroup, Group, char, 20; Amount, Amount, double, 10, 2;"
                                           "Name,Name,Character,40,0");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].oldName, "CustomGroup");
    EXPECT_EQ(changes[0].field.name, "Group");
    EXPECT_EQ(changes[0].field.length, 20);
    EXPECT_EQ(changes[1].field.length, 0);  // a double has the engine's width, not the list's
    EXPECT_EQ(changes[1].field.decimals, 2);
    EXPECT_EQ(changes[2].field.type, aftCharacter);
    EXPECT_EQ(ParseFieldDeletions("Notes; OldId"), QStringList({"Notes", "OldId"}));
    // The funeral upgrade's entry ends in a comma.
    const auto trailing = ParseFieldChanges("DeceasedName, DeceasedName, cicharacter, 40,; FuneralNo, FuneralNo, cicharacter, 15");
    // The empty part after the last comma must neither make the entry fail nor run into the next
    // one, so two changes come out and the first keeps its length of 40.
    ASSERT_EQ(trailing.size(), 2u);
    EXPECT_EQ(trailing[0].field.length, 40);
    EXPECT_EQ(trailing[0].field.type, aftCiCharacter);
}

// Every upgrade list the system sends, applied to a table of the older layout made from the
// schema, gives the schema's own field: upgraded and new tables then compare equal.
TEST(StructureTest, UpgradeListsBringOlderLayoutsToTheSchema)
{
    qor::test::TempFolder temp;
    QDir().mkpath(temp.File("data"));
    auto db = Database::Open(temp.File("data"));
    // Compares one field of the stored definition with the schema's. The position counts from one,
    // and 0 skips the check of the place. A failed ASSERT leaves only this lambda, so the caller
    // goes on to the next field.
    auto sameAsSchema = [&](const QString& table, const QString& field, int position) {
        const FieldDef* wanted = FindTableDef(table)->FindField(field);
        // The definition is held in a variable because got points into it.
        const auto stored = db->TableDefinition(table);
        const FieldDef* got = stored->FindField(field);
        ASSERT_TRUE(wanted && got) << field.toStdString();
        EXPECT_EQ(got->name, wanted->name);
        EXPECT_EQ(got->type, wanted->type) << field.toStdString();
        EXPECT_EQ(got->length, wanted->length) << field.toStdString();
        EXPECT_EQ(got->decimals, wanted->decimals) << field.toStdString();
        if (position > 0) {
            EXPECT_EQ(stored->fields.at(position - 1).name, wanted->name);
        }
    };
    struct Addition { const char* table; const char* text; int position; };
    // The position is the place expected of the first field in the text. For "system" that is 8
    // for LastFuneralNo, and LastPreneedNo's place is not checked. With 0 no place is checked, as
    // for "details", although its list asks for 112 and 113.
    const Addition additions[] = {
        {"system", "LastFuneralNo, cicharacter, 15, (8); LastPreneedNo, cicharacter, 15, (9)", 8},
        {"Service", "Xml, memo", 0},
        {"Vespra", "MemorialFront, memo; MemorialBack, memo", 0},
        {"PersonEr", "ObitOrderStr, cicharacter, 15, (7)", 7},
        {"Preneed", "TaxRate3, double, 4, (51)", 51},
        {"StdService", "TaxRate3, double, 4, (22)", 22},
        {"Atneed", "TaxRate3, double, 4, (22)", 22},
        {"details", "StateFileNo, cicharacter, 15, (112); EdrsNo, cicharacter, 15, (113)", 0},
        {"Payor", "Prefix, cicharacter, 10, (4); Suffix, cicharacter, 10, (8)", 4},
        {"Places", "LogoImage, binary", 0},
    };
    for (const Addition& a : additions) {
        SCOPED_TRACE(a.text);
        QStringList names;
        // The names are parsed from the list under test itself, so the fields deleted to make the
        // older layout are exactly those the list adds back.
        for (const auto& entry : ParseFieldAdditions(a.text))
            names << entry.field.name;
        // Deleting comes first because adding a field the table already has is refused, as
        // BadFieldListsChangeNothing shows.
        db->Restructure(a.table, "", names.join(";"), "");
        db->Restructure(a.table, a.text, "", "");
        for (const QString& name : names)
            sameAsSchema(a.table, name, name == names.first() ? a.position : 0);
    }
    // The older funeral and preneed layouts, renamed back by their upgrades with the rows kept.
    db->Restructure("Funeral", "", "", "CustomGroup, Group, character, 20; DeceasedName, DeceasedName, character, 40; "
                                       "FuneralNo, FuneralNo, character, 15");
    // A row written under the older names and types shows that its values outlive the renames and
    // the change to cicharacter. Group is a reserved word in SQL and has to be quoted.
    db->Execute("insert into Funeral (DeceasedID, \"Group\", FuneralNo) values (1, 'Veterans', '2008-0001')");
    db->Restructure("funeral", "", "", "Group, CustomGroup, cicharacter, 20; DeceasedName, DeceasedName, cicharacter, 40,; "
                                       "FuneralNo, FuneralNo, cicharacter, 15");
    for (const char* field : {"CustomGroup", "DeceasedName", "FuneralNo"})
        sameAsSchema("Funeral", field, 0);
    EXPECT_EQ(Column(*db, "select CustomGroup from Funeral where FuneralNo = '2008-0001'"), QStringList({"Veterans"}));
    db->Restructure("Preneed", "", "", "DeceasedName, Name, cicharacter, 40; OriginalCharge, ContractTotal, double, 10, 2; "
                                       "CurrentBalance, UnfundedAmount, double, 10, 2; Payor, PayorName, cicharacter, 40; "
                                       "Director, CounselorName, cicharacter, 40; DirectorID, CounselorID, integer; "
                                       "Location, LocationName, cicharacter, 100");
    // An index keeps its own name when a field of its key is renamed, but its expression must
    // follow the field, or the key would name a column that is gone.
    EXPECT_EQ(db->TableDefinition("Preneed")->FindIndex("COUNSELORNAME")->expression, "CounselorName");
    db->Restructure("preneed", "", "", "Name, DeceasedName, cicharacter, 40; ContractTotal, OriginalCharge, double, 10, 2; "
                                       "UnfundedAmount, CurrentBalance, double, 10, 2; PayorName, Payor, cicharacter, 40; "
                                       "CounselorName, Director, cicharacter, 40; CounselorID, DirectorID, integer; "
                                       "LocationName, Location, cicharacter, 100");
    // All the schema's fields are compared, not just the seven renamed ones, so damage to a
    // neighbouring field shows as well.
    for (const FieldDef& field : FindTableDef("Preneed")->fields)
        sameAsSchema("Preneed", field.name, 0);
    // The index keys must also have followed the fields back to the schema's names.
    for (const IndexDef& index : FindTableDef("Preneed")->indexes)
        EXPECT_EQ(db->TableDefinition("Preneed")->FindIndex(index.name)->expression, index.expression);
}

TEST_P(Structure, AddedFieldsTakeTheirPlaceAndRowsStay)
{
    Database& db = *database;
    db.Execute("insert into Person (LastName, FirstName) values ('Smith', 'John'), ('Jones', 'Al')");
    // TaxRate3 asks for place 3 and so pushes FirstName to the fourth; Xml asks for none and goes
    // to the end.
    db.Restructure("person.adt", "TaxRate3, double, 4, (3); Xml, memo", "", "");
    const QStringList names = TableFieldNames(db, "Person");
    EXPECT_EQ(names.mid(0, 4), QStringList({"PersonID", "LastName", "TaxRate3", "FirstName"}));
    EXPECT_EQ(names.last(), "Xml");
    EXPECT_EQ(db.TableDefinition("Person")->FindField("TaxRate3")->decimals, 4);
    // Joining the name with the ID shows that each row kept its own ID through the restructure.
    EXPECT_EQ(Column(db, "select LastName || '/' || PersonID from Person order by PersonID"),
              QStringList({"Smith/1", "Jones/2"}));
    db.Execute("insert into Person (LastName) values ('New')");
    // The counter also outlives the restructure: two rows were there, so the next ID is 3.
    EXPECT_EQ(db.LastInsertId(), 3);
    // In a data folder the stored rows were not written again: the added columns are stored
    // last, while the dictionary (and so every cursor, which names its columns) keeps the place
    // asked for. The server shows a star in the dictionary's order.
    const QStringList stored = GetParam() == qor::test::Engine::Sqlite ? QStringList({"PersonID", "LastName", "FirstName"})
                                                                       : QStringList({"PersonID", "LastName", "TaxRate3"});
    EXPECT_EQ(db.QueryNative("select * from Person").columns.mid(0, 3), stored);
}

TEST_P(Structure, ChangedAndDeletedFieldsKeepTheRestOfTheData)
{
    Database& db = *database;
    db.Execute("insert into Person (LastName, FirstName, MiddleName, Balance) values ('Smith', 'Johnathan', 'Q', 12.75)");
    // Both changes lose data on purpose: a length of 5 cuts 'Johnathan' to 'Johna', and the
    // integer type drops the fraction of 12.75, giving 12 and not 13.
    db.Restructure("Person", "", "MiddleName", "FirstName, Given, cicharacter, 5; Balance, Balance, integer, 0");
    auto def = db.TableDefinition("Person");
    EXPECT_FALSE(def->FindField("MiddleName"));
    ASSERT_TRUE(def->FindField("Given"));
    EXPECT_EQ(def->FindField("Given")->type, aftCiCharacter);
    EXPECT_EQ(def->FindField("Given")->length, 5);
    // The key's second field follows the rename from FirstName to Given.
    EXPECT_EQ(def->FindIndex("LastName")->expression, "LastName;Given");
    EXPECT_EQ(Column(db, "select Given || '/' || Balance from Person"), QStringList({"Johna/12"}));
    // The field is now a cicharacter, so 'JOHNA' must find the stored 'Johna'. This goes through
    // Query, whereas Column uses QueryNative.
    EXPECT_EQ(db.Query("select PersonID from Person where Given = 'JOHNA'").rows.size(), 1u);
    // The legacy import renames a field and back again.
    db.Restructure("Person", "", "", "Given, Group, char, 20");
    // The name in between is a reserved word in SQL, so both renames work only if the engine is
    // given it quoted.
    db.Restructure("Person", "", "", "Group, Given, char, 20");
    EXPECT_EQ(Column(db, "select Given from Person"), QStringList({"Johna"}));
}

TEST_P(Structure, BadFieldListsChangeNothing)
{
    Database& db = *database;
    db.Execute("insert into Person (LastName) values ('Smith')");
    const QStringList before = TableFieldNames(db, "Person");
    struct Case {
        const char* adds;
        const char* deletes;
        const char* changes;
    };
    // Each case breaks one rule: an unknown type, a name already there, a character field with no
    // length, decimals that are no number, deleting a missing field, changing a missing field, an
    // empty type, and a rename onto a name in use.
    const Case cases[] = {
        {"Rate, float8", "", ""},          {"LastName, character, 10", "", ""}, {"Code, character", "", ""},
        {"Rate, double, x", "", ""},       {"", "NoSuchField", ""},             {"", "", "Nope, Nope, integer, 0"},
        {"", "", "Balance, Balance, , 10, 2"}, {"", "", "FirstName, LastName, character, 10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StructureErrorCode([&] { db.Restructure("Person", c.adds, c.deletes, c.changes); }),
                  EADSDatabaseError::StructureError) << c.adds << c.deletes << c.changes;
    }
    // The cases all run on the same table, so one look at the end finds a change left by any of
    // them.
    EXPECT_EQ(TableFieldNames(db, "Person"), before);
    EXPECT_EQ(Column(db, "select LastName from Person"), QStringList({"Smith"}));
    // A table that is missing has a code of its own, apart from the one for a bad list.
    EXPECT_EQ(StructureErrorCode([&] { db.Restructure("NoTable", "X, memo", "", ""); }), EADSDatabaseError::TableNotFound);
}

TEST_P(Structure, IndexesAreAddedAndDeletedByName)
{
    Database& db = *database;
    db.Execute("insert into Places (Id, Name) values (1, 'Oak'), (2, 'oak')");
    IndexDef byName = test::Index("By Name", "Name", true, true);
    // The two names differ only in case, and the unique key must count them as the same.
    EXPECT_EQ(StructureErrorCode([&] { db.AddIndex("Places", byName); }), EADSDatabaseError::UniqueKeyViolation);
    // The refused index must not stay behind in the dictionary either.
    EXPECT_FALSE(db.TableDefinition("Places")->FindIndex("By Name"));
    byName.unique = false;
    db.AddIndex("places.adt", byName);
    EXPECT_TRUE(db.TableDefinition("Places")->FindIndex("by name"));
    // The dictionary and the engine are checked apart, since an entry in the dictionary does not
    // prove that an index was built.
    EXPECT_TRUE(qor::test::IndexIsMade(db, "places$by name"));
    EXPECT_EQ(StructureErrorCode([&] { db.AddIndex("Places", byName); }), EADSDatabaseError::StructureError);
    db.DeleteIndex("Places", "BY NAME");
    EXPECT_FALSE(db.TableDefinition("Places")->FindIndex("By Name"));
    EXPECT_FALSE(qor::test::IndexIsMade(db, "places$by name"));
    EXPECT_EQ(StructureErrorCode([&] { db.DeleteIndex("Places", "By Name"); }), EADSDatabaseError::StructureError);
    // A key the engine cannot build is still kept in the dictionary.
    db.AddIndex("Places", test::Index("Odd", "DTOC(Name)+Bond"));
    EXPECT_TRUE(db.TableDefinition("Places")->FindIndex("Odd"));
}

TEST_P(Structure, AutoIncrementNeverGoesBack)
{
    Database& db = *database;
    // Inserts a row without giving an ID, so the value comes from the counter, and returns the ID
    // drawn.
    auto newId = [&] {
        db.Execute("insert into NextNumber default values");
        return db.LastInsertId();
    };
    EXPECT_EQ(newId(), 1);
    EXPECT_EQ(newId(), 2);
    db.Execute("delete from NextNumber");
    // Asking for the next ID does not use it up: the insert that follows still gets 3.
    EXPECT_EQ(db.NextAutoIncrement("NextNumber"), 3);
    EXPECT_EQ(newId(), 3);
    db.EmptyTable("NextNumber");
    EXPECT_EQ(newId(), 4);
    db.Execute("Execute Procedure sp_PackTable('NextNumber.adt')");
    EXPECT_EQ(newId(), 5);
    // The number given is the next ID to hand out, not the last one used, so the insert gets 100
    // itself.
    db.SetAutoIncrementAtLeast("NextNumber", 100);
    EXPECT_EQ(newId(), 100);
    db.SetAutoIncrementAtLeast("NextNumber", 50);  // never backwards
    EXPECT_EQ(newId(), 101);
    db.Execute("delete from NextNumber");
    // The table is empty here, so a rebuild that worked out the counter from the remaining rows
    // would start again at 1 instead of going on to 102.
    db.Restructure("NextNumber", "Note, character, 10", "", "");
    EXPECT_EQ(newId(), 102);
    // An explicit value above the counter moves it on, as the fast ID reset relies on.
    db.Execute("insert into NextNumber (NextNumber) values (500)");
    EXPECT_EQ(newId(), 501);
    // Several at once, gone again before the next draw: still never handed out.
    db.Execute("insert into NextNumber (NextNumber) values (700), (600)");
    db.Execute("delete from NextNumber where NextNumber >= 600");
    EXPECT_EQ(newId(), 701);
    // Places has no auto-increment field, so there is no counter to ask for.
    EXPECT_EQ(StructureErrorCode([&] { db.NextAutoIncrement("Places"); }), EADSDatabaseError::StructureError);
}

// Every workstation holds an ID as a 32-bit whole number: no counter moves past the largest, by a
// raise or by an ID a writer gives, and a counter that has handed it out hands out no more and
// says why. A refusal changes nothing.
TEST_P(Structure, ACounterStopsAtTheLargestIdAWorkstationHolds)
{
    Database& db = *database;
    auto newId = [&] {
        db.Execute("insert into NextNumber default values");
        return db.LastInsertId();
    };
    // Gives the message of the refusal, or an empty string when work goes through.
    const auto refusal = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const EADSDatabaseError& error) {
            return error.Message;
        }
        return QString();
    };
    EXPECT_EQ(newId(), 1);
    // The raises name the next ID, so kLargestId + 1 would still be allowed and + 2 is the first
    // one refused. The larger values also catch a cut to 32 bits: 2^32 + 1 would become 1 and pass
    // as a harmless low number.
    const std::pair<const char*, std::function<void()>> pastTheEnd[] = {
        {"raised one past", [&] { db.SetAutoIncrementAtLeast("NextNumber", kLargestId + 2); }},
        {"raised to 2^32", [&] { db.SetAutoIncrementAtLeast("NextNumber", (int64_t(1) << 32) + 1); }},
        {"an ID given", [&] { db.Execute("insert into NextNumber (NextNumber) values (4294967296)"); }},
        {"an ID changed", [&] { db.Execute("update NextNumber set NextNumber = 2147483648"); }},
    };
    for (const auto& [name, work] : pastTheEnd) {
        SCOPED_TRACE(name);
        EXPECT_EQ(refusal(work), IdPastLargestMessage("NextNumber"));
        // Only ID 1 has been drawn, so the counter must still stand at 2 after each refusal.
        EXPECT_EQ(db.NextAutoIncrement("NextNumber"), 2);
    }
    db.SetAutoIncrementAtLeast("NextNumber", kLargestId);
    EXPECT_EQ(newId(), kLargestId);
    // Running out has a message of its own, different from the one for a value past the end.
    EXPECT_EQ(refusal(newId), IdsUsedUpMessage("NextNumber"));
    EXPECT_EQ(refusal([&] { db.SetAutoIncrementAtLeast("NextNumber", kLargestId + 1); }), "") << "where it stands";
    // Just the two drawn IDs remain: no refused insert left a row, and the refused update left row
    // 1 as it was.
    EXPECT_EQ(Column(db, "select NextNumber from NextNumber order by NextNumber"), QStringList({"1", "2147483647"}));
}

// Two workstations drawing IDs at once: the second waits until the first one's transaction ends,
// then takes the ID the first gave back, or the one after the ID the first kept. No ID repeats
// and none is skipped.
TEST_P(Structure, IdsDrawnAtOnceNeitherRepeatNorSkip)
{
    Database& first = *database;
    auto second = qor::test::SeparateSession(location);
    // Set only where the location names a server; the tests below use it to tell a server from a
    // data folder.
    const auto server = ServerTarget::FromText(location);
    // The process ID of the second session's backend, by which the first session can ask whether
    // it is blocked.
    const int64_t secondSession = server ? second->QueryNative("SELECT pg_backend_pid()").rows[0][0].AsInt64() : 0;
    // The server shows the wait; a data folder cannot, and its writer has had the time to begin.
    const auto waitForTheSecond = [&] {
        // Looks up to 1000 times, 10 ms apart, so it gives up after about ten seconds. It records
        // a failure without throwing, so the caller still reaches the join.
        for (int tries = 0; tries < 1000; ++tries) {
            if (!server)
                return std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (first.QueryNative("SELECT cardinality(pg_blocking_pids(?))", {Variant(secondSession)})
                    .rows[0][0].AsInt64() > 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the second session never waited";
    };
    // The rollback round comes first: the first session draws 1 and gives it back, and the second
    // takes 1. In the commit round the first keeps 2 and the second takes 3, which gives the final
    // 1, 2, 3.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        first.Begin();
        first.Execute("insert into NextNumber default values");
        const int64_t drawn = first.LastInsertId();
        // Atomic because this thread reads it while the other may be writing. Zero means that
        // nothing has been drawn yet.
        std::atomic<int64_t> drawnThere{0};
        std::exception_ptr failure;
        std::thread other([&] {
            try {
                second->Execute("insert into NextNumber default values");
                drawnThere = second->LastInsertId();
            } catch (...) {
                // An exception leaving a thread's function would end the whole program, so it is
                // kept and looked at after the join.
                failure = std::current_exception();
            }
        });
        waitForTheSecond();
        // This must not be an ASSERT: returning before the join would destroy a running thread
        // object, which also ends the program.
        EXPECT_EQ(drawnThere, 0) << "drew while the first transaction was open";
        if (commit)
            first.Commit();
        else
            first.Rollback();
        other.join();
        ASSERT_FALSE(failure);
        EXPECT_EQ(drawnThere, commit ? drawn + 1 : drawn);
    }
    EXPECT_EQ(Column(first, "select NextNumber from NextNumber order by NextNumber"), QStringList({"1", "2", "3"}));
}

TEST_P(Structure, ExclusiveUseCannotBeBroken)
{
    Database& db = *database;
    {
        // The use lasts as long as the returned object, so the blocks in this test decide when
        // each one ends.
        auto exclusive = db.UseTable("Person.adt", true);
        // The table is the same however it is written, with or without the extension and in either
        // case.
        EXPECT_EQ(StructureErrorCode([&] { db.UseTable("person", false); }), EADSDatabaseError::TableLocked);
        EXPECT_EQ(StructureErrorCode([&] { db.UseTable("Person", true); }), EADSDatabaseError::TableLocked);
        // The holder itself may change the table it holds.
        db.AddIndex("Person", test::Index("First", "FirstName"));
        auto other = db.UseTable("Places", false);  // other tables are free
    }
    {
        // Shared uses allow each other, but any one of them bars exclusive use and changes to the
        // structure.
        auto shared = db.UseTable("Person", false);
        auto second = db.UseTable("Person", false);
        EXPECT_EQ(StructureErrorCode([&] { db.UseTable("Person", true); }), EADSDatabaseError::TableLocked);
        EXPECT_EQ(StructureErrorCode([&] { db.Restructure("Person", "X, memo", "", ""); }), EADSDatabaseError::TableLocked);
        EXPECT_EQ(StructureErrorCode([&] { db.DeleteIndex("Person", "First"); }), EADSDatabaseError::TableLocked);
    }
    // Another program's use, through a session of its own.
    auto elsewhere = qor::test::SeparateSession(location);
    auto held = elsewhere->UseTable("Person", false);
    EXPECT_EQ(StructureErrorCode([&] { db.UseTable("Person", true); }), EADSDatabaseError::TableLocked);
    EXPECT_NO_THROW(db.UseTable("Person", false));
    held.reset();
    // Possible only now that the other session has let go. The returned object is dropped at once,
    // so the restructure below finds the table free.
    EXPECT_NO_THROW(db.UseTable("Person", true));
    db.Restructure("Person", "X, memo", "", "");
}

TEST_P(Structure, AMissingTableIsMadeFromTheDictionaryWhenAllowed)
{
    Database& db = *database;
    // Dropped directly in the engine, so the dictionary still lists the table: TableExists looks
    // for the table itself, TableNames at the dictionary.
    db.ExecuteNative("drop table Places");
    EXPECT_FALSE(db.TableExists("Places"));
    EXPECT_TRUE(db.TableNames().contains("Places"));
    db.SetTableProperty("Places", TablePropertyAutoCreate, 0);
    EXPECT_FALSE(db.CreateMissingTable("Places"));
    db.SetTableProperty("places.adt", TablePropertyAutoCreate, 1);
    EXPECT_TRUE(db.CreateMissingTable("Places"));
    EXPECT_TRUE(db.TableExists("Places"));
    EXPECT_TRUE(qor::test::IndexIsMade(db, "places$id"));
    EXPECT_EQ(StructureErrorCode([&] { db.SetTableProperty("embalming", TablePropertyAutoCreate, 2); }),
              EADSDatabaseError::TableNotFound);
    // For a table the dictionary does not know, making it just returns false, while setting a
    // property throws.
    EXPECT_FALSE(db.CreateMissingTable("embalming"));
}

TEST_P(Structure, NewTablesJoinTheDictionary)
{
    Database& db = *database;
    TableDef verses{"verses", {test::Field("Verse", aftMemo), test::Field("Title", aftCiCharacter, 40)}, {}, ""};
    db.CreateTable(verses);
    EXPECT_TRUE(db.TableNames().contains("verses"));
    EXPECT_EQ(StructureErrorCode([&] { db.CreateTable(verses); }), EADSDatabaseError::StructureError);
    // Unlike the native drop in the test above, this takes the table out of the dictionary too.
    db.DropTable("verses.adt");
    EXPECT_FALSE(db.TableNames().contains("verses"));
    EXPECT_FALSE(db.TableExists("verses"));
}

TEST(StructureTest, TablesAreReplacedFromAnotherDatabaseAndBackedUp)
{
    FixtureFolder folder;
    FixtureFolder empty(QStringLiteral("EmptyAdvData"));
    Database& db = folder.Db();
    // The places hold IDs the counter has handed out, so that they move no counter.
    db.Execute("insert into NextNumber default values");
    db.Execute("insert into NextNumber default values");
    db.Execute("insert into Places (Id, Name) values (1, 'Oak')");
    empty.Db().Execute("insert into Places (Id, Name) values (2, 'Seed')");
    db.ReplaceTableFrom(empty.Path() + "/qor.add", "places.adt");
    EXPECT_EQ(Column(db, "select Name from Places"), QStringList({"Seed"}));
    // The source has drawn no IDs, so taking over its counter would start again at 1.
    db.ReplaceTableFrom(empty.Path() + "/qor.add", "NextNumber");
    db.Execute("insert into NextNumber default values");
    EXPECT_EQ(db.LastInsertId(), 3);  // the counter of the replaced table is kept
    EXPECT_EQ(StructureErrorCode([&] { db.ReplaceTableFrom(empty.Path() + "/qor.add", "nothing"); }),
              EADSDatabaseError::TableNotFound);

    const QString copy = folder.Root() + "/backup.add";
    db.BackupTo(copy);
    auto backup = Database::Open(copy, false);
    EXPECT_EQ(Column(*backup, "select Name from Places"), QStringList({"Seed"}));
    // The backup must carry the dictionary's tables, not just the rows.
    EXPECT_EQ(backup->TableNames(), db.TableNames());
}

TEST(StructureTest, TablesAreReplacedInADatabaseWithoutAutoIncrementTables)
{
    using qor::db::test::Field;
    // Id is a plain integer here, so no table in either database has a counter for the replacement
    // to keep.
    const std::vector<TableDef> tables{{"Places", {Field("Id", aftInteger), Field("Name", aftCharacter, 40)}, {}, ""}};
    qor::test::TempFolder temp;
    QDir().mkpath(temp.File("data"));
    QDir().mkpath(temp.File("EmptyAdvData"));
    auto db = Database::Open(temp.File("data"), tables);
    auto empty = Database::Open(temp.File("EmptyAdvData"), tables);
    db->Execute("insert into Places (Id, Name) values (1, 'Oak')");
    db->ReplaceTableFrom(empty->FilePath(), "Places");
    // The source table is empty, so the replacement must also clear the row that was there.
    EXPECT_TRUE(Column(*db, "select Name from Places").isEmpty());
}

// Runs each TEST_P above once for each engine. The tests of StructureTest are plain TESTs and run
// once.
INSTANTIATE_TEST_SUITE_P(Engines, Structure, qor::test::AllEngines(), qor::test::EngineTestName);
