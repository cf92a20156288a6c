// What bookkeeping holds of a contract, summed over every posting run so far, against the lines
// the contract holds, after a sequence of changes on the paths that write lines (the table's own
// edit done twice or undone, a delete, deletes twice, a reorder, a description, the contract's
// number and sale date, dates given to dateless lines, two workstations, a change made while a run
// is under way, a run stopped at any moment) and one more run, in the comma and the batch format.
#include "ContractFixture.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/Schema.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TDateTime.h"
#include "records/BookkeepingHeld.h"
#include "records/BookkeepingRun.h"
#include "records/QORArXactionTable.h"
#include "records/QORBookkeeping.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <functional>

using qor::test::ContractFixture;
using qor::test::Script;

namespace {

constexpr const char* kNetContractId = "000000000012";
const char* const kNetCodes[] = {"SS-01", "ME-01", "CA-01", "PY-01", "AA"};

// Amount and cost per contract number, sale code, text and date ("2025-0007 SS-01 Service 2025-03-01").
using Net = QMap<QString, std::pair<double, double>>;
// What each account holds, summed over the exports: a debit counts up, a credit down.
using ByAccount = QMap<QString, double>;

// How a test stops a run, as a kill would: the exception leaves files and rows as they stand,
// and the transaction of the marks goes as a dropped link's does.
struct RunStopped {};

class BookkeepingNet : public ContractFixture {
public:
    using ContractFixture::Contracts;
    using ContractFixture::Count;
    using ContractFixture::Sql;
    using ContractFixture::db;
    using ContractFixture::folder_;
    void SetUp() override
    {
        ContractFixture::SetUp();
        qor::SetUserStateFolder(folder_.File("state"));  // this workstation's own
        Script().SetNow(EncodeDate(2025, 6, 30));
        AddContract(kNetContractId, "2025-0007");
        Sql("UPDATE Atneed SET LocationID = 10");
        SetBooks();
    }
    // Each code's accounts name the code, so that the export reads back by code.
    void SetBooks()
    {
        Sql("DELETE FROM books");
        for (const char* code : kNetCodes)
            Sql(QString("INSERT INTO books (Location, SaleCode, PriceDebit, PriceCredit, CostDebit, CostCredit) "
                        "VALUES (10, '%1', 'P:%1', 'PC:%1', 'CD:%1', 'CC:%1')")
                    .arg(code));
    }
    void TearDown() override
    {
        qor::BookkeepingRun::OnStep = nullptr;
        qor::SetUserStateFolder(QString());
        ContractFixture::TearDown();
    }

    void Start(QORBookkeepingType format)
    {
        format_ = format;
        Line("SS-01", "Service", 2000, 800);
        Line("ME-01", "Casket", 3000, 1200);
        Line("CA-01", "Organist", 75, 0);
        Line("PY-01", "Check 1041", -250, 0);
        PostAll();
    }

    void Line(const char* code, const char* description, double amount, double cost, const char* date = "'2025-03-01'")
    {
        Sql(QString("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, Cost, "
                    "Posted, OnContract) VALUES ('%1', '2025-0007', 77, %6, '%2', '%3', %4, %5, FALSE, TRUE)")
                .arg(kNetContractId, code, description)
                .arg(amount)
                .arg(cost)
                .arg(date));
    }

    // One posting run into a file of its own; the files are read back at the check.
    bool PostAll(const std::function<void()>& meanwhile = {})
    {
        const QString file = folder_.File(QString("Export/run%1.txt").arg(++runs_));
        QDir().mkpath(folder_.File("Export"));
        QORDBRichEdit log;
        QORArXactionTable lines;
        lines.ProgressMemo = &log;
        lines.PostingFileName = file;
        lines.SetIndexName("POSTING");
        bool done = !meanwhile;
        lines.AfterScroll = [&](TDataSet* t) {
            if (done || !t->Eof()) return;
            done = true;
            meanwhile();
        };
        lines.PostUntil(cutoff_, format_);
        lastLog_ = log.toPlainText();
        return !log.toPlainText().contains("failed");
    }

    // A run stopped at the step, as a kill leaves it.
    void PostStoppedAt(qor::BookkeepingRun::Step stop)
    {
        qor::BookkeepingRun::OnStep = [stop](qor::BookkeepingRun::Step step) {
            if (step == stop) throw RunStopped{};
            return true;
        };
        try {
            PostAll();  // a stop after the commit ends nothing but the run's work on its file
        } catch (const RunStopped&) {
        }
        qor::BookkeepingRun::OnStep = nullptr;
    }

    // What every export file in place holds, by contract number, code and date.
    Net Exported()
    {
        Net net;
        for (const QString& name : QDir(folder_.File("Export")).entryList({"run*.txt"}, QDir::Files)) {
            QFile file(folder_.File("Export/" + name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            if (format_ == BookkeepingBatch)
                ReadBatch(file.readAll(), net);
            else
                ReadComma(file.readAll(), net);
        }
        return WithoutZeros(net);
    }

    // What every export file in place put on each account.
    ByAccount ExportedByAccount()
    {
        ByAccount sums;
        for (const QString& name : QDir(folder_.File("Export")).entryList({"run*.txt"}, QDir::Files)) {
            QFile file(folder_.File("Export/" + name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& raw : file.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw.trimmed());
                if (format_ == BookkeepingBatch) {
                    const QStringList f = line.split('\t');
                    if (f.size() >= 5 && f[0] == "D" && !f[2].startsWith("\"Total:"))
                        sums[f[1]] += (f[3] == "D" ? 1 : -1) * f[4].toDouble();
                } else {
                    const QStringList f = line.split(',');
                    if (f.size() >= 7) sums[f[f.size() - 2]] += f.last().toDouble();
                }
            }
        }
        return WithoutZeros(sums);
    }

    // What the stored lines put on the accounts the translation names now.
    ByAccount StoredByAccount()
    {
        ByAccount sums;
        for (const auto& row : db->QueryNative("SELECT b.PriceDebit, b.PriceCredit, b.CostDebit, b.CostCredit, "
                                               "x.SaleCode, x.Amount, x.Cost FROM AnXactions x JOIN books b ON "
                                               "b.SaleCode = x.SaleCode AND b.Location = 10")
                                   .rows) {
            const double amount = row.at(5).AsFloat();
            const double cost = row.at(6).IsNull() ? 0 : row.at(6).AsFloat();
            // A payment code ("PM…") goes to both price accounts in a batch.
            const bool payment = row.at(4).AsString().startsWith("PM") && format_ == BookkeepingBatch;
            if (format_ == BookkeepingComma || payment) sums[row.at(0).AsString()] += amount;
            sums[row.at(1).AsString()] -= amount;
            // The comma format writes the cost's credit line first, with the cost as it stands.
            sums[row.at(2).AsString()] += format_ == BookkeepingComma ? -cost : cost;
            sums[row.at(3).AsString()] += format_ == BookkeepingComma ? cost : -cost;
        }
        return WithoutZeros(sums);
    }

    static QString Iso(const QString& mdy, int yearDigits)
    {
        const QStringList p = mdy.split('/');
        if (p.size() != 3) return QString();
        return QString("%1-%2-%3").arg(yearDigits == 2 ? "20" + p[2] : p[2], p[0], p[1]);
    }

    // The code an account names: "PC:ME-01", or "PC:ME-01/2" after the translation changed.
    static QString CodeOf(const QString& account) { return account.section(':', 1).section('/', 0, 0); }
    static QString Unquoted(QString text) { return text.remove(QRegularExpression("^\"|\"$")); }

    // "n,mm/dd/yy,10,number,"text",P:code,amount", then the price credit and, for a cost,
    // "n,,,,,CC:code,cost" and its debit.
    static void ReadComma(const QByteArray& text, Net& net)
    {
        QString key;
        for (const QByteArray& raw : text.split('\n')) {
            const QStringList f = QString::fromUtf8(raw.trimmed()).split(',');
            if (f.size() < 7) continue;
            if (f[2] == "10") {
                const QString description = Unquoted(f.mid(4, f.size() - 6).join(','));
                key = QString("%1 %2 %3 %4").arg(f[3], CodeOf(f[f.size() - 2]), description, Iso(f[1], 2));
                net[key].first += f.last().toDouble();
            } else if (f[5].startsWith("CC:")) {
                net[key].second += f[6].toDouble();
            }
        }
    }

    // "H date number name", then "D account "text" side amount" lines: the price credit and the
    // cost credit give the amount and cost of the code the account names.
    static void ReadBatch(const QByteArray& text, Net& net)
    {
        QString number, date;
        for (const QByteArray& raw : text.split('\n')) {
            const QStringList f = QString::fromUtf8(raw).split('\t');
            if (f.size() >= 3 && f[0] == "H") {
                date = Iso(f[1], 4);
                number = f[2];
            } else if (f.size() >= 5 && f[0] == "D") {
                const QString account = f[1];
                const QString key = QString("%1 %2 %3 %4").arg(number, CodeOf(account), Unquoted(f[2]), date);
                if (account.startsWith("PC:") && f[3] == "C") net[key].first += f[4].toDouble();
                if (account.startsWith("CC:") && f[3] == "C") net[key].second += f[4].toDouble();
            }
        }
    }

    Net Stored()
    {
        Net net;
        for (const auto& row :
             db->QueryNative("SELECT ContractNo, SaleCode, Description1, Date, Amount, Cost FROM AnXactions").rows) {
            auto& sums = net[QStringList{row.at(0).AsString(), row.at(1).AsString(), row.at(2).AsString(),
                                         row.at(3).AsString()}
                                 .join(' ')];
            sums.first += row.at(4).AsFloat();
            sums.second += row.at(5).IsNull() ? 0 : row.at(5).AsFloat();
        }
        return WithoutZeros(net);
    }

    template <class Sums>
    static Sums WithoutZeros(Sums net)
    {
        for (auto it = net.begin(); it != net.end();)
            it = IsZero(it.value()) ? net.erase(it) : std::next(it);
        return net;
    }

    static bool IsZero(double value) { return std::abs(value) < 0.005; }
    static bool IsZero(const std::pair<double, double>& sums) { return IsZero(sums.first) && IsZero(sums.second); }

    static QString Text(const ByAccount& sums)
    {
        QStringList lines;
        for (auto it = sums.begin(); it != sums.end(); ++it) lines << QString("%1 %2").arg(it.key()).arg(it.value(), 0, 'f', 2);
        return lines.join('\n');
    }

    static QString Text(const Net& net)
    {
        QStringList lines;
        for (auto it = net.begin(); it != net.end(); ++it)
            lines << QString("%1 %2 %3").arg(it.key()).arg(it.value().first, 0, 'f', 2).arg(it.value().second, 0, 'f', 2);
        return lines.join('\n');
    }

    QString Rows(const QString& sql)
    {
        QStringList rows;
        for (const auto& row : db->QueryNative(sql).rows) {
            QStringList values;
            for (const Variant& v : row) values << (v.IsNull() ? QString("-") : v.AsString());
            rows << values.join(' ');
        }
        return rows.join('\n');
    }

    // The books hold the lines, text and all, each line as it stands was sent once net (what
    // bookkeeping holds of it is the line), every account holds what the lines put on it now (a
    // reversal went to the accounts of the entry it reversed), nothing is recorded of a line no
    // longer there, and nothing is due.
    void ExpectBooksHoldTheLines()
    {
        EXPECT_EQ(Text(Exported()), Text(Stored()));
        EXPECT_EQ(Text(ExportedByAccount()), Text(StoredByAccount()));
        EXPECT_EQ(Rows("SELECT h.LineKey, h.ContractNo, h.SaleCode, h.Date, h.Description1, h.Amount, h.Cost "
                       "FROM BookkeepingHeld h ORDER BY h.LineKey"),
                  Rows("SELECT x.LineKey, x.ContractNo, x.SaleCode, x.Date, x.Description1, x.Amount, x.Cost "
                       "FROM AnXactions x ORDER BY x.LineKey"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted = FALSE"), 0);
        ExpectNothingLeftOfTheRuns();
    }

    // Nothing of any run is left beside the files in place, nor in this workstation's journals.
    void ExpectNothingLeftOfTheRuns()
    {
        const QDir::Filters all = QDir::Files | QDir::Hidden | QDir::System;
        EXPECT_EQ(QDir(folder_.File("Export")).entryList(all).filter(QRegularExpression("^\\.|\\.tmp$|\\.earlier$")),
                  QStringList());
        EXPECT_EQ(QDir(folder_.File("state/posting-runs")).entryList(all), QStringList());
    }

    // Edits the contract's line of that description through the table, as every editor does.
    void Edit(const char* description, const std::function<void(QORArXactionTable&)>& change)
    {
        QORArXactionTable lines;
        ASSERT_TRUE(lines.Open());
        ASSERT_TRUE(lines.Locate("Description1", Variant(QString::fromLatin1(description))));
        lines.Edit();
        change(lines);
        lines.Post();
        EXPECT_FALSE(lines.PostFailed());
    }
    void SetAmount(const char* description, double amount)
    {
        Edit(description, [amount](QORArXactionTable& l) { l.FieldByName("Amount")->SetAsFloat(amount); });
    }
    bool Delete(const char* description)
    {
        QORArXactionTable lines;
        EXPECT_TRUE(lines.Open());
        if (!lines.Locate("Description1", Variant(QString::fromLatin1(description)))) return false;
        lines.Delete();
        return true;
    }

    QORBookkeepingType format_ = BookkeepingComma;
    TDateTime cutoff_ = EncodeDate(2025, 12, 31);
    QString lastLog_;
    int runs_ = 0;
};

using Step = std::function<void(BookkeepingNet&)>;

struct Sequence {
    const char* what;
    std::vector<Step> steps;
    const char* lines;  // "code description amount" of the case afterwards, by code and description
};

Step Amount(const char* description, double amount)
{
    return [=](BookkeepingNet& t) { t.SetAmount(description, amount); };
}
Step Run() { return [](BookkeepingNet& t) { EXPECT_TRUE(t.PostAll()); }; }
Step StoppedAt(qor::BookkeepingRun::Step step)
{
    return [step](BookkeepingNet& t) { t.PostStoppedAt(step); };
}
Step NumberAndSaleDate(const char* number, int day)
{
    return [=](BookkeepingNet& t) {
        auto contracts = t.Contracts();
        ASSERT_TRUE(contracts->Locate("ID", Variant(QString(kNetContractId))));
        Script().ExpectMessage("had been sent to bookkeeping");
        EXPECT_TRUE(contracts->ChangeContractNoSaleDate(number, EncodeDate(2025, 3, day)));
    };
}

// The contract and its lines renumbered through the tables, as the technician's tool does.
Step ChangeIds(int offset)
{
    return [offset](BookkeepingNet& t) {
        t.Contracts()->ChangeIDs(offset);
        QORArXactionTable lines;
        ASSERT_TRUE(lines.Open());
        lines.ChangeIDs(offset);
    };
}

// The data set copied onto the other engine (a folder onto the server, or the server's into a
// folder) and back: every table is made again and its rows numbered afresh.
Step CopiedAndBack()
{
    return [](BookkeepingNet& t) {
        const auto other =
            t.GetParam() == qor::test::Engine::Sqlite ? qor::test::Engine::Postgres : qor::test::Engine::Sqlite;
        const auto copy = qor::db::Database::Open(qor::test::NewDataLocation(other, t.folder_.File("Copy")),
                                                  std::vector<qor::db::TableDef>());
        qor::db::CopyDatabaseContent(*t.db, *copy);
        qor::db::CopyDatabaseContent(*copy, *t.db);
    };
}

const char* const kAsStarted = "CA-01 Organist 75|ME-01 Casket 3000|PY-01 Check 1041 -250|SS-01 Service 2000";

const Sequence kSequences[] = {
    {"two edits", {Amount("Casket", 3500), Amount("Casket", 3700)},
     "CA-01 Organist 75|ME-01 Casket 3700|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"an undo", {Amount("Casket", 3500), Amount("Casket", 3000)}, kAsStarted},
    {"two edits with a run between", {Amount("Casket", 3500), Run(), Amount("Casket", 2700)},
     "CA-01 Organist 75|ME-01 Casket 2700|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"an edit then a delete", {Amount("Casket", 3500), [](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Casket")); }},
     "CA-01 Organist 75|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"deletes twice",
     {[](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Casket")); }, [](BookkeepingNet& t) { EXPECT_FALSE(t.Delete("Casket")); }},
     "CA-01 Organist 75|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"a reorder and a description",
     {[](BookkeepingNet& t) {
          QORArXactionTable lines;
          lines.SetIndexName("IDDATEORDER");
          ASSERT_TRUE(lines.Open());
          lines.Reorder();
      },
      [](BookkeepingNet& t) { t.Edit("Casket", [](QORArXactionTable& l) { l.FieldByName("Description1")->SetAsString("Casket, oak"); }); }},
     "CA-01 Organist 75|ME-01 Casket, oak 3000|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"a code, a date and a cost",
     {[](BookkeepingNet& t) { t.Edit("Organist", [](QORArXactionTable& l) { l.FieldByName("SaleCode")->SetAsString("SS-01"); }); },
      [](BookkeepingNet& t) {
          t.Edit("Check 1041", [](QORArXactionTable& l) { l.FieldByName("Date")->SetAsDateTime(EncodeDate(2025, 2, 28)); });
      },
      [](BookkeepingNet& t) { t.Edit("Service", [](QORArXactionTable& l) { l.FieldByName("Cost")->SetAsFloat(900); }); }},
     "ME-01 Casket 3000|PY-01 Check 1041 -250|SS-01 Organist 75|SS-01 Service 2000"},
    {"the number and sale date", {NumberAndSaleDate("2025-0007A", 3)}, kAsStarted},
    {"the sale date alone", {NumberAndSaleDate("2025-0007", 4)}, kAsStarted},
    {"the number alone, then a line moved back under the old one within the day",
     {NumberAndSaleDate("2025-0007B", 1),
      [](BookkeepingNet& t) { t.Edit("Organist", [](QORArXactionTable& l) { l.FieldByName("ContractNo")->SetAsString("2025-0007"); }); }},
     kAsStarted},
    {"dates given to dateless lines",
     {[](BookkeepingNet& t) { t.Line("CA-01", "Flowers", 150, 0, "NULL"); }, Run(),
      [](BookkeepingNet& t) {
          QORArXactionTable lines;
          ASSERT_TRUE(lines.Open());
          lines.DefaultEmptyDates(EncodeDate(2025, 3, 5));
      }},
     "CA-01 Flowers 150|CA-01 Organist 75|ME-01 Casket 3000|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"two workstations",
     {[](BookkeepingNet& t) {
         QORArXactionTable first, second;
         ASSERT_TRUE(first.Open());
         ASSERT_TRUE(second.Open());
         ASSERT_TRUE(first.Locate("Description1", Variant(QString("Casket"))));
         ASSERT_TRUE(second.Locate("Description1", Variant(QString("Casket"))));
         first.Edit();
         first.FieldByName("Amount")->SetAsFloat(3600);
         first.Post();
         second.Edit();
         second.FieldByName("Amount")->SetAsFloat(3500);
         second.Post();
         EXPECT_FALSE(second.PostFailed());
     }},
     "CA-01 Organist 75|ME-01 Casket 3500|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"a change while a run is under way",
     {Amount("Service", 2100),
      [](BookkeepingNet& t) {
          EXPECT_FALSE(t.PostAll([&t] { t.Sql("UPDATE AnXactions SET Amount = 2200 WHERE Description1 = 'Service'"); }));
      }},
     "CA-01 Organist 75|ME-01 Casket 3000|PY-01 Check 1041 -250|SS-01 Service 2200"},
    {"runs stopped at every moment",
     {Amount("Casket", 3500), StoppedAt(qor::BookkeepingRun::FileWritten), Amount("Casket", 3600),
      StoppedAt(qor::BookkeepingRun::PendingRecorded), Amount("Casket", 3700), StoppedAt(qor::BookkeepingRun::MarksWritten),
      Amount("Casket", 3800), StoppedAt(qor::BookkeepingRun::FileInPlace), Amount("Casket", 3900),
      StoppedAt(qor::BookkeepingRun::Committed), Amount("Casket", 4000)},
     "CA-01 Organist 75|ME-01 Casket 4000|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"amount and cost of a sent line both zero",
     {[](BookkeepingNet& t) {
         t.Edit("Service", [](QORArXactionTable& l) {
             l.FieldByName("Amount")->SetAsFloat(0);
             l.FieldByName("Cost")->SetAsFloat(0);
         });
     }},
     "CA-01 Organist 75|ME-01 Casket 3000|PY-01 Check 1041 -250|SS-01 Service 0"},
    {"a line deleted, the data set copied onto the other engine and back, a line edited",
     {[](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Organist")); }, CopiedAndBack(), Amount("Check 1041", -300)},
     "ME-01 Casket 3000|PY-01 Check 1041 -300|SS-01 Service 2000"},
    {"the last line deleted and another added in its row",
     {[](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Check 1041")); },
      [](BookkeepingNet& t) { t.Line("CA-01", "Wreath", 120, 40); }},
     "CA-01 Organist 75|CA-01 Wreath 120|ME-01 Casket 3000|SS-01 Service 2000"},
    {"the tables renumbered, a line deleted, and renumbered back",
     {ChangeIds(100), [](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Organist")); }, Amount("Casket", 3100), Run(),
      ChangeIds(-100), [](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Service")); }},
     "ME-01 Casket 3100|PY-01 Check 1041 -250"},
    {"the translation changed between runs",
     {[](BookkeepingNet& t) {
          t.Sql("UPDATE books SET PriceDebit = 'P:ME-01/2', PriceCredit = 'PC:ME-01/2', CostDebit = 'CD:ME-01/2', "
                "CostCredit = 'CC:ME-01/2' WHERE SaleCode = 'ME-01'");
      },
      Amount("Casket", 3200), [](BookkeepingNet& t) { EXPECT_TRUE(t.Delete("Organist")); },
      [](BookkeepingNet& t) { t.Sql("UPDATE books SET PriceCredit = 'PC:CA-01/2' WHERE SaleCode = 'CA-01'"); }},
     "ME-01 Casket 3200|PY-01 Check 1041 -250|SS-01 Service 2000"},
    {"a sent line's date moved past the cut-off",
     {[](BookkeepingNet& t) {
          t.Edit("Casket", [](QORArXactionTable& l) { l.FieldByName("Date")->SetAsDateTime(EncodeDate(2026, 1, 5)); });
      },
      Run(),
      [](BookkeepingNet& t) {
          // The run to the end of the year takes back what the year's books held of it.
          EXPECT_FALSE(BookkeepingNet::Text(t.Exported()).contains("ME-01 Casket 2025-03-01"));
          EXPECT_EQ(t.Count("SELECT COUNT(*) FROM AnXactions WHERE Posted = FALSE"), 1);
          t.cutoff_ = EncodeDate(2026, 12, 31);
      }},
     kAsStarted},
};

TEST_P(BookkeepingNet, AfterAnySequenceOfChangesAndOneMoreRunTheBooksHoldTheLines)
{
    for (const QORBookkeepingType format : {BookkeepingComma, BookkeepingBatch}) {
        for (const Sequence& sequence : kSequences) {
            SCOPED_TRACE(QString("%1, %2").arg(format == BookkeepingComma ? "comma" : "batch", sequence.what).toStdString());
            for (const char* table : {"AnXactions", "BookkeepingHeld", "PostingRuns"}) Sql(QString("DELETE FROM %1").arg(table));
            Sql("UPDATE Atneed SET ContractNo = '2025-0007', SaleDate = '2025-03-01'");
            SetBooks();
            cutoff_ = EncodeDate(2025, 12, 31);
            QDir(folder_.File("Export")).removeRecursively();
            Start(format);
            for (const Step& step : sequence.steps) step(*this);
            EXPECT_TRUE(PostAll());
            ExpectBooksHoldTheLines();
            EXPECT_EQ(Rows("SELECT SaleCode, Description1, Amount FROM AnXactions ORDER BY SaleCode, Description1")
                          .replace(".0\n", "\n")
                          .replace('\n', '|')
                          .remove(QRegularExpression("\\.0$")),
                      sequence.lines);
        }
    }
}

// A commit of the run's marks that fails leaves the earlier export in place and no mark; a run
// stopped there leaves the same after the next run's start.
TEST_P(BookkeepingNet, AFailedCommitLeavesTheEarlierExport)
{
    Start(BookkeepingComma);
    const QString target = folder_.File("Export/fixed.txt");
    const auto runInto = [&] {
        QORDBRichEdit log;
        QORArXactionTable lines;
        lines.ProgressMemo = &log;
        lines.PostingFileName = target;
        lines.PostUntil(EncodeDate(2025, 12, 31), BookkeepingComma);
        return log.toPlainText();
    };
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export\r\n");
    earlier.close();
    SetAmount("Casket", 3500);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "commit failed");
        qor::BookkeepingRun::OnStep = [stopped](qor::BookkeepingRun::Step step) {
            if (step == qor::BookkeepingRun::MarksWritten && stopped) throw RunStopped{};
            return step != qor::BookkeepingRun::MarksWritten;
        };
        Script().ExpectMessage("already exists. Replace it?", IDYES);
        if (stopped) {
            EXPECT_THROW(runInto(), RunStopped);
            qor::BookkeepingRun::OnStep = [](qor::BookkeepingRun::Step) { return false; };
            Script().ExpectMessage("already exists. Replace it?", IDYES);
            EXPECT_TRUE(runInto().contains("An earlier posting run into " + target +
                                           " stopped before its lines were marked posted"));
        } else {
            EXPECT_TRUE(runInto().contains("Posting failed; nothing was marked posted and no posting file was replaced."));
        }
        qor::BookkeepingRun::OnStep = nullptr;
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier export\r\n"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted = FALSE"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld WHERE Amount = 3000"), 1);
        ExpectNothingLeftOfTheRuns();
    }
}

// A run stopped at any step on one workstation is its own: another workstation's runs into the
// same folder leave its file and journal alone, and its own next run settles it; the books then
// hold the lines, each once.
TEST_P(BookkeepingNet, ARunStoppedOnOneWorkstationIsSettledByItsOwnNextRun)
{
    Start(BookkeepingComma);
    double amount = 3000;
    for (const auto step : {qor::BookkeepingRun::FileWritten, qor::BookkeepingRun::PendingRecorded,
                            qor::BookkeepingRun::MarksWritten, qor::BookkeepingRun::Committed,
                            qor::BookkeepingRun::FileInPlace}) {
        SCOPED_TRACE(step);
        SetAmount("Casket", amount += 100);
        PostStoppedAt(step);  // on workstation A
        const QStringList leftByA = QDir(folder_.File("Export")).entryList(QDir::Files | QDir::Hidden);
        const QStringList journalOfA = QDir(folder_.File("state/posting-runs")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(journalOfA.size(), 1);
        qor::SetUserStateFolder(folder_.File("state-b"));
        SetAmount("Service", 2000 + amount);
        EXPECT_TRUE(PostAll());  // workstation B, into a file of its own in the same folder
        qor::SetUserStateFolder(folder_.File("state"));
        for (const QString& name : leftByA) EXPECT_TRUE(QFile::exists(folder_.File("Export/" + name))) << name.toStdString();
        EXPECT_EQ(QDir(folder_.File("state/posting-runs")).entryList(QDir::Files | QDir::Hidden), journalOfA);
        EXPECT_TRUE(PostAll());  // A's next run
        ExpectBooksHoldTheLines();
    }
}

// ResetPosting says what bookkeeping holds of the lines it resets: every line on or before the date
// as it stands, nothing of the others. The record follows it, so the next run sends the lines after
// the date whole, and nothing of the others; a deleted line, which no reset reaches, still has its
// reversal sent.
TEST_P(BookkeepingNet, ResetPostingSaysWhatBookkeepingHolds)
{
    Start(BookkeepingComma);
    SetAmount("Casket", 3500);
    SetAmount("Service", 2100);
    EXPECT_TRUE(Delete("Organist"));
    Edit("Check 1041", [](QORArXactionTable& l) { l.FieldByName("Date")->SetAsDateTime(EncodeDate(2025, 3, 9)); });
    {
        QORDBRichEdit log;
        QORArXactionTable lines;
        lines.ProgressMemo = &log;
        lines.ResetPosting(EncodeDate(2025, 3, 5));
    }
    EXPECT_EQ(Rows("SELECT SaleCode, Description1 FROM BookkeepingHeld"), "CA-01 Organist");
    QDir(folder_.File("Export")).removeRecursively();
    EXPECT_TRUE(PostAll());
    EXPECT_EQ(Text(Exported()), "2025-0007 CA-01 Organist 2025-03-01 -75.00 0.00\n"
                                "2025-0007 PY-01 Check 1041 2025-03-09 -250.00 0.00");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE NOT Posted"), 0);
}

// ResetPosting on a table that shows one contract's lines touches the record of those lines
// alone: another contract's deleted line keeps its pending reversal, which the next run sends.
TEST_P(BookkeepingNet, ResetPostingOfOneContractKeepsAnotherContractsPendingReversal)
{
    AddContract("000000000013", "2025-0008");
    Sql("UPDATE Atneed SET LocationID = 10");
    Sql("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, Cost, Posted, "
        "OnContract) VALUES ('000000000013', '2025-0008', 78, '2025-03-02', 'SS-01', 'Chapel', 500, 0, FALSE, TRUE)");
    Start(BookkeepingComma);
    EXPECT_TRUE(Delete("Chapel"));
    {
        auto contracts = Contracts();
        ASSERT_TRUE(contracts->Locate("ID", Variant(QString(kNetContractId))));
        TDataSource source;
        source.SetDataSet(contracts.get());
        QORDBRichEdit log;
        QORArXactionTable lines;
        lines.ProgressMemo = &log;
        lines.SetMaster("ID", &source, "ID");
        ASSERT_TRUE(lines.Open());
        ASSERT_EQ(lines.RecordCount(), 4);
        lines.ResetPosting(EncodeDate(2025, 12, 31));
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld WHERE Description1 = 'Chapel'"), 1);
    QDir(folder_.File("Export")).removeRecursively();
    EXPECT_TRUE(PostAll());
    EXPECT_EQ(Text(Exported()), "2025-0008 SS-01 Chapel 2025-03-02 -500.00 0.00");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld WHERE Description1 = 'Chapel'"), 0);
}

// Posted unticked by hand says bookkeeping holds nothing of the line: the record of what was sent
// goes, and the next run sends the line whole, not a difference of nothing.
TEST_P(BookkeepingNet, PostedUntickedByHandSendsTheLineWholeAgain)
{
    Start(BookkeepingComma);
    Edit("Casket", [](QORArXactionTable& l) { l.FieldByName("Posted")->SetAsBoolean(false); });
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld WHERE Description1 = 'Casket'"), 0);
    EXPECT_TRUE(PostAll());
    EXPECT_TRUE(Text(Exported()).contains("2025-0007 ME-01 Casket 2025-03-01 6000.00 2400.00"))
        << Text(Exported()).toStdString();
}

// A data set made before the lines had keys, whose record names each line by its row number and
// the contract ID it was sent under: the upgrade gives every line a key and turns each record into
// one by key in the same step (a deleted line's record stays a deleted line's), so that the next
// run sends the difference and the reversal. On a server the data role changes no structure and
// says so; the administrator's upgrade does it.
TEST_P(BookkeepingNet, AnOlderDataSetsLinesGetKeysAndTheirRecordsFollowThem)
{
    Start(BookkeepingComma);
    SetAmount("Casket", 3500);
    EXPECT_TRUE(Delete("Organist"));
    const auto earlier = db->QueryNative("SELECT h.XactionTable, x.rowid, h.ContractNo, h.SaleCode, h.Date, "
                                         "h.Description1, h.Amount, h.Cost FROM BookkeepingHeld h LEFT JOIN AnXactions "
                                         "x ON x.LineKey = h.LineKey");
    db->DropTable("BookkeepingHeld");
    using namespace qor::db;
    db->CreateTable({"BookkeepingHeld",
                     {{"XactionTable", aftCharacter, 20}, {"LineRowId", aftInteger}, {"ID", aftCharacter, 12},
                      {"Location", aftInteger}, {"ContractNo", aftCharacter, 15}, {"SaleCode", aftCharacter, 5},
                      {"Date", aftDate}, {"Description1", aftCharacter, 50}, {"Amount", aftDouble, 0, 2},
                      {"Cost", aftDouble, 0, 2}},
                     {{"LINE", "XactionTable;LineRowId"}}});
    for (const auto& row : earlier.rows) {
        // A deleted line's row number may since be another line's, of another contract.
        const Variant rowId = row.at(1).IsNull() ? Variant(int64_t(1)) : row.at(1);
        const Variant id = row.at(1).IsNull() ? Variant(QString("000000000099")) : Variant(QString(kNetContractId));
        db->ExecuteNative("INSERT INTO BookkeepingHeld (XactionTable, LineRowId, ID, ContractNo, SaleCode, Date, "
                          "Description1, Amount, Cost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {row.at(0), rowId, id, row.at(2), row.at(3), row.at(4), row.at(5), row.at(6), row.at(7)});
    }
    db->Restructure("AnXactions", QString(), "LineKey", QString());
    // The earlier record of posting runs named the files of stopped runs: it goes, and what it
    // named stays untouched.
    const QString named = folder_.File("elsewhere.csv");
    {
        QFile file(named);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kept\r\n") == 6);
    }
    db->DropTable("PostingRuns");
    db->CreateTable({"PostingRuns", {{"XactionTable", aftCharacter, 20}, {"Target", aftMemo}, {"HadEarlier", aftLogical}}, {}});
    db->ExecuteNative("INSERT INTO PostingRuns (XactionTable, Target, HadEarlier) VALUES ('anxactions', ?, ?)",
                      {Variant(named), Variant(false)});
    if (GetParam() == qor::test::Engine::Postgres) {
        PostAll();
        EXPECT_TRUE(lastLog_.contains("this workstation may not make it")) << lastLog_.toStdString();
        EXPECT_FALSE(lastLog_.contains("BookkeepingHeld")) << lastLog_.toStdString();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld WHERE LineRowId IS NOT NULL"), 4);
        qor::held::EnsureTables(*db);
    }
    PostAll();  // a run that finds the lines without keys gives them theirs, and is run again
    EXPECT_TRUE(PostAll());
    EXPECT_FALSE(db->TableDefinition("BookkeepingHeld")->FindField("LineRowId"));
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT LineKey) FROM AnXactions"), 3);
    EXPECT_TRUE(db->TableDefinition("PostingRuns")->FindField("Token"));
    QFile kept(named);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept\r\n"));
    ExpectBooksHoldTheLines();
}

// A data set made before the record of what bookkeeping holds: its rows stay (an earlier
// correction row a line of its own), its posted lines are what bookkeeping holds, and the record's
// tables are made at the first change of a posted line; the next run sends the difference.
TEST_P(BookkeepingNet, AnOlderDataSetKeepsItsRowsAndItsPostedLinesAreWhatBookkeepingHolds)
{
    Start(BookkeepingComma);
    Line("ME-01", "Casket", 500, 0);  // a correction stored beside the casket, sent
    EXPECT_TRUE(PostAll());
    db->DropTable("BookkeepingHeld");
    db->DropTable("PostingRuns");
    if (GetParam() == qor::test::Engine::Postgres) {
        // The data role makes no table: the change is refused, nothing lost, until the
        // administrator makes them.
        QORArXactionTable lines;
        ASSERT_TRUE(lines.Open());
        ASSERT_TRUE(lines.Locate("Description1", Variant(QString("Service"))));
        lines.Edit();
        lines.FieldByName("Amount")->SetAsFloat(2100);
        Script().ExpectMessage("is not in this database yet, and this workstation may not make it");
        lines.Post();
        EXPECT_TRUE(lines.PostFailed());
        lines.Cancel();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Amount = 2000 AND Posted"), 1);
        for (const char* table : {"BookkeepingHeld", "PostingRuns"}) db->CreateTable(*qor::db::FindTableDef(table));
    }
    Edit("Service", [](QORArXactionTable& l) { l.FieldByName("Amount")->SetAsFloat(2100); });
    EXPECT_TRUE(Delete("Organist"));
    EXPECT_TRUE(PostAll());
    EXPECT_EQ(Text(Exported()), Text(Stored()));
    EXPECT_EQ(Rows("SELECT SaleCode, Description1, CAST(Amount AS INTEGER) FROM AnXactions WHERE Posted "
                   "ORDER BY SaleCode, Amount"),
              "ME-01 Casket 500\nME-01 Casket 3000\nPY-01 Check 1041 -250\nSS-01 Service 2100");
    EXPECT_EQ(Rows("SELECT SaleCode, CAST(Amount AS INTEGER) FROM BookkeepingHeld"), "SS-01 2100");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, BookkeepingNet, qor::test::AllEngines(), qor::test::EngineTestName);
