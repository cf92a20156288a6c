// The funeral autonumber dialog: the row's number and status written on OK and left in edit,
// the series restarted from the number (also behind the stored one) on OK and at once by a
// click on a check box, and an owner that is not a funeral table.
#include "controls/BusyButton.h"
#include "editors/Autonumberform.h"
#include "platform/db/TField.h"
#include "platform/db/schema/SchemaBuilder.h"
#include "records/QORFuneralTable.h"
#include "tests/records/PersonFixture.h"
#include <QCheckBox>
#include <QLineEdit>

using qor::test::PersonFixture;
using qor::test::Script;

namespace {

// Seeds one series row and one funeral row, then lets each test drive the dialog through Run and
// read the stored result back with Series and Text. The funeral starts with both boxes set, so a
// test that wants only one series has to clear the other box itself.
class AutoNumberDialog : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
        Exec("INSERT INTO System (LastFuneralNo, LastPreneedNo) VALUES ('2026-0041', 'P-0007')");
        // This is the only funeral row, so the table stands on it after Open, and the tests can
        // query or update Funeral without a WHERE clause.
        Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, IsAtneed, HasPreneed) VALUES ('2026-0040', 5, 1, 1)");
        funerals = std::make_unique<QORFuneralTable>();
        funerals->SetName("Funerals");
        funerals->Open();
    }
    // Runs the dialog from the table; act works in it.
    void Run(const std::function<void(TAutoNumberEdit&)>& act)
    {
        // The script is set before AutoNumber opens the dialog, since act has to work while the
        // form is up. The cast is unchecked and relies on the form name given here. Each act ends
        // with OK or Cancel, so the form closes.
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TAutoNumberEdit&>(form)); }, "TAutoNumberEdit");
        funerals->AutoNumber();
    }
    // Joins both columns in one string, so a single comparison also shows that the other series
    // was left alone.
    QString Series() { return Text("SELECT LastFuneralNo || '/' || LastPreneedNo FROM System"); }

    std::unique_ptr<QORFuneralTable> funerals;
};

TEST_F(AutoNumberDialog, OKWritesTheRowAndRestartsTheSeriesTheStatusNames)
{
    const struct {
        bool atneed, preneed;
        const char* series;
    } cases[] = {
        {true, true, "2027-0001/P-0007"},    // at need wins
        {false, true, "2026-0041/2027-0001"},
        {false, false, "2026-0041/P-0007"},  // neither: no series
    };
    for (const auto& c : cases) {
        // The previous pass may have moved a series, so both go back to their starting values
        // before the dialog opens.
        Exec("UPDATE System SET LastFuneralNo = '2026-0041', LastPreneedNo = 'P-0007'");
        Run([&](TAutoNumberEdit& form) {
            EXPECT_EQ(form.FuneralNoEdit->text(), "2026-0040");
            EXPECT_TRUE(form.AutonumberAtneeds->isChecked());
            EXPECT_TRUE(form.AutonumberPreneeds->isChecked());
            form.FuneralNoEdit->setText("2027-0001");
            form.AutonumberAtneeds->setChecked(c.atneed);
            form.AutonumberPreneeds->setChecked(c.preneed);
            EXPECT_EQ(Series(), "2026-0041/P-0007");   // set by code, the boxes raise no click
            form.OkButton->click();
        });
        EXPECT_EQ(Series(), c.series);
        EXPECT_EQ(funerals->State(), dsEdit);   // left for the caller
        EXPECT_EQ(funerals->FieldByName("FuneralNo")->AsString(), "2027-0001");
        EXPECT_EQ(funerals->GetAtneed()->AsBoolean(), c.atneed);
        EXPECT_EQ(funerals->GetPreneed()->AsBoolean(), c.preneed);
        // Ends the edit that OK left open, so the query below reads the number from the database
        // and not from the table's edit.
        funerals->Post();
        EXPECT_EQ(Text("SELECT FuneralNo FROM Funeral"), "2027-0001");
        // Puts the row back by SQL, which the open table doesn't notice until Refresh. Without
        // both steps the next pass would open on 2027-0001.
        Exec("UPDATE Funeral SET FuneralNo = '2026-0040', IsAtneed = 1, HasPreneed = 1");
        funerals->Refresh();
    }
}

TEST_F(AutoNumberDialog, ANumberBehindTheSeriesRestartsIt)
{
    Run([](TAutoNumberEdit& form) {
        form.FuneralNoEdit->setText("2026-0005");
        // At Need stays checked from the seeded row, so 2026-0005 goes to the funeral series
        // although 2026-0041 is higher.
        form.AutonumberPreneeds->setChecked(false);
        form.OkButton->click();
    });
    EXPECT_EQ(Series(), "2026-0005/P-0007");
    funerals->Cancel();
}

// A click stores the shown number at once in the series the boxes then name; Cancel keeps it
// and leaves the row alone.
TEST_F(AutoNumberDialog, AClickRestartsTheSeriesAtOnceAndCancelKeepsIt)
{
    // The flags are the row's state before the click, and the click flips one of them. In the
    // second case true/true becomes false/true, so 2026-0090 goes to the preneed series. In the
    // third, true/false becomes true/true and At Need still takes the number.
    const struct {
        const char* what;
        bool atneed, preneed;
        // A pointer to member lets one loop click either box.
        QCheckBox* TAutoNumberEdit::*clicked;
        const char* series;
    } cases[] = {
        {"At Need checked", false, false, &TAutoNumberEdit::AutonumberAtneeds, "2026-0090/P-0007"},
        {"At Need unchecked, Preneed stays", true, true, &TAutoNumberEdit::AutonumberAtneeds, "2026-0041/2026-0090"},
        {"Preneed checked beside At Need", true, false, &TAutoNumberEdit::AutonumberPreneeds, "2026-0090/P-0007"},
        {"Preneed unchecked, none left", false, true, &TAutoNumberEdit::AutonumberPreneeds, "2026-0041/P-0007"},
    };
    for (const auto& c : cases) {
        Exec("UPDATE System SET LastFuneralNo = '2026-0041', LastPreneedNo = 'P-0007'");
        Exec(QString("UPDATE Funeral SET IsAtneed = %1, HasPreneed = %2").arg(int(c.atneed)).arg(int(c.preneed)));
        funerals->Refresh();
        Run([&](TAutoNumberEdit& form) {
            EXPECT_EQ(Series(), "2026-0041/P-0007") << c.what << ": opening stores nothing";
            // The number has to be in place before the click, because the click stores what the
            // edit shows at that moment.
            form.FuneralNoEdit->setText("2026-0090");
            (form.*c.clicked)->click();
            EXPECT_EQ(Series(), c.series) << c.what << ": stored by the click";
            form.CancelButton->click();
        });
        EXPECT_EQ(Series(), c.series) << c.what << ": kept after Cancel";
        EXPECT_EQ(funerals->State(), dsBrowse) << c.what;
        EXPECT_EQ(Text("SELECT FuneralNo FROM Funeral"), "2026-0040") << c.what;
    }
}

TEST_F(AutoNumberDialog, AnOwnerThatIsNoFuneralTableShowsNothingAndDoesNothing)
{
    // Declared before the form, so it is destroyed after it and the owner pointer stays valid for
    // the form's whole life.
    QObject notAFuneralTable;
    TAutoNumberEdit form(&notAFuneralTable);
    EXPECT_TRUE(form.FuneralNoEdit->text().isEmpty());
    EXPECT_FALSE(form.AutonumberAtneeds->isChecked());
    form.FuneralNoEdit->setText("2026-0090");
    // Uses click, not setChecked, so that the handler that would store the number really runs.
    form.AutonumberAtneeds->click();
    form.OkButtonClick(&form);
    EXPECT_EQ(Series(), "2026-0041/P-0007");
    EXPECT_EQ(funerals->State(), dsBrowse);
}

class AutoNumberWithoutSeries : public AutoNumberDialog {
protected:
    // Works on its own copy of the schema and drops one column from System. Series can't be used
    // in this fixture, because its query names that column.
    std::vector<qor::db::TableDef> Tables() const override
    {
        auto tables = qor::db::Schema();
        for (auto& table : tables)
            if (table.name == "System")
                std::erase_if(table.fields, [](const auto& field) { return field.name == "LastFuneralNo"; });
        return tables;
    }
    // Calls PersonFixture's SetUp directly and skips the one in AutoNumberDialog, whose INSERT
    // names the dropped column. The row sets only IsAtneed, which steers OK to the missing series.
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
        Exec("INSERT INTO System (LastPreneedNo) VALUES ('P2026-0007')");
        Exec("INSERT INTO Funeral (FuneralNo, DeceasedID, IsAtneed) VALUES ('2026-0040', 5, 1)");
        funerals = std::make_unique<QORFuneralTable>();
        funerals->SetName("Funerals");
        funerals->Open();
    }
};

TEST_F(AutoNumberWithoutSeries, AMissingSeriesIsReportedAndTheRowStillWritten)
{
    Run([](TAutoNumberEdit& form) {
        form.FuneralNoEdit->setText("2027-0001");
        // Both messages are expected in this order, and before the click that raises them.
        Script().ExpectMessage("Field LastFuneralNo is missing");
        Script().ExpectMessage("Didn't Find Field");
        form.OkButton->click();
    });
    EXPECT_EQ(funerals->FieldByName("FuneralNo")->AsString(), "2027-0001");
    funerals->Cancel();
}

}  // namespace
