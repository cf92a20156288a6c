// The death-registration import: reading the export file (Windows-1252, trailing empty fields,
// short and malformed record lines) and what lands in the person, places and case tables.
#include "PersonFixture.h"
#include "tests/support/EngineSql.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "records/Edrs.h"
#include "records/NewPlaceData.h"
#include "records/NewProfData.h"
#include "records/Qorplacestable.h"
#include <QFile>

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

QString Golden(const char* name) { return QStringLiteral(QOR_TEST_DATA "/records/golden/") + name; }

// A record of 91 fields, all empty except the ones given.
TStringList Record(std::initializer_list<std::pair<int, QString>> values) {
    // All 91 positions exist from the start, so a position from 0 to 90 can be set directly. {30,
    // "Teacher"} fills position 30 and leaves the other 90 empty.
    QStringList fields(91);
    for (const auto& [position, text] : values) fields[position] = text;
    TStringList list;
    list.Assign(fields);
    return list;
}

class EdrsImport : public PersonFixture {
protected:
    // The first row's columns joined by "|", null as empty.
    QString Columns(const QString& sql, const std::vector<Variant>& params = {}) {
        // Only the first row is read. "<no row>" keeps a missing row apart from a row of nulls,
        // which for two columns would come out as "|".
        const auto result = db->QueryNative(sql, params);
        if (result.rows.empty()) return QStringLiteral("<no row>");
        QStringList columns;
        for (const Variant& value : result.rows.at(0)) columns << value.AsString();
        return columns.join('|');
    }
    // The order of the thirteen columns is the order of the expected strings, so a column added or
    // moved here changes every comparison. An empty last column still leaves its separator, as in
    // "White|" with no RaceOther.
    QString DetailsOf(int id) {
        return Columns("SELECT DeathCounty, BirthCity, BirthState, MaritalStatus, Occupation, Industry, "
                       "ResidenceInCity, DeathXBox, Education2, Origin, HispanicOther, Race, RaceOther "
                       "FROM Details WHERE DeceasedID = ?",
                       {Variant(id)});
    }
    // A table name cannot be a bound parameter, so it is joined into the text, while the id is
    // bound.
    int Count(const QString& table, int id) {
        return Int("SELECT count(*) FROM " + table + " WHERE DeceasedID = ?", {Variant(id)});
    }
    // Stores a person the way the host does: a new row from the record, posted.
    int StorePerson(NewPersonData& person) {
        // The id is taken from NewPerson before Post and handed back, so callers can use it as
        // PersonID and as the DeceasedID of the case tables. A failed Open is only recorded,
        // because a gtest ASSERT cannot be used in a function that returns a value.
        auto people = People();
        EXPECT_TRUE(people->Open());
        const int id = people->NewPerson(person);
        people->Post();
        return id;
    }
};

TEST_P(EdrsImport, ReadsEveryFieldOfTheRecordLineInWindows1252) {
    // Given no list, the reader returns one that the caller owns, hence the unique_ptr. Given a
    // list, it returns that same pointer, which must not be wrapped this way.
    std::unique_ptr<TStringList> fields(KyEdrsRead(Golden("edrs-full.txt"), nullptr));
    ASSERT_EQ(fields->Count(), 91);  // the empty funeral home name at the end is still a field
    EXPECT_EQ((*fields)[0], QString::fromUtf8("José"));
    EXPECT_EQ((*fields)[90], QString());

    // The three old items must be replaced, not added to: appending would give 45 items and leave
    // "here" at index 2.
    TStringList reused;
    reused.Assign({"old", "items", "here"});
    Script().ExpectMessage("holds 42 of 91 fields");
    EXPECT_EQ(KyEdrsRead(Golden("edrs-short.txt"), &reused), &reused);
    EXPECT_EQ(reused.Count(), 42);
    EXPECT_EQ(reused[2], QString::fromUtf8("Lefèvre"));
}

TEST_P(EdrsImport, AFullRecordLandsInThePeoplePlacesAndCaseTables) {
    std::unique_ptr<TStringList> fields(KyEdrsRead(Golden("edrs-full.txt"), nullptr));
    NewPersonData deceased;
    KyEdrsDeceased(deceased, *fields);
    EXPECT_EQ(deceased.Bond, "Deceased");
    EXPECT_EQ(deceased.AKA, "\"Bud\"");  // only the origin and the cemetery place are unquoted
    EXPECT_EQ(deceased.DeathDate, "03/14/2010");
    // The record supplies no row id. It stays 0 until NewPerson gives one.
    EXPECT_EQ(deceased.ID, 0);
    const int id = StorePerson(deceased);
    ASSERT_GT(id, 0);
    // The record's text date 03/14/2010 must read back as 2010-03-14, which shows that it was
    // converted on the way into the table and not stored as written.
    EXPECT_EQ(Columns("SELECT FirstName, MiddleName, LastName, Suffix, MaidenName, SSN, Address1, City, County, "
                      "State, Zip, DeathDate, BirthDate FROM Person WHERE PersonID = ?",
                   {Variant(id)}),
              QString::fromUtf8("José|Ramón|O'Brien|Jr.|Müller|123-45-6789|12 Élan Way|Lexington|Fayette|KY|40502|"
                                "2010-03-14|1931-05-02"));

    NewPersonData informant;
    KyEdrsInformant(informant, *fields);
    StorePerson(informant);
    // The informant's id is not kept, so the row is looked up by a first name that differs from
    // the deceased's.
    EXPECT_EQ(Columns("SELECT FirstName, LastName, Suffix, Address1, City, State, Zip FROM Person WHERE FirstName = ?",
                   {Variant(QString::fromUtf8("Seán"))}),
              QString::fromUtf8("Seán|O'Brien|III|4 Oak St|Paris|KY|40361"));

    // All three writers get the id of the deceased, not of the informant stored just before. Each
    // one fills its own table under that DeceasedID.
    KyEdrsDetails(id, *fields);
    KyEdrsDisposition(id, *fields);
    KyEdrsMilitary(id, *fields);
    EXPECT_EQ(DetailsOf(id), QString::fromUtf8("Fayette|Zürich|Switzerland|Widowed|Machinist|Rail|1|1|High school|"
                                               "Mexican|Tejano|White|"));
    EXPECT_EQ(Text("SELECT Method FROM Disposition WHERE DeceasedID = ?", {Variant(id)}), "Burial");
    EXPECT_EQ(Text("SELECT VetStatus FROM Military WHERE DeceasedID = ?", {Variant(id)}), "Yes");
}

TEST_P(EdrsImport, PlacesAndDirectorOfAFullRecord) {
    std::unique_ptr<TStringList> fields(KyEdrsRead(Golden("edrs-full.txt"), nullptr));
    // One object serves three calls in a row, so each call must overwrite what the previous one
    // left. The cemetery's empty Zip shows this: the hospital's 40504 must be gone.
    NewPlaceData place;
    KyEdrsHospital(place, *fields);
    EXPECT_EQ(QStringList({place.Bond, place.Name, place.City, place.State, place.Zip}),
              QStringList({"Hospital", "St. Joseph's Hospital", "Lexington", "KY", "40504"}));
    KyEdrsCemetery(place, *fields);
    EXPECT_EQ(QStringList({place.Bond, place.Name, place.City, place.State, place.Zip}),
              QStringList({"Cemetery", "Calvary Cemetery", "Springfield", "IL", ""}));
    QORPlacesTable places;
    places.SetIndexName("NAME");
    ASSERT_TRUE(places.Open());
    EXPECT_FALSE(places.FindPlace(place));
    places.Insert();
    places.UpdatePlace(place);
    places.Post();
    EXPECT_EQ(Columns("SELECT Name, City, State FROM Places"), "Calvary Cemetery|Springfield|IL");

    // The funeral home name is the empty last field, so the Name must change from "Calvary
    // Cemetery" to empty.
    KyEdrsFH(place, *fields);
    EXPECT_EQ(place.Bond, "Funeral Home");
    EXPECT_EQ(place.Name, QString());
    NewProfData director;
    KyEdrsDirector(director, *fields);
    EXPECT_EQ(director.Bond, "Director");
    EXPECT_EQ(director.License, "FD-0042");

    NewPersonData spouse, mother, father;
    KyEdrsSpouse(spouse, *fields);
    KyEdrsMother(mother, *fields);
    KyEdrsFather(father, *fields);
    EXPECT_EQ(QStringList({spouse.Bond, spouse.FirstName, spouse.LastName, spouse.SSN}),
              QStringList({"Spouse", QString::fromUtf8("Zoë"), "O'Brien", ""}));
    EXPECT_EQ(QStringList({mother.Bond, mother.FirstName, mother.LastName}),
              QStringList({"Mother", QString::fromUtf8("Françoise"), QString::fromUtf8("Dupré")}));
    EXPECT_EQ(QStringList({father.Bond, father.FirstName, father.MiddleName, father.LastName}),
              QStringList({"Father", QString::fromUtf8("Andrés"), "", "O'Brien"}));
}

TEST_P(EdrsImport, AShortLineIsReportedAndItsMissingFieldsAreEmpty) {
    // The file ends after position 41. Whatever the functions below read from position 42 on must
    // come out as empty text instead of failing.
    Script().ExpectMessage("holds 42 of 91 fields; the missing fields are imported as empty");
    std::unique_ptr<TStringList> fields(KyEdrsRead(Golden("edrs-short.txt"), nullptr));
    NewPersonData deceased;
    KyEdrsDeceased(deceased, *fields);
    EXPECT_EQ(deceased.LastName, QString::fromUtf8("Lefèvre"));
    EXPECT_EQ(deceased.City, "Lexington");
    EXPECT_EQ(deceased.Zip, QString());
    NewPersonData informant;
    KyEdrsInformant(informant, *fields);
    // The Bond is set by the function and not read from the record, so it is there even when the
    // informant's fields are missing.
    EXPECT_EQ(informant.Bond, "Informant");
    EXPECT_TRUE(informant.FirstName.isEmpty() && informant.Zip.isEmpty());
    NewPlaceData home;
    KyEdrsFH(home, *fields);
    EXPECT_TRUE(home.Name.isEmpty());

    KyEdrsDetails(7, *fields);
    KyEdrsDisposition(7, *fields);
    KyEdrsMilitary(7, *fields);  // veteran flag "n"
    // The second flag is written as 0, not null. The five empty columns after it run from
    // Education2 to RaceOther.
    EXPECT_EQ(DetailsOf(7), QString::fromUtf8("Fayette|Zürich|Switzerland|Widowed|Machinist|Rail|1|0|||||"));
    // A missing method (position 84) still gives a Disposition row with an empty Method, whereas a
    // veteran flag that is not true gives no Military row at all.
    EXPECT_EQ(Columns("SELECT DeceasedID, Method FROM Disposition WHERE DeceasedID = 7"), "7|");
    EXPECT_EQ(Count("Military", 7), 0);
}

TEST_P(EdrsImport, UnreadableOrMalformedFilesRaiseAClearError) {
    // The content with the NUL needs its explicit length of 28, 14 bytes for each line, because a
    // QByteArray made from a plain C string would stop at the NUL. The field number in its message
    // counts from 1.
    const struct {
        const char* name;
        QByteArray content;  // null: no file
        const char* message;
    } cases[] = {
        {"missing.txt", QByteArray(), "Unable to read the death-registration file"},
        {"header.txt", "First\tMiddle\tLast\r\n", "holds no record line"},
        {"notabs.txt", "First\tMiddle\r\nJohn Smith 03/14/2010\r\n", "holds no tab-separated fields"},
        {"empty-line.txt", "First\tMiddle\r\n\r\n", "holds no tab-separated fields"},
        // A NUL would end the text wherever the field is copied: a damaged file, not a record.
        {"nul.txt", QByteArray("First\tMiddle\r\nJohn\tPub\0lic\r\n", 28), "Field 2 of the record line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tree.File(c.name);
        // A null array is not the same as an empty one: only null skips creating the file. The
        // QFile lives in this block, so its destructor flushes and closes it before the reader
        // opens the path.
        if (!c.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        TStringList list;
        // The caller's list must survive a failed read, so it goes in with one item and must still
        // hold one after the error.
        list.Add("kept");
        try {
            KyEdrsRead(path, &list);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message.contains(c.message)) << error.Message.toStdString();
        }
        EXPECT_EQ(list.Count(), 1);
    }
}

// The cases run in order against the same DeceasedID. The second sets no flag and expects the
// White left by the first, so reordering them breaks the test.
TEST_P(EdrsImport, TheLastTrueRaceFlagDecidesAndNoneKeepsTheRowsRace) {
    const struct {
        // The order inside the braces has no effect, since the flags only mark positions. "Last"
        // means the order in which the writer checks them, not the highest position: 45 alone
        // gives Black, but 44 and 45 together give White.
        std::initializer_list<int> flags;
        const char* race;
    } cases[] = {
        {{45, 44}, "White"}, {{}, "White"}, {{45}, "Black"}, {{64, 56}, "Other Asian"}, {{52}, "GuamanianOrChamorro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        QStringList values(91);
        for (int position : c.flags) values[position] = "Y";
        TStringList fields;
        fields.Assign(values);
        KyEdrsDetails(3, fields);
        EXPECT_EQ(Text("SELECT Race FROM Details WHERE DeceasedID = 3"), c.race);
    }
    // Five calls for one person must have edited a single row.
    EXPECT_EQ(Count("Details", 3), 1);
}

TEST_P(EdrsImport, WritersEditTheOneRowAndLeaveOtherFieldsAlone) {
    // The existing rows hold a StateFileNo and a BurialDate that the import must leave alone, and
    // an Occupation that it must replace.
    Exec("INSERT INTO Details (DeceasedID, StateFileNo, Occupation) VALUES (5, 'SF-9', 'Baker')");
    Exec("INSERT INTO Disposition (DeceasedID, BurialDate) VALUES (5, '2010-03-20')");
    KyEdrsDetails(5, Record({{30, "Teacher"}, {42, "\"Cuban"}}));
    // Importing the same record again must edit the row found the first time, not insert a second
    // one.
    KyEdrsDetails(5, Record({{30, "Teacher"}, {42, "\"Cuban"}}));
    KyEdrsDisposition(5, Record({{84, "Cremation"}}));
    EXPECT_EQ(Count("Details", 5), 1);
    EXPECT_EQ(Columns("SELECT StateFileNo, Occupation, Origin FROM Details WHERE DeceasedID = 5"),
              "SF-9|Teacher|\"Cuban");  // one quote alone is kept
    EXPECT_EQ(Columns("SELECT Method, BurialDate FROM Disposition WHERE DeceasedID = 5"), "Cremation|2010-03-20");
}

TEST_P(EdrsImport, OnlyATrueVeteranFlagWritesTheMilitaryRow) {
    const struct {
        const char* flag;
        int rows;
    } cases[] = {{"N", 0}, {"", 0}, {"Y", 1}, {"y", 1}, {"T", 1}, {"True", 1}};
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // Each case gets an id of its own, from 101 to 106, so a row written by an earlier case
        // cannot be counted.
        KyEdrsMilitary(++id, Record({{32, c.flag}}));
        EXPECT_EQ(Count("Military", id), c.rows);
        if (c.rows) {
            EXPECT_EQ(Text("SELECT VetStatus FROM Military WHERE DeceasedID = ?", {Variant(id)}), "Yes");
        }
    }
    // A row that already says No must turn to Yes, here with the flag spelled "yes".
    Exec("INSERT INTO Military (DeceasedID, VetStatus) VALUES (200, 'No')");
    KyEdrsMilitary(200, Record({{32, "yes"}}));
    EXPECT_EQ(qor::test::JoinedColumn(*db, "SELECT VetStatus FROM Military WHERE DeceasedID = 200"), "Yes");
}

// The export writes "City,ST" as well as "City, ST": no letter of the state may be lost.
TEST_P(EdrsImport, APlaceWithOrWithoutABlankAfterTheCommaKeepsItsState) {
    // Skipping a fixed two characters after the comma would turn "Springfield,IL" into the state
    // "L". In the third form the quotes enclose the whole text and must be gone from both parts.
    for (const char* cityState : {"Springfield,IL", "Springfield, IL", "\"Springfield,IL\""}) {
        SCOPED_TRACE(cityState);
        NewPlaceData place;
        KyEdrsCemetery(place, Record({{85, "Hope"}, {86, cityState}}));
        EXPECT_EQ(place.City + "|" + place.State, "Springfield|IL");
    }
    // The birth place at position 24 must be split in the same way.
    KyEdrsDetails(300, Record({{24, "Louisville,KY"}}));
    EXPECT_EQ(Columns("SELECT BirthCity, BirthState FROM Details WHERE DeceasedID = 300"), "Louisville|KY");
}

// A file whose lines all end in a CR alone is a file of lines; in a file of CR LF or LF lines a CR
// alone stays in its field.
TEST_P(EdrsImport, LineEndsOfEveryKindAndALoneCrInsideAField) {
    const struct {
        const char* name;
        QByteArray content;
        const char* middle;
    } cases[] = {
        {"crlf.txt", "First\tMiddle\tLast\r\nJohn\tQ\tPublic\r\n", "Q"},
        {"lf.txt", "First\tMiddle\tLast\nJohn\tQ\tPublic\n", "Q"},
        {"cr.txt", "First\tMiddle\tLast\rJohn\tQ\tPublic\r", "Q"},
        {"cr-unended.txt", "First\tMiddle\tLast\rJohn\tQ\tPublic", "Q"},
        {"lone-cr.txt", "First\tMiddle\tLast\r\nJohn\tQ\rR\tPublic\r\n", "Q\rR"},
        {"lone-cr-lf.txt", "First\tMiddle\tLast\nJohn\tQ\rR\tPublic\n", "Q\rR"},
    };
    // "cr.txt" holds no LF, so each CR ends a line. "lone-cr.txt" has CR LF ends, so the CR
    // between Q and R is data and the middle name stays "Q\rR". The last line of "cr-unended.txt"
    // counts as a record without a line end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tree.File(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing flushes the content. The reader opens the path while this QFile is still in
        // scope.
        file.close();
        // Each pass reads a record of three fields and so brings up the short-record message,
        // which has to be expected anew before every read.
        Script().ExpectMessage("holds 3 of 91 fields");
        std::unique_ptr<TStringList> fields(KyEdrsRead(path, nullptr));
        NewPersonData deceased;
        KyEdrsDeceased(deceased, *fields);
        EXPECT_EQ(deceased.FirstName, "John");
        EXPECT_EQ(deceased.MiddleName, c.middle);
        EXPECT_EQ(deceased.LastName, "Public");
    }
}

TEST_P(EdrsImport, CemeteryPlaceWithoutACommaIsAllCity) {
    NewPlaceData place;
    // A leftover id must be reset to 0, so that a reused object does not pass for the row it held
    // before.
    place.ID = 9;
    KyEdrsCemetery(place, Record({{85, "Hope"}, {86, "\"Springfield\""}}));
    EXPECT_EQ(QStringList({QString::number(place.ID), place.City, place.State}), QStringList({"0", "Springfield", ""}));
}

}  // namespace

// The TEST_P bodies run only through this line, once for each engine that AllEngines yields.
INSTANTIATE_TEST_SUITE_P(Engines, EdrsImport, qor::test::AllEngines(), qor::test::EngineTestName);
