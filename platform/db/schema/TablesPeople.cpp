// The address books (persons, places, professionals, payors), the links of a case to them,
// and the pick lists their editors fill.
#include "platform/db/schema/SchemaBuilder.h"

namespace qor::db::schema {
namespace {

// Rows of other tables reach a person through a plain integer PersonID, and no link is declared in
// the definitions here, so nothing in them ties the lifetime of a person to the rows that name it.
TableDef PersonTable()
{
    // PersonID must be unique, while OldPersonID has an ordinary index and may repeat. The last
    // entry names the unique index as that index is spelled, PERSONID, not the field PersonID;
    // rename both together. A field widened here needs the same change in Payor, which copies it:
    // an Address1 of 50 would not fit the 40 declared there.
    return {QStringLiteral("Person"),
            {Char("LastName", 20), Char("FirstName", 20), Char("MiddleName", 20), Int("PersonID"),
             Char("Prefix", 10), Char("Suffix", 10), Char("AKA", 40), Char("Greeting", 20),
             Char("LastFirstMiddle", 40), Char("MaidenName", 40), Char("Address1", 40),
             Char("Address2", 40), Char("City", 30), Char("County", 50), Char("State", 30),
             Char("Zip", 10), Char("Phone", 14), Char("Fax", 14), Char("Cell", 14), Char("SSN", 11),
             Char("Sex", 8), Date("BirthDate"), Date("DeathDate"), Bool("DeathAfterSundown"),
             Int("Hours"), Int("Minutes"), Char("HebrewName", 40), Char("Email", 60),
             Char("Extra", 40), Memo("PersonNotes"), Int("OldPersonID")},
            {UniqueIndex("PERSONID", "PersonID"), Index("OLDPERSONID", "OldPersonID"),
             Index("LASTFIRSTMIDDLE", "LastFirstMiddle"), Index("SSN", "SSN")},
            QStringLiteral("PERSONID")};
}

// ObitOrderStr stands at the place its upgrade gives it, so new and upgraded tables agree.
TableDef PersonErTable()
{
    // The index OBITORDERSTR does not cover the field ObitOrderStr: it sorts by DeceasedID and
    // then by the numeric ObitOrder, so within one case 9 comes before 10, where text would put 10
    // first. No index is unique, so one person can be linked to several cases, or to one case more
    // than once.
    return {QStringLiteral("PersonEr"),
            {Char("DeceasedName", 40), Int("DeceasedID"), Char("Bond", 20),
             Char("DisplayRelationship", 40), Dbl("ObitOrder", 1), Char("PersonName", 100),
             CiChar("ObitOrderStr", 15), Char("SearchName", 80), Int("PersonID"),
             Char("FuneralNo", 15), Char("ContractNo", 15), Char("ContractID", 12),
             Date("DeathDate"), Char("Relationship", 40), Char("Role", 20), Bool("Pallbearer"),
             Bool("Honorary"), Bool("Usher"), Char("CityState", 40), Bool("Deceased"),
             Bool("OnObit"), Dbl("Rec", 2)},
            {Index("SEARCHNAME", "SearchName"), Index("DECEASEDNAME", "DeceasedName"),
             Index("DECEASEDID", "DeceasedID"), Index("PERSONID", "PersonID"),
             Index("CONTRACTID", "ContractID"), Index("FUNERALNO", "FuneralNo"),
             Index("OBITORDERSTR", "DeceasedID;ObitOrder"), Index("BONDPERSON", "Bond;SearchName")},
            {}};
}

TableDef PlacesTable()
{
    // Only ID is held unique. LocationNo and OldID have ordinary indexes, so two places may carry
    // the same number, and a lookup by either must expect more than one row.
    return {QStringLiteral("Places"),
            {Char("Bond", 20), Int("ID"), Int("OldID"), Char("Name", 100), Char("Contact", 40),
             Char("Address1", 40), Char("Address2", 40), Char("City", 30), Char("State", 30),
             Char("Zip", 10), Char("County", 30), Char("Phone", 14), Char("Fax", 14),
             Char("Cell", 14), Char("Email", 60), Char("License", 10), Char("Extra", 50),
             Memo("Notes"), Int("LocationNo"), Binary("LogoImage")},
            {UniqueIndex("ID", "ID"), Index("NAME", "Name"), Index("OLDID", "OldID"),
             Index("LOCATIONNO", "LocationNo")},
            QStringLiteral("ID")};
}

TableDef ProfessionalTable()
{
    // The NAME index covers LastFirstMiddle only; a search by InstitutionName has no index here to
    // use.
    return {QStringLiteral("Professional"),
            {Char("Bond", 20), Int("ID"), Int("OldID"), Char("LastName", 20),
             Char("FirstName", 20), Char("MiddleName", 20), Char("Prefix", 10), Char("Suffix", 10),
             Char("LastFirstMiddle", 40), Char("InstitutionName", 40), Char("License", 15),
             Char("Address1", 40), Char("Address2", 40), Char("City", 30), Char("County", 50),
             Char("State", 30), Char("Zip", 10), Char("Phone", 14), Char("Fax", 14),
             Char("Cell", 14), Char("Email", 60), Char("Extra", 40), Memo("Notes")},
            {UniqueIndex("ID", "ID"), Index("NAME", "LastFirstMiddle"), Index("OLDID", "OldID")},
            QStringLiteral("ID")};
}

// The name fields sit at positions 4 to 8, where the payor upgrade adds them; the other
// fields take the sizes of the person fields they are copied from.
TableDef PayorTable()
{
    // PersonID is not unique, so several payors may point to one person. The five name parts match
    // Person in size but use CiChar where Person uses Char.
    return {QStringLiteral("Payor"),
            {Int("PayorID"), Int("PersonID"), Char("Name", 100), CiChar("Prefix", 10),
             CiChar("FirstName", 20), CiChar("MiddleName", 20), CiChar("LastName", 20),
             CiChar("Suffix", 10), Char("SortName", 100), Char("Address1", 40),
             Char("Address2", 40), Char("City", 30), Char("State", 30), Char("Zip", 10),
             Char("Phone", 14), Char("Cell", 14), Char("EMail", 60), Char("SSN", 11)},
            {UniqueIndex("PayorID", "PayorID"), Index("PersonID", "PersonID"),
             Index("SortName", "SortName")},
            QStringLiteral("PayorID")};
}

TableDef RelationshipsTable()
{
    // The width equals that of Relationship in PersonEr, so a picked entry fits there. The index
    // does not refuse duplicates.
    return {QStringLiteral("Relationships"),
            {Char("Relationship", 40)},
            {Index("Relationship", "Relationship")},
            {}};
}

// Items hold cities, counties and account codes, so they take the widest of those fields.
TableDef DropDownTable()
{
    // With Type leading the index, the items of one list stand together, already sorted by Item.
    return {QStringLiteral("DropDown"),
            {Char("Type", 20), Char("Item", 50)},
            {Index("TypeItem", "Type;Item")},
            {}};
}

}  // namespace

// Appends to the list without clearing it or looking for names already there, so a second call on
// the same list would define each table twice. The builders above are local to this file: a new
// one takes effect only once it is added here.
void AddPeopleTables(std::vector<TableDef>& tables)
{
    tables.push_back(PersonTable());
    tables.push_back(PersonErTable());
    tables.push_back(PlacesTable());
    tables.push_back(ProfessionalTable());
    tables.push_back(PayorTable());
    tables.push_back(RelationshipsTable());
    tables.push_back(DropDownTable());
}

}  // namespace qor::db::schema
