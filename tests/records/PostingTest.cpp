// Posting transactions to bookkeeping export files: the three export formats against golden
// files, what a run leaves unposted, runs that fail or are refused, a second run, the reset of
// the posted flags and the IIF journal lines.
#include "CaseFixture.h"
#include "records/QORBookkeeping.h"
#include "records/BookkeepingRun.h"
#include "records/PostingExport.h"
#include "data/AdminTransaction.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/AtomicFile.h"
#include "records/QORArXactionTable.h"
#include "tests/support/EngineSql.h"
#include "platform/db/ServerExchanges.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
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
    // What a run left beside its target besides the files in place: hidden files, kept copies.
    QStringList Beside() const {
        QStringList left;
        for (const QString& name : QDir(tree.File("Export")).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith('.') || name.endsWith(".tmp") || name.endsWith(".earlier")) left << name;
        return left;
    }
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
    // The lines as another run (of this workstation or another) walks them, into that file.
    struct OtherRun {
        QORArXactionTable lines;
        QORDBRichEdit log;
    };
    static void PrepareOtherRun(OtherRun& run, const QString& file) {
        run.lines.ProgressMemo = &run.log;
        run.lines.PostingFileName = file;
        run.lines.SetIndexName("POSTING");
    }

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
        EXPECT_EQ(Beside(), QStringList());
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

// What bookkeeping holds, held by another workstation past the wait: the person reads what is
// held in their own words, not the name of a table of the system's.
TEST_P(Posting, ARecordOfWhatBookkeepingHoldsHeldElsewhereIsNamedInThePersonsWords) {
    if (GetParam() != qor::test::Engine::Postgres) GTEST_SKIP() << "a row held by another session is the server's";
    QDir().mkpath(tree.File("Export"));
    Post(BookkeepingMarkOnly);
    db->ExecuteNative("UPDATE AnXactions SET Amount = 2600, Posted = FALSE WHERE Description1 LIKE 'Funeral%'");
    ASSERT_TRUE(xactions.Open());
    xactions.Db().QueryNative("SELECT set_config('lock_timeout', '100ms', false)");
    xactions.Close();
    const auto holder = qor::db::Database::Open(location);
    holder->Begin();
    holder->QueryNative("SELECT Amount FROM BookkeepingHeld FOR UPDATE");
    Script().ExpectMessage("Another workstation holds the record of what bookkeeping holds", IDCANCEL);
    Post(BookkeepingMarkOnly);
    holder->Rollback();
    const QString shown = Script().ShownTexts().join('|') + log.toPlainText();
    EXPECT_FALSE(shown.contains("BookkeepingHeld", Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Description1 LIKE 'Funeral%' AND NOT Posted"), 1);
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
        EXPECT_EQ(Beside(), QStringList());
    }
}

// A run that fails leaves every row unposted and the old export as it was, whether the file
// cannot be written or marking a row fails after the file was written.
TEST_P(Posting, AnInterruptedRunPostsNothingAndKeepsTheOldFile) {
    const struct {
        const char* name;
        bool unwritable;    // the file cannot be written whole (the disk is full)
        bool failingMark;   // marking the payment row is refused by the database
    } cases[] = {{"file cannot be written", true, false}, {"a row cannot be marked", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteExport("old export\r\n");
        qor::DiskSteps before;
        if (c.unwritable) {
            before = qor::SetDiskSteps({[](int) {
                                            errno = ENOSPC;
                                            return -1;
                                        },
                                        [](const char* from, const char* to) { return std::rename(from, to); }});
        }
        if (c.failingMark) {
            qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE OF Posted ON AnXactions", "row is locked",
                                       "NEW.SaleCode = 'PM-01'");
            Script().ExpectMessage("already exists. Replace it?", IDYES);
            Script().ExpectEngineError("row is locked");
        }
        Post(BookkeepingComma);
        if (c.unwritable) qor::SetDiskSteps(before);
        EXPECT_EQ(Bytes(Export()), QByteArray("old export\r\n"));
        EXPECT_EQ(PostedRows(), kPostedBefore);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted"), 1);
        EXPECT_EQ(Beside(), QStringList());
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
    EXPECT_EQ(Beside(), QStringList());
    QDir(Export()).removeRecursively();
}

// A folder that refuses hard links (a FAT or exFAT stick, some shares) takes a new export and
// replaces an earlier one as any folder does: putting a file in place needs no second name.
TEST_P(Posting, AFolderWithoutHardLinksTakesANewAndAReplacedExport) {
    int links = 0;
    const qor::PostingExport::NewNameCalls before = qor::PostingExport::SetNewNameCalls(
        {[](const char*, const char*) {
             errno = EINVAL;  // no renaming that refuses to replace
             return -1;
         },
         [&links](const char*, const char*) {
             ++links;
             errno = EPERM;
             return -1;
         }});
    QDir().mkpath(tree.File("Export"));
    EXPECT_TRUE(qor::BookkeepingRun(xactions).PostUntil(EncodeDate(2026, 3, 1), BookkeepingComma));
    EXPECT_TRUE(Bytes(Export()).contains("Funeral service")) << Bytes(Export()).toStdString();
    const int linksOfTheNewFile = links;
    Script().ExpectMessage("already exists. Replace it?", IDYES);
    EXPECT_TRUE(qor::BookkeepingRun(xactions).PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma));
    qor::PostingExport::SetNewNameCalls(before);
    EXPECT_FALSE(Bytes(Export()).contains("Funeral service"));
    EXPECT_TRUE(Bytes(Export()).contains("Payment")) << Bytes(Export()).toStdString();
    EXPECT_EQ(links, linksOfTheNewFile);  // replacing asks for no second name
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted"), 6);
    EXPECT_EQ(Beside(), QStringList());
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
        EXPECT_EQ(Beside(), QStringList());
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

// The state folder of the workstation a test stands for, for as long as it lives.
class Workstation {
public:
    explicit Workstation(const QString& folder) { qor::SetUserStateFolder(folder); }
    ~Workstation() { qor::SetUserStateFolder(QString()); }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;
};

QStringList Journals(const QString& stateFolder) {
    return QDir(stateFolder + "/posting-runs").entryList(QDir::Files | QDir::Hidden);
}

// Two workstations post into one file: A is asked whether to replace the export there and, while
// the question is open, B's run puts its own export in place. A's leave was for the file it was
// asked about: A fails whole, marks nothing, and B's export stays as B wrote it.
TEST_P(Posting, ARunNeverReplacesAFileAnotherRunPutInPlaceMeanwhile) {
    const Workstation a(tree.File("state-a"));
    WriteExport("old export\r\n");
    ASSERT_TRUE(xactions.ApplyFilter("ContractNo = '2026-0001'"));
    OtherRun b;
    PrepareOtherRun(b, Export());
    QORArXactionTable& other = b.lines;
    ASSERT_TRUE(other.ApplyFilter("ContractNo = '2026-0002'"));
    bool otherRan = false;
    qor::BookkeepingRun::OnStep = [&](qor::BookkeepingRun::Step step) {
        // Right after A's answer: B is asked too, and puts its file in place.
        if (step == qor::BookkeepingRun::FileWritten && !otherRan) {
            otherRan = true;
            Script().ExpectMessage("already exists. Replace it?", IDYES);
            EXPECT_TRUE(qor::BookkeepingRun(other).PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma));
        }
        return true;
    };
    Script().ExpectMessage("already exists. Replace it?", IDYES);
    EXPECT_FALSE(qor::BookkeepingRun(xactions).PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma));
    qor::BookkeepingRun::OnStep = nullptr;
    ASSERT_TRUE(otherRan);
    const QByteArray theirs = Bytes(Export());
    EXPECT_TRUE(theirs.contains("2026-0002") && !theirs.contains("2026-0001")) << theirs.toStdString();
    EXPECT_EQ(PostedRows(), "Posted before|Nothing to post|Service \u2013 caf\u00e9");
    EXPECT_TRUE(LogLines(log).contains("Another posting run put a posting file at " + Export() +
                                       " meanwhile; nothing was marked posted."))
        << LogLines(log).join('\n').toStdString();
    EXPECT_EQ(Beside(), QStringList());
    EXPECT_EQ(Journals(tree.File("state-a")), QStringList());
}

// A run under way, here between its marks and their commit, is never taken for a stopped one by
// a run that starts meanwhile, on this workstation or another: its file and its marks stand.
TEST_P(Posting, ARunUnderWayIsNeverTakenForAStoppedOne) {
    const Workstation a(tree.File("state-a"));
    QDir().mkpath(tree.File("Export"));
    OtherRun next;
    PrepareOtherRun(next, tree.File("Export/other.txt"));
    QORArXactionTable& other = next.lines;
    const QORDBRichEdit& otherLog = next.log;
    bool otherRan = false;
    qor::BookkeepingRun::OnStep = [&](qor::BookkeepingRun::Step step) {
        if (step == qor::BookkeepingRun::MarksWritten && !otherRan) {
            otherRan = true;
            other.PostUntil(EncodeDate(2026, 3, 15), BookkeepingMarkOnly);  // this workstation's next run starts
        }
        return true;
    };
    Post(BookkeepingComma);
    qor::BookkeepingRun::OnStep = nullptr;
    ASSERT_TRUE(otherRan);
    EXPECT_FALSE(otherLog.toPlainText().contains("An earlier posting run")) << otherLog.toPlainText().toStdString();
    EXPECT_EQ(Bytes(Export()), GoldenBytes("posting-comma.csv"));
    EXPECT_EQ(Beside(), QStringList());
    EXPECT_EQ(Journals(tree.File("state-a")), QStringList());
}

// A run inside a transaction of its caller's: its file goes in place once that transaction
// commits, never before, and never when it is rolled back; a run stopped just after that commit
// (the program killed) has its file put in place by this workstation's next start. A database
// row, whatever path it names, touches nothing on the disk.
TEST_P(Posting, ARunInsideACallersTransactionPutsItsFileInPlaceAtTheCommit) {
    const QString state = tree.File("state-a");
    const Workstation a(state);
    QDir().mkpath(tree.File("Export"));
    const QString foreign = tree.File("Export/kept.txt");
    ASSERT_TRUE(qor::WriteFileWhole(foreign, "an export of another workstation\r\n"));
    ASSERT_TRUE(qor::WriteFileWhole(foreign + ".tmp", "its file\r\n"));
    db->ExecuteNative("INSERT INTO PostingRuns (XactionTable, Token) VALUES ('anxactions', '../Export/kept.txt')");
    const struct {
        const char* name;
        bool commit;
        bool stoppedAfterCommit;
    } cases[] = {{"rolled back", false, false}, {"committed", true, false}, {"stopped after the commit", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Export());
        db->ExecuteNative("UPDATE AnXactions SET Posted = (Description1 = ?)", {Variant(kPostedBefore)});
        db->ExecuteNative("DELETE FROM BookkeepingHeld");
        log.clear();
        if (c.stoppedAfterCommit)
            qor::BookkeepingRun::OnStep = [](qor::BookkeepingRun::Step step) { return step != qor::BookkeepingRun::Committed; };
        {
            qor::AdminTransaction outer("Case");
            EXPECT_TRUE(qor::BookkeepingRun(xactions).PostUntil(EncodeDate(2026, 3, 15), BookkeepingComma));
            EXPECT_FALSE(QFile::exists(Export()));
            EXPECT_TRUE(LogLines(log).contains("The posting file goes to " + Export() +
                                               " once the work this posting run is part of is saved."))
                << LogLines(log).join('\n').toStdString();
            if (!c.commit) outer.Fail();
            EXPECT_EQ(outer.Commit(), c.commit);
        }
        qor::BookkeepingRun::OnStep = nullptr;
        EXPECT_EQ(QFile::exists(Export()), c.commit && !c.stoppedAfterCommit);
        EXPECT_EQ(Journals(state).size(), c.stoppedAfterCommit ? 1 : 0);
        if (c.stoppedAfterCommit) {
            // Another database's start leaves this one's run alone; this one's start settles it.
            QDir().mkpath(tree.File("Elsewhere"));
            const auto elsewhere = qor::db::Database::Open(tree.File("Elsewhere"));
            EXPECT_EQ(qor::PostingExport::SettleStoppedRuns(*elsewhere), QStringList());
            EXPECT_EQ(Journals(state).size(), 1);
            ASSERT_TRUE(xactions.Open());
            EXPECT_EQ(qor::PostingExport::SettleStoppedRuns(xactions.Db()),
                      QStringList("An earlier posting run into " + Export() +
                                  " stopped after its lines were marked posted: its posting file is in place."));
            xactions.Close();
        }
        EXPECT_EQ(Bytes(Export()), c.commit ? GoldenBytes("posting-comma.csv") : QByteArray("<missing>"));
        EXPECT_EQ(PostedRows(), c.commit ? QString("Funeral service, \"deluxe\"|Casket\tbronze|Posted before|"
                                                   "Payment\r\nthank you|Nothing to post|Service \u2013 caf\u00e9")
                                         : QString(kPostedBefore));
        EXPECT_EQ(Beside(), QStringList({"kept.txt.tmp"}));
        EXPECT_EQ(Journals(state), QStringList());
    }
    EXPECT_EQ(Bytes(foreign), QByteArray("an export of another workstation\r\n"));
    EXPECT_EQ(Bytes(foreign + ".tmp"), QByteArray("its file\r\n"));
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
