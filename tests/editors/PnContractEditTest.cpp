// The preneed contract editor: the table's hook, the funding pages, Save posting the fiduciary
// and the contract, the preneed defaults, Cancel and the close box, and the pickers.
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qorpagecontrol.h"
#include "editors/Pncontracteditform.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "records/Qorertable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include "tests/editors/ContractEditFixture.h"

using qor::test::ContractEditFixture;
using qor::test::Script;

namespace {

// The tests run the preneed contract editor through a contract table, with a callback that works
// the form while it is open, and then check the modal result and the rows by SQL. Two records can
// be pending at once: the contract behind ContractSource and the fiduciary in FiduciaryEr. Save
// posts the fiduciary first, so a failure there leaves the contract unsaved and the form open. A
// trigger on PersonEr provokes that failure, and stub pickers stand in for the professional and
// place books.
class PnContractEditor : public ContractEditFixture {
protected:
    void AddContract(const QString& more = {}, const QString& values = {})
    {
        // The contract names person 77 as its deceased, so that person is added first.
        AddPerson(77, "Roe", "Ann");
        // The two arguments extend the column list and the value list in step, each starting with
        // its own comma: ", TaxState" goes with ", 'IL'". They are pasted in as SQL, so texts need
        // their quotes.
        Exec("INSERT INTO Preneed (PreneedID, ContractNo, DeceasedID, DeceasedName, SaleDate" + more +
             ") VALUES ('000000000701', 'P-7', 77, 'Roe, Ann', '2026-02-01'" + values + ")");
    }
    int Edit(QORTable& table, const std::function<void(TPnContractEdit&)>& act, const QString& caption = {})
    {
        // Returns the form's modal result, mrOk after Save and mrCancel after Cancel or the close
        // box.
        return RunEditor<TPnContractEdit>(table, act, caption);
    }
    static TField* Field(TPnContractEdit& form, const char* name)
    {
        // Reads the record the form is editing, so it sees values that have not been posted yet.
        return form.ContractSource->DataSet()->FieldByName(QLatin1String(name));
    }
};

TEST_F(PnContractEditor, TheHookInsertsFirstReadsTheDefaultsAndKeepsItsCaption)
{
    {
        // The inner block ends the ini object's life before the editor opens and reads the same
        // file.
        TIniFile ini(qor::FormStateIniPath());
        ini.WriteString("PnContractDefaults", "PnContractTaxState", "NC");
        ini.WriteString("PnContractDefaults", "PnContractTaxRate1", "4.75555");
    }
    // No contract was added, so the table is empty and the editor has to start an insert by
    // itself, filled from the defaults above.
    auto contracts = OpenContracts<QORPnContractTable>();
    EXPECT_EQ(mrCancel, Edit(
        *contracts,
        [](TPnContractEdit& form) {
            EXPECT_EQ(form.Caption(), "Preneed Contract");
            EXPECT_EQ(form.ContractSource->DataSet()->State(), dsInsert);
            EXPECT_EQ(Field(form, "TaxState")->AsString(), "NC");
            // A default is taken over with all its decimals; rounding happens only when Save
            // writes the defaults back.
            EXPECT_DOUBLE_EQ(Field(form, "TaxRate1")->AsFloat(), 4.75555);   // as stored
            form.CancelButton->click();
        },
        "Ignored"));
    // Cancel drops the insert, defaults and all, so no row is left.
    EXPECT_EQ(Int("SELECT count(*) FROM Preneed"), 0);
}

// The preneed contract's state shows as the at-need one does.
TEST_F(PnContractEditor, TheStateShowsWhatTheContractHolds)
{
    AddContract(", TaxState", ", 'IL'");
    auto contracts = OpenContracts<QORPnContractTable>();
    Edit(*contracts, [](TPnContractEdit& form) {
        EXPECT_EQ(form.TaxStateCombo->currentText(), "IL");
        form.CancelButton->click();
    });
    // Opening and cancelling must also leave the stored state as it was.
    EXPECT_EQ(Text("SELECT TaxState FROM Preneed"), "IL");
}

TEST_F(PnContractEditor, TheFundingTypeShowsItsDetailPage)
{
    AddContract();
    auto contracts = OpenContracts<QORPnContractTable>();
    Edit(*contracts, [](TPnContractEdit& form) {
        // Funding 1 brings up the insurance page and 2 the trust page; 0 and 3 show neither.
        // Running through them in order also checks that the insurance page goes away again when
        // trust is chosen.
        const struct {
            int funding;
            bool insurance, trust;
        } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
        for (const auto& c : cases) {
            form.FundingCombo->SetItemIndex(c.funding);
            // A page's visibility belongs to its tab, so the page is first turned into its index.
            const auto visible = [&](QWidget* page) { return form.Pages->isTabVisible(form.Pages->indexOf(page)); };
            EXPECT_TRUE(visible(form.ContractPage));
            EXPECT_EQ(visible(form.InsurancePage), c.insurance) << c.funding;
            EXPECT_EQ(visible(form.TrustPage), c.trust) << c.funding;
            EXPECT_FALSE(visible(form.DetailsPage));
        }
        form.CancelButton->click();
    });
}

TEST_F(PnContractEditor, SavePostsTheFiduciaryThenTheContractAndWritesRoundedDefaults)
{
    // The rate has five decimals so that rounding shows in the defaults written by Save.
    AddContract(", TaxState, TaxRate1, TaxCap", ", 'TN', 7.12345, 1500");
    auto contracts = OpenContracts<QORPnContractTable>();
    EXPECT_EQ(mrOk, Edit(*contracts, [](TPnContractEdit& form) {
        form.FiduciaryEr->Insert();
        form.FiduciaryEr->FieldByName("PersonName")->SetAsString("First Trust");
        // Only the name and the person are set here. The bond "Fiduciary" and the contract's ID
        // found in the row afterwards were filled in without the test's help.
        form.FiduciaryEr->FieldByName("DeceasedID")->SetAsInteger(77);
        form.ContractNoEdit->setText("P-8");
        form.SaveButton->click();
    }));
    EXPECT_EQ(Text("SELECT ContractNo FROM Preneed"), "P-8");
    EXPECT_EQ(Text("SELECT Bond || ' ' || PersonName || ' ' || ContractID FROM PersonEr"),
              "Fiduciary First Trust 000000000701");
    // 7.12345 is written as 7.123, and the rates and the exemption the contract never had come out
    // as 0.
    EXPECT_EQ(Section("PnContractDefaults"),
              "PnContractTaxState=TN\nPnContractTaxRate1=7.123\nPnContractTaxRate2=0\nPnContractTaxRate3=0\n"
              "PnContractTaxExempt=0\nPnContractTaxCap=1500");
}

TEST_F(PnContractEditor, AFailingFiduciaryKeepsTheFormOpenAndCancelKeepsANewFiduciary)
{
    AddContract();
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON PersonEr BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto contracts = OpenContracts<QORPnContractTable>();
    EXPECT_EQ(mrCancel, Edit(*contracts, [this](TPnContractEdit& form) {
        form.FiduciaryEr->Insert();
        form.FiduciaryEr->FieldByName("PersonName")->SetAsString("First Trust");
        form.FiduciaryEr->FieldByName("DeceasedID")->SetAsInteger(77);
        form.ContractNoEdit->setText("P-9");
        Script().ExpectEngineError("refused");
        form.SaveButton->click();
        EXPECT_TRUE(form.isVisible());
        // The new number P-9 is not stored: the fiduciary is posted first, and its failure stops
        // Save before the contract.
        EXPECT_EQ(Text("SELECT ContractNo FROM Preneed"), "P-7");
        Exec("DROP TRIGGER refuse");
        // The refused record is still pending with its values, so once the trigger is gone a plain
        // Post stores it.
        form.FiduciaryEr->Post();
        form.CancelButton->click();
    }));
    // Cancel takes back the contract's edit but not the fiduciary, which was posted on its own
    // before it.
    EXPECT_EQ(Text("SELECT ContractNo FROM Preneed"), "P-7");
    EXPECT_EQ(Int("SELECT count(*) FROM PersonEr"), 1);
}

// A fiduciary that could not be stored would be tried again by the contract's cancel.
TEST_F(PnContractEditor, CancelDropsAFiduciaryThatCouldNotBeStored)
{
    AddContract();
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON PersonEr BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto contracts = OpenContracts<QORPnContractTable>();
    EXPECT_EQ(mrCancel, Edit(*contracts, [](TPnContractEdit& form) {
        form.FiduciaryEr->Insert();
        form.FiduciaryEr->FieldByName("PersonName")->SetAsString("First Trust");
        form.FiduciaryEr->FieldByName("DeceasedID")->SetAsInteger(77);
        // The trigger stays in place and just one error is queued. If Cancel tried to store the
        // fiduciary again, a second error would come up with nothing queued for it.
        Script().ExpectEngineError("refused");
        form.SaveButton->click();
        form.CancelButton->click();
    }));
    EXPECT_EQ(Int("SELECT count(*) FROM PersonEr"), 0);
    EXPECT_EQ(Text("SELECT ContractNo FROM Preneed"), "P-7");
}

TEST_F(PnContractEditor, TheCloseBoxCancelsThePendingEdit)
{
    AddContract();
    auto contracts = OpenContracts<QORPnContractTable>();
    EXPECT_EQ(mrCancel, Edit(*contracts, [](TPnContractEdit& form) {
        form.ContractSource->Edit();
        Field(form, "ContractNo")->SetAsString("P-9");
        // In Qt a dialog's close box and the Escape key both end in reject(), so calling it takes
        // the same way out.
        form.reject();
    }));
    // The table belongs to the caller and outlives the form, so it must not be left with a
    // half-made edit.
    EXPECT_FALSE(contracts->IsPostable());
    EXPECT_EQ(Text("SELECT ContractNo FROM Preneed"), "P-7");
}

TEST_F(PnContractEditor, ThePickersTakeACounselorAndALocationWithoutItsNumber)
{
    // Director 31 only has to reach the picker as the current choice; the stub answers with 33
    // whatever it is given.
    AddContract(", DirectorID", ", 31");
    Exec("INSERT INTO Professional (ID, LastName, FirstName, LastFirstMiddle, Bond) VALUES (33, 'Cox', 'Bo', 'Cox, Bo', "
         "'Counselor')");
    // The place has a location number so that the last check can show it is left out of the stored
    // text: "North Chapel" and no 3.
    Exec("INSERT INTO Places (ID, Name, LocationNo, Bond) VALUES (42, 'North Chapel', 3, 'Funeral Home')");
    QStringList asked;
    qor::SetProfessionalPicker([&](QWidget*, const QString& bond, int currentId, const auto& chosen) {
        asked << bond + " " + QString::number(currentId);
        QORProfessionalTable book;
        book.Open();
        book.LocateInt("ID", 33);
        // The choice is handed over as an open table standing on the chosen record. That table is
        // a local of the picker, so what the form needs must be taken during this call.
        chosen(book);
        return true;
    });
    qor::SetPlacePicker([&](QWidget*, const QString& bond, int, const auto& chosen) {
        asked << bond;
        QORPlacesTable book;
        book.Open();
        book.LocateInt("ID", 42);
        chosen(book);
        return true;
    });
    auto contracts = OpenContracts<QORPnContractTable>();
    Edit(*contracts, [](TPnContractEdit& form) {
        // Dropping down either combo calls its picker instead of opening a list. The order of the
        // two calls is the order expected in the asked list.
        form.DirectorCombo->DropDown();
        form.LocationCombo->DropDown();
        form.SaveButton->click();
    });
    EXPECT_EQ(asked.join('|'), "Counselor 31|Funeral Home");
    // The ID and the readable name are stored side by side for both choices.
    EXPECT_EQ(Text("SELECT DirectorID || ' ' || Director || ' ' || LocationID || ' ' || Location FROM Preneed"),
              "33 Cox, Bo 42 North Chapel");
}

}  // namespace
