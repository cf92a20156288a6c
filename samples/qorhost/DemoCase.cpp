#include "DemoCase.h"
#include "CaseContract.h"
#include "data/QORSystemTable.h"
#include "data/AdminTransaction.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordates.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/UiServices.h"
#include "records/Artotals.h"
#include "records/BookkeepingRun.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/QORBookkeeping.h"
#include "records/QORFuneralTable.h"
#include "records/Qorbondtable.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

struct DemoSaleCode {
    const char* code;
    int sortOrder;
    const char* description;
    bool taxable1;
    bool taxable2;
    const char* debit;
    const char* credit;
};

// The sale codes the case uses, with the location's accounts for each. The export debits the
// first account with the amount: a sale (positive) debits receivables, 1100, and credits its
// income or liability account; a payment is stored negative, so it goes to receivables first
// (a credit) and is debited to cash, 1000.
const DemoSaleCode kDemoSaleCodes[] = {
    {"SS-01", 10, "Professional services", true, true, "1100", "4000"},
    {"ME-01", 20, "Casket", true, false, "1100", "4100"},
    {"CA-01", 30, "Cash advance", false, false, "1100", "2100"},
    {"PY-01", 40, "Payment", false, false, "1100", "1000"},
    {"TX-01", 900, "Sales tax", false, false, "1100", "2200"},
    {"TX-02", 910, "Local tax", false, false, "1100", "2300"},
    // The codes the seeded list comes with: every code the list offers posts.
    {"SV-01", 1, "Professional services", false, false, "1100", "4000"},
    {"MR-01", 2, "Casket", true, false, "1100", "4100"},
};

struct DemoItem {
    const char* code;
    const char* description;
    double amount;
};

const DemoItem kDemoItems[] = {
    {"SS-01", "Professional services", 2500},
    {"ME-01", "Casket", 1800},
    {"CA-01", "Flowers", 150},
    {"CA-01", "Death certificates", 45},
    {"PY-01", "Payment, thank you", -1000},
};

// Each case gets a family of its own: the n-th case takes a last name by n and a first name by
// n / 10, so that a hundred cases in a row name a hundred different people.
const char* const kDemoLastNames[] = {"Doe", "Roe", "Smith", "Brown", "Miller",
                                      "Davis", "Wilson", "Moore", "Taylor", "Clark"};
const char* const kDemoFirstNames[] = {"John", "Robert", "William", "James", "Charles",
                                       "George", "Thomas", "Edward", "Henry", "Walter"};

const QString kDemoHome = QStringLiteral("Lincoln Park Funeral Home");
const QString kDemoPlace = QStringLiteral("Main Chapel");
const QString kDemoCemetery = QStringLiteral("Oak Ridge Cemetery");
const QString kDemoDirector = QStringLiteral("Grant, Alice");

QString DemoMoney(Currency value) { return FormatCurr(QStringLiteral("0.00"), value); }

void SetDemoField(QORTable& table, const char* field, const QString& value) { table.FieldByName(field)->SetAsString(value); }

// The demo's places are all in Springfield, IL.
void SetDemoPlace(QORTable& places, const QString& name, const QString& bond, const QString& address,
                  const QString& zip) {
    SetDemoField(places, "Name", name);
    SetDemoField(places, "Bond", bond);
    SetDemoField(places, "Address1", address);
    SetDemoField(places, "City", QStringLiteral("Springfield"));
    SetDemoField(places, "State", QStringLiteral("IL"));
    SetDemoField(places, "Zip", zip);
}

// The first name of the form "books-<day>-<n>.csv" not taken yet: a posting run exports every
// line that is due, whatever case it belongs to, so the file is named after the run.
QString NextExportFile(const QString& folder, TDateTime day) {
    const QString stem = QStringLiteral("books-") + FormatDate(day, QStringLiteral("yyyy-mm-dd"));
    for (int run = 1;; ++run) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.csv").arg(stem).arg(run));
        if (!QFileInfo::exists(path)) return path;
    }
}

class DemoCaseEntry {
public:
    DemoCaseEntry(QORDBRichEdit* log, QString dataFolder, const DemoCaseStop& stopRequested)
        : log_(log), dataFolder_(std::move(dataFolder)), stopRequested_(stopRequested) {}

    bool Run();
    QString CaseNumber() const { return caseNo_; }

private:
    bool Stopped() const { return stopRequested_ && stopRequested_(); }
    void Say(const QString& line) { ShowText(log_, line, 0); }
    bool Failed(const QString& line);
    // A row that did not post stays in insert or edit state; QORTable has reported why.
    bool Posted(QORTable& table) { return !table.PostFailed(); }

    bool AddHomeSetUp();
    int FindOrAddPlace();
    bool FillMainOffice();
    bool FindOrAddCemetery();
    int FindOrAddDirector();
    bool AddSaleCodes(int location);
    bool AddFamily();
    int AddPerson(const QString& last, const QString& first, TDateTime death);
    bool AddDeceasedDetails();
    bool AddBond(int personId, const QString& relationship, const QString& bond = QStringLiteral("Relative"));
    bool AddCemeteryBond();
    bool AddFuneral();
    bool AddCaseDetails();
    bool AddContract();
    bool AddTransactions();
    bool CalculateTotals();
    bool PostToBookkeeping();
    bool ClearNeedsPosting();
    bool Keep();
    void Discard();

    QORDBRichEdit* log_;
    QString dataFolder_;
    const DemoCaseStop& stopRequested_;
    const TDateTime today_ = std::floor(qor::ui().Now());

    // Before the tables, so that it ends after them: their cursors close first.
    std::optional<qor::AdminTransaction> transaction_;
    QORFuneralTable funerals_;
    std::unique_ptr<TDataSource> funeralSource_;
    QORArContractTable contracts_;
    std::unique_ptr<TDataSource> contractSource_;
    QORArXactionTable lines_;

    int location_ = 0;
    int directorId_ = 0;
    int cemeteryId_ = 0;
    QString cemeteryCityState_;
    int deceasedId_ = 0;
    QString deceasedName_;
    QString familyName_;
    QString caseNo_;
    QString exportFile_;
    std::set<QString> unpostedContracts_;  // before the posting run
    bool runPosted_ = false;
    int linesLeftDue_ = 0;  // lines due that the run left out
};

bool DemoCaseEntry::Failed(const QString& line) {
    Say(line);
    return false;
}

bool DemoCaseEntry::Run() {
    // The tables exist, and with them the shared connections, before the transaction begins.
    funerals_.SetName(QStringLiteral("Funerals"));
    if (!funerals_.Open()) return Failed(QStringLiteral("The funeral table did not open"));
    transaction_.emplace(QStringLiteral("Demo case"));
    const std::function<bool()> steps[] = {
        [this] { return AddHomeSetUp(); },      [this] { return AddFamily(); },
        [this] { return AddFuneral(); },        [this] { return AddCaseDetails(); },
        [this] { return AddContract(); },
        [this] { return AddTransactions(); },   [this] { return CalculateTotals(); },
        [this] { return PostToBookkeeping(); }, [this] { return ClearNeedsPosting(); },
    };
    for (const auto& step : steps) {
        if (Stopped() || !step() || transaction_->Failed()) {
            Discard();
            return false;
        }
    }
    if (Stopped()) {
        Discard();
        return false;
    }
    return Keep();
}

// Rolled back, and the export of the run goes with it, never put in place: its lines were never
// posted.
void DemoCaseEntry::Discard() {
    transaction_.reset();
    Say(Stopped() ? QStringLiteral("Interrupted: the case was not entered; nothing of it was kept")
                  : QStringLiteral("The case was not entered; nothing of it was kept"));
}

// The run's export goes in place with the commit of the case, and only then. A commit whose
// outcome could not be found out may have kept the case with its lines marked posted: the next
// start of this workstation puts the export in place if it did.
bool DemoCaseEntry::Keep() {
    if (!transaction_->Commit()) {
        const bool mayBeKept = transaction_->OutcomeUnknown();
        transaction_.reset();
        if (mayBeKept) {
            Failed(QStringLiteral("The case may have been saved: look for it before entering it again; its "
                                  "bookkeeping export goes in place at the next start if it was"));
            if (!exportFile_.isEmpty()) Say(exportFile_);
            return false;
        }
        return Failed(QStringLiteral("The case could not be saved; nothing of it was kept"));
    }
    transaction_.reset();
    if (!runPosted_) return true;
    QFile file(exportFile_);
    if (!file.open(QIODevice::ReadOnly)) return Failed(QStringLiteral("No bookkeeping export was written"));
    Say(QStringLiteral("Bookkeeping export: %1 lines").arg(file.readAll().count('\n')));
    Say(exportFile_);
    return true;
}

// ---- The home's set-up: made by the first case, found by every later one ---------------------

bool DemoCaseEntry::AddHomeSetUp() {
    location_ = FindOrAddPlace();
    directorId_ = FindOrAddDirector();
    if (location_ <= 0 || directorId_ <= 0 || !FindOrAddCemetery() || !FillMainOffice())
        return Failed(QStringLiteral("The home's places or director could not be saved"));
    Say(QStringLiteral("Service place: %1 (place %2); director: %3 (professional %4)")
            .arg(kDemoPlace).arg(location_).arg(kDemoDirector).arg(directorId_));
    return AddSaleCodes(location_);
}

int DemoCaseEntry::FindOrAddPlace() {
    QORPlacesTable places;
    places.SetName(QStringLiteral("Places"));
    if (!places.Open()) return 0;
    const bool found = places.Locate(QStringLiteral("Name"), Variant(kDemoPlace));
    // The chapel stands at the home's address; a place from an older run, made without one, gets it.
    if (!found || places.FieldByName("Address1")->AsString().isEmpty()) {
        if (found)
            places.Edit();
        else
            places.Insert();
        SetDemoPlace(places, kDemoPlace, QStringLiteral("Funeral Home"), QStringLiteral("1 Chapel Road"),
                     QStringLiteral("62704"));
        places.Post();
        if (!Posted(places)) return 0;
    }
    return places.FieldByName("ID")->AsInteger();
}

// The funeral home itself, which every document of a case names and gives as its address (never
// its chapel's name): the main office of the system table, filled once.
bool DemoCaseEntry::FillMainOffice() {
    QORSystemTable office;
    if (!office.Open()) return false;
    if (!office.NoRecords() && !office.FieldByName("Registrant")->AsString().isEmpty()) return true;
    if (office.NoRecords())
        office.Insert();
    else
        office.Edit();
    SetDemoField(office, "Registrant", kDemoHome);
    SetDemoField(office, "Address1", QStringLiteral("1 Chapel Road"));
    SetDemoField(office, "City", QStringLiteral("Springfield"));
    SetDemoField(office, "State", QStringLiteral("IL"));
    SetDemoField(office, "Zip", QStringLiteral("62704"));
    SetDemoField(office, "Phone", QStringLiteral("(217) 555-0140"));
    office.Post();
    return Posted(office);
}

// The cemetery the home's cases are buried in; the case forms print its name and town.
bool DemoCaseEntry::FindOrAddCemetery() {
    QORPlacesTable places;
    places.SetName(QStringLiteral("Places"));
    if (!places.Open()) return false;
    if (!places.Locate(QStringLiteral("Name"), Variant(kDemoCemetery))) {
        places.Insert();
        SetDemoPlace(places, kDemoCemetery, QStringLiteral("Cemetery"), QStringLiteral("1441 Monument Avenue"),
                     QStringLiteral("62702"));
        places.Post();
        if (!Posted(places)) return false;
    }
    cemeteryId_ = places.FieldByName("ID")->AsInteger();
    cemeteryCityState_ = places.MakeCityState();
    return cemeteryId_ > 0;
}

// The home's director, whom the contract editor's Director list offers (it lists the directors
// only); a director from an older run, made without the type, gets it.
int DemoCaseEntry::FindOrAddDirector() {
    QORProfessionalTable professionals;
    professionals.SetName(QStringLiteral("Professional"));
    if (!professionals.Open()) return 0;
    const bool found = professionals.Locate(QStringLiteral("LastFirstMiddle"), Variant(kDemoDirector));
    if (!found || professionals.FieldByName("Bond")->AsString().isEmpty()) {
        if (found)
            professionals.Edit();
        else
            professionals.Insert();
        SetDemoField(professionals, "Bond", QStringLiteral("Director"));
        SetDemoField(professionals, "LastName", QStringLiteral("Grant"));
        SetDemoField(professionals, "FirstName", QStringLiteral("Alice"));
        SetDemoField(professionals, "LastFirstMiddle", kDemoDirector);
        professionals.Post();
        if (!Posted(professionals)) return 0;
    }
    return professionals.FieldByName("ID")->AsInteger();
}

// The sale-code list and the location's bookkeeping translations.
bool DemoCaseEntry::AddSaleCodes(int location) {
    QORTable codes;
    codes.SetTableName(QStringLiteral("salecodes"));
    QORTable books;
    books.SetTableName(QStringLiteral("books"));
    if (!codes.Open() || !books.Open()) return Failed(QStringLiteral("The sale codes did not open"));
    int codesAdded = 0;
    int booksAdded = 0;
    for (const DemoSaleCode& c : kDemoSaleCodes) {
        const QString code = QString::fromLatin1(c.code);
        if (!codes.Locate(QStringLiteral("SaleCode"), Variant(code))) {
            codes.Insert();
            SetDemoField(codes, "SaleCode", code);
            codes.FieldByName("SortOrder")->SetAsInteger(c.sortOrder);
            SetDemoField(codes, "Description", QString::fromLatin1(c.description));
            codes.FieldByName("Taxable1")->SetAsBoolean(c.taxable1);
            codes.FieldByName("Taxable2")->SetAsBoolean(c.taxable2);
            codes.Post();
            ++codesAdded;
        }
        if (!books.Locate(QStringLiteral("SaleCode;Location"), std::vector<Variant>{Variant(code), Variant(location)})) {
            books.Insert();
            SetDemoField(books, "SaleCode", code);
            books.FieldByName("Location")->SetAsInteger(location);
            SetDemoField(books, "PriceDebit", QString::fromLatin1(c.debit));
            SetDemoField(books, "PriceCredit", QString::fromLatin1(c.credit));
            SetDemoField(books, "Description", QString::fromLatin1(c.description));
            books.Post();
            ++booksAdded;
        }
        if (!Posted(codes) || !Posted(books)) return Failed(QStringLiteral("Sale code %1 could not be saved").arg(code));
    }
    Say(QStringLiteral("Sale codes: %1 added; bookkeeping translations for location %2: %3 added")
            .arg(codesAdded).arg(location).arg(booksAdded));
    return true;
}

// ---- The case --------------------------------------------------------------------------------

bool DemoCaseEntry::AddFamily() {
    const int cases = funerals_.RecordCount();
    familyName_ = QString::fromLatin1(kDemoLastNames[cases % 10]);
    const QString first = QString::fromLatin1(kDemoFirstNames[(cases / 10) % 10]);
    deceasedName_ = familyName_ + QStringLiteral(", ") + first;
    deceasedId_ = AddPerson(familyName_, first, today_);
    if (deceasedId_ <= 0 || !AddDeceasedDetails()) return Failed(QStringLiteral("The deceased could not be saved"));
    Say(QStringLiteral("Deceased: %1 (person %2)").arg(deceasedName_).arg(deceasedId_));
    const int wife = AddPerson(familyName_, QStringLiteral("Mary"), 0);
    const int son = AddPerson(familyName_, QStringLiteral("Peter"), 0);
    if (wife <= 0 || son <= 0 || !AddBond(wife, QStringLiteral("Wife")) || !AddBond(son, QStringLiteral("Son")) ||
        !AddBond(wife, QStringLiteral("Wife"), QStringLiteral("Informant")) ||
        !AddBond(wife, QStringLiteral("Wife"), QStringLiteral("Purchaser")))
        return Failed(QStringLiteral("The relatives could not be saved"));
    Say(QStringLiteral("Relatives: %1, Mary (person %2, Wife), %1, Peter (person %3, Son); informant: %1, Mary")
            .arg(familyName_).arg(wife).arg(son));
    return true;
}

int DemoCaseEntry::AddPerson(const QString& last, const QString& first, TDateTime death) {
    QORPersonTable people;
    people.SetName(QStringLiteral("People"));
    if (!people.Open()) return 0;
    people.Insert();
    const int id = people.FieldByName("PersonID")->AsInteger();
    SetDemoField(people, "LastName", last);
    SetDemoField(people, "FirstName", first);
    // The family lives at one address, which the case's labels print.
    SetDemoField(people, "Address1", QStringLiteral("12 Elm Street"));
    SetDemoField(people, "City", QStringLiteral("Springfield"));
    SetDemoField(people, "State", QStringLiteral("IL"));
    SetDemoField(people, "Zip", QStringLiteral("62701"));
    if (death != 0) people.FieldByName("DeathDate")->SetAsDateTime(death);
    people.Post();
    return Posted(people) ? id : 0;
}

// What the case's documents print of the deceased beyond the name: the birth date and the
// time of death (the death date is the day of the run).
bool DemoCaseEntry::AddDeceasedDetails() {
    QORPersonTable people;
    people.SetName(QStringLiteral("People"));
    if (!people.Open() || !people.Locate(QStringLiteral("PersonID"), Variant(deceasedId_))) return false;
    people.Edit();
    SetDemoField(people, "MiddleName", QStringLiteral("Henry"));
    people.FieldByName("BirthDate")->SetAsDateTime(EncodeDate(1941, 3, 4));
    people.FieldByName("Hours")->SetAsInteger(14);
    people.FieldByName("Minutes")->SetAsInteger(35);
    people.Post();
    return Posted(people);
}

bool DemoCaseEntry::AddBond(int personId, const QString& relationship, const QString& bond) {
    QORBondTable bonds;
    bonds.SetTableName(QStringLiteral("PersonEr"));
    bonds.SetBond(bond);
    if (!bonds.Open()) return false;
    bonds.Insert();
    bonds.FieldByName("DeceasedID")->SetAsInteger(deceasedId_);
    bonds.FieldByName("PersonID")->SetAsInteger(personId);
    SetDemoField(bonds, "Relationship", relationship);
    SetDemoField(bonds, "DeceasedName", deceasedName_);
    bonds.Post();
    return Posted(bonds);
}

// The cemetery is a role of the case, as the case-pick dialogs write one for a place.
bool DemoCaseEntry::AddCemeteryBond() {
    QORBondTable bonds;
    bonds.SetTableName(QStringLiteral("PersonEr"));
    bonds.SetBond(QStringLiteral("Cemetery"));
    if (!bonds.Open()) return false;
    bonds.Insert();
    bonds.FieldByName("DeceasedID")->SetAsInteger(deceasedId_);
    SetDemoField(bonds, "DeceasedName", deceasedName_);
    SetDemoField(bonds, "DisplayRelationship", QStringLiteral("Cemetery"));
    bonds.FieldByName("PersonID")->SetAsInteger(cemeteryId_);
    SetDemoField(bonds, "PersonName", kDemoCemetery);
    SetDemoField(bonds, "SearchName", kDemoCemetery);
    SetDemoField(bonds, "CityState", cemeteryCityState_);
    bonds.Post();
    return Posted(bonds);
}

bool DemoCaseEntry::AddFuneral() {
    funerals_.InsertNewFuneral(true);
    funerals_.FieldByName("DeceasedID")->SetAsInteger(deceasedId_);
    SetDemoField(funerals_, "DeceasedName", deceasedName_);
    funerals_.FieldByName("DeathDate")->SetAsDateTime(today_);
    funerals_.GetAtneed()->SetAsBoolean(true);
    funerals_.Post();
    if (!Posted(funerals_)) return Failed(QStringLiteral("The funeral case could not be saved"));
    caseNo_ = funerals_.FieldByName("FuneralNo")->AsString();
    Say(QStringLiteral("Funeral case: %1 (at-need series)").arg(caseNo_));
    return true;
}

// The case's details, disposition and military record, one row each.
bool DemoCaseEntry::AddCaseDetails() {
    const struct {
        const char* table;
        std::function<void(QORTable&)> fill;
    } rows[] = {
        {"Details", [](QORTable& row) { SetDemoField(row, "DeathCounty", QStringLiteral("Sangamon")); }},
        {"Disposition",
         [this](QORTable& row) {
             SetDemoField(row, "Method", QStringLiteral("Burial"));
             row.FieldByName("BurialDate")->SetAsDateTime(today_ + 3);
         }},
        {"Military", [](QORTable& row) { SetDemoField(row, "VetStatus", QStringLiteral("Yes")); }},
    };
    for (const auto& r : rows) {
        QORTable row;
        row.SetTableName(QString::fromLatin1(r.table));
        if (!row.Open()) return Failed(QStringLiteral("The %1 table did not open").arg(QLatin1String(r.table)));
        row.Insert();
        row.FieldByName("DeceasedID")->SetAsInteger(deceasedId_);
        r.fill(row);
        row.Post();
        if (!Posted(row)) return Failed(QStringLiteral("The case's %1 could not be saved").arg(QLatin1String(r.table)));
    }
    if (!AddCemeteryBond()) return Failed(QStringLiteral("The case's cemetery could not be saved"));
    Say(QStringLiteral("Case details: died in Sangamon county; burial at %1; veteran").arg(kDemoCemetery));
    return true;
}

bool DemoCaseEntry::AddContract() {
    funeralSource_.reset(funerals_.MakeDataSource());
    contracts_.SetName(QStringLiteral("Atneed"));
    contracts_.SetMaster(QStringLiteral("DECEASEDID"), funeralSource_.get(), QStringLiteral("DeceasedID"));
    if (!contracts_.Open()) return Failed(QStringLiteral("The contract table did not open"));
    contracts_.Insert();
    SetDemoField(contracts_, "ContractNo", caseNo_);
    contracts_.FieldByName("LocationID")->SetAsInteger(location_);
    SetDemoField(contracts_, "Location", kDemoPlace);
    contracts_.FieldByName("DirectorID")->SetAsInteger(directorId_);
    SetDemoField(contracts_, "Director", kDemoDirector);
    SetDemoField(contracts_, "TaxState", QStringLiteral("IL"));
    contracts_.FieldByName("TaxRate1")->SetAsFloat(5);
    contracts_.FieldByName("TaxRate2")->SetAsFloat(2);
    contracts_.Post();
    if (!Posted(contracts_)) return Failed(QStringLiteral("The contract could not be saved"));
    Say(QStringLiteral("At-need contract %1 (ID %2), tax IL 5%/2%").arg(caseNo_, contracts_.FieldByName("ID")->AsString()));
    return true;
}

// As the transaction editor enters a line: from the sale-code list (its taxability), then the
// description, date and amount typed.
bool DemoCaseEntry::AddTransactions() {
    contractSource_.reset(contracts_.MakeDataSource());
    lines_.SetContractType(IsAtneed);
    lines_.SetMaster(QStringLiteral("ID"), contractSource_.get(), QStringLiteral("ID"));
    if (!lines_.Open()) return Failed(QStringLiteral("The transaction table did not open"));
    for (const DemoItem& item : kDemoItems) {
        const QString code = QString::fromLatin1(item.code);
        contracts_.AddTransaction(&lines_);
        if (!lines_.ResetSaleCode(code)) {
            lines_.Cancel();
            return Failed(QStringLiteral("Sale code %1 is not in the list").arg(code));
        }
        lines_.GetDescription1()->SetAsString(QString::fromLatin1(item.description));
        lines_.FieldByName("Date")->SetAsDateTime(today_);
        lines_.FieldByName("Amount")->SetAsFloat(item.amount);
        // The payment goes with the payments, apart from what the contract charges.
        lines_.SetOnContract(lines_.SalesSubClass() != QLatin1String("PY"));
        if (!SettleAsPayment(lines_)) {
            lines_.Cancel();
            return Failed(QStringLiteral("Transaction %1 was not saved").arg(code));
        }
        lines_.Post();
        if (!Posted(lines_)) return Failed(QStringLiteral("Transaction %1 could not be saved").arg(code));
        Say(QStringLiteral("Transaction %1 %2: %3")
                .arg(code, QString::fromLatin1(item.description), DemoMoney(Currency(item.amount))));
    }
    return true;
}

bool DemoCaseEntry::CalculateTotals() {
    if (!RecalculateCaseContract(contracts_, lines_, today_)) return Failed(QStringLiteral("The contract's totals could not be saved"));
    ArTotals totals;
    totals.AddTransactions(&lines_);
    Say(QStringLiteral("Sales tax: TX-01 %1, TX-02 %2; taxable %3 + %4 + %5 (both)")
            .arg(DemoMoney(totals.Amount(QStringLiteral("TX-01"))), DemoMoney(totals.Amount(QStringLiteral("TX-02"))),
                 DemoMoney(totals.Taxable1Only), DemoMoney(totals.Taxable2Only), DemoMoney(totals.TaxableBoth)));
    Say(QStringLiteral("Totals: contract %1, services %2, merchandise %3, cash advances %4, tax %5, payments %6, balance %7")
            .arg(DemoMoney(totals.ContractAmount), DemoMoney(totals.TotalS), DemoMoney(totals.TotalME), DemoMoney(totals.TotalCA),
                 DemoMoney(totals.TotalTX), DemoMoney(totals.TotalPY), DemoMoney(totals.Balance)));
    Say(QStringLiteral("Receivables: original charge %1, current balance %2, last payment %3")
            .arg(DemoMoney(Currency(contracts_.FieldByName("OriginalCharge")->AsFloat())),
                 DemoMoney(Currency(contracts_.FieldByName("CurrentBalance")->AsFloat())),
                 DemoMoney(Currency(contracts_.FieldByName("LastPaymentAmount")->AsFloat()))));
    return true;
}

// The at-need contracts with lines not posted yet, of this case and any other.
std::set<QString> ContractsWithUnpostedLines() {
    QORTable lines;
    lines.SetTableName(QStringLiteral("AnXactions"));
    lines.SetFilterText(QStringLiteral("Posted = False or Posted is null"));
    lines.SetFiltered(true);
    std::set<QString> ids;
    if (!lines.Open()) return ids;
    for (; !lines.Eof(); lines.Next()) ids.insert(lines.FieldByName(QStringLiteral("ID"))->AsString());
    return ids;
}

// Every unposted line dated up to today, of this case and any other, goes into the run's file.
bool DemoCaseEntry::PostToBookkeeping() {
    const QString exportFolder = QDir(dataFolder_).filePath(QStringLiteral("Export"));
    if (!QDir().mkpath(exportFolder)) return Failed(QStringLiteral("Cannot create the export folder ") + exportFolder);
    const QString exportFile = NextExportFile(exportFolder, today_);
    QORArXactionTable posting;
    posting.SetContractType(IsAtneed);
    posting.ProgressMemo = log_;
    posting.PostingFileName = exportFile;
    posting.SetIndexName(QStringLiteral("POSTING"));
    unpostedContracts_ = ContractsWithUnpostedLines();
    qor::BookkeepingRun run(posting);
    runPosted_ = run.PostUntil(today_, BookkeepingComma);
    linesLeftDue_ = run.LeftOut();
    if (runPosted_) exportFile_ = exportFile;
    if (runPosted_ || Stopped()) return runPosted_;
    // The case the person entered stays: its lines wait, due, for the next posting run.
    Say(QStringLiteral("The posting run failed: the case is kept with its transactions not posted; the next "
                       "posting run sends them"));
    return true;
}

// Needs Posting is part of a contract's totals: worked out again for every contract the run may
// have posted lines of, this case's and any other's, so that none keeps it ticked with all its
// lines posted.
bool DemoCaseEntry::ClearNeedsPosting() {
    QORArContractTable contracts;
    contracts.SetName(QStringLiteral("Atneed"));
    const std::unique_ptr<TDataSource> source(contracts.MakeDataSource());
    QORArXactionTable lines;
    lines.SetContractType(IsAtneed);
    lines.SetMaster(QStringLiteral("ID"), source.get(), QStringLiteral("ID"));
    if (!contracts.Open() || !lines.Open()) return Failed(QStringLiteral("The contract table did not open"));
    for (const QString& id : unpostedContracts_) {
        if (!contracts.Locate(QStringLiteral("ID"), Variant(id))) continue;
        contracts.CalculateTotals(&lines, 0, 0);
        contracts.Post();
        if (!Posted(contracts)) return Failed(QStringLiteral("The totals of contract %1 could not be saved")
                                                  .arg(contracts.FieldByName("ContractNo")->AsString()));
    }
    contracts_.Refresh();
    const bool needsPosting = contracts_.FieldByName("NeedsPosting")->AsBoolean();
    Say(QStringLiteral("Needs posting: %1").arg(needsPosting ? QStringLiteral("yes") : QStringLiteral("no")));
    // A line the run could not send (its accounts missing) stays due, of this case or another.
    if (linesLeftDue_ > 0)
        Say(QStringLiteral("Lines the posting run could not send: %1; they stay due (the run's log says why)")
                .arg(linesLeftDue_));
    return true;
}

}  // namespace

bool RunDemoCase(QORDBRichEdit* log, const QString& dataFolder, const DemoCaseStop& stopRequested, QString* caseNumber) {
    DemoCaseEntry entry(log, dataFolder, stopRequested);
    const bool kept = entry.Run();
    if (kept && caseNumber) *caseNumber = entry.CaseNumber();
    return kept;
}
