// A places or professional table set to one bond shows only the entries of that bond.
#include "AddressBookFixture.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"

using qor::test::AddressBookFixture;

namespace {

// Checks that the bond decides which entries a places or professional table lists. Shown works on
// the common base QORBondTable, so one routine serves both tables: it sets the bond, opens the
// table, collects the IDs and closes it again, which lets the next case reuse the same table
// object.
class RoleFilter : public AddressBookFixture {
protected:
    QStringList Shown(QORBondTable& table, const QString& bond) {
        table.SetBond(bond);
        QStringList ids;
        if (!table.Open()) return ids;
        for (table.First(); !table.Eof(); table.Next()) ids << table.FieldByName("ID")->AsString();
        table.Close();
        return ids;
    }
};

TEST_P(RoleFilter, EachBondShowsItsOwnEntries) {
    AddPlace(10, "Funeral Home", "Oak Chapel");
    AddPlace(11, "Cemetery", "St. Mary's");
    AddPlace(12, "Cemetery", "Greenlawn");
    AddPlace(13, "Service Location", "Lodge Hall");
    AddProf(50, "Director", "", "John", "Smith");
    AddProf(51, "Clergy", "Rev.", "Ann", "Lee");
    struct Case {
        bool places;
        const char* bond;
        QStringList ids;
    };
    // An empty bond and "All" both lift the restriction. A bond without entries, such as Hospital,
    // gives an empty list and not the whole table.
    const Case cases[] = {
        {true, "", {"10", "11", "12", "13"}},
        {true, "All", {"10", "11", "12", "13"}},
        {true, "Cemetery", {"11", "12"}},
        {true, "Service Location", {"13"}},
        {true, "Hospital", {}},
        {false, "Director", {"50"}},
        {false, "Clergy", {"51"}},
        {false, "All", {"50", "51"}},
    };
    QORPlacesTable places;
    // The expected lists are in ascending ID order, which this index provides for both tables.
    places.SetIndexName("ID");
    QORProfessionalTable professionals;
    professionals.SetIndexName("ID");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bond);
        EXPECT_EQ(c.places ? Shown(places, c.bond) : Shown(professionals, c.bond), c.ids);
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RoleFilter, qor::test::AllEngines(), qor::test::EngineTestName);
