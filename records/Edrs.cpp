#include "records/Edrs.h"
#include "data/QORTable.h"
#include "data/QorLocateInt.h"
#include "foundation/Flagtext.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TField.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/TextFile.h"
#include "records/NewPlaceData.h"
#include "records/NewProfData.h"
#include "records/Qorpersontable.h"
#include <QCoreApplication>
#include <memory>

namespace {

// Positions 0 to 90: the funeral home's name is the last field the import reads.
constexpr int RecordFieldCount = 91;

// A list may be shorter than the record (a short line, or one built by the host): a position it
// does not reach reads as empty.
QString KyEdrsField(const TStringList& fields, int position) {
    return position >= 0 && position < fields.Count() ? fields[position] : QString();
}

bool Flag(const TStringList& fields, int position) { return ParseBool(KyEdrsField(fields, position)); }

// First, middle, last name and suffix stand in four fields in a row for every person.
void FillNames(NewPersonData& person, const TStringList& fields, int firstPosition) {
    person.FirstName = KyEdrsField(fields, firstPosition);
    person.MiddleName = KyEdrsField(fields, firstPosition + 1);
    person.LastName = KyEdrsField(fields, firstPosition + 2);
    person.Suffix = KyEdrsField(fields, firstPosition + 3);
}

void FillRelative(NewPersonData& person, const TStringList& fields, const char* bond, int firstPosition) {
    person.Clear();
    person.Bond = QString::fromLatin1(bond);
    FillNames(person, fields, firstPosition);
}

struct RaceFlag {
    int position;
    const char* name;
};

// Applied in this order, so the last true flag decides.
constexpr RaceFlag RaceFlags[] = {
    {64, "Unknown"}, {62, "Other"}, {56, "Other Asian"}, {55, "Samoan"}, {54, "Vietnamese"},
    {53, "Korean"}, {52, "GuamanianOrChamorro"}, {51, "Japanese"}, {50, "Filipino"}, {49, "Chinese"},
    {48, "Indian"}, {47, "AsianIndian"}, {46, "NativeHawaiian"}, {45, "Black"}, {44, "White"},
};

// The deceased's row of a case table, put in edit state when it exists, else inserted.
// Failures to open or search reach the caller.
std::unique_ptr<QORTable> CaseRow(const QString& tableName, int deceasedId) {
    auto table = std::make_unique<QORTable>(QCoreApplication::instance());
    table->SetTableName(tableName);
    table->TAdsTable::Open();
    if (QorLocateInt(table.get(), QStringLiteral("DeceasedId"), deceasedId))
        table->Edit();
    else
        table->Insert();
    if (TField* id = table->FindFieldMsg(QStringLiteral("DeceasedId"))) id->SetAsInteger(deceasedId);
    return table;
}

// A field the table lacks is reported and skipped, so the rest of the record still lands.
void SetText(QORTable& table, const char* name, const QString& text) {
    if (TField* field = table.FindFieldMsg(QString::fromLatin1(name))) field->SetAsString(text);
}

void SetFlag(QORTable& table, const char* name, bool value) {
    if (TField* field = table.FindFieldMsg(QString::fromLatin1(name))) field->SetAsBoolean(value);
}

// The export's lines end in CR LF or LF, or, from some systems, in a CR alone. A file without a
// single line feed is a file of CR-ended lines; in any other a CR alone inside a field (pasted
// text) is part of that field and must not split the record.
QStringList EdrsFileLines(const QString& fileName) {
    QString text;
    if (!qor::ReadTextFile(fileName, text))
        throw Exception("Unable to read the death-registration file " + fileName);
    const QChar lineEnd = text.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char('\r');
    QStringList lines = text.split(lineEnd);
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

TStringList* KyEdrsRead(const QString& fileName, TStringList* list) {
    const QStringList lines = EdrsFileLines(fileName);
    if (lines.size() < 2)
        throw Exception("The death-registration file " + fileName + " holds no record line");
    const QStringList record = lines[1].split(QLatin1Char('\t'));
    if (record.size() < 2)
        throw Exception("The record line of the death-registration file " + fileName +
                        " holds no tab-separated fields");
    // A NUL would end the text of the field wherever it is copied further; such a file is
    // damaged, not a record to store.
    for (int i = 0; i < record.size(); ++i)
        if (record[i].contains(QChar(0)))
            throw Exception("Field " + QString::number(i + 1) + " of the record line of the death-registration file " +
                            fileName + " holds a NUL character; the file is damaged and nothing was imported.");
    if (record.size() < RecordFieldCount)
        ShowLogMessage("The record line of the death-registration file " + fileName + " holds " +
                       QString::number(record.size()) + " of " + QString::number(RecordFieldCount) +
                       " fields; the missing fields are imported as empty.");
    if (!list) {
        auto made = std::make_unique<TStringList>();
        made->Assign(record);
        return made.release();  // the caller owns the list it did not pass
    }
    list->Assign(record);
    return list;
}

void KyEdrsDeceased(NewPersonData& person, const TStringList& fields) {
    person.Clear();
    person.Bond = QStringLiteral("Deceased");
    FillNames(person, fields, 0);
    person.AKA = KyEdrsField(fields, 4);
    person.MaidenName = KyEdrsField(fields, 5);
    person.Sex = KyEdrsField(fields, 6);
    person.DeathDate = KyEdrsField(fields, 7).left(10);  // the export adds the time of death
    person.SSN = KyEdrsField(fields, 9);
    person.Hours = KyEdrsField(fields, 13);
    person.Minutes = KyEdrsField(fields, 14);
    person.BirthDate = KyEdrsField(fields, 15);
    person.State = KyEdrsField(fields, 34);
    person.County = KyEdrsField(fields, 35);
    person.Address1 = KyEdrsField(fields, 37);
    person.Address2 = KyEdrsField(fields, 38);
    person.City = KyEdrsField(fields, 39);
    person.Zip = KyEdrsField(fields, 40);
}

void KyEdrsSpouse(NewPersonData& person, const TStringList& fields) { FillRelative(person, fields, "Spouse", 26); }
void KyEdrsFather(NewPersonData& person, const TStringList& fields) { FillRelative(person, fields, "Father", 65); }
void KyEdrsMother(NewPersonData& person, const TStringList& fields) { FillRelative(person, fields, "Mother", 69); }

void KyEdrsInformant(NewPersonData& person, const TStringList& fields) {
    FillRelative(person, fields, "Informant", 73);
    person.Address1 = KyEdrsField(fields, 78);
    person.Address2 = KyEdrsField(fields, 79);
    person.City = KyEdrsField(fields, 80);
    person.State = KyEdrsField(fields, 81);
    person.Zip = KyEdrsField(fields, 82);
}

void KyEdrsHospital(NewPlaceData& place, const TStringList& fields) {
    place.Clear();
    place.Bond = QStringLiteral("Hospital");
    place.Name = KyEdrsField(fields, 19);
    place.City = KyEdrsField(fields, 21);
    place.State = KyEdrsField(fields, 22);
    place.Zip = KyEdrsField(fields, 23);
}

void KyEdrsCemetery(NewPlaceData& place, const TStringList& fields) {
    place.Clear();
    place.Bond = QStringLiteral("Cemetery");
    place.Name = KyEdrsField(fields, 85);
    const QString cityState = Unquote(KyEdrsField(fields, 86));
    place.City = BeforeComma(cityState);
    place.State = AfterComma(cityState);
}

void KyEdrsFH(NewPlaceData& place, const TStringList& fields) {
    place.Clear();
    place.Bond = QStringLiteral("Funeral Home");
    place.Name = KyEdrsField(fields, 90);
}

void KyEdrsDirector(NewProfData& prof, const TStringList& fields) {
    prof.Clear();
    prof.Bond = QStringLiteral("Director");
    prof.License = KyEdrsField(fields, 89);
}

void KyEdrsDetails(int deceasedId, const TStringList& fields) {
    auto table = CaseRow(QStringLiteral("Details"), deceasedId);
    const QString birthPlace = KyEdrsField(fields, 24);
    SetText(*table, "DeathCounty", KyEdrsField(fields, 16));
    SetText(*table, "BirthCity", BeforeComma(birthPlace));
    SetText(*table, "BirthState", AfterComma(birthPlace));
    SetText(*table, "MaritalStatus", KyEdrsField(fields, 25));
    SetText(*table, "Occupation", KyEdrsField(fields, 30));
    SetText(*table, "Industry", KyEdrsField(fields, 31));
    SetFlag(*table, "ResidenceInCity", Flag(fields, 36));
    SetFlag(*table, "DeathXBox", Flag(fields, 17));
    SetText(*table, "Education2", KyEdrsField(fields, 41));
    SetText(*table, "Origin", Unquote(KyEdrsField(fields, 42)));
    SetText(*table, "HispanicOther", KyEdrsField(fields, 43));
    for (const RaceFlag& race : RaceFlags)
        if (Flag(fields, race.position)) SetText(*table, "Race", QString::fromLatin1(race.name));
    SetText(*table, "RaceOther", KyEdrsField(fields, 63));
    table->Post();
}

void KyEdrsDisposition(int deceasedId, const TStringList& fields) {
    auto table = CaseRow(QStringLiteral("Disposition"), deceasedId);
    SetText(*table, "Method", KyEdrsField(fields, 84));
    table->Post();
}

void KyEdrsMilitary(int deceasedId, const TStringList& fields) {
    if (!Flag(fields, 32)) return;
    auto table = CaseRow(QStringLiteral("Military"), deceasedId);
    SetText(*table, "VetStatus", QStringLiteral("Yes"));
    table->Post();
}
