// Shifting every ID column by one offset in one transaction, and setting one column of one
// record.
#include "MaintenanceFixture.h"
#include "maintenance/MaintenanceToolRun.h"
#include "maintenance/Renumbering.h"

using qor::test::LineColor;
using qor::test::LogLines;
using qor::test::Script;

namespace {

// Runs the renumbering against a small data set in which two people are tied to contracts, ledger
// lines and detail rows. Each test shifts the IDs through SqlRenumberAll, or calls one of the
// narrower functions, then compares the data and the text left in the log. SetUp fills the tables,
// Snapshot condenses them into one string, and equal snapshots before and after a failed run show
// that nothing stayed shifted. A dialog a run is expected to raise is announced through Script()
// before the call that raises it.
class Renumbering : public qor::test::MaintenanceFixture {
protected:
    // The base SetUp has to come first, because db is null until it opens the data. Last names
    // sort in the same order as the IDs, so sorting by name lists the people alike before and
    // after a shift.
    void SetUp() override {
        MaintenanceFixture::SetUp();
        db->ExecuteNative("INSERT INTO Person (PersonID, LastName) VALUES (7, 'Abbott'), (8, 'Baker')");
        db->ExecuteNative("INSERT INTO Atneed (ID, DeceasedID) VALUES ('000000000031', 7)");
        db->ExecuteNative("INSERT INTO AnXactions (ID, DeceasedID) VALUES ('000000000031', 7)");
        // A line of the contract deleted after it was sent: bookkeeping still holds it, under a key
        // no renumbering touches.
        db->ExecuteNative("INSERT INTO BookkeepingHeld (XactionTable, LineKey, ContractNo) VALUES ('anxactions', "
                          "'0123456789abcdef0123456789abcdef', '2026-0031')");
        db->ExecuteNative("INSERT INTO Details (DeceasedID) VALUES (7)");
        db->ExecuteNative("INSERT INTO RB (PersonID) VALUES (8)");
        db->ExecuteNative("INSERT INTO Vespra (PersonID) VALUES (8)");
    }

    // The values the shift touches, in one text, to compare a whole data set before and after.
    QString Snapshot() {
        // Value reads the first row only, which is enough while these tables hold a single row. A
        // test that adds a second Atneed row compares with Values instead.
        return Values("SELECT PersonID FROM Person ORDER BY LastName") + "|" + Value("SELECT ID FROM Atneed") + "|" +
               Value("SELECT DeceasedID FROM Atneed") + "|" + Value("SELECT ID FROM AnXactions") + "|" +
               Value("SELECT DeceasedID FROM Details") + "|" + Value("SELECT PersonID FROM RB") + "|" +
               Value("SELECT PersonID FROM Vespra") + "|" + Value("SELECT LineKey FROM BookkeepingHeld");
    }

    QORDBRichEdit log;
};

// The tool on a data folder and on a database of the run's server.
using RenumberingOnEngines = qor::test::OnEngines<Renumbering>;

TEST_P(RenumberingOnEngines, ShiftsEveryListedColumnAndLogsTheListInOrder) {
    // SetUp inserts the AnXactions row without a LineKey, yet 32 characters are there, so the key
    // is filled in on insert. It is read before the run to show that the shift leaves it alone.
    const QString lineKey = Value("SELECT LineKey FROM AnXactions");
    ASSERT_EQ(lineKey.size(), 32);
    ASSERT_TRUE(SqlRenumberAll(QORTable::AdssysConnection, 1000, &log));
    // 7 and 8 become 1007 and 1008, while the text ID 000000000031 becomes 000000001031 and stays
    // twelve characters wide. The last part, bookkeeping's key, is unchanged.
    EXPECT_EQ(Snapshot(), "1007,1008|000000001031|1007|000000001031|1007|1008|1008|0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Value("SELECT LineKey FROM AnXactions"), lineKey);

    const QStringList lines = LogLines(log);
    const QStringList header{"", "** Renumbering **", "QOR", QORTable::AdssysConnection->GetConnectString(), ""};
    EXPECT_EQ(lines.mid(0, 5), header);
    const QStringList expected{
        "Details DeceasedId",   "Disposition DeceasedId", "Service DeceasedId",  "Funeral DeceasedId",
        "Military DeceasedId",  "Payor PayorId",          "Payor PersonId",      "Person PersonId",
        "PersonEr DeceasedId",  "PersonEr PersonId",      "Places Id",           "Professional Id",
        "Vespra PersonId",      "RB PersonId",            "Pictures DeceasedId", "Atneed DeceasedId",
        "Atneed Id",            "Preneed DeceasedId",     "Preneed PreneedID",   "AnXactions DeceasedId",
        "AnXactions Id",        "PnXactions DeceasedId",  "PnXactions Id"};
    // Five header lines, 23 columns and three closing lines make 31. The size is asserted first
    // because the loop below indexes into the lines.
    ASSERT_EQ(lines.size(), 5 + expected.size() + 3);
    for (int i = 0; i < expected.size(); ++i) {
        // The list names the table first and the column second; the log line has them the other
        // way round.
        const QStringList entry = expected[i].split(' ');
        EXPECT_EQ(lines[5 + i], "Renumbering " + entry[1] + " in " + entry[0] + " - done");
    }
    EXPECT_EQ(lines.mid(5 + expected.size()), (QStringList{"", "** Renumbering Finished **", ""}));
}

TEST_P(RenumberingOnEngines, ANegativeOffsetShiftsDown) {
    // 7 - 5 = 2, 8 - 5 = 3 and 31 - 5 = 26, with the text ID still padded to twelve digits.
    ASSERT_TRUE(SqlRenumberAll(QORTable::AdssysConnection, -5, &log));
    EXPECT_EQ(Snapshot(), "2,3|000000000026|2|000000000026|2|3|3|0123456789abcdef0123456789abcdef");
}

// With neighbours 7 and 8, adding 1 turns 7 into 8 while the other row may still hold 8. Updating
// row by row could therefore break a unique column even though the final values are distinct.
// Going up and then down meets the clash from both sides, whichever row is updated first.
TEST_P(RenumberingOnEngines, ShiftsSmallerThanTheSpreadOfUniqueColumnsApply) {
    db->ExecuteNative("INSERT INTO Atneed (ID, DeceasedID) VALUES ('000000000032', 8)");
    for (const int offset : {1, -1, 1}) {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(SqlRenumberAll(QORTable::AdssysConnection, offset, &log));
    }
    // The offsets 1, -1 and 1 add up to 1, so 7 and 8 end as 8 and 9, and 31 and 32 as 32 and 33.
    EXPECT_EQ(Values("SELECT PersonID FROM Person ORDER BY LastName"), "8,9");
    EXPECT_EQ(Values("SELECT ID FROM Atneed ORDER BY DeceasedID"), "000000000032,000000000033");
}

TEST_P(RenumberingOnEngines, AStatementFailingHalfwayLeavesEveryTableAsItWas) {
    // PostgreSQL triggers call a function, so one is created first, with its quotes doubled inside
    // the quoted body; SQLite takes the RAISE in the trigger itself. Both fire per row, so the
    // Atneed row from SetUp is needed for the failure to happen.
    if (GetParam() == qor::test::Engine::Postgres) {
        db->ExecuteNative("CREATE FUNCTION atneed_read_only() RETURNS trigger LANGUAGE plpgsql AS "
                          "'BEGIN RAISE EXCEPTION ''read-only''; END'");
        db->ExecuteNative("CREATE TRIGGER AtneedReadOnly BEFORE UPDATE ON Atneed FOR EACH ROW EXECUTE FUNCTION "
                          "atneed_read_only()");
    } else {
        db->ExecuteNative("CREATE TRIGGER AtneedReadOnly BEFORE UPDATE ON Atneed BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    }
    const QString before = Snapshot();
    Script().ExpectMessage("Sql execution error");
    EXPECT_FALSE(SqlRenumberAll(QORTable::AdssysConnection, 1000, &log));
    // Atneed DeceasedId is the sixteenth column in the list, after Person, Details, RB and Vespra.
    // Equality here means that the shifts already made to those tables were rolled back.
    EXPECT_EQ(Snapshot(), before);

    const QStringList lines = LogLines(log);
    const int failed = lines.indexOf(QRegularExpression("^Renumbering DeceasedId in Atneed - failed: .*read-only.*"));
    ASSERT_GE(failed, 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(LineColor(log, failed), QColor(Qt::red));
    // Nothing but the closing lines follows the failed column, so the run stopped there. The
    // closing message is two lines below the failure, after a blank one.
    EXPECT_EQ(lines.mid(failed + 1), (QStringList{"", "** Renumbering Failed **", ""}));
    EXPECT_EQ(LineColor(log, failed + 2), QColor(Qt::red));
}

TEST_P(RenumberingOnEngines, AMissingTableIsSkippedAndTheOthersRun) {
    db->DropTable("RB");
    db->DropTable("BookkeepingHeld");  // a data set made before bookkeeping's record
    ASSERT_TRUE(SqlRenumberAll(QORTable::AdssysConnection, 1000, &log));
    // A missing table gets a line of its own and does not make the run return false.
    EXPECT_TRUE(LogLines(log).contains("Renumbering PersonId in RB - not found, skipped"));
    EXPECT_EQ(Value("SELECT PersonID FROM Vespra"), "1008");
    EXPECT_EQ(Value("SELECT PersonID FROM Person WHERE LastName = 'Abbott'"), "1007");
}

TEST_P(RenumberingOnEngines, TextIdsKeepTheirWidthAndGrowWhenTheyMust) {
    db->ExecuteNative("INSERT INTO PnXactions (ID, DeceasedID) VALUES ('000000000031', 1), ('95', 2), ('', 3)");
    // 31 + 10 is written as 000000000041 at its old width, while 95 + 10 needs a third digit and
    // becomes 105. The empty ID stays empty and is not counted, hence 2 rather than 3; it also
    // explains the trailing comma below.
    EXPECT_EQ(SqlRenumberString(nullptr, "PnXactions", "Id", 10, &log), 2);
    EXPECT_EQ(Values("SELECT ID FROM PnXactions ORDER BY DeceasedID"), "000000000041,105,");
    EXPECT_EQ(LogLines(log), QStringList{"Renumbering Id in PnXactions - done"});
}

TEST_P(RenumberingOnEngines, ATextIdThatIsNotANumberFailsTheRun) {
    // One letter at the end is enough to make the value no whole number. Preneed is not part of
    // Snapshot, so its ID is checked separately below.
    db->ExecuteNative("INSERT INTO Preneed (PreneedID, DeceasedID) VALUES ('00000000012A', 8)");
    const QString before = Snapshot();
    Script().ExpectMessage("1 values are not whole numbers");
    EXPECT_FALSE(SqlRenumberAll(QORTable::AdssysConnection, 1000, &log));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Value("SELECT PreneedID FROM Preneed"), "00000000012A");
    EXPECT_TRUE(LogLines(log).contains("Renumbering PreneedID in Preneed - failed: 1 values are not whole numbers"));
}

TEST_P(RenumberingOnEngines, ARunStartedWhileOneRunsIsRefused) {
    // The object stands for a run in progress as long as it is in scope, so it must stay a named
    // local until the call below has been refused. Its name appears in the message.
    const qor::MaintenanceToolRun running("Renumbering");
    Script().ExpectMessage("Renumbering is still running");
    EXPECT_FALSE(SqlRenumberAll(QORTable::AdssysConnection, 1000, &log));
    EXPECT_EQ(Value("SELECT PersonID FROM Person WHERE LastName = 'Abbott'"), "7");
}

TEST_P(RenumberingOnEngines, OneRecordGetsANewValueAndUnknownNamesChangeNothing) {
    // The arguments are table, column, new value and the ID of the record. The result is the
    // number of records changed, 0 here because Places is still empty, or -1 when a name is
    // refused.
    EXPECT_EQ(SqlIdRenumber("Places", "OldID", 99, 0), 0);
    db->ExecuteNative("INSERT INTO Places (ID, OldID) VALUES (5, 0), (6, 0)");
    EXPECT_EQ(SqlIdRenumber("Places", "OldID", 99, 5), 1);
    EXPECT_EQ(Values("SELECT OldID FROM Places ORDER BY ID"), "99,0");

    Script().ExpectMessage("is not in the data dictionary");
    // A column name has to match the data dictionary before anything is changed. This text does
    // not, so it is refused as a whole and record 6 keeps its 0.
    EXPECT_EQ(SqlIdRenumber("Places", "OldID = 1; --", 99, 6), -1);
    Script().ExpectMessage("is not in the data dictionary");
    EXPECT_EQ(SqlIdRenumber("Person", "PersonID", 99, 7), -1);  // Person has no Id column
    EXPECT_EQ(Values("SELECT OldID FROM Places ORDER BY ID"), "99,0");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RenumberingOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
