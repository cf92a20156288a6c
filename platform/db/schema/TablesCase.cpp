// The per-case detail tables the host fills, the stationery data, and the site tables
// (settings, ID counter).
#include "platform/db/schema/SchemaBuilder.h"

namespace qor::db::schema {
namespace {

// Sizes fit the longest values the death-registration import writes into them.
TableDef DetailsTable()
{
    return {QStringLiteral("Details"),
            {Int("DeceasedID"), Char("DeathCounty", 50), Char("BirthCity", 30),
             Char("BirthState", 30), Char("MaritalStatus", 20), Char("Occupation", 50),
             Char("Industry", 50), Bool("ResidenceInCity"), Bool("DeathXBox"),
             Char("Education2", 50), Char("Origin", 50), Char("HispanicOther", 50),
             Char("Race", 20), Char("RaceOther", 50), CiChar("StateFileNo", 15),
             CiChar("EdrsNo", 15)},
            {Index("DECEASEDID", "DeceasedID")},
            {}};
}

TableDef DispositionTable()
{
    return {QStringLiteral("Disposition"),
            {Int("DeceasedID"), Char("Method", 40), Date("BurialDate")},
            {Index("DECEASEDID", "DeceasedID")},
            {}};
}

TableDef MilitaryTable()
{
    return {QStringLiteral("Military"),
            {Int("DeceasedID"), Char("VetStatus", 20)},
            {Index("DECEASEDID", "DeceasedID")},
            {}};
}

TableDef ServiceTable()
{
    return {QStringLiteral("Service"),
            {Int("DeceasedID"), Date("ServiceDate"), Memo("Xml")},
            {Index("DECEASEDID", "DeceasedID")},
            {}};
}

TableDef PicturesTable()
{
    return {QStringLiteral("Pictures"), {Int("DeceasedID")}, {Index("DECEASEDID", "DeceasedID")}, {}};
}

// Stored card previews; their memos hold card documents and are exempt from the memo size cap.
TableDef VespraTable()
{
    return {QStringLiteral("Vespra"),
            {Int("PersonID"), Memo("PrayerCardFront"), Memo("MemorialFront"), Memo("MemorialBack")},
            {Index("PERSONID", "PersonID")},
            {}};
}

TableDef RegisterBookTable()
{
    return {QStringLiteral("RB"), {Int("PersonID")}, {Index("PERSONID", "PersonID")}, {}};
}

// The three verse books share one layout: a name for the pick grid and the verse as rich text.
TableDef VerseTable(const QString& name)
{
    return {name, {Char("Name", 50), Memo("Title"), Memo("Verse")}, {}, {}};
}

// The main office comes first; the two case-number series stand at positions 8 and 9,
// where the settings upgrade puts them.
TableDef SystemTable()
{
    return {QStringLiteral("System"),
            {Char("Registrant", 100), Char("Address1", 40), Char("Address2", 40),
             Char("City", 30), Char("State", 30), Char("Zip", 10), Char("Phone", 14),
             CiChar("LastFuneralNo", 15), CiChar("LastPreneedNo", 15)},
            {},
            {}};
}

// Holds no rows between calls: its counter is the next record ID.
TableDef NextNumberTable()
{
    return {QStringLiteral("NextNumber"), {AutoInc("NextNumber")}, {}, {}};
}

}  // namespace

void AddCaseTables(std::vector<TableDef>& tables)
{
    tables.push_back(DetailsTable());
    tables.push_back(DispositionTable());
    tables.push_back(MilitaryTable());
    tables.push_back(ServiceTable());
    tables.push_back(PicturesTable());
    tables.push_back(VespraTable());
    tables.push_back(RegisterBookTable());
    tables.push_back(VerseTable(QStringLiteral("verses")));
    tables.push_back(VerseTable(QStringLiteral("prayerverse")));
    tables.push_back(VerseTable(QStringLiteral("ackverses")));
    tables.push_back(SystemTable());
    tables.push_back(NextNumberTable());
}

}  // namespace qor::db::schema
