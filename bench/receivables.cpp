// Receivables totals of every contract: the transaction table limited to one contract at a time
// and summed by ArTotals, against a raw SQLite statement prepared once, bound per contract and
// summed the same way (signed balance, contract amount, sums by subclass and taxability, latest
// payment). The argument is the number of transactions; there are ten per contract.
// A second raw twin also reads the rest of each line, every column (texts as QString), as the
// data set's records carry every field; it shows how much of the distance is the whole record.
// The goal, 1.5 times raw, is stated against the first twin: a careful user who totals a
// contract reads the columns the totals need.
#include "BenchPeak.h"
#include "BenchPeople.h"
#include "data/QorAdsConnection.h"
#include "platform/db/Database.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/ProgramFolder.h"
#include "records/Artotals.h"
#include "records/QORArXactionTable.h"
#include <QTemporaryDir>
#include <map>
#include <variant>
#include <memory>

namespace {

constexpr int LinesPerContract = 10;

struct Data {
    QTemporaryDir folder;
    std::shared_ptr<qor::db::Database> db;
    QorAdsConnection* connection = nullptr;
    sqlite3* raw = nullptr;
    int contracts = 0;

    explicit Data(int lines) : contracts(lines / LinesPerContract) {
        qor::SetProgramFolder(folder.path());
        qor::SetProgramWriteFolder(folder.path());
        db = qor::db::Database::Open(folder.path());
        db->ExecuteNative(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
            "INSERT INTO AnXactions (ID, ContractNo, DeceasedID, Date, SaleCode, Taxable1, Taxable2, Description1, "
            "Amount, Cost, Stock, Detail, Posted, OnContract, SortOrder) "
            "SELECT printf('%012d', i / 10 + 1), printf('C%06d', i / 10 + 1), i / 10 + 1, "
            "date('2020-01-01', '+' || (i % 1500) || ' days'), "
            "substr('SS-01ME-01PN-01PY-01TX-01CE-01SU-01AD-01PM-01DI-01', (i % 10) * 5 + 1, 5), i % 2, i % 5 = 0, "
            "'Line ' || i, (i % 100000) / 100.0 + (i % 7) * 131072, (i % 5000) / 100.0, 'S' || (i % 300), "
            "'Detail', i % 7 <> 0, i % 3 = 0, (i % 10) * 10 FROM n",
            {Variant(lines)});
        connection = CreateAdsConnection(nullptr);
        connection->SetConnectPath(folder.path());
        sqlite3_open_v2(db->FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Data() { sqlite3_close_v2(raw); }
};

Data& Shared(int lines) {
    static std::map<int, std::unique_ptr<Data>> made;
    auto& data = made[lines];
    if (!data) data = std::make_unique<Data>(lines);
    return *data;
}

QString ContractId(int contract) { return QStringLiteral("%1").arg(contract, 12, 10, QChar('0')); }

void ReceivablesOurs(benchmark::State& state) {
    Data& data = Shared(static_cast<int>(state.range(0)));
    QORArXactionTable lines;
    lines.SetAdsConnection(data.connection);
    lines.SetIndexName("IDDATEORDER");
    lines.Open();
    ArTotals totals;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        Currency all;
        for (int contract = 1; contract <= data.contracts; ++contract) {
            const Variant id(ContractId(contract));
            lines.SetRange({id}, {id});
            totals.Clear();
            totals.AddTransactions(&lines);
            all += totals.Balance;
        }
        benchmark::DoNotOptimize(all);
    }
    qor::bench::ReportPeak(state);
}

// The same sums over the raw rows, as a careful user of SQLite would keep them.
struct RawTotals {
    struct Item {
        std::string code, stock, description, detail;
        double date = 0;
        int64_t amount = 0, cost = 0;
    };
    std::vector<Item> items;
    std::map<std::string, int64_t> bySubClass;
    int64_t balance = 0, contractAmount = 0, taxable1 = 0, taxable2 = 0, both = 0, lastPayment = 0;
    double lastSale = 0, lastPaymentDate = 0;
    bool needsPosting = false;

    void Clear() { *this = RawTotals(); }
    static std::string Text(sqlite3_stmt* s, int c) {
        const auto* text = sqlite3_column_text(s, c);
        return text ? reinterpret_cast<const char*>(text) : std::string();
    }
    void Add(sqlite3_stmt* s) {
        Item item{Text(s, 0), Text(s, 1), Text(s, 2), Text(s, 3), sqlite3_column_double(s, 4),
                  Currency(sqlite3_column_double(s, 5)).Raw(), Currency(sqlite3_column_double(s, 6)).Raw()};
        const std::string sub = item.code.substr(0, 2);
        if (sub == "PM") return;
        const int64_t signedAmount = sub == "PN" ? -item.amount : item.amount;
        balance += signedAmount;
        if (sqlite3_column_int(s, 7)) contractAmount += signedAmount;
        needsPosting = needsPosting || !sqlite3_column_int(s, 8);
        if (item.date > lastSale) lastSale = item.date;
        if (sub == "PY" && item.date > lastPaymentDate) {
            lastPaymentDate = item.date;
            lastPayment = item.amount;
        }
        bySubClass[sub] += item.amount;
        const bool t1 = sqlite3_column_int(s, 9), t2 = sqlite3_column_int(s, 10);
        if (t1 && t2) both += item.amount;
        else if (t1) taxable1 += item.amount;
        else if (t2) taxable2 += item.amount;
        items.push_back(std::move(item));
    }
};

// Each contract's lines through one statement, prepared once and bound per contract, summed;
// readRest reads what else the twin keeps of each line.
template <typename ReadRest>
void RawReceivables(benchmark::State& state, const char* sql, ReadRest readRest) {
    Data& data = Shared(static_cast<int>(state.range(0)));
    qor::bench::RawStatement select(data.raw, sql);
    sqlite3_stmt* s = select.Get();
    RawTotals totals;
    qor::bench::ResetPeak();
    for (auto _ : state) {
        int64_t all = 0;
        for (int contract = 1; contract <= data.contracts; ++contract) {
            const QByteArray id = ContractId(contract).toLatin1();
            sqlite3_bind_text(s, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            totals.Clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                totals.Add(s);
                readRest(s);
            }
            sqlite3_reset(s);
            all += totals.balance;
        }
        benchmark::DoNotOptimize(all);
    }
    qor::bench::ReportPeak(state);
}

void ReceivablesRaw(benchmark::State& state) {
    RawReceivables(state,
                   "SELECT SaleCode, Stock, Description1, Detail, julianday(Date) - 2415018.5, Amount, Cost, "
                   "OnContract, Posted, Taxable1, Taxable2 FROM AnXactions WHERE ID = ? ORDER BY ID, Date, SortOrder",
                   [](sqlite3_stmt*) {});
}

// A column as a careful program keeps it: the number as it is, the text in Qt's type.
using RawColumn = std::variant<std::monostate, int64_t, double, QString>;

RawColumn RawColumnValue(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: return RawColumn(static_cast<int64_t>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT: return RawColumn(sqlite3_column_double(s, c));
    case SQLITE_TEXT:
        return RawColumn(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                           sqlite3_column_bytes(s, c)));
    default: return RawColumn();
    }
}

void ReceivablesWholeRowsRaw(benchmark::State& state) {
    constexpr int summed = 11;  // the columns RawTotals::Add reads come first
    std::vector<RawColumn> rest;
    RawReceivables(state,
                   "SELECT SaleCode, Stock, Description1, Detail, julianday(Date) - 2415018.5, Amount, Cost, "
                   "OnContract, Posted, Taxable1, Taxable2, ID, ContractNo, DeceasedID, Description2, Description3, "
                   "Description4, Item, SerialNo, Vendor, VendorName, PostAsNonInventory, SortOrder, TaxDollars, "
                   "OldFuneralID FROM AnXactions WHERE ID = ? ORDER BY ID, Date, SortOrder",
                   [&rest](sqlite3_stmt* s) {
                       rest.clear();
                       for (int c = summed, columns = sqlite3_column_count(s); c < columns; ++c)
                           rest.push_back(RawColumnValue(s, c));
                       benchmark::DoNotOptimize(rest.data());
                   });
}

}  // namespace

BENCHMARK(ReceivablesOurs)->Name("ReceivablesTotals/Ours")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesRaw)->Name("ReceivablesTotals/Raw")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesOurs)->Name("ReceivablesTotalsWholeRows/Ours")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReceivablesWholeRowsRaw)->Name("ReceivablesTotalsWholeRows/Raw")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
