#include "DemoCase.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/UiServices.h"
#include "records/Artotals.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/QORBookkeeping.h"
#include "records/QORFuneralTable.h"
#include "records/Qorbondtable.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include <QDir>
#include <cmath>
#include <functional>
#include <QFile>
#include <memory>

namespace {

// The home's one location; its bookkeeping translations are keyed by this number.
constexpr int kLocation = 1;

struct SaleCode {
    const char* code;
    int sortOrder;
    const char* description;
    bool taxable1;
    bool taxable2;
    const char* debit;
    const char* credit;
};

// The sale codes the case uses, with the location's accounts for each.
const SaleCode kSaleCodes[] = {
    {"SS-01", 10, "Professional services", true, true, "1100", "4000"},
    {"ME-01", 20, "Casket", true, false, "1100", "4100"},
    {"CA-01", 30, "Cash advance", false, false, "1100", "2100"},
    {"PY-01", 40, "Payment", false, false, "1000", "1100"},
    {"TX-01", 900, "Sales tax", false, false, "1100", "2200"},
    {"TX-02", 910, "Local tax", false, false, "1100", "2300"},
};

QString Money(Currency value) { return FormatCurr(QStringLiteral("0.00"), value); }

void Say(QORDBRichEdit* log, const QString& line) { ShowText(log, line, 0); }

void Set(QORTable& table, const char* field, const QString& value) { table.FieldByName(field)->SetAsString(value); }

// A row in a table that has none with the key; true when it was added.
bool AddOnce(QORTable& table, const QString& where, const std::function<void()>& fill) {
    table.ApplyFilter(where);
    const bool missing = table.Eof() && table.Bof();
    table.ApplyFilter(QString());
    if (!missing) return false;
    table.Insert();
    fill();
    table.Post();
    return true;
}

int AddPerson(const QString& last, const QString& first, TDateTime death) {
    QORPersonTable people;
    people.SetName(QStringLiteral("People"));
    people.Open();
    people.Insert();
    const int id = people.FieldByName("PersonID")->AsInteger();
    Set(people, "LastName", last);
    Set(people, "FirstName", first);
    if (death != 0) people.FieldByName("DeathDate")->SetAsDateTime(death);
    people.Post();
    return id;
}

void AddBond(int deceasedId, int personId, const QString& relationship, const QString& deceasedName) {
    QORBondTable bonds;
    bonds.SetTableName(QStringLiteral("PersonEr"));
    bonds.SetBond(QStringLiteral("Relative"));
    bonds.Open();
    bonds.Insert();
    bonds.FieldByName("DeceasedID")->SetAsInteger(deceasedId);
    bonds.FieldByName("PersonID")->SetAsInteger(personId);
    Set(bonds, "Relationship", relationship);
    Set(bonds, "DeceasedName", deceasedName);
    bonds.Post();
}

}  // namespace

bool RunDemoCase(QORDBRichEdit* log, const QString& dataFolder) {
    const TDateTime today = std::floor(qor::ui().Now());

    // The sale-code list and the location's translations are the home's set-up, made once.
    QORTable codes;
    codes.SetTableName(QStringLiteral("salecodes"));
    codes.Open();
    QORTable books;
    books.SetTableName(QStringLiteral("books"));
    books.Open();
    int codesAdded = 0;
    int booksAdded = 0;
    for (const SaleCode& c : kSaleCodes) {
        const QString code = QString::fromLatin1(c.code);
        codesAdded += AddOnce(codes, QStringLiteral("SaleCode = '%1'").arg(code), [&] {
            Set(codes, "SaleCode", code);
            codes.FieldByName("SortOrder")->SetAsInteger(c.sortOrder);
            Set(codes, "Description", QString::fromLatin1(c.description));
            codes.FieldByName("Taxable1")->SetAsBoolean(c.taxable1);
            codes.FieldByName("Taxable2")->SetAsBoolean(c.taxable2);
        });
        booksAdded += AddOnce(books, QStringLiteral("SaleCode = '%1' AND Location = %2").arg(code).arg(kLocation), [&] {
            Set(books, "SaleCode", code);
            books.FieldByName("Location")->SetAsInteger(kLocation);
            Set(books, "PriceDebit", QString::fromLatin1(c.debit));
            Set(books, "PriceCredit", QString::fromLatin1(c.credit));
            Set(books, "Description", QString::fromLatin1(c.description));
        });
    }
    Say(log, QStringLiteral("Sale codes: %1 added; bookkeeping translations for location %2: %3 added")
                 .arg(codesAdded).arg(kLocation).arg(booksAdded));

    const QString deceasedName = QStringLiteral("Doe, John");
    const int deceased = AddPerson(QStringLiteral("Doe"), QStringLiteral("John"), today);
    const int wife = AddPerson(QStringLiteral("Doe"), QStringLiteral("Mary"), 0);
    const int son = AddPerson(QStringLiteral("Doe"), QStringLiteral("Peter"), 0);
    Say(log, QStringLiteral("Deceased: %1 (person %2)").arg(deceasedName).arg(deceased));
    AddBond(deceased, wife, QStringLiteral("Wife"), deceasedName);
    AddBond(deceased, son, QStringLiteral("Son"), deceasedName);
    Say(log, QStringLiteral("Relatives: Doe, Mary (person %1, Wife), Doe, Peter (person %2, Son)").arg(wife).arg(son));

    QORPlacesTable places;
    places.SetName(QStringLiteral("Places"));
    places.Open();
    places.Insert();
    Set(places, "Name", QStringLiteral("Main Chapel"));
    Set(places, "City", QStringLiteral("Springfield"));
    places.Post();
    const int placeId = places.FieldByName("ID")->AsInteger();
    QORProfessionalTable professionals;
    professionals.SetName(QStringLiteral("Professional"));
    professionals.Open();
    professionals.Insert();
    Set(professionals, "LastName", QStringLiteral("Grant"));
    Set(professionals, "FirstName", QStringLiteral("Alice"));
    Set(professionals, "LastFirstMiddle", QStringLiteral("Grant, Alice"));
    professionals.Post();
    const int directorId = professionals.FieldByName("ID")->AsInteger();
    Say(log, QStringLiteral("Service place: Main Chapel (place %1); director: Grant, Alice (professional %2)")
                 .arg(placeId).arg(directorId));

    QORFuneralTable funerals;
    funerals.SetName(QStringLiteral("Funerals"));
    if (!funerals.Open()) {
        Say(log, QStringLiteral("The funeral table did not open"));
        return false;
    }
    funerals.InsertNewFuneral(true);
    funerals.FieldByName("DeceasedID")->SetAsInteger(deceased);
    Set(funerals, "DeceasedName", deceasedName);
    funerals.FieldByName("DeathDate")->SetAsDateTime(today);
    funerals.GetAtneed()->SetAsBoolean(true);
    funerals.Post();
    const QString caseNo = funerals.FieldByName("FuneralNo")->AsString();
    Say(log, QStringLiteral("Funeral case: %1 (at-need series)").arg(caseNo));

    std::unique_ptr<TDataSource> funeralSource(funerals.MakeDataSource());
    QORArContractTable contracts;
    contracts.SetName(QStringLiteral("Atneed"));
    contracts.SetMaster(QStringLiteral("DECEASEDID"), funeralSource.get(), QStringLiteral("DeceasedID"));
    contracts.Open();
    contracts.Insert();
    Set(contracts, "ContractNo", caseNo);
    contracts.FieldByName("LocationID")->SetAsInteger(kLocation);
    Set(contracts, "Location", QStringLiteral("Main Chapel"));
    contracts.FieldByName("DirectorID")->SetAsInteger(directorId);
    Set(contracts, "TaxState", QStringLiteral("GA"));
    contracts.FieldByName("TaxRate1")->SetAsFloat(5);
    contracts.FieldByName("TaxRate2")->SetAsFloat(2);
    contracts.Post();
    const QString contractId = contracts.FieldByName("ID")->AsString();
    Say(log, QStringLiteral("At-need contract %1 (ID %2), tax GA 5%/2%").arg(caseNo, contractId));

    std::unique_ptr<TDataSource> contractSource(contracts.MakeDataSource());
    QORArXactionTable lines;
    lines.SetContractType(IsAtneed);
    lines.SetMaster(QStringLiteral("ID"), contractSource.get(), QStringLiteral("ID"));
    lines.Open();
    const struct {
        const char* code;
        const char* description;
        double amount;
    } items[] = {
        {"SS-01", "Professional services", 2500},
        {"ME-01", "Casket", 1800},
        {"CA-01", "Flowers", 150},
        {"CA-01", "Death certificates", 45},
        {"PY-01", "Payment, thank you", -1000},
    };
    for (const auto& item : items) {
        // As the transaction editor enters a line: from the sale-code list (its taxability),
        // then the description, date and amount typed.
        contracts.AddTransaction(&lines);
        if (!lines.ResetSaleCode(QString::fromLatin1(item.code))) {
            lines.Cancel();
            Say(log, QStringLiteral("Sale code %1 is not in the list").arg(QString::fromLatin1(item.code)));
            return false;
        }
        lines.GetDescription1()->SetAsString(QString::fromLatin1(item.description));
        lines.FieldByName("Date")->SetAsDateTime(today);
        lines.FieldByName("Amount")->SetAsFloat(item.amount);
        // A payment settles the contract; it is not part of what was sold.
        lines.SetOnContract(!QString::fromLatin1(item.code).startsWith(QLatin1String("PY")));
        lines.Post();
        Say(log, QStringLiteral("Transaction %1 %2: %3").arg(QString::fromLatin1(item.code),
                                                         QString::fromLatin1(item.description), Money(Currency(item.amount))));
    }

    contracts.CalculateTax(&lines, today);
    contracts.CalculateTotals(&lines, 0, 0);
    contracts.Post();
    ArTotals totals;
    totals.AddTransactions(&lines);
    Say(log, QStringLiteral("Sales tax: TX-01 %1, TX-02 %2; taxable %3 + %4 + %5 (both)")
                 .arg(Money(totals.Amount(QStringLiteral("TX-01"))), Money(totals.Amount(QStringLiteral("TX-02"))),
                      Money(totals.Taxable1Only), Money(totals.Taxable2Only), Money(totals.TaxableBoth)));
    Say(log, QStringLiteral("Totals: contract %1, services %2, merchandise %3, cash advances %4, tax %5, payments %6, balance %7")
                 .arg(Money(totals.ContractAmount), Money(totals.TotalS), Money(totals.TotalME), Money(totals.TotalCA),
                      Money(totals.TotalTX), Money(totals.TotalPY), Money(totals.Balance)));
    Say(log, QStringLiteral("Receivables: original charge %1, current balance %2, last payment %3")
                 .arg(Money(Currency(contracts.FieldByName("OriginalCharge")->AsFloat())),
                      Money(Currency(contracts.FieldByName("CurrentBalance")->AsFloat())),
                      Money(Currency(contracts.FieldByName("LastPaymentAmount")->AsFloat()))));

    // Each case is posted into a file of its own, so that no run has to replace another's.
    const QString exportFolder = QDir(dataFolder).filePath(QStringLiteral("Export"));
    QDir().mkpath(exportFolder);
    const QString exportFile = QDir(exportFolder).filePath(QStringLiteral("books-%1.csv").arg(caseNo));
    QORArXactionTable posting;
    posting.SetContractType(IsAtneed);
    posting.ProgressMemo = log;
    posting.PostingFileName = exportFile;
    posting.SetIndexName(QStringLiteral("POSTING"));
    posting.PostUntil(today, BookkeepingComma);
    QFile file(exportFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Say(log, QStringLiteral("No bookkeeping export was written"));
        return false;
    }
    const int exported = file.readAll().count('\n');
    Say(log, QStringLiteral("Bookkeeping export: %1 lines").arg(exported));
    Say(log, exportFile);
    return true;
}
