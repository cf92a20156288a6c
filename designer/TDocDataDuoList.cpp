/*
 * Prints a list from the records of a loop table, with an optional second field as the amount. For
 * account transactions, Includes picks records by line kind, account part, class and code filter,
 * and those that pass go into the total. Print checks the setup, then walks the table once while
 * AddLine makes an entry, adds to an earlier one or counts a line as left out. The entries are
 * printed only after the walk, since a later record may still change an earlier line. A right
 * click edits the options in a modal form and stores them only on OK.
 */
#include "designer/TDocDataDuoList.h"
#include "controls/Qorgroupbox.h"
#include "designer/DocDataDuoListForm.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorsystem.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TStringList.h"
#include <algorithm>
#include <QCheckBox>
#include <QLineEdit>
#include <memory>
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include "records/QORArXactionTable.h"

namespace {
// The sale-code classes a transaction list takes or leaves out, each with its Include flag.
const struct {
    // Must be two capitals, as they are compared with the first two letters of a sale code in
    // upper case; they also find the class's check box in the form.
    const char* letters;
    // A pointer to member lets one table serve the test, the loading and the storing of the flags.
    // A class added here needs a check box in the form as well.
    bool TDocDataDuoList::*flag;
} kDuoListClasses[] = {
    {"PN", &TDocDataDuoList::IncludePN}, {"PM", &TDocDataDuoList::IncludePM}, {"PY", &TDocDataDuoList::IncludePY},
    {"SS", &TDocDataDuoList::IncludeSS}, {"SA", &TDocDataDuoList::IncludeSA}, {"SU", &TDocDataDuoList::IncludeSU},
    {"SP", &TDocDataDuoList::IncludeSP}, {"CA", &TDocDataDuoList::IncludeCA}, {"CE", &TDocDataDuoList::IncludeCE},
    {"ME", &TDocDataDuoList::IncludeME}, {"AD", &TDocDataDuoList::IncludeAD}, {"DI", &TDocDataDuoList::IncludeDI},
    {"TX", &TDocDataDuoList::IncludeTX}};

bool DuoListIsNumeric(const TField* field) {
    switch (field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd: return true;
    default: return false;
    }
}
}  // namespace

// A listed class is decided by its own flag alone. Any other code passes when IncludeOther is set
// or no class flag is: with only IncludePN on, XX1 is refused; with every flag off, XX1 passes and
// PN1 does not.
bool TDocDataDuoList::TakesClassOf(const QString& saleCode) const {
    const QString prefix = saleCode.left(2).toUpper();
    bool namesAClass = false;
    for (const auto& c : kDuoListClasses) {
        if (prefix == QLatin1String(c.letters)) return this->*c.flag;
        namesAClass = namesAClass || this->*c.flag;
    }
    return IncludeOther || !namesAClass;
}

bool TDocDataDuoList::Includes(const QString& saleCode) const {
    if (LineKind != QORArXactionTable::AnyLineKind && QORArXactionTable::LineKindOf(saleCode) != LineKind) return false;
    if (!TakesClassOf(saleCode)) return false;
    if (salesCodeFilter_.isEmpty()) return true;
    // An empty sale code matches no filter.
    const QString code = saleCode.toUpper();
    bool matches = false;
    if (!code.isEmpty()) {
        // With a hyphen in the filter the whole code is looked for in it, otherwise only the
        // code's first character: PN1-PM2 matches PN1, while PS matches any code that begins with
        // P or S. Only the code is put in upper case here, so the filter must already hold
        // capitals.
        matches = salesCodeFilter_.contains(QLatin1Char('-')) ? salesCodeFilter_.contains(code)
                                                              : salesCodeFilter_.contains(code.at(0));
    }
    // With IncludeFilter off the matching codes are the ones left out, so an empty code is then
    // kept.
    return matches == IncludeFilter;
}

// The account part comes from the table's current record, so the table must still stand on the
// record that saleCode was read from.
bool TDocDataDuoList::Includes(QORArXactionTable& lines, const QString& saleCode) const {
    if (AccountPart != QORArXactionTable::AnyAccountPart && lines.AccountPart() != AccountPart) return false;
    return Includes(saleCode);
}

// An empty text means the list can print. Print relies on this for a loop table that is not null
// and, with ArList on, for a transaction table with a SaleCode field.
QString TDocDataDuoList::CheckMessage() const {
    if (!DataField()) return QStringLiteral("Invalid DataField in TDocDataDuoList.");
    QORTable* loop = LoopTable();
    const auto invalidTable = [loop] {
        return QStringLiteral("Invalid Loop table in TDocDataDuoList [") + (loop ? loop->Name() : QString()) +
               QStringLiteral("].");
    };
    if (!loop) return invalidTable();
    if (ArList && !qobject_cast<QORArXactionTable*>(loop)) return invalidTable();
    if (ArList && !loop->FindField(QStringLiteral("SaleCode")))
        return QStringLiteral("Invalid SalesCode in TDocDataDuoList.");
    return {};
}

void TDocDataDuoList::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report || !PrintsData(what)) return;
    if (const QString message = CheckMessage(); !message.isEmpty()) {
        qor::ui().ShowMessage(WithSupportText(message));
        SetDocError(true);
        return;
    }
    QORTable* loop = LoopTable();
    if (!loop->Active()) loop->Open();
    StartLines(report);
    auto* transactions = ArList ? qobject_cast<QORArXactionTable*>(loop) : nullptr;
    TField* saleCode = transactions ? loop->FindField(QStringLiteral("SaleCode")) : nullptr;
    TField* amount = DataField2();
    const bool numeric = amount && DuoListIsNumeric(amount);
    ListLines lines;
    // Merging needs a code to group by and an amount that can be added up.
    lines.byCode = OneLinePerSaleCode && saleCode && numeric;
    // A list of a part of the account shows each amount as the account counts it, so that the
    // part adds up to what the contract's totals store; memo lines, which count in none, as stored.
    const bool signedAmounts = saleCode && AccountPart != QORArXactionTable::AnyAccountPart &&
                               AccountPart != QORArXactionTable::MemoPart && amount &&
                               amount == static_cast<TField*>(transactions->GetAmount());
    Currency total;
    int read = 0;
    // The lines stop after the first records; the total goes on over every record, and the
    // records whose lines were left out are counted, so that the list says so.
    for (loop->First(); !loop->Eof(); loop->Next()) {
        // The count includes records that the filters drop below: with MaxRecords at 20, a match
        // at record 25 gets no new line, yet still counts in the total.
        const bool lineAllowed = read++ < MaxRecords;
        // Here signedAmounts implies a transaction table and numeric implies an amount field, so
        // neither pointer is used while null. An amount that is not numeric counts as zero.
        const Currency value = signedAmounts ? transactions->SignedAmount() : numeric ? amount->AsCurrency() : Currency();
        if (saleCode) {
            if (!Includes(*transactions, saleCode->DisplayText())) continue;
            // Added before IncludeList is tested, so a list with its lines switched off still has
            // its total.
            total += value;
            if (!IncludeList) continue;
        }
        // The last argument is true only where the counted amount differs from the stored one, for
        // example in sign; the && keeps a missing amount field from being read.
        AddLine(lines, saleCode ? saleCode->DisplayText() : QString(), value, lineAllowed,
                signedAmounts && value != amount->AsCurrency());
    }
    PrintEntries(report, lines.entries, lines.unshown, IncludeTotal ? 1 : 0);
    if (IncludeTotal) PrintTotal(report, total);
}

// A record of a sale code that already has its line adds to that line, also past the records
// whose lines print: the line shows what the code comes to.
void TDocDataDuoList::AddLine(ListLines& lines, const QString& code, Currency amount, bool lineAllowed,
                              bool amountAsCounted) const {
    if (lines.byCode) {
        const auto same = std::find(lines.codes.begin(), lines.codes.end(), code);
        if (same != lines.codes.end()) {
            // The position in codes is also the position in sums and entries, so one index reaches
            // all three.
            const size_t at = size_t(same - lines.codes.begin());
            lines.sums[at] += amount;
            // The text is made anew from the running sum: 10.00 followed by 5.50 under one code
            // shows 15.50.
            lines.entries[at].right = FormatAmount(lines.sums[at]);
            lines.entries[at].record = {};  // a line of several records edits none of them
            return;
        }
    }
    if (!lineAllowed) {
        // Left out as the list would have printed it: the records of one code make one line.
        if (!lines.byCode) {
            ++lines.unshown;
        } else if (std::find(lines.unshownCodes.begin(), lines.unshownCodes.end(), code) == lines.unshownCodes.end()) {
            lines.unshownCodes.push_back(code);
            ++lines.unshown;
        }
        return;
    }
    // Entry, code and sum are added together, which keeps the three lists in step for the lookup
    // above. ReadEntry is given no record, so the loop table must not have moved on.
    lines.entries.push_back(ReadEntry());
    if (amountAsCounted) lines.entries.back().right = FormatAmount(amount);
    lines.codes.push_back(code);
    lines.sums.push_back(amount);
}

QString TDocDataDuoList::FormatAmount(Currency amount) const {
    return PrintMask2().isEmpty() ? FormatCurrency(amount) : FormatFloat(PrintMask2(), amount.ToDouble());
}

QString TDocDataDuoList::NotShownText(int count) const {
    const QString text = TDocLoopList::NotShownText(count);
    return ArList ? text + QStringLiteral(": see the contract") : text;
}

void TDocDataDuoList::PrintTotal(TBaseReport* report, Currency total) {
    // The total stands at the bottom edge of the box, wherever the last line ended.
    report->SetYPos(OffsetY2inches());
    report->PrintLeft(TotalLabel, OffsetX1inches());
    // UseNA hides the sum whatever it is, and PrintMask2 has no effect on the total.
    report->PrintRight(UseNA ? QStringLiteral("N/A") : FormatCurrency(total), OffsetX2inches());
}

void TDocDataDuoList::RightClick(TMouseButton button, TShiftState, int, int) {
    if (button != mbRight) return;
    const std::unique_ptr<TDocDataDuoListForm> form(new TDocDataDuoListForm(this));
    // Set while the controls are filled, so that the form can tell this from the user's changes;
    // it has to be cleared before the form is shown.
    form->Loading = true;
    TStringList fields;
    PanelFields(fields);
    TStringList tables;
    GetFieldTables(&fields, &tables);
    LoadListForm(*form, tables);
    LoadTransactionOptions(*form);
    form->Loading = false;
    if (form->ShowModal() != mrOk) return;
    StoreListForm(*form);
    StoreTransactionOptions(*form);
}

void TDocDataDuoList::LoadTransactionOptions(TDocDataDuoListForm& form) const {
    form.ArListCheckBox->setChecked(ArList);
    form.ArPnBox->setEnabled(ArList);
    form.IncludeFilterCheckBox->setChecked(IncludeFilter);
    form.SalesCodeFilterEdit->setText(salesCodeFilter_);
    form.TotalLabelEdit->setText(TotalLabel);
    form.TotalCheckBox->setChecked(IncludeTotal);
    form.IncludeListCheckBox->setChecked(IncludeList);
    for (const auto& c : kDuoListClasses) form.ClassCheckBox(QString::fromLatin1(c.letters))->setChecked(this->*c.flag);
    form.OtherCheckBox->setChecked(IncludeOther);
    form.UseNACheckBox->setChecked(UseNA);
    form.OneLinePerCodeCheckBox->setChecked(OneLinePerSaleCode);
}

// The counterpart of LoadTransactionOptions: an option stored here but not loaded there would be
// overwritten with the check box's initial state on OK.
void TDocDataDuoList::StoreTransactionOptions(const TDocDataDuoListForm& form) {
    ArList = form.ArListCheckBox->isChecked();
    IncludeFilter = form.IncludeFilterCheckBox->isChecked();
    IncludeTotal = form.TotalCheckBox->isChecked();
    IncludeList = form.IncludeListCheckBox->isChecked();
    for (const auto& c : kDuoListClasses)
        this->*c.flag = form.ClassCheckBox(QString::fromLatin1(c.letters))->isChecked();
    IncludeOther = form.OtherCheckBox->isChecked();
    UseNA = form.UseNACheckBox->isChecked();
    OneLinePerSaleCode = form.OneLinePerCodeCheckBox->isChecked();
    SetSalesCodeFilter(form.SalesCodeFilterEdit->text());
    TotalLabel = form.TotalLabelEdit->text();
}

namespace TDocDataDuoListUnit {
void Register() { qor::RegisterComponents<TDocDataDuoList>(qor::palette::Extra); }
}  // namespace TDocDataDuoListUnit
QOR_REGISTER_UNIT(TDocDataDuoListUnit::Register);
