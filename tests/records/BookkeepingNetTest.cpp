// What bookkeeping holds of a contract, summed over every posting run so far, against the lines
// the contract holds, after changes on each path that writes lines: the table's own edit, the
// contract's new number and sale date, a delete, and a change made while a run is under way.
#include "ContractFixture.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/rtl/TDateTime.h"
#include "records/QORArXactionTable.h"
#include "records/QORBookkeeping.h"
#include <QFile>
#include <QMap>
#include <functional>

using qor::test::ContractFixture;
using qor::test::Script;

namespace {

constexpr const char* kNetContractId = "000000000012";
const char* const kNetCodes[] = {"SS-01", "ME-01", "CA-01", "PY-01"};

// Amount and cost per contract number, sale code and date ("2025-0007 SS-01 2025-03-01").
using Net = QMap<QString, std::pair<double, double>>;

class BookkeepingNet : public ContractFixture {
public:
    using ContractFixture::Contracts;
    using ContractFixture::Sql;
    void SetUp() override
    {
        ContractFixture::SetUp();
        Script().SetNow(EncodeDate(2025, 6, 30));
        AddContract(kNetContractId, "2025-0007");
        Sql("UPDATE Atneed SET LocationID = 10");
        // Each code's accounts name the code, so that the export reads back by code.
        for (const char* code : kNetCodes)
            Sql(QString("INSERT INTO books (Location, SaleCode, PriceDebit, PriceCredit, CostDebit, CostCredit) "
                        "VALUES (10, '%1', 'P:%1', 'PC:%1', 'CD:%1', 'CC:%1')")
                    .arg(code));
        Line("SS-01", "Service", 2000, 800);
        Line("ME-01", "Casket", 3000, 1200);
        Line("CA-01", "Organist", 75, 0);
        Line("PY-01", "Check 1041", -250, 0);
        PostAll();
    }

    void Line(const char* code, const char* description, double amount, double cost)
    {
        Sql(QString("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Description1, Amount, Cost, "
                    "Posted, OnContract) VALUES ('%1', '2025-0007', 77, '2025-03-01', '%2', '%3', %4, %5, FALSE, TRUE)")
                .arg(kNetContractId, code, description)
                .arg(amount)
                .arg(cost));
    }

    // One posting run into a file of its own, read back into what bookkeeping holds.
    void PostAll(const std::function<void()>& meanwhile = {})
    {
        const QString file = folder_.File(QString("Export/run%1.csv").arg(++runs_));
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
        lines.PostUntil(EncodeDate(2025, 12, 31), BookkeepingComma);
        ReadExport(file);
    }

    // The comma lines: "n,date,10,number,"text",P:code,amount", then the price credit and, for a
    // cost, "n,,,,,CC:code,cost" and its debit.
    void ReadExport(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return;
        QString key;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QStringList f = QString::fromUtf8(raw.trimmed()).split(',');
            if (f.size() < 7) continue;
            if (!f[1].isEmpty()) {
                const QStringList mdy = f[1].split('/');
                key = QString("%1 %2 20%3-%4-%5").arg(f[3], f[5].mid(2), mdy[2], mdy[0], mdy[1]);
                exported_[key].first += f[6].toDouble();
                ++exportedLines_;
            } else if (f[5].startsWith("CC:")) {
                exported_[key].second += f[6].toDouble();
            }
        }
    }

    Net Stored()
    {
        Net net;
        for (const auto& row : db->QueryNative("SELECT ContractNo, SaleCode, Date, Amount, Cost FROM AnXactions").rows) {
            auto& sums = net[row.at(0).AsString() + " " + row.at(1).AsString() + " " + row.at(2).AsString()];
            sums.first += row.at(3).AsFloat();
            sums.second += row.at(4).IsNull() ? 0 : row.at(4).AsFloat();
        }
        return WithoutZeros(net);
    }

    static Net WithoutZeros(Net net)
    {
        for (auto it = net.begin(); it != net.end();)
            it = qFuzzyIsNull(it.value().first) && qFuzzyIsNull(it.value().second) ? net.erase(it) : std::next(it);
        return net;
    }

    static QString Text(const Net& net)
    {
        QStringList lines;
        for (auto it = net.begin(); it != net.end(); ++it)
            lines << QString("%1 %2 %3").arg(it.key()).arg(it.value().first, 0, 'f', 2).arg(it.value().second, 0, 'f', 2);
        return lines.join('\n');
    }

    void ExpectBooksHoldTheLines()
    {
        EXPECT_EQ(Text(WithoutZeros(exported_)), Text(Stored()));
        EXPECT_EQ(exportedLines_, Count("SELECT COUNT(*) FROM AnXactions WHERE Amount <> 0"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions WHERE Posted = FALSE"), 0);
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

    int runs_ = 0;
    int exportedLines_ = 0;
    Net exported_;
};

TEST_P(BookkeepingNet, AfterEveryChangeAndOneMoreRunTheBooksHoldTheLines)
{
    using Table = QORArXactionTable;
    const struct {
        const char* what;
        std::function<void(BookkeepingNet&)> change;
    } steps[] = {
        {"amount and cost", [](BookkeepingNet& t) {
             t.Edit("Casket", [](Table& l) {
                 l.FieldByName("Amount")->SetAsFloat(3500);
                 l.FieldByName("Cost")->SetAsFloat(1300);
             });
         }},
        {"sale code", [](BookkeepingNet& t) { t.Edit("Organist", [](Table& l) { l.FieldByName("SaleCode")->SetAsString("SS-01"); }); }},
        {"date", [](BookkeepingNet& t) {
             t.Edit("Check 1041", [](Table& l) { l.FieldByName("Date")->SetAsDateTime(EncodeDate(2025, 2, 28)); });
         }},
        {"the contract's number and sale date", [](BookkeepingNet& t) {
             Script().ExpectMessage("had been sent to bookkeeping");
             auto contracts = t.Contracts();
             ASSERT_TRUE(contracts->Locate("ID", Variant(QString(kNetContractId))));
             EXPECT_TRUE(contracts->ChangeContractNoSaleDate("2025-0007A", EncodeDate(2025, 3, 3)));
         }},
        {"a delete", [](BookkeepingNet& t) {
             QORArXactionTable lines;
             ASSERT_TRUE(lines.Open());
             ASSERT_TRUE(lines.Locate("Description1", Variant(QString("Casket"))));
             lines.Delete();
         }},
        {"a change while a run is under way", [](BookkeepingNet& t) {
             t.Edit("Service", [](Table& l) { l.FieldByName("Amount")->SetAsFloat(2100); });
             t.PostAll([&t] { t.Sql("UPDATE AnXactions SET Amount = 777777 WHERE Description1 = 'Service' AND Posted = FALSE"); });
         }},
    };
    ExpectBooksHoldTheLines();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        PostAll();
        ExpectBooksHoldTheLines();
    }
    EXPECT_GT(Count("SELECT COUNT(*) FROM AnXactions WHERE ContractNo = '2025-0007A'"), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, BookkeepingNet, qor::test::AllEngines(), qor::test::EngineTestName);
