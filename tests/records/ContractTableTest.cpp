// The contract base on an at-need table: new IDs and numbers, stored IDs, the sale-date range,
// moving contracts to another location or director, and shifting IDs.
#include "ContractFixture.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/TField.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TDateTime.h"
#include "records/QORFuneralTable.h"
#include "records/Qorertable.h"
#include <QCoreApplication>
#include <QProcess>

using qor::test::ContractFixture;
using qor::test::Script;

namespace {

// Checks the contract table against rows in a real database. The tests store rows with plain SQL
// through the fixture, act through a table object and, where storage matters, read the result back
// with SQL, so a value that only sits in the table's open row does not pass for a stored one. Two
// derived fixtures add starting rows, one for moving contracts and one for shifting IDs. An error
// or message that a step should raise is announced to the script before that step runs. One plain
// test is the program of two child processes that compete for numbers.
class ContractTable : public ContractFixture {
protected:
    // Asks the database and not the table object. A number that no row holds gives an empty text,
    // which the ID test relies on for its refused contract.
    QString Stored(const QString& field, const QString& number)
    {
        return Text("SELECT " + field + " FROM Atneed WHERE ContractNo = '" + number + "'");
    }
};

TEST_P(ContractTable, TheKindNamesTheTableOnlyForContractKinds)
{
    // At-need comes last although it is also the starting kind: by then the name has changed, so
    // the case proves that it is switched back and not merely left alone.
    const std::pair<QORContractType, const char*> cases[] = {{IsPreneed, "Preneed.adt"},
                                                             {IsStockNumber, "Preneed.adt"},
                                                             {IsStdService, "StdService.adt"},
                                                             {IsNotContract, "StdService.adt"},
                                                             {IsAtneed, "Atneed.adt"}};
    QORContractTable contracts;
    EXPECT_EQ(contracts.GetContractType(), IsAtneed);
    for (const auto& [type, table] : cases) {
        contracts.SetContractType(type);
        EXPECT_EQ(contracts.GetContractType(), type);
        EXPECT_EQ(contracts.TableName().toStdString(), table) << type;
    }
}

// The greatest number belongs neither to the last row added nor to the highest ID, so only a
// comparison of the numbers gives the right answer: 2025-0007Z leads to 2025-0007ZA and, once that
// is posted, to 2025-0007ZB.
TEST_P(ContractTable, NewContractsFollowTheGreatestNumberInView)
{
    AddContract("000000000901", "2025-0007");
    AddContract("000000000902", "2025-0007Z");
    AddContract("000000000903", "2025-0006B");
    auto contracts = Contracts();
    contracts->Insert();
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "2025-0007ZA");
    const QString id = contracts->GetID()->AsString();
    EXPECT_EQ(id.size(), 12);
    // toInt gives 0 for text that is no number, so this also proves that the twelve characters are
    // digits.
    EXPECT_GT(id.toInt(), 0);
    contracts->Post();
    contracts->Insert();
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "2025-0007ZB");
    EXPECT_NE(contracts->GetID()->AsString(), id);
    contracts->Cancel();
}

// When the counter gives no ID, the contract would be stored as 000000000000 and found by no
// transaction: the post is refused and what was typed stays in the row. The refusal was told once,
// at the insert.
TEST_P(ContractTable, ANewContractWithoutAnIdIsNotStored)
{
    // The refused event is the one by which this engine draws an ID, so the Atneed table itself
    // would still accept a row.
    qor::test::CreateRefusingTrigger(*db, "refuse", qor::test::IdDrawEvent(*db), "disk full");
    auto contracts = Contracts();
    Script().ExpectEngineError("disk full");
    contracts->Insert();
    // A number is typed in so that a missing contract number cannot be what stops the post.
    contracts->GetContractNo()->SetAsString("2025-0009");
    contracts->Post();
    EXPECT_TRUE(contracts->PostFailed());
    EXPECT_EQ(Script().Shown().size(), 1u) << Script().ShownTexts().join('|').toStdString();
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "2025-0009");
    contracts->Cancel();
    EXPECT_EQ(Text("SELECT COUNT(*) FROM Atneed"), "0");
}

// Two workstations insert a contract of the same case before either posts: both draw the
// same number, and the one that posts second takes the next free one.
TEST_P(ContractTable, TwoWorkstationsDrawingTogetherGetDifferentNumbers)
{
    AddContract("000000000901", "2025-0007");
    auto first = Contracts();
    auto second = Contracts();
    // Neither insert is posted yet, so both tables see 2025-0007 as the greatest number and draw
    // 2025-0007A.
    first->Insert();
    second->Insert();
    EXPECT_EQ(first->GetContractNo()->AsString(), "2025-0007A");
    EXPECT_EQ(second->GetContractNo()->AsString(), "2025-0007A");
    first->Post();
    // This post meets the 2025-0007A just stored. It has to move on to 2025-0007B and finish
    // within the same call, leaving no row open.
    second->Post();
    EXPECT_FALSE(second->IsPostable());
    EXPECT_EQ(second->GetContractNo()->AsString(), "2025-0007B");
    EXPECT_EQ(Rows("SELECT ContractNo FROM Atneed ORDER BY ContractNo", " ", ","), "2025-0007,2025-0007A,2025-0007B");
}

// Run only as the child of TwoProcessesDrawDifferentContractNumbers: adds contracts, each on
// the number drawn from the greatest one in view, to the data of the program folder it is given.
TEST(ContractNumberChild, AddContracts)
{
    // In an ordinary run of the whole test program the variable is not set, and the test skips
    // itself.
    const QString folder = qEnvironmentVariable("QOR_CONTRACT_CHILD_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as a child process only";
    qor::test::TableStateGuard guard;
    // The folder has to be set before the table opens, because the ads.ini in it says where the
    // data is.
    qor::SetProgramFolder(folder);
    QORContractTable contracts;
    contracts.SetContractType(IsAtneed);
    contracts.IDFieldName = QStringLiteral("ID");
    contracts.ContractIDFieldName = QStringLiteral("ID");
    contracts.LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
    ASSERT_TRUE(contracts.Open());
    for (int i = 0; i < 25; ++i) {
        contracts.Insert();
        contracts.Post();
        // A row still open here means that a collision was not resolved. The assertion ends the
        // child with a failing exit code, which the parent test checks.
        ASSERT_FALSE(contracts.IsPostable()) << i;
    }
}

TEST_P(ContractTable, TwoProcessesDrawDifferentContractNumbers)
{
    AddContract("000000000901", "2025-0007");
    QProcess children[2];
    // Both children are started before either is waited for; waiting inside this loop would run
    // them one after the other, and they would not compete for a number.
    for (QProcess& child : children) {
        // The copy is taken after SetUp removed adsini_path, so the children do not inherit that
        // variable. The offscreen platform lets them run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOR_CONTRACT_CHILD_FOLDER", folder_.Path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        // Errors and normal output share one channel, so the readAll below shows all that a
        // failing child wrote.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(folder_.Path());
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ContractNumberChild.AddContracts"});
    }
    for (QProcess& child : children) {
        ASSERT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
    // One contract from the start and 25 from each of two children make 51; an equal count of
    // distinct numbers shows that none was used twice.
    EXPECT_EQ(Text("SELECT COUNT(*) || ' ' || COUNT(DISTINCT ContractNo) FROM Atneed"), "51 51");
}

// A number is unique whatever writes it: one typed by hand that another contract holds is
// refused, and so is a row written past the table.
TEST_P(ContractTable, AContractNumberIsNeverStoredTwice)
{
    AddContract("000000000901", "2025-0007");
    auto contracts = Contracts();
    contracts->Insert();
    // A drawn number that is taken gives way to the next free one at the post, but a typed number
    // is the user's choice: it is refused and not replaced.
    contracts->GetContractNo()->SetAsString("2025-0007");
    Script().ExpectEngineError("");
    contracts->Post();
    EXPECT_TRUE(contracts->PostFailed());
    contracts->Cancel();
    // This insert goes straight to the engine, so the refusal has to come from the database and
    // not from the table class.
    EXPECT_ANY_THROW(AddContract("000000000902", "2025-0007"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE ContractNo = '2025-0007'"), 1);
}

// With no row to count on from and no funeral table set, the number stays empty, just as the
// numbering function returns an empty text for an empty one.
TEST_P(ContractTable, ANewContractOnAnEmptyViewWithoutACaseHasNoNumber)
{
    auto contracts = Contracts();
    contracts->Insert();
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "");
    contracts->Cancel();
}

TEST_P(ContractTable, StandardServiceNumbersAndIdsComeFromTwoDrawings)
{
    auto contracts = Contracts();
    contracts->StdService = true;
    contracts->Insert();
    const QString number = contracts->GetContractNo()->AsString();
    const QString id = contracts->GetID()->AsString();
    // The checks below cut off three characters and read the rest as a number, which makes sense
    // only behind this prefix.
    ASSERT_TRUE(number.startsWith("Std")) << number.toStdString();
    EXPECT_NE(number.mid(3).toInt(), id.toInt());
    EXPECT_GT(number.mid(3).toInt(), 0);
    contracts->Cancel();
}

// An ID that is no number above 0 would be stored as 000000000000: it is refused instead.
TEST_P(ContractTable, RecordIdsAreStoredAsTwelveDigits)
{
    // Short numbers are filled up with zeros on the left, a leading blank is dropped, and a full
    // ID stays as it is. An empty second text marks the case that must be refused.
    const std::pair<const char*, const char*> cases[] = {
        {"123", "000000000123"}, {"abc", ""}, {" 45", "000000000045"}, {"000000000009", "000000000009"}};
    auto contracts = Contracts();
    for (const auto& [typed, stored] : cases) {
        contracts->Insert();
        contracts->GetID()->SetAsString(typed);
        // The typed text doubles as the contract number, so that Stored can find the row
        // afterwards. For the refused case it finds none and gives the empty text expected.
        contracts->GetContractNo()->SetAsString(typed);
        if (!*stored)
            Script().ExpectMessage("A Bad ID data error").ExpectMessage("The contract was not stored");
        contracts->Post();
        EXPECT_EQ(contracts->PostFailed(), !*stored) << typed;
        // A refused post leaves the insert open; it is cancelled so that the next case starts on a
        // new row.
        if (contracts->PostFailed())
            contracts->Cancel();
        EXPECT_EQ(Stored("ID", typed), stored) << typed;
    }
}

TEST_P(ContractTable, DateInRangeHonoursOnlyTheBoundsThatAreSet)
{
    AddContract("000000000001", "A", "2025-03-01");
    Sql("INSERT INTO Atneed (ID, ContractNo) VALUES ('000000000002', 'B')");  // no sale date
    auto contracts = Contracts();
    struct RangeCase {
        TDateTime from, to;
        bool dated, undated;
    };
    // A bound of 0 is not set. Both bounds include their own day: a sale on 2025-03-01 passes from
    // 2025-03-01 and up to 2025-03-01. A contract without a sale date fails as soon as a lower
    // bound is set but passes an upper one, as if it were earlier than any date.
    const RangeCase cases[] = {
        {0, 0, true, true},
        {EncodeDate(2025, 3, 1), 0, true, false},
        {EncodeDate(2025, 3, 2), 0, false, false},
        {0, EncodeDate(2025, 3, 1), true, true},
        {0, EncodeDate(2025, 2, 28), false, true},
        {EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31), true, false},
    };
    for (const RangeCase& c : cases) {
        contracts->SetFilterDatesFrom(c.from);
        contracts->SetFilterDatesTo(c.to);
        ASSERT_TRUE(contracts->Locate("ContractNo", Variant(QString("A"))));
        EXPECT_EQ(contracts->DateInRange(), c.dated) << c.from << " " << c.to;
        ASSERT_TRUE(contracts->Locate("ContractNo", Variant(QString("B"))));
        EXPECT_EQ(contracts->DateInRange(), c.undated) << c.from << " " << c.to;
    }
}

TEST_P(ContractTable, ContractAndNameShowsNumberAndDeceased)
{
    AddContract("000000000001", "2025-0007");
    auto contracts = Contracts();
    EXPECT_EQ(contracts->ContractAndName(), "2025-0007 (Doe, John)");
}

// ---- Location and director -------------------------------------------------------------------

class MovingContracts : public ContractTable {
protected:
    void SetUp() override
    {
        // The base goes first, since it opens the database that the inserts below write to.
        ContractTable::SetUp();
        AddContract("000000000001", "A", "2025-03-01", ", LocationID, Location, DirectorID, Director",
                    ", 5, 'Old Chapel', 8, 'Smith, Ann'");
        AddContract("000000000002", "B", "2025-03-01", ", LocationID, Location, DirectorID, Director",
                    ", 5, 'Old Chapel', 8, 'Smith, Ann'");
        // C has another place and another director; it shows whether a move touches contracts it
        // should leave alone.
        AddContract("000000000003", "C", "2025-03-01", ", LocationID, Location, DirectorID, Director",
                    ", 6, 'West Chapel', 9, 'Jones, Bo'");
        // The new place differs from the old one in LocationNo as well, so a move that carried
        // over only the ID and the name would be noticed.
        Sql("INSERT INTO Places (ID, Name, LocationNo) VALUES (5, 'Old Chapel', 1), (12, 'New Chapel', 4)");
        Sql("INSERT INTO Professional (ID, LastName, FirstName) VALUES (8, 'Smith', 'Ann'), (14, 'Brown', 'Cy')");
    }
    // Hands back an open table standing on the wanted record, from which the move takes the new ID
    // and name. The name field depends on the table: Name for Places, LastFirstMiddle for the
    // others.
    std::unique_ptr<QORTable> Source(const QString& table, int id)
    {
        auto source = std::make_unique<QORTable>();
        source->SetTableName(table);
        source->LastFirstMiddleFieldName = table == "Places" ? "Name" : "LastFirstMiddle";
        source->FirstMiddleLastFieldName = source->LastFirstMiddleFieldName;
        source->Open();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(source->LocateInt("ID", id));
        return source;
    }
    QORDBRichEdit log;
};

TEST_P(MovingContracts, EveryContractOfTheOldPlaceMoves)
{
    auto contracts = Contracts();
    auto place = Source("Places", 12);
    EXPECT_TRUE(contracts->ChangeLocation(5, place.get(), &log));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE LocationID = 12 AND Location = 'New Chapel' AND "
                    "LocationNo = 4"),
              2);
    EXPECT_EQ(Stored("LocationID", "C"), "6");
    EXPECT_EQ(log.LastLine(), "\tChanging Location ID in Atneed.adt: New Chapel from 5 to 12 - 2 records");
}

TEST_P(MovingContracts, EveryContractOfTheOldDirectorMoves)
{
    // SetUp fills only LastName and FirstName, while the name written into the contracts comes
    // from LastFirstMiddle. It is stored before Source opens the table.
    Sql("UPDATE Professional SET LastFirstMiddle = 'Brown, Cy' WHERE ID = 14");
    auto contracts = Contracts();
    auto director = Source("Professional", 14);
    EXPECT_TRUE(contracts->ChangeDirector(8, director.get(), &log));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE DirectorID = 14 AND Director = 'Brown, Cy'"), 2);
    EXPECT_EQ(Stored("DirectorID", "C"), "9");
}

TEST_P(MovingContracts, NothingHappensWithoutADifferentTarget)
{
    auto contracts = Contracts();
    auto samePlace = Source("Places", 5);
    // Moving a place to itself counts as success, yet writes no line to the log. The unused ID
    // further down also succeeds but does log its count of 0.
    EXPECT_TRUE(contracts->ChangeLocation(5, samePlace.get(), &log));
    EXPECT_EQ(log.toPlainText(), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE LocationID = 5"), 2);

    auto place = Source("Places", 12);
    EXPECT_TRUE(contracts->ChangeLocation(99, place.get(), &log));  // no contract uses 99
    EXPECT_EQ(log.toPlainText().trimmed().toStdString(), "Changing Location ID in Atneed.adt: 0");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE LocationID = 12"), 0);
}

TEST_P(MovingContracts, AFailingPostEndsTheRunInsteadOfRepeatingIt)
{
    // A refused contract still holds location 5, so a run that kept looking for the next contract
    // of that place would find the same row again. It has to stop at the first refusal, report
    // failure and leave no row open.
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON Atneed", "disk full");
    auto contracts = Contracts();
    auto place = Source("Places", 12);
    Script().ExpectEngineError("disk full");
    EXPECT_FALSE(contracts->ChangeLocation(5, place.get(), &log));
    EXPECT_FALSE(contracts->IsPostable());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Atneed WHERE LocationID = 5"), 2);
}

// ---- Shifting IDs ----------------------------------------------------------------------------

class ShiftingIds : public ContractTable {
protected:
    void SetUp() override
    {
        ContractTable::SetUp();
        // Null and 0 both stand for no reference. The three rows mix them with real IDs, so that
        // each form is met in the location and director fields.
        const char* const rows[] = {"'000000000012', 'A', 5, 8, 77", "'000000000013', 'B', NULL, 0, 78",
                                    "'000000000014', 'C', 0, NULL, NULL"};
        for (const char* row : rows)
            Sql(QStringLiteral("INSERT INTO Atneed (ID, ContractNo, LocationID, DirectorID, DeceasedID) VALUES (") +
                row + ")");
    }
    QString Row(const QString& number)
    {
        const auto result = db->QueryNative(
            "SELECT ID, LocationID, DirectorID, DeceasedID FROM Atneed WHERE ContractNo = '" + number + "'");
        QStringList values;
        // A null is spelled out, so that it cannot be taken for a 0 or an empty text.
        for (const Variant& value : result.rows.at(0))
            values << (value.IsNull() ? QStringLiteral("null") : value.AsString());
        return values.join(' ');
    }
};

TEST_P(ShiftingIds, OnlyReferencesThatNameARecordMove)
{
    // The second round undoes the first, so the order matters: ID 12 becomes 1012 and then 12
    // again, whereas starting with -1000 would take it below zero.
    for (int offset : {1000, -1000}) {
        SCOPED_TRACE(offset);
        auto contracts = Contracts();
        QORDBRichEdit log;
        contracts->ProgressMemo = &log;
        contracts->ChangeIDs(offset);
        // The distance from the starting values once this round is done, not the offset itself.
        // After the first round row A reads 000000001012 1005 1008 1077, after the second
        // 000000000012 5 8 77.
        const int shifted = offset > 0 ? 1000 : 0;
        EXPECT_EQ(Row("A"), QString("%1 %2 %3 %4")
                                .arg(QString::number(12 + shifted).rightJustified(12, '0'))
                                .arg(5 + shifted)
                                .arg(8 + shifted)
                                .arg(77 + shifted));
        EXPECT_EQ(Row("B"), QString("%1 null 0 %2").arg(QString::number(13 + shifted).rightJustified(12, '0')).arg(78 + shifted));
        EXPECT_EQ(Row("C"), QString("%1 0 null null").arg(QString::number(14 + shifted).rightJustified(12, '0')));
        EXPECT_EQ(log.LastLine(), "Adjusting Atneed.adt->ID: 3 of 3");
        EXPECT_TRUE(contracts->Active());
    }
}

// The empty log shows that the run ends before it reports on any table, not just that the values
// come out the same.
TEST_P(ShiftingIds, AZeroOffsetWritesNothing)
{
    auto contracts = Contracts();
    QORDBRichEdit log;
    contracts->ProgressMemo = &log;
    contracts->ChangeIDs(0);
    EXPECT_EQ(log.toPlainText(), "");
    EXPECT_EQ(Row("A"), "000000000012 5 8 77");
}

}  // namespace

// ---- The case and the payor ------------------------------------------------------------------

namespace {

TEST_P(ContractTable, ANewContractTakesTheCaseNumberFirst)
{
    Sql("INSERT INTO Funeral (FuneralNo, DeceasedID) VALUES ('2025-0007', 77)");
    QORFuneralTable funeral;  // closed: the number is read all the same, and it stays closed
    auto contracts = Contracts();
    // The contract table is given only a pointer. The funeral table is declared first and
    // therefore destroyed last, so the pointer stays valid for as long as the contract table
    // lives.
    contracts->FuneralTable = &funeral;
    contracts->Insert();
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "2025-0007");
    contracts->Post();
    EXPECT_FALSE(funeral.Active());
    // The plain case number is now taken by the contract just posted, so the second contract of
    // the case gets the letter A.
    contracts->Insert();
    EXPECT_EQ(contracts->GetContractNo()->AsString(), "2025-0007A");
    contracts->Cancel();
}

TEST_P(ContractTable, APayorLinkRowCarriesTheContractAndThePayor)
{
    AddContract("000000000012", "2025-0007", "2025-03-01", ", FuneralNo", ", '2025-0007'");
    Sql("INSERT INTO Payor (PayorID, FirstName, LastName, City, State) VALUES (31, 'Mary', 'Doe', 'Macon', 'GA')");
    auto contracts = Contracts();
    QORTable payors;
    payors.SetTableName("Payor");
    // This table's key is PayorID and not ID; the 31 expected as PersonID below comes from it.
    payors.IDFieldName = "PayorID";
    payors.Open();
    QORErTable links;
    links.Open();
    // The link row is put together from the current record of both tables, each of which holds
    // just one. The relationship is the text passed in, and the payor's name appears as first
    // name, then last name.
    contracts->AddPayor(&links, &payors, "Daughter");
    const auto rows = db->QueryNative("SELECT DeceasedName, DeceasedID, FuneralNo, ContractNo, ContractID, PersonID, "
                                      "PersonName, Bond, Relationship FROM PersonEr").rows;
    ASSERT_EQ(rows.size(), 1u);
    QStringList values;
    for (const Variant& value : rows.at(0)) values << value.AsString();
    EXPECT_EQ(values.join('|').toStdString(),
              "Doe, John|77|2025-0007|2025-0007|000000000012|31|Mary Doe|Payor|Daughter");
}

}  // namespace

// Each parameterised suite needs a line of its own, derived fixtures included, or its tests run on
// no engine. The child test is a plain TEST and needs none.
INSTANTIATE_TEST_SUITE_P(Engines, ContractTable, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, MovingContracts, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ShiftingIds, qor::test::AllEngines(), qor::test::EngineTestName);
