// The person table: new IDs, the obituary name and Hebrew date, the propagation after a post
// (and when it must not run), the record operations and the transfer record.
#include "PersonFixture.h"
#include "tests/support/EngineSql.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/TableForms.h"
#include "platform/ui/UiServices.h"
#include "foundation/Hebrewdate.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/IdRange.h"
#include "platform/db/ServerTarget.h"
#include "tests/support/TestServer.h"
#include "platform/db/TField.h"

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

class PersonTable : public PersonFixture {
protected:
    // A person 7 with a case: a funeral, contracts and links that carry copies of its name.
    void AddCase() {
        AddPerson(7, "Smith", "Ann", "1940-03-15", "2024-01-10");
        Exec("UPDATE Person SET Address1 = '1 Elm St', City = 'Boston', State = 'MA', Zip = '02108', "
             "Phone = '555-0100' WHERE PersonID = 7");
        AddPerson(8, "Brown", "Bob");
        for (int id : {7, 8}) {
            const QString n = QString::number(id);
            Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, DeceasedName) VALUES ('F" + n + "', " + n + ", 'copy')");
            Exec("INSERT INTO Atneed (ID, DeceasedID, DeceasedName) VALUES ('A" + n + "', " + n + ", 'copy')");
            Exec("INSERT INTO Preneed (PreneedID, DeceasedID, DeceasedName) VALUES ('P" + n + "', " + n + ", 'copy')");
        }
        Exec("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, SearchName, DeceasedName) VALUES "
             "(7, 8, 'Informant', 'copy', 'copy'), (8, 7, 'Spouse', 'copy', 'copy')");
    }
    // How many copies of person 7's values still hold the text "copy".
    int StaleCopies() {
        return Int("SELECT (SELECT count(*) FROM Funeral WHERE DeceasedName = 'copy' AND DeceasedID = 7) + "
                   "(SELECT count(*) FROM Atneed WHERE DeceasedName = 'copy' AND DeceasedID = 7) + "
                   "(SELECT count(*) FROM Preneed WHERE DeceasedName = 'copy' AND DeceasedID = 7) + "
                   "(SELECT count(*) FROM PersonEr WHERE DeceasedName = 'copy' AND DeceasedID = 7) + "
                   "(SELECT count(*) FROM PersonEr WHERE SearchName = 'copy' AND PersonID = 7)");
    }
    int OthersStale() {
        return Int("SELECT (SELECT count(*) FROM Funeral WHERE DeceasedName = 'copy' AND DeceasedID = 8) + "
                   "(SELECT count(*) FROM PersonEr WHERE SearchName = 'copy' AND PersonID = 8)");
    }
    std::unique_ptr<QORPersonTable> OpenOn(int id) {
        auto people = People();
        people->Open();
        EXPECT_TRUE(people->LocateInt("PersonID", id));
        return people;
    }
};

class DerivedPersonTable : public QORPersonTable {
public:
    using QORPersonTable::QORPersonTable;
};

TEST_P(PersonTable, InsertedPersonHasANewIdAtOnce) {
    auto people = People();
    people->Open();
    people->Insert();
    const int first = people->FieldByName("PersonID")->AsInteger();
    EXPECT_GT(first, 0);
    people->Cancel();
    people->Insert();
    EXPECT_GT(people->FieldByName("PersonID")->AsInteger(), first);
    people->Cancel();

    DerivedPersonTable derived;
    derived.Open();
    derived.Insert();
    EXPECT_TRUE(derived.FieldByName("PersonID")->IsNull()) << "a derived table numbers its rows itself";
    derived.Cancel();
}

TEST_P(PersonTable, ChangedNameReachesEveryCopyOfTheCase) {
    AddCase();
    auto people = OpenOn(7);
    people->Edit();
    people->FieldByName("LastName")->SetAsString("O'Hara");
    people->Post();
    EXPECT_EQ(Text("SELECT LastFirstMiddle FROM Person WHERE PersonID = 7"), "O'Hara, Ann");
    EXPECT_EQ(StaleCopies(), 0);
    for (const char* table : {"Funeral", "Atneed", "Preneed"})
        EXPECT_EQ(Text(QString("SELECT DeceasedName FROM %1 WHERE DeceasedID = 7").arg(table)), "O'Hara, Ann") << table;
    EXPECT_EQ(Text("SELECT DeathDate FROM Funeral WHERE DeceasedID = 7"), "2024-01-10");
    EXPECT_EQ(Text("SELECT SearchName || '|' || PersonName || '|' || CityState FROM PersonEr WHERE PersonID = 7"),
              "O'Hara, Ann|Ann O'Hara|Boston, MA");
    EXPECT_EQ(OthersStale(), 2) << "copies of other people are untouched";
}

// A post compares with the values the last edit started from: only a change of the name or the
// date of death runs the copies.
TEST_P(PersonTable, OnlyNameOrDateOfDeathChangesPropagate) {
    struct Case {
        const char* name;
        const char* field;
        QString value;  // empty: cleared
        bool propagates;
    };
    const Case cases[] = {
        {"address only", "Address1", "2 Oak St", false},
        {"first name", "FirstName", "Anne", true},
        {"date of death changed", "DeathDate", "1/11/2024", true},
        {"date of death cleared", "DeathDate", QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM Person");
        Exec("DELETE FROM Funeral");
        Exec("DELETE FROM Atneed");
        Exec("DELETE FROM Preneed");
        Exec("DELETE FROM PersonEr");
        AddCase();
        auto people = OpenOn(7);
        people->Edit();
        TField* field = people->FieldByName(c.field);
        if (c.value.isEmpty()) field->Clear();
        else field->SetAsString(c.value);
        people->Post();
        EXPECT_EQ(StaleCopies(), c.propagates ? 0 : 5);
    }
}

TEST_P(PersonTable, WithoutUpdateReferencesAPostRunsNothingAfterwards) {
    AddCase();
    auto people = OpenOn(7);
    people->UpdateReferences = false;
    int afterPosts = 0;
    people->AfterPost = [&](TDataSet*) { ++afterPosts; };
    people->Edit();
    people->FieldByName("FirstName")->SetAsString("Anne");
    people->Post();
    EXPECT_EQ(Text("SELECT FirstName FROM Person WHERE PersonID = 7"), "Anne");
    EXPECT_EQ(StaleCopies(), 5);
    EXPECT_EQ(afterPosts, 0);

    people->UpdateReferences = true;
    people->Edit();
    people->FieldByName("FirstName")->SetAsString("Annie");
    people->Post();
    EXPECT_EQ(afterPosts, 1);
}

// The edit start is shared by every person table of the process.
TEST_P(PersonTable, EditStartIsSharedBetweenPersonTables) {
    AddCase();
    auto first = OpenOn(7);
    auto second = OpenOn(8);
    first->Edit();
    EXPECT_EQ(QORPersonTable::EditStartName(), "Smith, Ann");
    second->Edit();
    EXPECT_EQ(QORPersonTable::EditStartName(), "Brown, Bob");
    EXPECT_EQ(QORPersonTable::EditStartDeathDate(), 0);
    // The first table now compares its unchanged row with the second's: it propagates.
    first->FieldByName("Address1")->SetAsString("3 Pine St");
    first->Post();
    EXPECT_EQ(StaleCopies(), 0);
    second->Cancel();
}

// A refused copy of the name is told once, in the program's words, as what was kept: the person
// (saved by its own post or by PostInTransaction's commit, or kept in the caller's transaction)
// and the cases with their former values. Never as the statements the copy sent, never as a
// failed post of the row that was stored, and no copy is left half refreshed.
TEST_P(PersonTable, ARefusedCopyIsToldOnceAsWhatWasKept) {
    enum class Post { Alone, InItsOwnTransaction, InTheCallersTransaction };
    struct Case {
        const char* name;
        const char* table;
        const char* trigger;  // empty: a deferred refusal at the copies' commit (server only)
        Post post;
        const char* told;
    };
    const char* saved = "The changes to Smith, Anne were saved, but copying the name and date of death into the "
                        "cases failed. The cases still show the former values.";
    const char* kept = "The changes to Smith, Anne were kept, but copying";
    const Case cases[] = {
        {"funeral copy", "Funeral", "BEFORE UPDATE ON Funeral", Post::Alone, saved},
        {"last link copy", "PersonEr", "BEFORE UPDATE OF DeceasedName ON PersonEr", Post::Alone, saved},
        {"funeral copy in PostInTransaction", "Funeral", "BEFORE UPDATE ON Funeral", Post::InItsOwnTransaction, saved},
        {"funeral copy in the caller's transaction", "Funeral", "BEFORE UPDATE ON Funeral",
         Post::InTheCallersTransaction, kept},
        {"refused at the copies' commit", "Funeral", "", Post::Alone, "were saved, but copying"},
    };
    for (const Case& c : cases) {
        const bool atCommit = std::string_view(c.trigger).empty();
        if (atCommit && GetParam() != qor::test::Engine::Postgres) continue;  // a data folder defers nothing
        SCOPED_TRACE(c.name);
        for (const Case& other : cases) qor::test::DropTrigger(*db, "refuse", other.table);
        Exec("DELETE FROM Person");
        Exec("DELETE FROM Funeral");
        Exec("DELETE FROM Atneed");
        Exec("DELETE FROM Preneed");
        Exec("DELETE FROM PersonEr");
        AddCase();
        if (atCommit) {
            qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON Funeral", "refused");
            qor::test::DropTrigger(*db, "refuse", "Funeral");
            Exec("CREATE CONSTRAINT TRIGGER refuse AFTER UPDATE ON Funeral DEFERRABLE INITIALLY DEFERRED "
                 "FOR EACH ROW EXECUTE FUNCTION refuse()");
        } else {
            qor::test::CreateRefusingTrigger(*db, "refuse", c.trigger, "refused");
        }
        auto people = OpenOn(7);
        people->Edit();
        people->FieldByName("FirstName")->SetAsString("Anne");
        const size_t shownBefore = Script().Shown().size();
        Script().ExpectMessage(c.told);
        switch (c.post) {
            case Post::Alone: people->Post(); break;
            case Post::InItsOwnTransaction: EXPECT_TRUE(people->PostInTransaction()); break;
            case Post::InTheCallersTransaction:
                QORTable::TrevalinConnection->BeginTransaction();
                people->Post();
                QORTable::TrevalinConnection->Commit();
                break;
        }
        EXPECT_FALSE(people->PostFailed());
        EXPECT_EQ(Script().Shown().size(), shownBefore + 1) << Script().ShownTexts().join('|').toStdString();
        EXPECT_EQ(Text("SELECT FirstName FROM Person WHERE PersonID = 7"), "Anne");
        EXPECT_EQ(StaleCopies(), 5);
    }
    qor::test::DropTrigger(*db, "refuse", "Funeral");
}

// The link lost while the name is copied into the cases is told once, and truly: after a post
// of its own the person is saved and the cases are not; inside the caller's transaction nothing is
// saved. Cut at the copies, and at their commit.
TEST_P(PersonTable, ALinkLostWhileTheNameIsCopiedIsToldOnceAsWhatItUndid) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a data folder has no link to lose";
    struct Case {
        const char* name;
        bool atCommit;
        bool inTransaction;
        const char* told;
    };
    const Case cases[] = {
        {"at the copies", false, false, "were saved, but the connection to the database server was lost"},
        {"at their commit", true, false, "were saved, but"},
        {"inside the caller's transaction", false, true, "the whole transaction was undone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qor::test::DropTrigger(*db, "cut", "Funeral");
        Exec("DELETE FROM Person");
        Exec("DELETE FROM Funeral");
        Exec("DELETE FROM Atneed");
        Exec("DELETE FROM Preneed");
        Exec("DELETE FROM PersonEr");
        AddCase();
        auto people = OpenOn(7);
        qor::test::CreateTrigger(*db, "cut", "BEFORE UPDATE ON Funeral", {}, {},
                                 "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(30);");
        if (c.atCommit) {
            qor::test::DropTrigger(*db, "cut", "Funeral");
            Exec("CREATE CONSTRAINT TRIGGER cut AFTER UPDATE ON Funeral DEFERRABLE INITIALLY DEFERRED "
                 "FOR EACH ROW EXECUTE FUNCTION cut()");
        }
        if (c.inTransaction) QORTable::TrevalinConnection->BeginTransaction();
        const size_t shownBefore = Script().Shown().size();
        Script().ExpectMessage(c.told);
        people->Edit();
        people->FieldByName("FirstName")->SetAsString("Anne");
        people->Post();
        if (c.inTransaction) QORTable::TrevalinConnection->Rollback();
        EXPECT_EQ(Script().Shown().size(), shownBefore + 1) << Script().ShownTexts().join('|').toStdString();
        EXPECT_EQ(Text("SELECT FirstName FROM Person WHERE PersonID = 7"), c.inTransaction ? "Ann" : "Anne");
        EXPECT_EQ(StaleCopies(), 5);
    }
    qor::test::DropTrigger(*db, "cut", "Funeral");
}

// The exchanges with the server of both shared connections so far.
uint64_t SharedExchanges() {
    uint64_t exchanges = 0;
    const qor::db::Database* counted = nullptr;
    for (QorAdsConnection* connection : {QORTable::TrevalinConnection, QORTable::AdssysConnection}) {
        if (!connection || !connection->IsConnected() || &connection->Db() == counted) continue;
        counted = &connection->Db();
        exchanges += connection->Db().RoundTrips();
    }
    return exchanges;
}

// A person added at a workstation: the ID drawn in one exchange, the row stored (and handed back)
// in one, and the five copies of the name sent together in one, with their transaction's begin and
// commit; an edit adds the record's lock and its reading under it, and its release. The first add
// also reads the definitions of the tables the copies name. A piece sent on its own again shows.
TEST_P(PersonTable, APersonAddedCostsItsStepsAndNoMore) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a data folder makes no exchanges";
    AddCase();
    auto people = People();
    ASSERT_TRUE(people->Open());
    const auto add = [&](const QString& last) {
        people->Insert();
        people->FieldByName("LastName")->SetAsString(last);
        people->FieldByName("FirstName")->SetAsString("Ann");
        people->Post();
        EXPECT_FALSE(people->PostFailed());
    };
    add("First");
    const uint64_t before = SharedExchanges();
    add("Second");
    const uint64_t added = SharedExchanges() - before;
    EXPECT_LE(added, 5u);
    const uint64_t beforeEdit = SharedExchanges();
    people->Edit();
    people->FieldByName("FirstName")->SetAsString("Anne");
    people->Post();
    EXPECT_LE(SharedExchanges() - beforeEdit, 9u);
    EXPECT_EQ(Int("SELECT count(*) FROM Person WHERE LastFirstMiddle IN ('First, Ann', 'Second, Anne')"), 2);
}

TEST_P(PersonTable, RowWithoutAValidIdIsReportedAndNotStored) {
    Exec("INSERT INTO Person (PersonID, LastName, FirstName, LastFirstMiddle) VALUES (0, 'Zero', 'Zed', 'Zero, Zed')");
    auto people = People("LASTFIRSTMIDDLE");
    people->Open();
    people->Edit();
    people->FieldByName("FirstName")->SetAsString("Zoe");
    Script().ExpectMessage("Bad ID");
    Script().ExpectMessage("not saved");
    people->Post();
    EXPECT_TRUE(people->PostFailed());
    EXPECT_EQ(Text("SELECT FirstName FROM Person WHERE PersonID = 0"), "Zed");
    people->Cancel();
}

// The counter refuses the new person an ID: held by another workstation past the wait (on the
// server), or used up. The user hears the refusal once, as what it is, when the row is inserted; its
// post stores nothing and says nothing more (no bad ID, no failed post), and what was typed stays.
TEST_P(PersonTable, AnIdTheCounterRefusesIsToldOnceAndNothingIsStored) {
    auto people = People();
    ASSERT_TRUE(people->Open());
    for (const bool held : {true, false}) {
        if (held && GetParam() != qor::test::Engine::Postgres) continue;  // a row held by another session
        SCOPED_TRACE(held ? "held" : "used up");
        const size_t shownBefore = Script().Shown().size();
        std::shared_ptr<qor::db::Database> holder;
        if (held) {
            QORTable::TrevalinConnection->Db().QueryNative("SELECT set_config('lock_timeout', '100ms', false)");
            holder = qor::db::Database::Open(location);
            holder->Begin();
            holder->ExecuteNative("INSERT INTO NextNumber DEFAULT VALUES");
            Script().ExpectMessage("Another workstation holds", IDCANCEL).ExpectEngineError("Another workstation holds");
        } else {
            db->SetAutoIncrementAtLeast("NextNumber", qor::db::kLargestId + 1);
            Script().ExpectEngineError(qor::db::IdsUsedUpMessage("NextNumber"));
        }
        people->Insert();
        people->FieldByName("LastName")->SetAsString("Public");
        people->Post();
        EXPECT_TRUE(people->PostFailed());
        EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Public");
        EXPECT_EQ(Script().Shown().size(), shownBefore + (held ? 2 : 1)) << Script().ShownTexts().join('|').toStdString();
        people->Cancel();
        if (holder) holder->Rollback();
    }
    EXPECT_EQ(Int("SELECT count(*) FROM Person"), 0);
}

// A draw that fails on the way (refused at its last step: in a data folder its counter row's
// delete; on the server, the link lost at that step, outside a transaction or inside the caller's)
// is a refused draw: the failure is told once, as what it is, nothing escapes the insert, what was
// typed stays and nothing is stored. Inside a transaction the steps after the lost link (another
// table opened, the post) fail for the same reason and say nothing more.
TEST_P(PersonTable, ADrawThatFailsOnTheWayIsToldOnceAndEscapesNothing) {
    struct Case {
        const char* name;
        bool endsSession;
        bool inTransaction;
        const char* told;
    };
    const Case cases[] = {{"refused on the way", false, false, "the counter row stays"},
                          {"the link lost", true, false, "was lost; nothing was changed"},
                          {"the link lost inside a transaction", true, true, "the whole transaction was undone"}};
    for (const Case& c : cases) {
        if (c.endsSession && GetParam() != qor::test::Engine::Postgres) continue;
        SCOPED_TRACE(c.name);
        auto people = People();
        ASSERT_TRUE(people->Open());
        const QString lastStep = qor::test::IdDrawEvent(*db, true);
        // The server draws in a function that runs with the administrator's rights, which may not
        // end the workstation's session: the superuser's may.
        if (c.endsSession)
            qor::test::RunAsSuperuser(qor::db::ServerTarget::FromText(location)->database,
                                      "CREATE OR REPLACE FUNCTION cut_session() RETURNS trigger LANGUAGE plpgsql "
                                      "SECURITY DEFINER AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                                      "PERFORM pg_sleep(30); RETURN NEW; END $$; CREATE TRIGGER cut " + lastStep +
                                      " FOR EACH ROW EXECUTE FUNCTION cut_session()");
        else
            qor::test::CreateRefusingTrigger(*db, "cut", lastStep, "the counter row stays");
        if (c.inTransaction) QORTable::TrevalinConnection->BeginTransaction();
        const size_t shownBefore = Script().Shown().size();
        if (c.endsSession) Script().ExpectMessage(c.told);
        else Script().ExpectEngineError(c.told);
        EXPECT_NO_THROW(people->Insert());
        people->FieldByName("LastName")->SetAsString("Public");
        if (c.inTransaction) {
            QORTable places(nullptr);
            places.SetTableName("Places");
            EXPECT_FALSE(places.Open());
        }
        people->Post();
        EXPECT_TRUE(people->PostFailed());
        EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Public");
        EXPECT_EQ(Script().Shown().size(), shownBefore + 1) << Script().ShownTexts().join('|').toStdString();
        people->Cancel();
        if (c.inTransaction) QORTable::TrevalinConnection->Rollback();
        qor::test::DropTrigger(*db, "cut", qor::test::IdDrawTable(*db));
        EXPECT_EQ(Int("SELECT count(*) FROM NextNumber"), 0) << "no draw leaves a row behind";
    }
    EXPECT_EQ(Int("SELECT count(*) FROM Person"), 0);
}

// A refused draw belongs to the row it was drawn for: a later record whose ID is really missing
// is reported as a bad ID.
TEST_P(PersonTable, AfterARefusedDrawAMissingIdIsReportedAgain) {
    auto people = People();
    ASSERT_TRUE(people->Open());
    qor::test::CreateRefusingTrigger(*db, "refuse", qor::test::IdDrawEvent(*db, true), "the counter row stays");
    Script().ExpectEngineError("the counter row stays");
    people->Insert();
    people->Cancel();
    qor::test::DropTrigger(*db, "refuse", qor::test::IdDrawTable(*db));
    people->Insert();
    EXPECT_GT(people->FieldByName("PersonID")->AsInteger(), 0);
    people->FieldByName("PersonID")->SetAsInteger(0);
    people->FieldByName("LastName")->SetAsString("Public");
    Script().ExpectMessage("Bad ID");
    Script().ExpectMessage("not saved");
    people->Post();
    EXPECT_TRUE(people->PostFailed());
    people->Cancel();
    EXPECT_EQ(Int("SELECT count(*) FROM Person"), 0);
}

TEST_P(PersonTable, ObituaryNameCarriesTheMaidenName) {
    struct Case {
        const char* first;
        const char* middle;
        const char* maiden;
        const char* last;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"Mary", "Ann", "Smith", "Jones", "Jr.", "Mary Ann (Smith) Jones, Jr."},
        {"John", nullptr, nullptr, "Doe", "Sr.", "John Doe, Sr."},
        {"Ann", nullptr, "Smith, Ann", "Lee", nullptr, "Ann (Smith) Lee"},
        {"Siobhan", nullptr, "O'Neil", "O'Brien", nullptr, "Siobhan (O'Neil) O'Brien"},
    };
    auto variant = [](const char* text) { return text ? Variant(QString::fromUtf8(text)) : Variant(); };
    int id = 1;
    for (const Case& c : cases)
        Exec("INSERT INTO Person (PersonID, FirstName, MiddleName, MaidenName, LastName, Suffix) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {Variant(id++), variant(c.first), variant(c.middle), variant(c.maiden), variant(c.last),
              variant(c.suffix)});
    auto people = People();
    people->Open();
    id = 1;
    for (const Case& c : cases) {
        ASSERT_TRUE(people->LocateInt("PersonID", id++));
        EXPECT_EQ(people->FieldByName("ObitMaiden")->DisplayText(), c.expected);
    }
}

TEST_P(PersonTable, CalculatedFieldsComeOnlyWithAutoCreateFields) {
    auto people = People();
    people->Open();
    for (const char* name : {"ObitMaiden", "AgeYears", "AgeFull", "FirstMiddleLast", "CityStateZip"})
        EXPECT_NE(people->FindField(name), nullptr) << name;
    people->Close();

    auto plain = People();
    plain->AutoCreateFields = false;
    plain->Open();
    EXPECT_EQ(plain->FindField("ObitMaiden"), nullptr);
    EXPECT_EQ(plain->FindField("AgeFull"), nullptr);
}

TEST_P(PersonTable, HebrewDateOfDeathMovesToTheNextDayAfterSundown) {
    Exec("INSERT INTO Person (PersonID, LastName, DeathDate, DeathAfterSundown) VALUES "
         "(1, 'Before', '2024-01-01', FALSE), (2, 'After', '2024-01-01', TRUE), (3, 'Living', NULL, TRUE)");
    auto people = People();
    AddStringField(people.get(), "HebrewDate", 20, "Hebrew Date");
    people->Open();
    const QString dayOf = hbDate(EncodeDate(2024, 1, 1)).AsString();
    const QString nextDay = hbDate(EncodeDate(2024, 1, 2)).AsString();
    ASSERT_NE(dayOf, nextDay);
    const std::pair<int, QString> expected[] = {{1, dayOf}, {2, nextDay}, {3, QString()}};
    for (const auto& [id, text] : expected) {
        ASSERT_TRUE(people->LocateInt("PersonID", id));
        EXPECT_EQ(people->FieldByName("HebrewDate")->DisplayText(), text) << id;
    }
    EXPECT_TRUE(dayOf.startsWith("Tebeth 20 5784")) << dayOf.toStdString();
}

TEST_P(PersonTable, UpdateContractWritesTheNameIntoThePersonsContracts) {
    AddCase();
    auto people = OpenOn(7);
    auto contracts = std::make_unique<QORTable>();
    contracts->SetTableName("Atneed");
    contracts->Open();
    people->UpdateContract(contracts.get());
    EXPECT_EQ(Text("SELECT DeceasedName FROM Atneed WHERE DeceasedID = 7"), "Smith, Ann");
    EXPECT_EQ(Text("SELECT DeceasedName FROM Atneed WHERE DeceasedID = 8"), "copy");
    EXPECT_TRUE(contracts->Active());
    EXPECT_EQ(contracts->MasterSource(), nullptr) << "the contract table's own link comes back";
    EXPECT_EQ(contracts->RecordCount(), 2);
}

TEST_P(PersonTable, CloneStartsAHouseholdMemberAtTheSameAddress) {
    AddCase();
    auto people = OpenOn(7);
    ASSERT_TRUE(people->Clone());
    EXPECT_EQ(people->State(), dsInsert);
    EXPECT_GT(people->FieldByName("PersonID")->AsInteger(), 0);
    EXPECT_NE(people->FieldByName("PersonID")->AsInteger(), 7);
    for (const char* field : {"LastName", "Address1", "City", "State", "Zip", "Phone"})
        EXPECT_FALSE(people->FieldByName(field)->IsNull()) << field;
    EXPECT_EQ(people->FieldByName("LastName")->AsString(), "Smith");
    EXPECT_TRUE(people->FieldByName("FirstName")->IsNull());
    EXPECT_TRUE(people->FieldByName("MiddleName")->IsNull());
    people->Cancel();
}

TEST_P(PersonTable, NewPersonIsFilledFromTheTransferRecord) {
    NewPersonData person;
    person.Clear();
    EXPECT_EQ(person.Bond, "0");
    person.FirstName = "Mary";
    person.LastName = "O'Neil";
    person.SSN = "123-45-6789";
    person.BirthDate = "3/15/1940";
    person.DeathDate = "3/14/2010";
    person.Hours = "5";
    person.City = "Boston";
    auto people = People();
    people->Open();
    const int id = people->NewPerson(person);
    EXPECT_GT(id, 0);
    EXPECT_EQ(person.ID, id);
    EXPECT_EQ(people->State(), dsInsert);
    people->Post();
    EXPECT_EQ(Text("SELECT LastFirstMiddle || '|' || BirthDate || '|' || DeathDate || '|' || Hours || '|' || City "
                   "FROM Person WHERE PersonID = ?",
                   {Variant(id)}),
              "O'Neil, Mary|1940-03-15|2010-03-14|5|Boston");

    // On a browsing table UpdatePerson edits the current row and leaves it editing.
    person.City = "Salem";
    person.DeathDate.clear();
    people->UpdatePerson(person);
    EXPECT_EQ(people->State(), dsEdit);
    EXPECT_TRUE(people->FieldByName("DeathDate")->IsNull());
    EXPECT_EQ(people->FieldByName("City")->AsString(), "Salem");
    people->Cancel();
}

TEST_P(PersonTable, FindPersonBySsnElseNearestName) {
    AddPerson(1, "Adams", "Al");
    AddPerson(2, "Baker", "Bea");
    AddPerson(3, "Carter", "Cy");
    Exec("UPDATE Person SET SSN = '111-11-1111' WHERE PersonID = 3");
    auto people = People("PERSONID");
    people->Open();

    EXPECT_TRUE(people->FindPerson("111-11-1111", "", "", "Nobody", ""));
    EXPECT_EQ(people->FieldByName("PersonID")->AsInteger(), 3);
    EXPECT_EQ(people->IndexName(), "PERSONID");

    for (const QString& ssn : {QString("999-99-9999"), QString()}) {
        ASSERT_TRUE(people->LocateInt("PersonID", 3));
        EXPECT_FALSE(people->FindPerson(ssn, "Al", "", "Baker", "")) << ssn.toStdString();
        EXPECT_EQ(people->FieldByName("PersonID")->AsInteger(), 2) << "nearest to \"Baker, Al\"";
        EXPECT_EQ(people->IndexName(), "PERSONID");
    }

    NewPersonData byId;
    byId.ID = 1;
    byId.SSN = "111-11-1111";
    EXPECT_TRUE(people->FindPerson(byId));
    EXPECT_EQ(people->FieldByName("PersonID")->AsInteger(), 1);
}

// The people editor lives above this layer and registers itself under its class name.
TEST_P(PersonTable, FormEditOpensThePeopleEditorOnTheTable) {
    auto people = People();
    // The editors layer registers the real form in this program; the hook is tested without it.
    qor::RegisterTableForm("TPersonEdit", {});
    EXPECT_EQ(people->FormEdit("Edit"), mrNone) << "no editor registered";
    QString caption;
    qor::RegisterTableForm("TPersonEdit", [&](QORTable& table, const QString& text) {
        EXPECT_EQ(&table, people.get());
        caption = text;
        return int(mrCancel);
    });
    EXPECT_EQ(people->FormEdit("Edit Smith"), mrCancel) << "the editor's result as it is";
    EXPECT_EQ(caption, "Edit Smith");
    qor::RegisterTableForm("TPersonEdit", {});
}

TEST_P(PersonTable, RegisteredOnTheTablesPage) {
    const auto* registered = qor::ClassRegistry::Instance().Find("QORPersonTable");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->page, "QOR Tables");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, PersonTable, qor::test::AllEngines(), qor::test::EngineTestName);
