#pragma once
// The fixture of one kind of contract table: transaction lines of its contracts, the table as
// the contract list opens it, and the names its row filter lets through.
#include "ContractFixture.h"
#include "platform/db/TField.h"
#include <QStringList>
#include <memory>

namespace qor::test {

template <class ContractTable>
class ContractKindFixture : public ContractFixture {
protected:
    explicit ContractKindFixture(QString componentName) : componentName_(std::move(componentName)) {}

    // A transaction line of a contract in the given transaction table.
    void AddXaction(const char* xactionTable, const char* contractId, const char* contractNo, const char* code,
                    double amount, const char* date, bool posted, bool onContract)
    {
        Sql(QString("INSERT INTO %1 (ID, ContractNo, DeceasedID, Date, SaleCode, Amount, Posted, OnContract) "
                    "VALUES ('%2', '%3', 7, '%4', '%5', %6, %7, %8)")
                .arg(xactionTable, contractId, contractNo, date, code)
                .arg(amount)
                .arg(Logical(posted), Logical(onContract)));
    }

    // Open in name order.
    std::unique_ptr<ContractTable> Table()
    {
        auto table = std::make_unique<ContractTable>();
        table->SetName(componentName_);
        table->SetIndexName("NAME");
        table->Open();
        return table;
    }

    // The names the filtered table shows, in its order.
    static QString Visible(ContractTable& table)
    {
        QStringList names;
        table.SetFiltered(true);
        for (table.First(); !table.Eof(); table.Next())
            names << table.FieldByName("DeceasedName")->AsString();
        table.SetFiltered(false);
        return names.join(' ');
    }

private:
    QString componentName_;
};

}  // namespace qor::test
