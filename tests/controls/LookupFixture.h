#pragma once
// A data folder, named by the alias QOR, holding the shared pick-list table, the relationship
// list and a small person table to bind combos to; a clean table-framework state per test.
#include "tests/data/TableFixture.h"
#include <QCoreApplication>

namespace qor::test {

inline std::vector<db::TableDef> LookupTables() {
    db::TableDef dropDown;
    dropDown.name = "DropDown";
    dropDown.fields = {Column("Type", aftCharacter, 20), Column("Item", aftCharacter, 50)};
    dropDown.indexes = {KeyIndex("TypeItem", "Type;Item", false)};
    db::TableDef relationships;
    relationships.name = "Relationships";
    relationships.fields = {Column("Relationship", aftCharacter, 40)};
    relationships.indexes = {KeyIndex("Relationship", "Relationship", false)};
    db::TableDef person;
    person.name = "Person";
    person.fields = {Column("PersonID", aftAutoInc), Column("City", aftCharacter, 30)};
    person.indexes = {KeyIndex("PersonID", "PersonID", true)};
    person.primaryIndex = "PersonID";
    return {dropDown, relationships, person};
}

class LookupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tree.WriteAdsIni("[Databases]\r\nQOR=" + tree.File("Data") + ";A\r\n");
        QDir().mkpath(tree.File("Data"));
        db = db::Database::Open(tree.File("Data"), LookupTables());
    }

    void AddEntry(const QString& type, const QString& item) {
        db->ExecuteNative("INSERT INTO DropDown (Type, Item) VALUES (?, ?)",
                          {type.isEmpty() ? Variant() : Variant(type), Variant(item)});
    }
    // "Type/Item" of every row, in index order.
    QStringList Entries() {
        QStringList entries;
        for (const auto& row : db->QueryNative("SELECT Type, Item FROM DropDown ORDER BY Type, Item").rows)
            entries << row[0].AsString() + "/" + row[1].AsString();
        return entries;
    }

    InstallTree tree;
    TableStateGuard guard;
    std::shared_ptr<db::Database> db;
};

// Opens and closes a combo's list as the user would, and lets the close-up run.
template <class Combo>
void DropAndClose(Combo& combo, int pickRow = -1) {
    combo.showPopup();
    combo.hidePopup();
    if (pickRow >= 0) emit combo.activated(pickRow);
    QCoreApplication::processEvents();
}

}  // namespace qor::test
