// Merging two places or two professionals: link rows, bookkeeping rows and contracts move from
// the replaced entry to the kept one and their copies of the name are refreshed, all or nothing.
#include "AddressBookFixture.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/EADSDatabaseError.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"

using qor::test::AddressBookFixture;
using qor::test::Script;

namespace {

// One call and what it must leave behind. A kept ID of 0 refreshes the copies of all places or
// professionals that qualify and moves nothing; a replaced ID of 0 refreshes the kept entry
// without moving anything. The count is the number of rows refreshed, including those just moved.
struct MergeCase {
    int kept;
    int replaced;
    int count;
    QStringList rows;
};

// Places 10 and 20 have place bonds, 30 none. Place 40 is the one merged away; its link rows
// of a place bond move, a link row of a person bond stays. The refresh picks link rows by the
// bond of the place, so the person-bond row of place 20 is refreshed too.
class PlacesMerge : public AddressBookFixture {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        AddPlace(10, "Funeral Home", "Oak Chapel");
        AddPlace(20, "Cemetery", "St. Mary's", "Salem", "OR");
        AddPlace(30, QString(), "Unbonded");
        // The order matters: the fifth row, place 40 as a cemetery, is the one that moves, and the
        // test below puts it back by its rowid.
        for (auto [id, bond] : {std::pair{10, "Funeral Home"}, {20, "Cemetery"}, {20, "Informant"}, {30, "Church"},
                                {40, "Cemetery"}, {40, "Spouse"}})
            AddEr(id, bond);
        AddBooks("AA-01", 40);
        // Belongs to a place that is not merged away, so it must keep its location through each
        // case.
        AddBooks("AA-02", 10);
        QORPlacesTable places;  // the shared connections
        places.CheckConnection();
    }
    // Sorted by rowid and not by PersonID, so a row that moves to another place keeps its position
    // in the expected list.
    QStringList Links() const { return Rows("SELECT PersonID, Bond, PersonName, SearchName, CityState FROM PersonEr ORDER BY rowid"); }
};

TEST_P(PlacesMerge, LinkRowsMoveAndTheirCopiesAreRefreshed) {
    const QString stale = "|stale|stale|stale";
    const QString oak = "|Oak Chapel|Oak Chapel|Springfield, IL";
    const QString mary = "|St. Mary's|St. Mary's|Salem, OR";
    // The first case refreshes three rows, one of place 10 and two of place 20; place 30 has no
    // bond and place 40 no row in Places. In the last case the count of 3 is the two rows of place
    // 20 plus the one that moved from 40.
    const std::vector<MergeCase> cases{
        {0, 0, 3, {"10|Funeral Home" + oak, "20|Cemetery" + mary, "20|Informant" + mary, "30|Church" + stale,
                   "40|Cemetery" + stale, "40|Spouse" + stale}},
        {10, 0, 1, {"10|Funeral Home" + oak, "20|Cemetery" + stale, "20|Informant" + stale, "30|Church" + stale,
                    "40|Cemetery" + stale, "40|Spouse" + stale}},
        {20, 40, 3, {"10|Funeral Home" + stale, "20|Cemetery" + mary, "20|Informant" + mary, "30|Church" + stale,
                     "20|Cemetery" + mary, "40|Spouse" + stale}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(QString("%1 <- %2").arg(c.kept).arg(c.replaced).toStdString());
        // The cases share one database, so each starts by undoing what the one before changed: the
        // copies, the moved link row and the moved bookkeeping row. The spouse row never moves and
        // needs no reset.
        db->ExecuteNative("UPDATE PersonEr SET PersonName = 'stale', SearchName = 'stale', CityState = 'stale'");
        db->ExecuteNative("UPDATE PersonEr SET PersonID = 40 WHERE rowid = 5");
        db->ExecuteNative("UPDATE books SET Location = 40 WHERE SaleCode = 'AA-01'");
        EXPECT_EQ(SqlPlacesUpdateEr(c.kept, c.replaced), c.count);
        EXPECT_EQ(Links(), c.rows);
        // Bookkeeping rows follow only a real merge. A plain refresh leaves AA-01 at place 40, and
        // the returned count does not include it.
        EXPECT_EQ(Rows("SELECT SaleCode, Location FROM books ORDER BY SaleCode"),
                  QStringList({c.replaced ? "AA-01|20" : "AA-01|40", "AA-02|10"}));
    }
}

TEST_P(PlacesMerge, ContractsMoveAndTheirLocationIsRefreshed) {
    // Merging 40 into 20 counts A2 and P1, which move, and P2, which was at 20 already. With a
    // kept ID of 0 nothing moves even though 40 is given: A1 and P2 are refreshed, while A2 and P1
    // stay at a place that has no row.
    const std::vector<MergeCase> cases{
        {20, 40, 3, {"A1|10|stale", "A2|20|St. Mary's", "P1|20|St. Mary's", "P2|20|St. Mary's"}},
        {0, 40, 2, {"A1|10|Oak Chapel", "A2|40|stale", "P1|40|stale", "P2|20|St. Mary's"}},
        {10, 0, 1, {"A1|10|Oak Chapel", "A2|40|stale", "P1|40|stale", "P2|20|stale"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(QString("%1 <- %2").arg(c.kept).arg(c.replaced).toStdString());
        // Contracts are deleted and added afresh for each case, since a case changes both their
        // IDs and their names.
        db->ExecuteNative("DELETE FROM Atneed");
        db->ExecuteNative("DELETE FROM Preneed");
        AddContract("Atneed", "A1", 10, 0);
        AddContract("Atneed", "A2", 40, 0);
        AddContract("Preneed", "P1", 40, 0);
        AddContract("Preneed", "P2", 20, 0);
        EXPECT_EQ(SqlPlacesUpdateContract(c.kept, c.replaced), c.count);
        EXPECT_EQ(Rows("SELECT ID, LocationID, Location FROM Atneed UNION ALL "
                       "SELECT PreneedID, LocationID, Location FROM Preneed ORDER BY 1"),
                  c.rows);
    }
}

// Places 40 and 60 were lost; their link rows remain. Rebuilding takes a bond other than
// "Service Location" first and the link row's trimmed search name, cut to 38 characters, as its
// name. Place 30 gets the bond of its link row too.
TEST_P(PlacesMerge, LostPlacesAreRebuiltFromTheirLinkRows) {
    // The row with the less wanted bond is inserted first, so taking the first row found would
    // give the wrong bond. Trimming has to come before the cut: cutting the padded name to 38
    // characters would lose two more letters at the end.
    db->ExecuteNative("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, SearchName) VALUES "
                      "(1, 60, 'Service Location', '  Riverside Memorial Gardens and Mausoleum  '), "
                      "(2, 60, 'Cemetery', '  Riverside Memorial Gardens and Mausoleum  ')");
    QORDBRichEdit log;
    SqlPlacesFromEr(&log);
    EXPECT_EQ(Rows("SELECT Bond, Name FROM Places WHERE ID = 60"),
              QStringList{"Cemetery|Riverside Memorial Gardens and Mausole"});
    // Place 30 keeps its own name and gains just a bond. Place 40 takes its bond from the cemetery
    // row, not the spouse row, and its name from that row's search name, which is "stale".
    EXPECT_EQ(Rows("SELECT ID, Bond, Name FROM Places WHERE ID IN (30, 40) ORDER BY ID"),
              QStringList({"30|Church|Unbonded", "40|Cemetery|stale"}));
    const QStringList lines = qor::test::LogLines(log);
    // Only the closing summary is compared. The rebuilt places are 40 and 60; the bonds are those
    // two plus place 30; the names are those two again.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3),
              QStringList({"2 missing places reconstructed from Er's", "\t3 missing Place bonds reconstructed from Er's",
                           "\t2 missing Place names reconstructed from Er's"}));
}

// A NUL stored inside a name or city travels whole into every copy made by a statement.
TEST_P(PlacesMerge, CopiesKeepANulInTheSourceColumns) {
    // Built from a QChar because a NUL in a plain string literal would end the text there.
    const QString nul(QChar(u'\0'));
    if (GetParam() == qor::test::Engine::Postgres) {
        // The server's text holds no NUL: such a value is refused plainly and the row stays as it was.
        try {
            db->ExecuteNative("UPDATE Places SET Name = ? WHERE ID = 20", {Variant("St. Mary" + nul + "s")});
            ADD_FAILURE() << "a NUL was taken";
        } catch (const EADSDatabaseError& e) {
            EXPECT_TRUE(e.Message.contains("NUL character")) << e.what();
        }
        EXPECT_EQ(Rows("SELECT Name FROM Places WHERE ID = 20"), QStringList{"St. Mary's"});
        return;
    }
    db->ExecuteNative("UPDATE Places SET Name = ?, City = ? WHERE ID = 20",
                      {Variant("St. Mary" + nul + "s"), Variant("Sa" + nul + "lem")});
    // Both link rows of place 20 are refreshed, the informant one included.
    EXPECT_EQ(SqlPlacesUpdateEr(20, 0), 2);
    EXPECT_EQ(Rows("SELECT PersonName, SearchName, CityState FROM PersonEr WHERE PersonID = 20 AND Bond = 'Cemetery'"),
              QStringList{"St. Mary" + nul + "s|St. Mary" + nul + "s|Sa" + nul + "lem, OR"});

    // The spaces around the name are trimmed while the NUL inside it stays, so the trim works on
    // the ends and does not stop at the NUL.
    db->ExecuteNative("INSERT INTO PersonEr (DeceasedID, PersonID, Bond, SearchName) VALUES (1, 60, 'Cemetery', ?)",
                      {Variant(" River" + nul + "side ")});
    QORDBRichEdit log;
    SqlPlacesFromEr(&log);
    EXPECT_EQ(Rows("SELECT Name FROM Places WHERE ID = 60"), QStringList{"River" + nul + "side"});
}

TEST_P(PlacesMerge, EmptyPlacesAreRemoved) {
    // Three ways to be empty: an ID of 0, no ID, and an ID without a name. Place 30 stays because
    // a missing bond alone does not make a row empty.
    db->ExecuteNative("INSERT INTO Places (ID, Name) VALUES (0, 'Zero'), (NULL, 'No ID'), (70, NULL)");
    EXPECT_EQ(SqlRemoveEmptyPlaces(nullptr), 3);
    EXPECT_EQ(Rows("SELECT ID FROM Places ORDER BY ID"), QStringList({"10", "20", "30"}));
}

// Without the bookkeeping table the second statement of the merge fails: the link rows moved
// by the first go back.
class PlacesMergeWithoutBooks : public PlacesMerge {
protected:
    std::vector<qor::db::TableDef> Tables() const override {
        auto tables = AddressBookFixture::Tables();
        // Relies on "books" being the last name in the fixture's list; a table added after it
        // there would be dropped instead.
        tables.pop_back();
        return tables;
    }
    void SetUp() override {
        // Calls the base fixture directly, because the setup of PlacesMerge adds bookkeeping rows
        // and would fail without their table.
        AddressBookFixture::SetUp();
        AddPlace(20, "Cemetery", "St. Mary's");
        AddEr(40, "Cemetery");
        AddContract("Atneed", "A1", 40, 0);
        QORPlacesTable places;
        places.CheckConnection();
    }
};

TEST_P(PlacesMergeWithoutBooks, AMergeFailingHalfwayChangesNothing) {
    const QStringList before = Snapshot();
    // The failure reaches the user as a message and the caller as -1, not as an exception. The
    // script has to expect the message before the call that shows it.
    Script().ExpectMessage("Sql execution error");
    EXPECT_EQ(SqlPlacesUpdateEr(20, 40), -1);
    EXPECT_EQ(Snapshot(), before);
}

// Without the preneed table the preneed move fails after the at-need move.
class ContractMergeWithoutPreneed : public AddressBookFixture {
protected:
    std::vector<qor::db::TableDef> Tables() const override {
        auto tables = AddressBookFixture::Tables();
        // Index 5 is "Preneed" in the fixture's list, counted from zero, so a change to that order
        // must be followed here.
        tables.erase(tables.begin() + 5);
        return tables;
    }
};

TEST_P(ContractMergeWithoutPreneed, AContractMergeFailingHalfwayChangesNothing) {
    AddPlace(20, "Cemetery", "St. Mary's");
    AddProf(50, "Director", "", "John", "Smith");
    // A1 holds both IDs that are merged away, so a half-done move would show in it. A2 holds the
    // kept IDs with stale names, so a half-done refresh would show there.
    db->ExecuteNative("INSERT INTO Atneed (ID, LocationID, Location, DirectorID, Director) VALUES "
                      "('A1', 40, 'stale', 60, 'stale'), ('A2', 20, 'stale', 50, 'stale')");
    QORPlacesTable places;
    places.CheckConnection();
    // Reads Atneed alone, since Snapshot also queries the preneed table, which this folder does
    // not have.
    const QStringList before = Rows("SELECT * FROM Atneed ORDER BY ID");
    // One message for each of the two merges below.
    Script().ExpectMessage("Sql execution error").ExpectMessage("Sql execution error");
    EXPECT_EQ(SqlPlacesUpdateContract(20, 40), -1);
    EXPECT_EQ(SqlProfUpdateContract(50, 60), -1);
    EXPECT_EQ(Rows("SELECT * FROM Atneed ORDER BY ID"), before);
}

// Professionals 50 (director, with prefix and suffix) and 51 (clergy) have professional
// bonds, 52 none; 60 is merged away.
class ProfessionalMerge : public AddressBookFixture {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        // The apostrophe in the name would end a string literal if a statement were built by
        // pasting the name in unescaped.
        AddProf(50, "Director", "Mr.", "John", "O'Neil", "Jr.");
        AddProf(51, "Clergy", "Rev.", "Ann", "Lee");
        AddProf(52, QString(), "", "Sam", "Unbonded");
        // As with the places, the fifth row is the one that moves, and the test resets it by
        // rowid.
        for (auto [id, bond] : {std::pair{50, "Director"}, {51, "Clergy"}, {51, "Informant"}, {52, "Musician"},
                                {60, "Director"}, {60, "Spouse"}})
            AddEr(id, bond);
        QORProfessionalTable professionals;
        professionals.CheckConnection();
    }
};

TEST_P(ProfessionalMerge, LinkRowsMoveAndTheirCopiesCarryThePrefix) {
    const QString stale = "|stale|stale|stale";
    // The two copies differ: the person name is prefix, first, last and suffix, while the search
    // name is the stored last-name-first form without the prefix. City and state are the fixed
    // ones AddProf writes.
    const QString john = "|Mr. John O'Neil, Jr.|O'Neil, Jr., John|Dayton, OH";
    const QString ann = "|Rev. Ann Lee|Lee, Ann|Dayton, OH";
    // The counts follow the link rows: one for 50 and two for 51 in the full refresh, two for 51
    // alone, and in the merge the row of 50 plus the one moved from 60. The spouse row of 60 stays
    // where it is.
    const std::vector<MergeCase> cases{
        {0, 0, 3, {"50|Director" + john, "51|Clergy" + ann, "51|Informant" + ann, "52|Musician" + stale,
                   "60|Director" + stale, "60|Spouse" + stale}},
        {51, 0, 2, {"50|Director" + stale, "51|Clergy" + ann, "51|Informant" + ann, "52|Musician" + stale,
                    "60|Director" + stale, "60|Spouse" + stale}},
        {50, 60, 2, {"50|Director" + john, "51|Clergy" + stale, "51|Informant" + stale, "52|Musician" + stale,
                     "50|Director" + john, "60|Spouse" + stale}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(QString("%1 <- %2").arg(c.kept).arg(c.replaced).toStdString());
        db->ExecuteNative("UPDATE PersonEr SET PersonName = 'stale', SearchName = 'stale', CityState = 'stale'");
        db->ExecuteNative("UPDATE PersonEr SET PersonID = 60 WHERE rowid = 5");
        EXPECT_EQ(SqlProfUpdateEr(c.kept, c.replaced), c.count);
        EXPECT_EQ(Rows("SELECT PersonID, Bond, PersonName, SearchName, CityState FROM PersonEr ORDER BY rowid"),
                  c.rows);
    }
}

TEST_P(ProfessionalMerge, ContractsMoveAndTheirDirectorIsRefreshed) {
    AddContract("Atneed", "A1", 0, 51);
    AddContract("Atneed", "A2", 0, 60);
    AddContract("Preneed", "P1", 0, 60);
    // Contracts take the last-name-first form, without the prefix the link rows carry. A1 belongs
    // to professional 51 and keeps its stale copy.
    EXPECT_EQ(SqlProfUpdateContract(50, 60), 2);
    EXPECT_EQ(Rows("SELECT ID, DirectorID, Director FROM Atneed UNION ALL "
                   "SELECT PreneedID, DirectorID, Director FROM Preneed ORDER BY 1"),
              QStringList({"A1|51|stale", "A2|50|O'Neil, Jr., John", "P1|50|O'Neil, Jr., John"}));
}

TEST_P(ProfessionalMerge, AnIdChangeByStatementAndRemovingEmptyRows) {
    // The new ID comes first and the old one second: 52 turns into 55, as the final list shows.
    EXPECT_EQ(SqlProfessionalChangeId(55, 52), 1);
    db->ExecuteNative("INSERT INTO Professional (ID, MiddleName) VALUES (70, 'Middle')");
    db->ExecuteNative("INSERT INTO Professional (ID, LastName) VALUES (0, 'Zero')");
    db->ExecuteNative("INSERT INTO Professional (ID) VALUES (71)");
    // Removes the row with ID 0, though it has a last name, and row 71, which has nothing but its
    // ID. Row 70 survives because a middle name alone is enough.
    EXPECT_EQ(SqlRemoveEmptyProfessionals(nullptr), 2);
    EXPECT_EQ(Rows("SELECT ID FROM Professional ORDER BY ID"), QStringList({"50", "51", "55", "70"}));
}

TEST_P(ProfessionalMerge, LostProfessionalsAreRebuiltFromTheirLinkRows) {
    // Changes both link rows of 60, so the rebuilt name is the same whichever is read; the bond
    // shows that the director row was preferred to the spouse row. The spaces around the name must
    // be gone afterwards.
    db->ExecuteNative("UPDATE PersonEr SET SearchName = ' Brown, Amy ' WHERE PersonID = 60");
    SqlProfFromEr(nullptr);
    EXPECT_EQ(Rows("SELECT Bond, LastFirstMiddle FROM Professional WHERE ID = 60"),
              QStringList{"Director|Brown, Amy"});
}

}  // namespace

// Each fixture class needs its own instantiation. A derived class such as PlacesMergeWithoutBooks
// does not run the tests of its base, only those declared under its own name.
INSTANTIATE_TEST_SUITE_P(Engines, PlacesMerge, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PlacesMergeWithoutBooks, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ContractMergeWithoutPreneed, qor::test::AllEngines(), qor::test::EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ProfessionalMerge, qor::test::AllEngines(), qor::test::EngineTestName);
