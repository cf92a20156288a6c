#pragma once
// The transactions of one contract turned into numbers: a line item per transaction, sums by
// sale class, subclass and code, the contract amount and the balance, the latest payments, the
// taxable sums and whether anything waits for posting. Sums are exact in fixed-point money.
//
// "PN" lines count against the balance and the contract amount ("signed amount"); "PM" lines
// are never added. Every other line adds its amount as stored.
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include <QObject>
#include <QString>
#include <memory>

class QORArXactionTable;
struct XactionTotalsFields;

// One transaction as the totals keep it; the object of its entry in ArTotals::Items.
class LineItem : public QObject {
public:
    // From the table's current row; empty and 0 for a null table or one at its end.
    explicit LineItem(QORArXactionTable* table = nullptr);
    // From the current row of the table whose fields these are, dated saleDate (read once by
    // the caller, which needs it first).
    void Fill(const XactionTotalsFields& fields, TDateTime saleDate);

    QString SaleCode;
    QString StockNo;
    QString Description;
    QString Detail;
    TDateTime SaleDate = 0;
    Currency Amount;
    Currency Cost;
};

class ArTotals {
public:
    ArTotals();
    ~ArTotals();
    ArTotals(const ArTotals&) = delete;
    ArTotals& operator=(const ArTotals&) = delete;

    // One entry per added transaction: the sale code, with its LineItem as the owned object.
    const std::unique_ptr<TStringList> Items;
    bool IncludePY = true;
    bool IncludePN = true;
    bool NeedsPosting = false;
    TDateTime AsOfDate = 0;  // when not 0, later transactions are skipped
    TDateTime LastSaleDate = 0;
    TDateTime FinalPaymentDate = 0;
    TDateTime LastPaymentDate = 0;
    Currency LastPaymentAmount;
    TDateTime LastPnDate = 0;
    Currency LastPnAmount;
    Currency TotalPN;
    Currency ContractAmount;
    Currency Balance;
    Currency TotalME;
    Currency TotalS;
    Currency TotalSS;
    Currency TotalSU;
    Currency TotalSA;
    Currency TotalCA;
    Currency TotalTX;
    Currency Taxable1Only;
    Currency Taxable2Only;
    Currency TaxableBoth;
    Currency TotalSP;
    Currency TotalFH;  // TotalME + TotalS + TotalCE
    Currency TotalCE;
    Currency TotalPY;
    Currency TotalDI;
    Currency TotalAD;
    Currency TotalAD01;
    Currency TotalAD05;
    Currency TotalAD03;

    // Deletes the line items and resets flags, dates and sums.
    void Clear();
    // Adds the table's current transaction; its index in Items, or -1 when it is skipped.
    int AddTransaction(QORArXactionTable* table);
    // Adds every transaction of the table from its first row, then sets FinalPaymentDate when
    // the balance is exactly 0. The table is left at its end.
    void AddTransactions(QORArXactionTable* table);

    // Over the line items whose sale code begins with the prefix (case-sensitive; an empty
    // prefix matches all).
    Currency Amount(const QString& prefix) const;
    Currency Cost(const QString& prefix) const;
    Currency Profit(const QString& prefix) const;
    // Profit as a percentage of the amount, cut at the fourth decimal; 0 without an amount.
    Currency Margin(const QString& prefix) const;
    // The amount as a percentage of TotalFH, cut at the fourth decimal; 0 when TotalFH is 0.
    Currency PctOfFH(const QString& prefix) const;
    // From the first matching line item; empty when none matches.
    QString Stock(const QString& prefix) const;
    QString Description(const QString& prefix) const;
    QString Detail(const QString& prefix) const;

private:
    int AddRow(const XactionTotalsFields& fields);
    const LineItem* FirstMatch(const QString& prefix) const;
    void AddSums(const QString& subClass, const QString& code, Currency amount);
};
