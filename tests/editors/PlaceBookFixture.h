#pragma once
// The address-book tables with the sale codes, and the places book shown modally.
#include "editors/Placeeditform.h"
#include "tests/records/AddressBookFixture.h"
#include <functional>

namespace qor::test {

class PlaceBookFixture : public AddressBookFixture {
protected:
    std::vector<db::TableDef> Tables() const override {
        std::vector<db::TableDef> tables = AddressBookFixture::Tables();
        tables.push_back(*db::FindTableDef(QStringLiteral("salecodes")));
        return tables;
    }
    void SetUp() override {
        AddressBookFixture::SetUp();
        QORTable().CheckConnection();
    }
    // The form, shown modally; act works in it.
    int ShowBook(TPlaceEdit& book, const std::function<void(TPlaceEdit&)>& act) {
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TPlaceEdit&>(form)); }, "TPlaceEdit");
        return book.ShowModal();
    }
    void AddSaleCode(const QString& code, const QString& description) {
        db->ExecuteNative("INSERT INTO salecodes (SaleCode, Description) VALUES (?, ?)",
                          {Variant(code), Variant(description)});
    }
};

}  // namespace qor::test
