// The transaction table: the tables of the contract types, sale-code texts of the current line,
// normalisation at post, sums and aged balances, the line defaults from the sale-code list, the
// renumbering operations and the stock index upgrade.
#include "CaseFixture.h"
#include "records/QORArXactionTable.h"
#include "platform/db/EDatabaseError.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/EngineSql.h"
#include <QMetaProperty>
#include <functional>

using qor::test::CaseFixture;
using qor::test::LogLines;
using qor::test::CreateRefusingTrigger;
using qor::test::RowsText;
using qor::test::Script;

namespace {

// Checks the transaction table by putting rows in with plain SQL, working on them through
// QORArXactionTable and reading the result back with SQL, so what was stored is judged apart from
// what the table shows. Most tests call AddLine first and OpenLines afterwards. Refusals are
// produced by database triggers, and the error or message each one brings is announced to Script
// before the call that causes it. SaleCodeList extends the fixture with a sale-code entry and a
// filled line; StockUpgrade stands apart and tests only UpgradeStock.
class XactionTable : public CaseFixture {
protected:
    // The id is given short and stored twice: "1" becomes the text ID 000000000001 and the number
    // 1 in DeceasedID. The contract number is fixed at C1, and an empty date is stored as null.
    void AddLine(const QString& id, const QString& code, double amount, const QString& date = "2026-03-01",
                 double sortOrder = 0) {
        db->ExecuteNative("INSERT INTO AnXactions (ID, ContractNo, DeceasedID, SaleCode, Amount, Date, SortOrder) "
                          "VALUES (?, 'C1', ?, ?, ?, ?, ?)",
                          {Variant(QORTable::MakeContractIdString(id.toInt())), Variant(id.toInt()), Variant(code), Variant(amount),
                           date.isEmpty() ? Variant() : Variant(date), Variant(sortOrder)});
    }
    // The index must suit the test: the default keeps lines in date and sort order, while tests
    // that change IDs or dates pass "ID". A failed open is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<QORArXactionTable> OpenLines(const QString& index = "IDDATEORDER") {
        auto table = std::make_unique<QORArXactionTable>();
        table->SetName("Lines");
        table->SetIndexName(index);
        EXPECT_TRUE(table->Open());
        return table;
    }
    // Reads the stored column past the table object and joins it with commas; null appears as "-",
    // which keeps it apart from 0 and from empty text.
    QString Column(const QString& field, const QString& order = "rowid") {
        QStringList values;
        for (const auto& row : db->QueryNative("SELECT " + field + " FROM AnXactions ORDER BY " + order).rows)
            values << (row.at(0).IsNull() ? QString("-") : row.at(0).AsString());
        return values.join(',');
    }
};

TEST_P(XactionTable, ContractTypeChoosesTheTable) {
    QORArXactionTable table;
    EXPECT_EQ(table.TableName(), "AnXactions.adt");
    // The steps run on one table, so each starts from the name the last one left. IsNotContract
    // changes the type but keeps the table: it gives PnXactions after IsPreneed and Stock after
    // IsStockNumber.
    const struct {
        QORContractType type;
        const char* table;
    } steps[] = {{IsPreneed, "PnXactions.adt"}, {IsNotContract, "PnXactions.adt"}, {IsStdService, "StdXactions.adt"},
                 {IsStockNumber, "Stock.adt"},  {IsNotContract, "Stock.adt"},     {IsAtneed, "AnXactions.adt"}};
    for (const auto& step : steps) {
        table.SetContractType(step.type);
        EXPECT_EQ(table.TableName(), step.table) << int(step.type);
        EXPECT_EQ(table.GetContractType(), step.type);
    }
    // Forms store the type by its name.
    const QMetaProperty property =
        table.metaObject()->property(table.metaObject()->indexOfProperty("ContractType"));
    ASSERT_TRUE(property.isEnumType());
    EXPECT_STREQ(property.enumerator().valueToKey(IsPreneed), "IsPreneed");
    // Writing through the property has to run the same switch as SetContractType, or a type loaded
    // from a form would leave the old table name in place.
    EXPECT_TRUE(property.write(&table, QVariant::fromValue(IsStdService)));
    EXPECT_EQ(table.TableName(), "StdXactions.adt");
    EXPECT_EQ(ContractTableName(IsPreneed), "Preneed.adt");
    // Stock lines belong to no contract, so there is no table to name.
    EXPECT_EQ(ContractTableName(IsStockNumber), "");
}

TEST_P(XactionTable, SaleCodeTextsOfTheCurrentLine) {
    // Class and subclass are the first one and two characters in capitals, also for pn-01 and
    // tx-02. The funding questions depend on the digits as well: 01 and 31 are trust, 51 and 61
    // insurance, 71 contract, while 41, 81 and 91 are none of these. They do heed letter case, so
    // pn-01 is no trust funding although its class is P.
    const struct {
        const char* code;
        const char* saleClass;
        const char* subClass;
        bool isTx;  // IsSaleCode("tx")
        bool trust, insurance, contract;
    } cases[] = {
        {"TX-01", "T", "TX", true, false, false, false}, {"SS-01", "S", "SS", false, false, false, false},
        {"PN-01", "P", "PN", false, true, false, false}, {"PN-31", "P", "PN", false, true, false, false},
        {"PN-51", "P", "PN", false, false, true, false}, {"PN-61", "P", "PN", false, false, true, false},
        {"PN-71", "P", "PN", false, false, false, true}, {"PN-41", "P", "PN", false, false, false, false},
        {"PN-81", "P", "PN", false, false, false, false}, {"PN-91", "P", "PN", false, false, false, false},
        {"pn-01", "P", "PN", false, false, false, false}, {"tx-02", "T", "TX", true, false, false, false},
        {"", "", "", false, false, false, false},
    };
    // All lines share ID and date, so the counter as sort order keeps them in the order of the
    // cases, which the walk with Next below relies on.
    for (size_t i = 0; i < std::size(cases); ++i) AddLine("1", cases[i].code, 10, "2026-03-01", i);
    auto table = OpenLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_FALSE(table->Eof());
        EXPECT_EQ(table->SalesClass(), c.saleClass);
        EXPECT_EQ(table->SalesSubClass(), c.subClass);
        // The calculated fields must agree with the methods, since both present the same split of
        // the code.
        EXPECT_EQ(table->FieldByName("SaleCodeClass")->DisplayText(), c.saleClass);
        EXPECT_EQ(table->FieldByName("SaleCodeSubClass")->DisplayText(), c.subClass);
        // An empty pattern matches each line, even the one whose own code is empty.
        EXPECT_TRUE(table->IsSaleCode(""));
        EXPECT_EQ(table->IsSaleCode("tx"), c.isTx);
        EXPECT_EQ(table->IsTrustFunding(), c.trust);
        EXPECT_EQ(table->IsInsuranceFunding(), c.insurance);
        EXPECT_EQ(table->IsContractFunding(), c.contract);
        table->Next();
    }
}

TEST_P(XactionTable, AmountsByClassSubclassAndCode) {
    AddLine("1", "SS-01", 125.5);
    auto table = OpenLines();
    // Each call answers for the current line only: its amount if the class, subclass or code fits,
    // otherwise zero. Unlike IsSaleCode, these comparisons heed letter case, so "s" gives zero for
    // SS-01.
    EXPECT_EQ(table->SalesClassAmount("S"), Currency(125.5));
    EXPECT_EQ(table->SalesClassAmount("s"), Currency());
    EXPECT_EQ(table->SalesSubClassAmount("SS"), Currency(125.5));
    EXPECT_EQ(table->SalesSubClassAmount("SU"), Currency());
    EXPECT_EQ(table->SaleCodeAmount("SS-01"), Currency(125.5));
    EXPECT_EQ(table->SaleCodeAmount("ss-01"), Currency());
}

TEST_P(XactionTable, PostNormalisesIdAmountsAndSortOrder) {
    // IDs are trimmed and padded to twelve digits, and text that is no number becomes all zeros.
    // Amounts go to cents and sort orders to one decimal, with halves away from zero: -12.345 is
    // stored as -12.35 and 12.35 as 12.4. The large values in the last row must come through
    // unchanged.
    const struct {
        const char* id;
        double amount;
        double sortOrder;
        const char* storedId;
        double storedAmount;
        const char* storedSort;
    } cases[] = {
        {"123", 12.346, 12.345, "000000000123", 12.35, "12.3"},
        {"abc", -12.345, 12.35, "000000000000", -12.35, "12.4"},
        {"000000000042", 0.005, 0.05, "000000000042", 0.01, "0.1"},
        {" 7 ", 131072.01, 9000000, "000000000007", 131072.01, "9000000.0"},
    };
    auto table = OpenLines();
    for (const auto& c : cases) {
        table->Insert();
        table->FieldByName("ID")->SetAsString(c.id);
        table->FieldByName("Amount")->SetAsFloat(c.amount);
        table->FieldByName("Cost")->SetAsFloat(c.amount);
        table->FieldByName("SortOrder")->SetAsFloat(c.sortOrder);
        table->Post();
        // Each case adds another line to the same table, so the row number is what finds the line
        // just posted.
        const int row = table->GetBookmark().rowId;  // the table's own session wrote it
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Value("SELECT ID FROM AnXactions WHERE rowid = ?", {Variant(row)}), c.storedId);
        EXPECT_EQ(Value("SELECT Amount FROM AnXactions WHERE rowid = ?", {Variant(row)}).toDouble(), c.storedAmount);
        EXPECT_EQ(Value("SELECT Cost FROM AnXactions WHERE rowid = ?", {Variant(row)}).toDouble(), c.storedAmount);
        // The column holds a number, so 9000000.0 reads back as 9000000; the expected text loses
        // its trailing ".0" to match.
        EXPECT_EQ(FloatToStr(Value("SELECT SortOrder FROM AnXactions WHERE rowid = ?", {Variant(row)}).toDouble()),
                  QString(c.storedSort).remove(QRegularExpression("\\.0$")));
    }
}

// A line is written in place on every change. A change of what the export sends of a line sent
// to bookkeeping (amount, cost, code, date, contract number, description) makes it due again, and
// what was sent of it is recorded apart first; a line not sent, a line whose Posted is empty (an
// import), and a change that unticks Posted (the line goes out again whole) record nothing.
TEST_P(XactionTable, AChangeOfALineSentToBookkeepingIsWrittenInPlaceAndWhatWasSentIsKept) {
    using Change = std::function<void(QORArXactionTable&)>;
    // The value is captured by copy because the returned change runs later, when this call and its
    // argument are gone.
    const auto amount = [](double value) -> Change { return [value](QORArXactionTable& t) { t.FieldByName("Amount")->SetAsFloat(value); }; };
    const auto text = [](const char* field, const char* value) -> Change {
        return [=](QORArXactionTable& t) { t.FieldByName(field)->SetAsString(value); };
    };
    // The line as it stood before the edit. When a change counts, exactly these old values must
    // turn up in BookkeepingHeld, whatever the line itself says afterwards.
    const char* const sent = "C1 ME-01 1800.00 800.00 2026-03-01 Casket";
    // In row, the figure before the description is Posted: 0 means due again, 1 still sent, "-"
    // empty. Raising the amount from 1800 to 2000 gives a line with 2000.00 and 0, while held
    // keeps 1800.00. Changing Description2 leaves the 1 and records nothing.
    const struct {
        const char* what;
        Variant posted;
        const char* date;  // of the line as sent
        Change change;
        const char* row;   // number code amount cost date posted description
        const char* held;  // what bookkeeping holds of it afterwards
    } cases[] = {
        {"amount", true, "2026-03-01", amount(2000), "C1 ME-01 2000.00 800.00 2026-03-01 0 Casket", sent},
        {"amount down", true, "2026-03-01", amount(1750.5), "C1 ME-01 1750.50 800.00 2026-03-01 0 Casket", sent},
        {"cost", true, "2026-03-01", [](QORArXactionTable& t) { t.FieldByName("Cost")->SetAsFloat(950); },
         "C1 ME-01 1800.00 950.00 2026-03-01 0 Casket", sent},
        {"code", true, "2026-03-01", text("SaleCode", "ME-02"), "C1 ME-02 1800.00 800.00 2026-03-01 0 Casket", sent},
        {"contract number", true, "2026-03-01", text("ContractNo", "C2"), "C2 ME-01 1800.00 800.00 2026-03-01 0 Casket", sent},
        {"date and description", true, "2026-03-01",
         [](QORArXactionTable& t) {
             // Two exported fields change in one post, and still a single record with both old
             // values is expected.
             t.FieldByName("Date")->SetAsDateTime(EncodeDate(2026, 3, 2));
             t.FieldByName("Description1")->SetAsString("Casket, oak");
         },
         "C1 ME-01 1800.00 800.00 2026-03-02 0 Casket, oak", sent},
        {"description only", true, "2026-03-01", text("Description1", "Casket, oak"),
         "C1 ME-01 1800.00 800.00 2026-03-01 0 Casket, oak", sent},
        {"a date where it had none", true, "", [](QORArXactionTable& t) { t.FieldByName("Date")->SetAsDateTime(EncodeDate(2026, 3, 2)); },
         "C1 ME-01 1800.00 800.00 2026-03-02 0 Casket", "C1 ME-01 1800.00 800.00 - Casket"},
        {"something the export does not send", true, "2026-03-01", text("Description2", "oak"),
         "C1 ME-01 1800.00 800.00 2026-03-01 1 Casket", ""},
        {"not sent", false, "2026-03-01", amount(2000), "C1 ME-01 2000.00 800.00 2026-03-01 0 Casket", ""},
        {"Posted empty", Variant(), "2026-03-01", amount(2000), "C1 ME-01 2000.00 800.00 2026-03-01 - Casket", ""},
        {"Posted unticked", true, "2026-03-01",
         [](QORArXactionTable& t) {
             // The amount changes as well, to show that unticking Posted wins: the line goes out
             // whole, so recording the old 1800.00 too would make bookkeeping reverse something it
             // is about to receive afresh.
             t.FieldByName("Amount")->SetAsFloat(2000);
             t.FieldByName("Posted")->SetAsBoolean(false);
         },
         "C1 ME-01 2000.00 800.00 2026-03-01 0 Casket", ""},
    };
    const auto text3 = [](const Variant& v) { return v.IsNull() ? QString("-") : v.AsString(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so lines and records of the previous case must go first,
        // or the single expected row would not be alone.
        db->ExecuteNative("DELETE FROM AnXactions");
        db->ExecuteNative("DELETE FROM BookkeepingHeld");
        AddLine("1", "ME-01", 1800, c.date, 20);
        // Posted is set with plain SQL before the table opens, so the line counts as already sent,
        // not sent or unknown without passing through the table's own post handling.
        db->ExecuteNative("UPDATE AnXactions SET Description1 = 'Casket', Cost = 800, Posted = ?", {c.posted});
        auto table = OpenLines();
        table->Edit();
        c.change(*table);
        table->Post();
        ASSERT_FALSE(table->PostFailed());
        QStringList rows;
        for (const auto& row : db->QueryNative("SELECT ContractNo, SaleCode, Amount, Cost, Date, Posted, Description1 "
                                               "FROM AnXactions ORDER BY rowid").rows)
            rows << QString("%1 %2 %3 %4 %5 %6 %7")
                        .arg(row.at(0).AsString(), row.at(1).AsString(), QString::number(row.at(2).AsFloat(), 'f', 2),
                             QString::number(row.at(3).AsFloat(), 'f', 2), text3(row.at(4)))
                        .arg(row.at(5).IsNull() ? QString("-") : row.at(5).AsBool() ? "1" : "0")
                        .arg(row.at(6).AsString());
        // Comparing the whole list also proves that the change added no second line beside the
        // first.
        EXPECT_EQ(rows, QStringList{c.row});
        QStringList held;
        for (const auto& row : db->QueryNative("SELECT ContractNo, SaleCode, Amount, Cost, Date, Description1 "
                                               "FROM BookkeepingHeld").rows)
            held << QString("%1 %2 %3 %4 %5 %6")
                        .arg(row.at(0).AsString(), row.at(1).AsString(), QString::number(row.at(2).AsFloat(), 'f', 2),
                             QString::number(row.at(3).AsFloat(), 'f', 2), text3(row.at(4)), row.at(5).AsString());
        // Joined with "|", a second held record would show up as extra text; no record at all
        // gives an empty string.
        EXPECT_EQ(held.join('|'), c.held);
    }
}

// A delete takes the line out on every path that deletes through the table; of a line sent to
// bookkeeping, what was sent stays recorded, for the next run to reverse.
TEST_P(XactionTable, ADeleteOfALineSentToBookkeepingKeepsWhatWasSent) {
    // The unsent line is the counterpart: its delete must leave BookkeepingHeld empty, since there
    // is nothing to reverse.
    for (const bool posted : {true, false}) {
        SCOPED_TRACE(posted ? "sent" : "not sent");
        db->ExecuteNative("DELETE FROM AnXactions");
        db->ExecuteNative("DELETE FROM BookkeepingHeld");
        AddLine("1", "PY-01", -100);
        db->ExecuteNative("UPDATE AnXactions SET Description1 = 'Cash', Cost = 5, Posted = ?", {Variant(posted)});
        auto table = OpenLines();
        // PostedLineDeletion has text for a sent line and is empty for one not sent. It is asked
        // before the delete, while the line is still current.
        EXPECT_EQ(table->PostedLineDeletion().isEmpty(), !posted);
        table->Delete();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM AnXactions"), 0);
        // Removing ".0" lets amounts printed as -100.0 and as -100 pass alike.
        EXPECT_EQ(RowsText(*db, "SELECT SaleCode, Amount, Cost FROM BookkeepingHeld", " ", "|").replace(".0", ""),
                  posted ? "PY-01 -100 5" : "");
    }
}

// A line read as not yet sent and taken up by another workstation's posting run before the edit
// is written: what the export sends of it is not written over what was exported, and the person
// is told how to go on, in their own words alone; a change the export does not send is written.
TEST_P(XactionTable, AnEditOfALineSentMeanwhileLeavesWhatWasSent) {
    // Only the combination counts: an exported field changed and the line sent meanwhile.
    // Description2 is not exported, so its change goes through and Posted stays 1; an amount
    // changed on a line still unsent is stored as 650.
    const struct {
        const char* what;
        const char* field;
        const char* value;
        bool sentMeanwhile;
        bool refused;
        const char* stored;  // code, amount and description after the post
    } cases[] = {
        {"amount, sent meanwhile", "Amount", "650", true, true, "ME-01 500 Urn 1"},
        {"code, sent meanwhile", "SaleCode", "SS-01", true, true, "ME-01 500 Urn 1"},
        {"description, sent meanwhile", "Description1", "Urn vault", true, true, "ME-01 500 Urn 1"},
        {"detail, sent meanwhile", "Description2", "oak", true, false, "ME-01 500 Urn 1"},
        {"amount, not sent", "Amount", "650", false, false, "ME-01 650 Urn 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->ExecuteNative("DELETE FROM AnXactions");
        AddLine("1", "ME-01", 500);
        db->ExecuteNative("UPDATE AnXactions SET Description1 = 'Urn', Posted = ?", {Variant(false)});
        auto table = OpenLines();
        // The edit begins while Posted is still false. The SQL update below then plays the other
        // workstation, so at Post the table's copy of the line is out of date. Moving that update
        // above the opening would test an ordinary change of a sent line.
        table->Edit();
        table->FieldByName(c.field)->SetAsString(c.value);
        if (c.sentMeanwhile) db->ExecuteNative("UPDATE AnXactions SET Posted = ?", {Variant(true)});
        const QString told = "This line was sent to bookkeeping (or deleted) at another workstation while it was being "
                             "changed, so the change was not stored. Open the line again and make the change: the next "
                             "posting run sends it.";
        // The message has to be announced before Post, which is the call that shows it.
        if (c.refused) Script().ExpectMessage(told);
        table->Post();
        if (c.refused) {
            ASSERT_FALSE(Script().Shown().empty());
            // The whole text is compared, so nothing from the engine may be added to it.
            EXPECT_EQ(Script().Shown().back().text, told);
        }
        EXPECT_EQ(table->PostFailed(), c.refused);
        // The refused edit is dropped here, so that it does not linger when the table is destroyed
        // at the end of the case.
        if (table->PostFailed()) table->Cancel();
        // Engines spell booleans and whole amounts differently; the replacements bring them to one
        // form, such as "ME-01 500 Urn 1".
        EXPECT_EQ(RowsText(*db, "SELECT SaleCode, Amount, Description1, Posted FROM AnXactions", " ", "|")
                      .replace(".0 ", " ").replace("true", "1").replace("false", "0"),
                  c.stored);
    }
}

// A change the table refuses records nothing of what was sent: the line stays as sent.
TEST_P(XactionTable, ARefusedChangeOfASentLineRecordsNothing) {
    db->ExecuteNative("DELETE FROM AnXactions");
    AddLine("1", "ME-01", 1800, "2026-03-01", 20);
    db->ExecuteNative("UPDATE AnXactions SET Description1 = 'Casket', Posted = ?", {Variant(true)});
    // The trigger objects only to the new code ME-02, so adding and marking the line above would
    // not set it off, and the failure comes from the update that Post sends.
    qor::test::CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON AnXactions", "disk full", "NEW.SaleCode = 'ME-02'");
    auto table = OpenLines();
    table->Edit();
    table->FieldByName("SaleCode")->SetAsString("ME-02");
    Script().ExpectEngineError("disk full");
    table->Post();
    EXPECT_TRUE(table->PostFailed());
    EXPECT_EQ(qor::test::RowsText(*db, "SELECT SaleCode FROM AnXactions"), "ME-01");
    // What was sent is recorded before the line is written, so when the line is refused that
    // record has to be taken back too. Otherwise the next run would reverse a line that never
    // changed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BookkeepingHeld"), 0);
}

TEST(SortOrderText, FormatsWithOneDecimal) {
    // The whole part is padded to three digits but never cut, so 999.96 grows to 1000.0 and
    // 9000000 keeps its seven digits. 12.25 is exact in binary and must give 012.3, which rules
    // out rounding to the even digit; -0.05 goes away from zero to -000.1, with the sign before
    // the padding.
    const struct {
        double value;
        const char* text;
    } cases[] = {{12.345, "012.3"}, {12.35, "012.4"}, {12.25, "012.3"}, {0, "000.0"},
                 {5, "005.0"},      {9000000, "9000000.0"}, {-0.05, "-000.1"}, {999.96, "1000.0"}};
    for (const auto& c : cases) EXPECT_EQ(SortOrderText(c.value), c.text) << c.value;
}

TEST_P(XactionTable, StandardServiceLinesAreNeverPostedToTheBooks) {
    // The line starts with Posted true, so the "0" expected at the end can come only from the post
    // below.
    db->ExecuteNative("INSERT INTO StdXactions (ID, Posted) VALUES ('1', TRUE)");
    QORArXactionTable table;
    // The type is set before Open because it decides which table is opened.
    table.SetContractType(IsStdService);
    ASSERT_TRUE(table.Open());
    table.Edit();
    table.FieldByName("Amount")->SetAsFloat(5);
    table.Post();
    EXPECT_EQ(Value("SELECT Posted FROM StdXactions"), "0");
}

TEST_P(XactionTable, TotalAndAgedBalance) {
    // Payment lines count against the charges: 100 for SS less 50 for PN plus 20 for PM makes the
    // total of 70. The line of the second ID, dated 20 March, comes into play only once the range
    // is lifted.
    AddLine("1", "SS-01", 100, "2026-03-01", 10);
    AddLine("1", "PN-01", 50, "2026-03-02", 20);
    AddLine("1", "PM-01", 20, "2026-03-03", 30);
    AddLine("2", "SS-02", 1000, "2026-03-20", 40);
    auto table = OpenLines();
    table->SetRange({Variant("000000000001")}, {Variant("000000000001")});
    EXPECT_EQ(table->GetTotal(), Currency(70));
    // GetTotal leaves the table at the end, so AgedBalance, called next without First, has to go
    // back to the start by itself.
    EXPECT_TRUE(table->Eof());
    // The PM line of 3 March lies within the date but is left out: 100 - 50 = 50, where the total
    // above has 70.
    EXPECT_EQ(table->AgedBalance(EncodeDate(2026, 3, 3)), Currency(50));
    EXPECT_EQ(table->AgedBalance(EncodeDate(2026, 3, 1)), Currency(100));
    table->CancelRange();
    // The date itself counts. On 19 March the line of 1000 is still ahead and the balance is 50;
    // on the 20th it is 1050.
    EXPECT_EQ(table->AgedBalance(EncodeDate(2026, 3, 19)), Currency(50));
    EXPECT_EQ(table->AgedBalance(EncodeDate(2026, 3, 20)), Currency(1050));
    EXPECT_EQ(table->GetTotal(), Currency(1070));
}

TEST_P(XactionTable, ReorderNumbersByTensInTheSameOrder) {
    // The numbers are chosen so that old and new overlap: once the first line goes from 5 to 10,
    // it stands behind the line still at 7. A walk that followed the sort order while writing
    // would meet lines twice or out of turn.
    const double orders[] = {5, 7, 100, 101, 300};
    for (int i = 0; i < 5; ++i) AddLine("1", QString("SS-0%1").arg(i), 1, "2026-03-01", orders[i]);
    auto table = OpenLines();
    table->Reorder();
    EXPECT_EQ(Column("SaleCode", "SortOrder"), "SS-00,SS-01,SS-02,SS-03,SS-04");
    EXPECT_EQ(Column("SortOrder", "SortOrder"), "10,20,30,40,50");
}

// A line that refuses its new place leaves every line where it was, and the table's own
// after-post handler works again afterwards.
TEST_P(XactionTable, ReorderThatALineRefusesChangesNothing) {
    // The middle line is the one refused, so the first may already have its new number when the
    // refusal comes and must get its 5 back.
    const double orders[] = {5, 7, 100};
    for (int i = 0; i < 3; ++i) AddLine("1", QString("SS-0%1").arg(i), 1, "2026-03-01", orders[i]);
    CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE OF SortOrder ON AnXactions", "row is locked", "OLD.SaleCode = 'SS-01'");
    auto table = OpenLines();
    int afterPosts = 0;
    table->AfterPost = [&afterPosts](TDataSet*) { ++afterPosts; };
    // Two reports are expected: the engine's error for the refused line, and the message that the
    // lines were not renumbered.
    Script().ExpectEngineError("row is locked");
    Script().ExpectMessage("were not renumbered");
    table->Reorder();
    EXPECT_FALSE(table->IsPostable());
    EXPECT_EQ(Column("SortOrder", "rowid"), "5,7,100");
    // The handler must not run for the posts that renumbering makes itself. The ordinary edit that
    // follows then counts one, which shows the handler was put back even though Reorder failed.
    EXPECT_EQ(afterPosts, 0);
    table->First();
    table->Edit();
    table->FieldByName("Amount")->SetAsFloat(2);
    table->Post();
    EXPECT_EQ(afterPosts, 1);
}

TEST_P(XactionTable, ChangeIdsLeavesMissingIdsMissing) {
    AddLine("6", "SS-01", 1);
    // This runs while SS-01 is the only line, so the second line added afterwards keeps its number
    // until it is set to 0 on its own.
    db->ExecuteNative("UPDATE AnXactions SET DeceasedID = NULL");
    AddLine("7", "SS-02", 1);
    db->ExecuteNative("UPDATE AnXactions SET DeceasedID = 0 WHERE SaleCode = 'SS-02'");
    auto table = OpenLines("ID");
    // Null and 0 both stand for no ID and must not become 1000, which would point at somebody. The
    // contract IDs are real and move from 6 and 7 to 1006 and 1007.
    table->ChangeIDs(1000);
    EXPECT_EQ(Column("ID"), "000000001006,000000001007");
    EXPECT_EQ(Column("DeceasedID"), "-,0");
}

// A row that refuses its post has been reported; the rows after it still move.
TEST_P(XactionTable, RowLoopsGoOnAfterARefusedRow) {
    // With a shift of -5 the refused line keeps 6, while 7 and 8 become 2 and 3. In the second
    // case the refused line stays undated and the other two get the default date.
    const struct {
        const char* name;
        std::function<void(QORArXactionTable&)> run;
        const char* column;
        const char* expected;
    } cases[] = {
        {"ChangeIDs", [](QORArXactionTable& t) { t.ChangeIDs(-5); }, "DeceasedID", "6,2,3"},
        {"DefaultEmptyDates", [](QORArXactionTable& t) { t.DefaultEmptyDates(EncodeDate(2026, 2, 1)); }, "Date",
         "-,2026-02-01,2026-02-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger left by the previous case goes first, so that one of the same name can be
        // created below.
        qor::test::DropTrigger(*db, "refuse", "AnXactions");
        db->ExecuteNative("DELETE FROM AnXactions");
        // The lines are added without dates, as otherwise DefaultEmptyDates would find nothing to
        // fill.
        for (const char* id : {"6", "7", "8"}) AddLine(id, "SS-01", 1, "");
        CreateRefusingTrigger(*db, "refuse", "BEFORE UPDATE ON AnXactions", "row is locked", "OLD.DeceasedID = 6");
        auto table = OpenLines("ID");
        // A single error is announced because the trigger refuses one line only, the one whose
        // DeceasedID is 6.
        Script().ExpectEngineError("row is locked");
        c.run(*table);
        // The refused row must not leave the table in the middle of an edit once the loop is over.
        EXPECT_FALSE(table->IsPostable());
        EXPECT_EQ(Column(c.column), c.expected);
    }
}

TEST_P(XactionTable, ChangeIdsShiftsContractAndDeceasedIds) {
    AddLine("6", "SS-01", 1);
    AddLine("7", "SS-02", 1);
    auto table = OpenLines("ID");
    QORDBRichEdit log;
    table->ProgressMemo = &log;
    // A shift of zero returns without touching a line; the empty log shows that the loop was not
    // even entered.
    table->ChangeIDs(0);
    EXPECT_TRUE(LogLines(log).isEmpty());
    table->ChangeIDs(-5);
    EXPECT_EQ(Column("ID"), "000000000001,000000000002");
    EXPECT_EQ(Column("DeceasedID"), "1,2");
    // The last entry names table, field and progress, and its count has reached the number of
    // lines.
    EXPECT_EQ(LogLines(log).last(), "Adjusting AnXactions.adt->ID: 2 of 2");
    table->ChangeIDs(10);
    EXPECT_EQ(Column("ID"), "000000000011,000000000012");
    EXPECT_EQ(Column("DeceasedID"), "11,12");
}

// Adds one listed code, ME-01, and one line with the unlisted code SS-01. That line carries old
// texts, a cost and a vendor, so a test can tell a field that was cleared from one that was never
// filled.
class SaleCodeList : public XactionTable {
protected:
    void SetUp() override {
        XactionTable::SetUp();
        db->ExecuteNative("INSERT INTO salecodes (SaleCode, SortOrder, Description, Taxable1, Taxable2) VALUES "
                          "('ME-01', 12.6, 'Casket', TRUE, FALSE)");
        AddLine("1", "SS-01", 1);
        db->ExecuteNative("UPDATE AnXactions SET Description1 = 'Old', Description2 = 'Two', Detail = 'D', Cost = 5, "
                          "Vendor = 9");
    }
};

TEST_P(SaleCodeList, ResetSaleCodeFillsTheLine) {
    auto table = OpenLines();
    table->Edit();
    EXPECT_TRUE(table->ResetSaleCode("ME-01"));
    table->Post();
    // Filling a line also clears what belonged to the old code: Description2, Detail, Cost and
    // Vendor end as null, shown as "-". The list's sort order 12.6 arrives as 13, rounded to a
    // whole number, whereas Post alone would have kept one decimal.
    EXPECT_EQ(RowsText(*db, "SELECT SaleCode, Description1, Description2, Taxable1, Taxable2, SortOrder, Detail, Cost, "
                            "Vendor FROM AnXactions",
                       "|"),
              "ME-01|Casket|-|1|0|13|-|-|-");
}

TEST_P(SaleCodeList, AnUnlistedCodeLeavesTheLine) {
    auto table = OpenLines();
    table->Edit();
    // The answer is false and the code itself stays SS-01, so a caller has to look at the result
    // before relying on the line.
    EXPECT_FALSE(table->ResetSaleCode("ZZ-99"));
    EXPECT_EQ(table->FieldByName("Description1")->AsString(), "Old");
    EXPECT_EQ(table->FieldByName("SaleCode")->AsString(), "SS-01");
}

// Two codes differing only in letter case are two codes: each asked gets its own entry, whichever
// the list finds first.
TEST_P(SaleCodeList, CodesDifferingInCaseAnswerEachAsSpelled) {
    db->ExecuteNative("INSERT INTO salecodes (SaleCode, SortOrder, Description, Taxable1, Taxable2) VALUES "
                      "('me-01', 14, 'Memorial', FALSE, TRUE)");
    auto table = OpenLines();
    // Both orders are asked, so an answer that simply took the first entry found for either
    // spelling would fail in one of them.
    for (const QStringList& asked : {QStringList{"me-01", "ME-01"}, QStringList{"ME-01", "me-01"}}) {
        SCOPED_TRACE(asked.join(',').toStdString());
        const auto found = table->LookUpSaleCodes(asked);
        ASSERT_EQ(found.size(), 2u);
        // Each answer is optional; the test stops here before one without a value is read.
        ASSERT_TRUE(found[0] && found[1]);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(found[i]->code, asked[i]);
            EXPECT_EQ(found[i]->description, asked[i] == "me-01" ? "Memorial" : "Casket");
        }
    }
}

TEST_P(SaleCodeList, CodesLookedUpTogetherAnswerEachAsAsked) {
    db->ExecuteNative("INSERT INTO salecodes (SaleCode, SortOrder, Description, Taxable1, Taxable2) VALUES "
                      "('TX-01', 90.2, 'Sales tax', FALSE, TRUE), ('O''B-01', 3, 'Quoted', FALSE, FALSE)");
    auto table = OpenLines();
    // A code with a quote in it is a code like any other.
    const QStringList asked = {"TX-01", "ZZ-99", "ME-01", "O'B-01"};
    // The answers match the question by position and number: four codes give four results, and the
    // unlisted ZZ-99 leaves an empty one in second place, so the later ones do not move up.
    const auto found = table->LookUpSaleCodes(asked);
    ASSERT_EQ(found.size(), 4u);
    ASSERT_TRUE(found[0] && found[2] && found[3]);
    EXPECT_FALSE(found[1]);
    const struct {
        // The references point into found, which must therefore outlive the cases.
        const SaleCodeEntry& entry;
        const char* code;
        const char* description;
        bool taxable1, taxable2;
        double sortOrder;
    } cases[] = {{*found[0], "TX-01", "Sales tax", false, true, 90.2},
                 {*found[2], "ME-01", "Casket", true, false, 12.6},
                 {*found[3], "O'B-01", "Quoted", false, false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.entry.code, c.code);
        EXPECT_EQ(c.entry.description, c.description);
        EXPECT_EQ(c.entry.taxable1, c.taxable1);
        EXPECT_EQ(c.entry.taxable2, c.taxable2);
        // The lookup hands back the listed 12.6 as it is; rounding to 13 happens only when a line
        // is filled.
        EXPECT_DOUBLE_EQ(c.entry.sortOrder, c.sortOrder);
    }
}

TEST_P(SaleCodeList, ANewLineTakesTodayAndTheDefaultCode) {
    auto table = OpenLines();
    // The default code has to be in place before Insert, which reads it while preparing the new
    // line and fills the description from the list along with it.
    table->DefaultCode = "ME-01";
    table->Insert();
    EXPECT_EQ(table->FieldByName("Date")->AsDateTime(), EncodeDate(2026, 3, 15));
    EXPECT_EQ(table->FieldByName("SaleCode")->AsString(), "ME-01");
    EXPECT_EQ(table->FieldByName("Description1")->AsString(), "Casket");
    table->Cancel();
}

TEST_P(XactionTable, UpdateFromContractCopiesIdsAndMarksOnContract) {
    db->ExecuteNative("INSERT INTO Atneed (ID, ContractNo, DeceasedID, SaleDate) VALUES ('000000000044', '2026-0001', "
                      "12, '2026-03-02')");
    QORTable contract;
    contract.SetTableName("Atneed");
    contract.ContractIDFieldName = "ID";  // as the contract tables name it
    ASSERT_TRUE(contract.Open());
    const struct {
        const char* date;
        const char* storedDate;
        const char* onContract;
    } cases[] = {{"", "2026-03-02", "1"}, {"2026-03-02", "2026-03-02", "1"}, {"2026-03-09", "2026-03-09", "0"}};
    for (const auto& c : cases) {
        db->ExecuteNative("DELETE FROM AnXactions");
        // The line starts with an ID of zeros, DeceasedID 0 and contract C1, so all three visibly
        // have to come from the contract.
        AddLine("0", "SS-01", 1, c.date);
        auto table = OpenLines();
        table->UpdateFromContract(&contract);
        // The copied values are only in the edit buffer at this point; the caller has to post
        // them.
        EXPECT_EQ(table->State(), dsEdit);
        table->Post();
        EXPECT_EQ(RowsText(*db, "SELECT ID, ContractNo, DeceasedID, Date, OnContract FROM AnXactions", "|"),
                  QString("000000000044|2026-0001|12|%1|%2").arg(c.storedDate, c.onContract))
            << c.date;
    }
}

TEST_P(XactionTable, DefaultEmptyDatesFillsOnlyUndatedLines) {
    AddLine("1", "SS-01", 1, "2026-01-05", 10);
    AddLine("1", "SS-02", 1, "", 20);
    auto table = OpenLines("ID");
    // The line dated 5 January must keep its date, so only nulls may be replaced.
    table->DefaultEmptyDates(EncodeDate(2026, 2, 1));
    EXPECT_EQ(Column("Date"), "2026-01-05,2026-02-01");
}

// ---- Stock index upgrade ----------------------------------------------------------------------

class StockUpgrade : public CaseFixture {
protected:
    QORDBRichEdit log;
};

TEST_P(StockUpgrade, RebuildsAStockIndexOnOtherFields) {
    // The current index is swapped for one of the same name over two fields, which is the state
    // the upgrade has to recognise: the name alone does not show that anything is wrong.
    db->DeleteIndex("Stock", "STOCK");
    qor::db::IndexDef old;
    old.name = "Stock";
    old.expression = "SaleCode;Stock";
    db->AddIndex("Stock", old);
    // Two rows with the same sale code and differently cased stock numbers are there to show that
    // rebuilding the index loses no data.
    db->ExecuteNative("INSERT INTO Stock (SaleCode, Stock) VALUES ('ME-01', 'b2'), ('ME-01', 'A1')");
    UpgradeStock(&log);
    const auto* index = db->TableDefinition("Stock")->FindIndex("stock");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->expression.toLower(), "stock");
    EXPECT_TRUE(index->caseInsensitive);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Stock"), 2);
    EXPECT_EQ(LogLines(log).first(), "Checking Stock Table Fields");

    QORDBRichEdit again;
    // The second run finds the index in order and logs only the check and its end, so the upgrade
    // can be repeated at will.
    UpgradeStock(&again);
    EXPECT_EQ(LogLines(again), QStringList({"Checking Stock Table Fields", "Checking Stock Table Fields - Done"}));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, XactionTable, qor::test::AllEngines(), qor::test::EngineTestName);
// SaleCodeList inherits the fixture but not its tests, and needs its own instantiation for the
// tests declared under its name to run.
INSTANTIATE_TEST_SUITE_P(Engines, SaleCodeList, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, StockUpgrade, qor::test::AllEngines(), qor::test::EngineTestName);
