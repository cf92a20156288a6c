#pragma once
// Address tables in a data folder of the test's own, opened as the system's tables are (through
// the alias of the program folder's ads.ini): "Places" with contact, phone and notes, and
// "Folks" with no contact line, and "Cases" with a deceased's name only.
#include "data/QORTable.h"
#include "platform/db/Database.h"
#include "platform/rtl/Variant.h"
#include "support/TableState.h"
#include "support/TempFolder.h"
#include <QStringList>
#include <memory>
#include <optional>

namespace qor::test {

class AddressTables {
public:
    AddressTables()
    {
        db::TableDef places = Def("Places", {"Name", "Contact", "Address1", "Address2", "CityStateZip", "Phone"});
        db::FieldDef notes;
        notes.name = "Notes";
        notes.type = aftMemo;
        places.fields.push_back(notes);
        // The system's tables show CityStateZip made of these.
        for (const char* name : {"City", "State", "Zip"})
            places.fields.push_back(Field(name, 20));
        const db::TableDef folks = Def("Folks", {"Name", "Address1", "CityStateZip", "Phone"});
        const db::TableDef cases = Def("Cases", {"DeceasedName"});
        if (qEnvironmentVariableIsSet("adsini_path"))
            savedAdsIniPath_ = qgetenv("adsini_path");
        qunsetenv("adsini_path");
        // The local data folder (printer settings, letters) is the test's own as well.
        folder.Write("ads.ini", "[Databases]\r\nQOR=" + folder.Path().toUtf8() + ";A\r\nQorLocal="
                                    + folder.File("Data").toUtf8() + ";A\r\n");
        folder.Write("Data/.keep", QByteArray());
        database = db::Database::Open(folder.Path(), {places, folks, cases});
    }
    ~AddressTables()
    {
        if (savedAdsIniPath_)
            qputenv("adsini_path", *savedAdsIniPath_);
    }
    AddressTables(const AddressTables&) = delete;
    AddressTables& operator=(const AddressTables&) = delete;

    // Name, Contact, Address1, Address2, CityStateZip, Phone, Notes; missing values are null.
    void AddPlace(const QStringList& values)
    {
        std::vector<Variant> parameters;
        for (const QString& value : values)
            parameters.push_back(value.isEmpty() ? Variant() : Variant(value));
        while (parameters.size() < 7)
            parameters.push_back(Variant());
        database->ExecuteNative("INSERT INTO Places (Name, Contact, Address1, Address2, CityStateZip, Phone, Notes) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                                parameters);
    }
    void AddFolk(const QString& name, const QString& address, const QString& phone)
    {
        database->ExecuteNative("INSERT INTO Folks (Name, Address1, Phone) VALUES (?, ?, ?)",
                                {Variant(name), Variant(address), Variant(phone)});
    }
    std::unique_ptr<QORTable> Open(const QString& name = QStringLiteral("Places"))
    {
        auto table = std::make_unique<QORTable>();
        table->SetTableName(name);
        table->Open();
        return table;
    }

    TempFolder folder;
    TableStateGuard tableState;
    std::shared_ptr<db::Database> database;

private:
    static db::FieldDef Field(const char* name, int length)
    {
        db::FieldDef field;
        field.name = name;
        field.type = aftCharacter;
        field.length = length;
        return field;
    }
    static db::TableDef Def(const char* name, std::initializer_list<const char*> fields)
    {
        db::TableDef table;
        table.name = name;
        for (const char* field : fields)
            table.fields.push_back(Field(field, 40));
        return table;
    }

    std::optional<QByteArray> savedAdsIniPath_;
};

}  // namespace qor::test
