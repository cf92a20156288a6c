/*
 * Builds one fixed set of table definitions and offers it both as plain data and as a real
 * database. Field and Index fill the parts, and FixtureTables puts them together. FixtureLookup
 * answers from a copy in memory, which is enough to adapt statement texts, while FixtureFolder
 * passes the same list to Database::Open in a temporary folder. Both routes therefore see the same
 * column types, and changing a type or the table order here changes results that the tests spell
 * out.
 */
#pragma once
// Small tables for the engine's tests, shaped like the system's own.
#include "platform/db/Database.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QDir>

namespace qor::db::test {

// Decimals follow length, so a number column passes 0 for the length first, as Balance does with
// 0, 2. The default is given as text: "False" on Deceased reads back as 0 from a new row.
inline FieldDef Field(const char* name, TAdsFieldType type, int length = 0, int decimals = 0, const char* def = "")
{
    FieldDef field;
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.length = length;
    field.decimals = decimals;
    field.defaultValue = QString::fromLatin1(def);
    return field;
}

// Columns in the expression are separated by semicolons. The three flags are easy to swap: false,
// true on the LastName index means not unique but ignoring case.
inline IndexDef Index(const char* name, const char* expression, bool unique = false, bool ci = false, bool desc = false)
{
    IndexDef index;
    index.name = QString::fromLatin1(name);
    index.expression = QString::fromLatin1(expression);
    index.unique = unique;
    index.caseInsensitive = ci;
    index.descending = desc;
    return index;
}

// The order of the returned list matters, because a test expects TableNames to give the tables in
// this order.
inline std::vector<TableDef> FixtureTables()
{
    // Holds a case-ignoring LastName beside a case-respecting FirstName, so one table can show
    // both comparison rules. The last value names the primary index.
    TableDef person{"Person",
                    {Field("PersonID", aftAutoInc), Field("LastName", aftCiCharacter, 30),
                     Field("FirstName", aftCharacter, 20), Field("MiddleName", aftCharacter, 20),
                     Field("DeathDate", aftDate), Field("Deceased", aftLogical, 0, 0, "False"),
                     Field("Notes", aftMemo), Field("Balance", aftDouble, 0, 2), Field("OldId", aftInteger)},
                    {Index("PersonID", "PersonID", true), Index("LastName", "LastName;FirstName", false, true)},
                    "PersonID"};
    TableDef xactions{"AnXactions",
                      {Field("ID", aftInteger), Field("date", aftDate), Field("SaleCode", aftCharacter, 10),
                       Field("Amount", aftDouble, 0, 2), Field("ContractNo", aftCharacter, 12),
                       Field("OnContract", aftLogical)},
                      {Index("ID", "ID")}, ""};
    TableDef atneed{"Atneed",
                    {Field("ID", aftInteger), Field("DeceasedId", aftInteger), Field("FuneralNo", aftCiCharacter, 15),
                     Field("Location", aftCiCharacter, 40), Field("LocationId", aftInteger),
                     Field("SaleDate", aftDate), Field("FinalPaymentDate", aftDate),
                     Field("CurrentBalance", aftDouble, 0, 2), Field("BadDebt", aftLogical)},
                    {Index("ID", "ID", true)}, "ID"};
    TableDef funeral{"Funeral",
                     {Field("DeceasedID", aftInteger), Field("DeceasedName", aftCiCharacter, 40),
                      Field("DeathDate", aftDate), Field("FuneralNo", aftCiCharacter, 15),
                      Field("HasPreneed", aftLogical), Field("IsAtneed", aftLogical), Field("Arrived", aftTimestamp)},
                     {Index("DeceasedID", "DeceasedID", true)}, ""};
    TableDef places{"Places",
                    {Field("Id", aftInteger), Field("Name", aftCiCharacter, 40), Field("Bond", aftCiCharacter, 20)},
                    {Index("Id", "Id")}, ""};
    TableDef nextNumber{"NextNumber", {Field("NextNumber", aftAutoInc)}, {}, ""};
    return {person, xactions, atneed, funeral, places, nextNumber};
}

// The fixture table of that name (any letter case), as the dialect adapter looks tables up.
inline std::shared_ptr<const TableDef> FixtureLookup(const QString& name)
{
    // Built on the first call and kept for the later ones.
    static const std::vector<TableDef> tables = FixtureTables();
    for (const TableDef& table : tables) {
        // Returns a fresh copy, so the result does not depend on the lifetime of the static list.
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_shared<TableDef>(table);
    }
    // Null is the normal answer for a name outside the fixture, not an error.
    return nullptr;
}

// A data folder with the fixture tables, in the test's own temporary folder.
class FixtureFolder {
public:
    explicit FixtureFolder(const QString& sub = QStringLiteral("data"))
        : path_(QDir(temp_.Path()).filePath(sub))
    {
        // The folder is made first, including missing parents, so that the database file has a
        // place to go.
        QDir().mkpath(path_);
        db_ = Database::Open(path_, FixtureTables());
    }
    Database& Db() { return *db_; }
    // A caller that keeps this pointer keeps the database alive after the fixture is gone.
    std::shared_ptr<Database> Shared() { return db_; }
    const QString& Path() const { return path_; }
    // The folder above the data folder, for files that must not lie among the data.
    QString Root() const { return temp_.Path(); }

private:
    // The order of these members matters. path_ is computed from temp_, so temp_ must be declared
    // first; on destruction db_ is released before temp_ goes away.
    qor::test::TempFolder temp_;
    QString path_;
    std::shared_ptr<Database> db_;
};

}  // namespace qor::db::test
