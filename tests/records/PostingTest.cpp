// Posting transactions to bookkeeping export files: the three export formats against golden
// files, what a run leaves unposted, runs that fail or are refused, a second run, the reset of
// the posted flags and the IIF journal lines.
#include "CaseFixture.h"
#include "records/QORBookkeeping.h"
#include "records/BookkeepingRun.h"
#include "records/QORArXactionTable.h"
#include "tests/support/EngineSql.h"
#include "platform/db/ServerExchanges.h"
#include <QFile>
#include <iostream>

using qor::test::CaseFixture;
using qor::test::LogLines;
using qor::test::Script;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray GoldenBytes(const QString& name) { return Bytes(QStringLiteral(QOR_TEST_DATA "/records/golden/") + name); }

class Posting : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        Contract(1, "2026-0001", "Smith, John");
        Contract(2, "2026-0002", "Doe, Jane");
        Books(10, "SS-01", "1100", "4000", "5000", "1300");
        Books(10, "MD-01", "1100", "4100", "", "");
        Books(10, "PM-01", "1000", "1100", "", "");
        Books(10, "AA", "1100", "", "", "");
        Books(20, "SS-01", "9100", "9400", "9500", "9300");  // another location's accounts
        // In the order of the index POSTING (ID, Date), ties in the order inserted.
        Line(1, "2026-03-01", "SS-01", "Funeral service, \"deluxe\"", 2500, 1000);
        Line(1, "2026-03-01", "MD-01", "Casket\tbronze", 1200.50, 0);
        Line(1, "2026-03-01", "SS-01", "Posted before", 99, 0, true);
        Line(1, "2026-03-02", "PM-01", "Payment\r\nthank you", 500, 0);
        Line(2, "2026-03-01", "SS-01", "Nothing to post", 0, 0);
        Line(2, "2026-03-03", "XX-01", "Unknown", 100, 0);  // no translation
        Line(2, "2026-03-15", "SS-01", "Service \u2013 caf\u00e9", 1800, 0);
        Line(2, "2026-03-15", "MD-01", "Vault", 300, 150);  // no cost accounts
        Line(2, "2026-03-16", "SS-01", "After the cut-off", 700, 0);
        xactions.ProgressMemo = &log;
        xactions.PostingFileName = Export();
        xactions.SetIndexName("POSTING");
    }

    void Contract(int id, const QString& number, const QString& name) {
        db->ExecuteNative("INSERT INTO Atneed (ID, ContractNo, DeceasedName, LocationID, Location) VALUES (?, ?, ?, 10, "
                          "'Main Chapel')",
                          {Variant(QORTable::MakeContractIdString(id)), Variant(number), Variant(name)});
    }
    void Books(int location, const QString& code, const QString& priceDebit, const QString& priceCredit,
               const QString& costDebit, const QString& costCredit) {
        auto text = [](const QString& account) { return account.isEmpty() ? Variant() : Variant(account); };
        db->ExecuteNative("INSERT INTO books (Location, SaleCode, PriceDebit, PriceCredit, CostDebit, CostCredit) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {Variant(location), Variant(code), text(priceDebit), text(priceCredit), text(costDebit),
                           text(costCredit)});
    }
    void Line(int id, const QString& date, const QString& code, const QString& description, double amount,
              double cost, bool posted = false) {
        db->ExecuteNative("INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Description1, Amount, Cost, Posted) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {Variant(QORTable::MakeContractIdString(id)), Variant(QString("2026-000%1").arg(id)),
                           Variant(date), Variant(code), Variant(description), Variant(amount), Variant(cost),
                           Variant(posted ? 1 : 0)});
    }
    QString Export() const { return tree.File("Export/books.txt"); }
    // The descriptions of the posted rows, in the order inserted.
    QString PostedRows() {
        return qor::test::RowsText(*db, "SELECT Description1 FROM AnXactions WHERE Posted ORDER BY rowid", " ", "|");
    }
    void WriteExport(const QByteArray& bytes) {
        QDir().mkpath(tree.File("Export"));
        QFile file(Export());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Post(QORBookkeepingType type) { xactions.PostUntil(EncodeDate(2026, 3, 15), type); }

    QORDBRichEdit log;
    QORArXactionTable xactions;
};

const char* const kPostedBefore = "Posted before";

TEST_P(Posting, EachFormatWritesItsGoldenFileAndMarksWhatItWrote) {
    // A line of neither amount nor cost is taken up by every format, writing nothing.
    const QString all = "Funeral service, \"deluxe\"|Casket\tbronze|Posted before|Payment\r\nthank you|"
                        "Nothing to post|Unknown|Service \u2013 caf\u00e9|Vault";
    const QString withAccounts = "Funeral service, \"deluxe\"|Casket\tbronze|Posted before|Payment\r\nthank you|"
                                 "Nothing to post|Service \u2013 caf\u00e9";
    const struct {
        QORBookkeepingType type;
        const char* golden;  // none: no file is written
        QString posted;
    } cases[] = {
        {BookkeepingListing, "posting-listing.txt", all},
        {BookkeepingComma, "posting-comma.csv", withAccounts},
        {BookkeepingBatch, "posting-batch.txt", withAccounts},
        {BookkeepingMarkOnly, nullptr, all},
        {QORBookkeepingType(7), nullptr, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden ? c.golden : "mark only");
        db->ExecuteNative("UPDATE AnXactions SET Posted = (Description1 = ?)", {Variant(kPostedBefore)});
        db->ExecuteNative("DELETE FROM BookkeepingHeld");  // bookkeeping holds nothing sent before
        QFile::remove(Export());
        QDir().mkpath(tree.File("Export"));
        Post(c.type);
        EXPECT_EQ(Bytes(Export()), c.golden ? GoldenBytes(c.golden) : QByteArray("<missing>"));
        EXPECT_EQ(PostedRows(), c.posted);
        EXPECT_FALSE(QFile::exists(Export() + ".tmp"));
        EXPECT_FALSE(xactions.Active());
    }
}

// A line another workstation holds (its editor's transaction still open) past the wait, and the
// person stops waiting: the run fails whole, and the person reads why in the run's log in the
// program's words, not as an engine error with its number; nothing is marked.
TEST_P(Posting, ALineAnotherWorkstationHoldsFailsTheRunWithItsSentenceAlone) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a row held by another session is the server's";
    ASSERT_TRUE(xactions.Open());
    xactions.Db().QueryNative("SELECT set_config('lock_timeout', '100ms', false)");
    xactions.Close();
    const auto holder = qor::db::Database::Open(location);
    holder->Begin();
    holder->QueryNative("SELECT Amount FROM AnXactions WHERE Description1 LIKE 'Payment%' FOR UPDATE");
    QDir().mkpath(tree.File("Export"));
    Script().ExpectMessage("Another workstation holds", IDCANCEL);
    Post(BookkeepingComma);
    holder->Rollback();
    EXPECT_EQ(PostedRows(), kPostedBefore);
    const QString said = log.toPlainText();
    EXPECT_TRUE(said.contains("Another workstation holds")) << said.toStdString();
    EXPECT_FALSE(said.contains("Error 5035")) << said.toStdString();
    EXPECT_EQ(Script().Shown().size(), 1u) << Script().ShownTexts().join('|').toStdString();
}

// The run opens the lines and walks them from the first: the walk's move to the first line asks
// the server nothing, as the opening has just read the lines.
TEST_P(Posting, TheWalkOfTheLinesTheRunOpenedAsksNothingOfItsOwn) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a data folder makes no exchanges";
    std::optional<uint64_t> before;
    std::optional<uint64_t> moved;
    xactions.AfterOpen = [&](TDataSet*) { before.reset(); };
    xactions.BeforeScroll = [&](TDataSet*) {
        if (!moved) before = qor::db::ServerExchanges();
    };
    xactions.AfterScroll = [&](TDataSet*) {
        if (before && !moved) moved = qor::db::ServerExchanges() - *before;
    };
    QDir().mkpath(tree.File("Export"));
    Post(BookkeepingMarkOnly);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, 0u);
    EXPECT_EQ(PostedRows(), "Funeral service, \"deluxe\"|Casket\tbronze|Posted before|Payment\r\nthank you|"
                            "Nothing to post|Unknown|Service \u2013 caf\u00e9|Vault");
}

TEST_P(Posting, RowsWithoutAccountsAreReportedAndLeftForALaterRun) {
    QDir().mkpath(tree.File("Export"));
    Post(BookkeepingBatch);
    const QStringList lines = LogLines(log);
    EXPECT_TRUE(lines.contains("Missing Sales Code Translation: XX-01 for location Main Chapel")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Missing account in Sales Code Translation: MD-01 for location Main Chapel"));
    EXPECT_TRUE(lines.contains("\t5 records Processed"));
    // The run's end says that lines stayed due: the contract still needs posting.
    EXPECT_TRUE(lines.contains("2 transaction(s) were not sent, for the reasons above; they stay due and their "
                               "contracts need posting."))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Posting transactions on and before 03/15/2026 will be marked posted."));
    EXPECT_EQ(lines.last(), "*** End of process ***");

    // Once the accounts exist, the next run takes up exactly those rows.
    Books(10, "XX-01", "1100", "4200", "", "");
    db->ExecuteNative("UPDATE books SET CostDebit = '5100', CostCredit = '1400' WHERE SaleCode = 'MD-01'");
    QFile::remove(Export());
    Post(BookkeepingComma);
    EXPECT_EQ(Bytes(Export()), QByteArray("1,03/03/26,10,2026-0002,\"Unknown\",1100,100.00\r\n"
                                          "1,,,,,4200,-100.00\r\n"
                                          "2,03/15/26,10,2026-0002,\"Vault\",1100,300.00\r\n"
                                          "2,,,,,4100,-300.00\r\n"
                                          "2,,,,,1400,150.00\r\n"
                                          "2,,,,,5100,-150.00\r\n"));
}

// A separator, quote or line break in a contract number or account would shift the fields of
// its line or forge a line; such a row is reported and left for a later run, unaltered.
TEST_P(Posting, CodesThatWouldShiftAFieldOrLineAreLeftOut) {
    const struct {
        const char* name;
        QORBookkeepingType type;
        const char* change;  // sets value
        const char* value;
        const char* undo;
        const char* hostile;
    } cases[] = {
        {"comma in a contract number", BookkeepingComma, "UPDATE Atneed SET ContractNo = ? WHERE ContractNo = '2026-0001'",
         "2026-0001,99", "UPDATE Atneed SET ContractNo = '2026-0001' WHERE ContractNo = '2026-0001,99'", "2026-0001,99"},
        {"tab in a contract number", BookkeepingBatch,
         "UPDATE AnXactions SET ContractNo = ? WHERE ContractNo = '2026-0001'", "2026-0001\t99",
         "UPDATE AnXactions SET ContractNo = '2026-0001' WHERE ContractNo LIKE '2026-0001%'", "2026-0001\t99"},
        {"line break in an account", BookkeepingBatch,
         "UPDATE books SET PriceCredit = ? WHERE SaleCode = 'SS-01' AND Location = 10", "4000\r\nH\t01/01/2026",
         "UPDATE books SET PriceCredit = '4000' WHERE SaleCode = 'SS-01' AND Location = 10", "\r\nH\t01/01/2026"},
        {"tab in an account", BookkeepingComma,
         "UPDATE books SET PriceDebit = ? WHERE SaleCode = 'SS-01' AND Location = 10", "11\t00",
         "UPDATE books SET PriceDebit = '1100' WHERE SaleCode = 'SS-01' AND Location = 10", "11\t00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->ExecuteNative("UPDATE AnXactions SET Posted = (Description1 = ?)", {Variant(kPostedBefore)});
        db->ExecuteNative("DELETE FROM BookkeepingHeld");  // bookkeeping holds nothing sent before
        db->ExecuteNative(c.change, {Variant(QString::fromLatin1(c.value))});
        QFile::remove(Export());
        QDir().mkpath(tree.File("Export"));
        log.clear();
        Post(c.type);
        const QByteArray written = Bytes(Export());
        EXPECT_FALSE(written.contains(c.hostile)) << written.toStdString();
        EXPECT_FALSE(PostedRows().contains("Funeral service")) << PostedRows().toStdString();
        EXPECT_TRUE(LogLines(log).filter("cannot carry").size() > 0) << LogLines(log).join('\n').toStdString();
        db->ExecuteNative(c.undo);
    }
}

// A line whose contract is not found (its ID names none) is left out and said as what failed, not
// as a translation that exists being missing; a format that names no account sends it as it is.
TEST_P(Posting, ALineWhoseContractIsNotFoundIsSaidSo) {
    Line(3, "2026-03-02", "SS-01", "Orphan", 40, 0);
    QDir().mkpath(tree.File("Export"));
    for (const QORBookkeepingType type : {BookkeepingComma, BookkeepingBatch}) {
        log.clear();
        QFile::remove(Export());
        Post(type);
        const QStringList lines = LogLines(log);
        EXPECT_TRUE(lines.contains("The contract of SS-01 for 2026-0003 (ID 000000000003) was not found; the transaction "
                                   "was left out."))
            << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter("SS-01 for location").isEmpty()) << lines.join('\n').toStdString();
        EXPECT_FALSE(PostedRows().contains("Orphan"));
    }
    QFile::remove(Export());
    Post(BookkeepingListing);
    EXPECT_TRUE(PostedRows().contains("Orphan"));
}

TEST_P(Posting, ABatchWithoutTheTotalAccountIsNotPosted) {
    db->ExecuteNative("DELETE FROM books WHERE SaleCode = 'AA'");
    QDir().mkpath(tree.File("Export"));
    Post(BookkeepingBatch);
    // Only the payment, which does not go into a total, is exported.
    EXPECT_EQ(PostedRows(), "Posted before|Payment\r\nthank you|Nothing to post");
    EXPECT_TRUE(LogLines(log).contains("Missing Sales Code Translation: AA for 2026-0001"));
}

TEST_P(Posting, ASecondRunExportsNothingAndKeepsTheFirstFile) {
    QDir().mkpath(tree.File("Export"));
    Post(BookkeepingComma);
    const QString posted = PostedRows();
    Post(BookkeepingComma);  // no question: nothing would replace the file
    EXPECT_EQ(Bytes(Export()), GoldenBytes("posting-comma.csv"));
    EXPECT_EQ(PostedRows(), posted);
    EXPECT_TRUE(LogLines(log).contains("Nothing to post; " + Export() + " was left as it was."));
}

TEST_P(Posting, AnExistingExportIsReplacedOnlyWhenTheUserAgrees) {
    for (const int answer : {IDNO, IDYES}) {
        WriteExport("old export\r\n");
        Script().ExpectMessage("already exists. Replace it?", answer);
        Post(BookkeepingComma);
        EXPECT_EQ(Bytes(Export()), answer == IDYES ? GoldenBytes("posting-comma.csv") : QByteArray("old export\r\n"));
        EXPECT_EQ(PostedRows() == kPostedBefore, answer == IDNO);
        EXPECT_FALSE(QFile::exists(Export() + ".tmp"));
    }
}

// A run that fails leaves every row unposted and the old export as it was, whether the file
// cannot be written or marking a row fails after the file was written.
TEST_P(Posting, AnInterruptedRunPostsNothingAndKeepsTheOldFile) {
    const struct {
        const char* name;
        bool unwritable;    // the temporary file cannot be made
        bool failingMark;   // marking the payment row is refused by the database
    } cases[] = {{"file cannot be written", true, false}, {"a row cannot be marked", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteExport("old export\r\n");
        QFile::remove(Export() + ".tmp");
        if (c.unwritable) QDir().mkpath(Export() + ".tmp");  // a folder where the file would go
        if (c.failingMark) {
            qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE OF Posted ON AnXactions", "row is locked",
                                       "NEW.SaleCode = 'PM-01'");
            Script().ExpectMessage("already exists. Replace it?", IDYES);
            Script().ExpectEngineError("row is locked");
        }
        Post(BookkeepingComma);
        EXPECT_EQ(Bytes(Export()), QByteArray("old export\r\n"));
        EXPECT_EQ(PostedRows(), kPostedBefore);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted"), 1);
        QDir(Export() + ".tmp").removeRecursively();
        qor::test::DropTrigger(*db, "refuse", "AnXactions");
    }
}

// The export that cannot be put in place is a failed run, whatever was written: nothing is
// marked posted and the run says so.
TEST_P(Posting, AnExportThatCannotBePutInPlaceIsAFailedRun) {
    QDir().mkpath(Export() + "/occupied");  // a folder where the export would go
    Script().ExpectMessage("already exists. Replace it?", IDYES);
    qor::BookkeepingRun run(xactions);
    EXPECT_FALSE(run.PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma));
    EXPECT_EQ(PostedRows(), kPostedBefore);
    EXPECT_TRUE(LogLines(log).contains("Unable to put the posting file in place: " + Export() + ": Is a directory"))
        << LogLines(log).join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(Export() + ".tmp"));
    QDir(Export()).removeRecursively();
}

// The earlier export that cannot be kept under its second name is not replaced: the run names the
// file refused, and marks nothing.
TEST_P(Posting, AnEarlierExportThatCannotBeKeptNamesTheFileRefused) {
    WriteExport("old export\r\n");
    QDir().mkpath(Export() + ".earlier/occupied");  // a folder where the kept copy would go
    Script().ExpectMessage("already exists. Replace it?", IDYES);
    qor::BookkeepingRun run(xactions);
    EXPECT_FALSE(run.PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma));
    EXPECT_EQ(PostedRows(), kPostedBefore);
    EXPECT_EQ(Bytes(Export()), QByteArray("old export\r\n"));
    EXPECT_TRUE(LogLines(log).contains("Unable to keep the earlier posting file as " + Export() +
                                       ".earlier: File exists; nothing was marked posted."))
        << LogLines(log).join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(Export() + ".tmp"));
    QDir(Export() + ".earlier").removeRecursively();
}

// Whatever another workstation does between a run's walk and its marks, each line is exported
// once and marked only as it was exported: a line changed, posted by another run or deleted
// meanwhile fails the whole run (nothing marked, no file), and the next run takes the lines up as
// they stand; a line added meanwhile is left for the next run.
TEST_P(Posting, WhatChangesDuringARunIsExportedOnceAsItStands) {
    const struct {
        const char* what;
        const char* meanwhile;
        bool kept;  // the run's file and marks stand
        const char* told;
    } cases[] = {
        {"amount changed", "UPDATE AnXactions SET Amount = 777777 WHERE Description1 = 'Vault'", false,
         "1 transaction(s) taken up by this run were changed at another workstation meanwhile."},
        {"cost changed", "UPDATE AnXactions SET Cost = 1 WHERE Description1 = 'Vault'", false, "were changed"},
        {"posted by another run", "UPDATE AnXactions SET Posted = TRUE WHERE Description1 = 'Vault'", false,
         "1 transaction(s) taken up by this run were posted by another run meanwhile."},
        {"deleted", "DELETE FROM AnXactions WHERE Description1 = 'Vault'", false,
         "1 transaction(s) taken up by this run were deleted meanwhile."},
        {"added", "INSERT INTO AnXactions (ID, ContractNo, Date, SaleCode, Description1, Amount, Cost, Posted) "
                  "VALUES ('000000000002', '2026-0002', '2026-03-01', 'SS-01', 'Added', 40, 0, FALSE)", true, nullptr},
    };
    db->ExecuteNative("UPDATE books SET CostDebit = '5100', CostCredit = '1400' WHERE SaleCode = 'MD-01'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->ExecuteNative("DELETE FROM AnXactions WHERE Description1 IN ('Vault', 'Added')");
        Line(2, "2026-03-15", "MD-01", "Vault", 300, 150);
        db->ExecuteNative("UPDATE AnXactions SET Posted = (Description1 = ?)", {Variant(kPostedBefore)});
        db->ExecuteNative("DELETE FROM BookkeepingHeld");  // bookkeeping holds nothing sent before
        QFile::remove(Export());
        QDir().mkpath(tree.File("Export"));
        log.clear();
        bool done = false;
        xactions.AfterScroll = [&](TDataSet* t) {
            if (done || !t->Eof()) return;
            done = true;
            db->ExecuteNative(c.meanwhile);
        };
        Post(BookkeepingComma);
        xactions.AfterScroll = nullptr;
        ASSERT_TRUE(done);
        EXPECT_EQ(QFile::exists(Export()), c.kept);
        EXPECT_FALSE(QFile::exists(Export() + ".tmp"));
        // The line another run posted is its own; the run marks nothing of its own or all of it.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted AND Description1 NOT IN ('Posted before', 'Vault')") == 0,
                  !c.kept) << PostedRows().toStdString();
        if (c.told) {
            EXPECT_TRUE(LogLines(log).filter(c.told).size() == 1) << LogLines(log).join('\n').toStdString();
        }
        // The next run exports every line not yet sent, as it stands now, exactly once.
        const QByteArray first = Bytes(Export());
        QFile::remove(Export());
        Post(BookkeepingComma);
        const QByteArray both = (c.kept ? first : QByteArray()) + Bytes(Export());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted = FALSE AND Description1 <> 'After the cut-off' "
                        "AND (Amount <> 0 OR Cost <> 0) AND SaleCode <> 'XX-01'"), 0);
        for (const char* line : {"Funeral service", "Casket", "Vault", "Added"}) {
            // The line another run took up went out in that run's file.
            const bool there = Count(QString("SELECT COUNT(*) FROM AnXactions WHERE Description1 LIKE '%1%'").arg(line)) > 0 &&
                               !(QByteArray(c.what) == "posted by another run" && QByteArray(line) == "Vault");
            EXPECT_EQ(both.count(line), there ? 1 : 0) << line << "\n" << both.toStdString();
        }
        if (QByteArray(c.what) == "amount changed") {
            EXPECT_TRUE(both.contains("777777.00")) << both.toStdString();
        }
    }
}

// Two workstations' runs over the same lines at once, each writing its own file: the one whose
// marks come second finds the lines taken and writes nothing, so every line goes out once.
TEST_P(Posting, TwoRunsAtOnceExportEachLineOnce) {
    QDir().mkpath(tree.File("Export"));
    QORArXactionTable other;
    QORDBRichEdit otherLog;
    other.ProgressMemo = &otherLog;
    other.PostingFileName = tree.File("Export/other.txt");
    other.SetIndexName("POSTING");
    bool done = false;
    xactions.AfterScroll = [&](TDataSet* t) {
        if (done || !t->Eof()) return;
        done = true;
        other.PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma);
    };
    Post(BookkeepingComma);
    xactions.AfterScroll = nullptr;
    ASSERT_TRUE(done);
    EXPECT_FALSE(QFile::exists(Export()));
    EXPECT_EQ(Bytes(other.PostingFileName), GoldenBytes("posting-comma.csv"));
    EXPECT_TRUE(LogLines(log).filter("posted by another run meanwhile").size() == 1) << LogLines(log).join('\n').toStdString();
}

// A run over one case's lines through a server is a few exchanges, whatever the number of lines:
// the marks are one step.
TEST_P(Posting, ARunOfACaseIsAFewExchangesWithTheServer) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a data folder makes no exchanges";
    db->ExecuteNative("DELETE FROM AnXactions");
    for (int i = 0; i < 42; ++i)
        Line(1, "2026-03-01", i % 2 ? "SS-01" : "MD-01", QString("Line %1").arg(i), 10 + i, 0);
    QDir().mkpath(tree.File("Export"));
    const uint64_t before = qor::db::ServerExchanges();
    Post(BookkeepingBatch);
    const uint64_t exchanges = qor::db::ServerExchanges() - before;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted"), 42);
    EXPECT_LE(exchanges, 60u);
    std::cout << "exchanges of a run of 42 lines: " << exchanges << "\n";
}

TEST_P(Posting, ResetSetsEveryFlagByTheDateWithTheFilterOff) {
    xactions.Open();
    xactions.ApplyFilter("SaleCode = 'PM-01'");
    xactions.ResetPosting(EncodeDate(2026, 3, 2));
    EXPECT_FALSE(xactions.Filtered());
    EXPECT_TRUE(xactions.Active());
    EXPECT_EQ(qor::test::RowsText(*db, "SELECT Posted FROM AnXactions ORDER BY rowid", "", ""), "111110000");
    EXPECT_EQ(LogLines(log).last(), "End of process");
}

TEST(IifLines, JournalEntriesAndZeroAmounts) {
    const TDateTime date = EncodeDate(2026, 3, 1);
    EXPECT_EQ(QBDetailPair(date, "1100", "4000", Currency(25.5), "Service\tfee"),
              "TRNS\t\tGENERAL JOURNAL\t03/01/26\t1100\t\t25.50\t\tService fee\t\r\n"
              "SPL\t\tGENERAL JOURNAL\t03/01/26\t4000\t\t-25.50\t\tService fee\t\r\n"
              "ENDTRNS\r\n");
    EXPECT_EQ(QBDetailPair(date, "1100", "4000", Currency(), "nothing"), "");
    EXPECT_EQ(QBDetailLine("SPL", date, "4000", Currency(), "nothing"), "");
    // An account cannot shift the fields or forge a line.
    EXPECT_EQ(QBDetailLine("SPL", date, "40\t00\r\nTRNS", Currency(1), "x"),
              "SPL\t\tGENERAL JOURNAL\t03/01/26\t40 00  TRNS\t\t1.00\t\tx\t\r\n");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, Posting, qor::test::AllEngines(), qor::test::EngineTestName);
