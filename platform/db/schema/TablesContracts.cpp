// Cases, contracts, their transaction lines, stock, sale codes and the bookkeeping accounts.
#include "platform/db/schema/SchemaBuilder.h"

namespace qor::db::schema {
namespace {

TableDef FuneralTable()
{
    return {QStringLiteral("Funeral"),
            {CiChar("FuneralNo", 15), Int("DeceasedID"), Char("ServiceClass", 21),
             Char("ServiceType", 21), CiChar("CustomGroup", 20), Date("DeathDate"),
             Date("SaleDate"), CiChar("DeceasedName", 40), Bool("IsAtneed"), Bool("HasPreneed"),
             Int("OldFuneralID"), Int("OldDeceasedID"), Char("OldPreneedNo", 11)},
            {DescendingIndex("DATEDESCENDING", "DeathDate"), Index("DECEASEDNAME", "DeceasedName"),
             Index("DATE", "DeathDate"), Index("FUNERAL NO", "FuneralNo"),
             Index("OLDFUNERALID", "OldFuneralID"), Index("OLDDECEASEDID", "OldDeceasedID"),
             Index("DECEASEDID", "DeceasedID"), DescendingIndex("REVERSEDATE", "DeathDate")},
            {}};
}

// The at-need layout also serves standard-service contracts. Those never carried
// ObitOrderStr, which is why their tax-rate upgrade lands one position earlier.
std::vector<FieldDef> ReceivableContractFields(bool withObitOrderStr)
{
    std::vector<FieldDef> fields{
        Char("ID", 12), Char("ContractNo", 15), Int("DeceasedID"), Char("DeceasedName", 40),
        Char("FuneralNo", 15), Char("Payor", 40)};
    if (withObitOrderStr)
        fields.push_back(Char("ObitOrderStr", 15));
    const std::vector<FieldDef> rest{
        Date("SaleDate"), Money("OriginalCharge"), Money("CurrentBalance"),
        Char("BillingType", 20), Rate("InterestRate"), Date("AccrualDate"), Date("EndOfGrace"),
        Bool("AccrueFromGrace", kTrue), Bool("Compounding"), Date("LastPaymentDate"),
        Money("LastPaymentAmount"), Date("FinalPaymentDate"), Char("TaxState", 2),
        Rate("TaxRate1"), Rate("TaxRate2"), Rate("TaxRate3"), Money("TaxExempt"), Money("TaxCap"),
        Char("Embalming1", 40), Char("Embalming2", 40), Char("Embalming3", 40),
        Char("Required1", 40), Char("Required2", 40), Char("Required3", 40),
        Char("Terms1", 40), Char("Terms2", 40), Char("Terms3", 40),
        Bool("NeedsPosting", kFalse), Int("OldFuneralID"), Bool("WasPreneed", kFalse),
        Bool("BadDebt", kFalse), Memo("Notes"), Char("OtherContractNo", 15), Int("DirectorID"),
        Char("Director", 40), Int("LocationID"), Char("Location", 100), Int("LocationNo")};
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

std::vector<IndexDef> ReceivableContractIndexes()
{
    return {UniqueIndex("ID", "ID"), Index("NAME", "DeceasedName"),
            Index("DATE OF SALE", "SaleDate"), Index("DECEASEDID", "DeceasedID"),
            Index("OTHERCONTRACTNO", "OtherContractNo"), Index("OLDFUNERALID", "OldFuneralID"),
            Index("DIRECTORID", "DirectorID"), Index("LOCATIONID", "LocationID"),
            Index("LOCATIONNO", "LocationNo"), Index("CONTRACT NO", "ContractNo"),
            Index("FINALPAYMENTDATE", "FinalPaymentDate")};
}

TableDef AtneedTable()
{
    return {QStringLiteral("Atneed"), ReceivableContractFields(true), ReceivableContractIndexes(),
            QStringLiteral("ID")};
}

TableDef StdServiceTable()
{
    return {QStringLiteral("StdService"), ReceivableContractFields(false),
            ReceivableContractIndexes(), QStringLiteral("ID")};
}

// Fields carry the names and types of the current layout; the name indexes follow the
// renamed fields, and the counselor-ID index became DIRECTORID with its field. BadDebt comes
// last, after the upgrade positions: the preneed list's "Bad Debts" choice asks for it.
TableDef PreneedTable()
{
    return {QStringLiteral("Preneed"),
            {Char("PreneedID", 12), Char("ContractNo", 15), Int("DeceasedID"),
             CiChar("DeceasedName", 40), Char("FuneralNo", 15), CiChar("Payor", 40),
             Int("DirectorID"), CiChar("Director", 40), Int("LocationID"), CiChar("Location", 100),
             Date("SaleDate"), Char("FundingType", 20), Char("Status", 20), Char("Taxability", 20),
             Money("OriginalCharge"), Money("FundedAmount"), Money("CurrentBalance"),
             Date("LastPaymentDate"), Money("LastPaymentAmount"), Date("FinalPaymentDate"),
             Date("TransferDate"), Bool("NeedsPosting"), Int("OldFuneral"), Char("AgentName", 30),
             Char("PlanName", 30), Char("PolicyNumber", 14), Money("FaceValue"), Money("Discount"),
             Money("Rebate"), Rate("CommissionRate"), Money("CommissionPaid"),
             Money("ComissionOwed"), Rate("CounselorRate"), Money("CounselorPaid"),
             Money("CounselorOwed"), Money("Premium"), Money("Interest"), Char("SaleLocation", 30),
             Char("Cycle", 20), Money("DownPayment"), Bool("Revocable"), Char("Contact", 30),
             Char("Instrument", 30), Char("AccountNo", 14), Char("CertificateNo", 14),
             Char("TaxID", 14), Char("Receipt", 14), Date("Redemption"), Rate("TaxRate1"),
             Rate("TaxRate2"), Rate("TaxRate3"), Money("TaxExempt"), Money("TaxCap"),
             Char("TaxState", 2), Bool("BadDebt", kFalse)},
            {UniqueIndex("PRENEEDID", "PreneedID"), Index("NAME", "DeceasedName"),
             Index("CONTRACT NO", "ContractNo"), Index("DATE OF SALE", "SaleDate"),
             Index("FUNERALNO", "FuneralNo"), Index("OLDFUNERAL", "OldFuneral"),
             Index("COUNSELORNAME", "Director"), Index("LOCATIONNAME", "Location"),
             Index("DECEASEDID", "DeceasedID"), Index("DIRECTORID", "DirectorID"),
             Index("LOCATIONID", "LocationID"), Index("TRANSFERDATE", "TransferDate"),
             Index("ID", "PreneedID")},
            QStringLiteral("PRENEEDID")};
}

// The transaction line; stock rows have no contract ID and no tax dollars, and hold the
// word "stock" in a shorter ContractNo.
std::vector<FieldDef> TransactionFields(bool stockRow)
{
    std::vector<FieldDef> fields;
    if (!stockRow)
        fields.push_back(Char("ID", 12));
    const std::vector<FieldDef> lineFields{
        Char("ContractNo", stockRow ? 10 : 15), Int("DeceasedID"), Date("Date"),
        Char("SaleCode", 5), Bool("Taxable1", kFalse), Bool("Taxable2", kFalse),
        Char("Description1", 50), Char("Description2", 50), Char("Description3", 50),
        Char("Description4", 50), Money("Amount"), Money("Cost"), Char("Item", 10),
        Char("Detail", 30), Char("Stock", 10), Char("SerialNo", 10), Int("Vendor"),
        Char("VendorName", 40), Bool("Posted", kFalse), Bool("PostAsNonInventory", kFalse),
        Bool("OnContract", kFalse), Dbl("SortOrder", 1)};
    fields.insert(fields.end(), lineFields.begin(), lineFields.end());
    if (!stockRow)
        fields.push_back(Money("TaxDollars"));
    fields.push_back(Int("OldFuneralID"));
    // The line's identity, which what bookkeeping holds of it names: drawn by the engine for
    // each new line, kept by every copy, renumbering and reorder.
    if (!stockRow)
        fields.push_back({QStringLiteral("LineKey"), aftCharacter, 32, 0, kNewRowKeyDefault});
    return fields;
}

std::vector<IndexDef> TransactionIndexes()
{
    return {Index("CONTRACT ORDER", "ContractNo;Date;SortOrder"),
            Index("OLDFUNERALID", "OldFuneralID"), Index("DATE", "Date"),
            Index("CONTRACTNO", "ContractNo"), Index("ID", "ID"),
            Index("IDDATECODE", "ID;Date;SaleCode"), Index("IDDATEORDER", "ID;Date;SortOrder"),
            Index("DECEASEDID", "DeceasedID"), UniqueIndex("LINEKEY", "LineKey")};
}

TableDef TransactionTable(const QString& name, const IndexDef& extraIndex)
{
    std::vector<IndexDef> indexes = TransactionIndexes();
    indexes.push_back(extraIndex);
    return {name, TransactionFields(false), indexes, {}};
}

TableDef StockTable()
{
    return {QStringLiteral("Stock"), TransactionFields(true),
            {Index("SALECODE", "SaleCode"), Index("SALECODESTOCKNO", "SaleCode;Stock"),
             CiIndex("STOCK", "Stock")},
            {}};
}

TableDef SaleCodesTable()
{
    return {QStringLiteral("salecodes"),
            {Char("SaleCode", 5), Dbl("SortOrder", 1), Char("Description", 50), Bool("Taxable1"),
             Bool("Taxable2")},
            {Index("SORTCODE", "SortOrder"), Index("SORTORDER", "SortOrder"),
             Index("SALECODE", "SaleCode")},
            {}};
}

TableDef BooksTable()
{
    return {QStringLiteral("books"),
            {Char("SaleCode", 5), Bool("PriceDebitLump"), Char("PriceDebit", 50),
             Bool("PriceCreditLump"), Char("PriceCredit", 50), Bool("CostDebitLump"),
             Char("CostDebit", 50), Bool("CostCreditLump"), Char("CostCredit", 50),
             Int("Location"), Char("Description", 100)},
            {Index("SALECODE", "SaleCode"), Index("LOCATION", "Location")},
            {}};
}

// What bookkeeping holds of each transaction line, as the last posting run that sent it wrote
// it: the line's table and key, where it was sent (contract number and name, location, code,
// date, text), the amount and cost and the accounts they went to, so that a reversal reverses
// exactly that entry. A line deleted after it was sent keeps its row until a run sends its
// reversal. Accounted is false for a record made without the accounts (a run that only marked,
// or a line stored as sent before the record existed).
TableDef BookkeepingHeldTable()
{
    return {QStringLiteral("BookkeepingHeld"),
            {Char("XactionTable", 20), Char("LineKey", 32), Int("Location"), Char("ContractNo", 15),
             Char("ContractName", 60), Char("SaleCode", 5), Date("Date"), Char("Description1", 50),
             Money("Amount"), Money("Cost"), Bool("Accounted", kFalse), Char("PriceDebit", 50),
             Char("PriceCredit", 50), Char("CostDebit", 50), Char("CostCredit", 50), Char("TotalAccount", 50)},
            {Index("LINE", "XactionTable;LineKey")},
            {}, false, QStringLiteral("the record of what bookkeeping holds")};
}

// The posting runs whose marks were committed, each by the random token its workstation's journal
// names: written in the transaction of the run's marks, it answers whether they were committed to
// the workstation settling a run that stopped. It names no file: every file is the workstation's.
TableDef PostingRunsTable()
{
    TableDef def{QStringLiteral("PostingRuns"),
                 {Char("XactionTable", 20), Char("Token", 32)},
                 {Index("TOKEN", "Token")},
                 {}};
    def.caption = QStringLiteral("the record of posting runs");
    return def;
}

}  // namespace

void AddContractTables(std::vector<TableDef>& tables)
{
    tables.push_back(FuneralTable());
    tables.push_back(AtneedTable());
    tables.push_back(PreneedTable());
    tables.push_back(StdServiceTable());
    tables.push_back(TransactionTable(QStringLiteral("AnXactions"), Index("POSTING", "ID;Date")));
    tables.push_back(TransactionTable(QStringLiteral("PnXactions"),
                                      Index("CONTRACTDATECODE", "ContractNo;Date;SaleCode")));
    tables.push_back(TransactionTable(QStringLiteral("StdXactions"), Index("POSTING", "ID;Date")));
    tables.push_back(StockTable());
    tables.push_back(SaleCodesTable());
    tables.push_back(BooksTable());
    tables.push_back(BookkeepingHeldTable());
    tables.push_back(PostingRunsTable());
}

}  // namespace qor::db::schema
