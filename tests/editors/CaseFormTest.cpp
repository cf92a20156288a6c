// The sample host's case form opened on a case as the host opens it: what its Case tab shows.
#include "CaseCard.h"
#include "CaseForm.h"
#include "controls/BusyButton.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "stationery/QORVespraGroup.h"
#include "stationery/QorRtfResizer.h"
#include "tests/editors/ContractEditFixture.h"
#include <QFormLayout>
#include <QLabel>
#include <iterator>

namespace {

class CaseFormTest : public qor::test::ContractEditFixture {
protected:
    // A case: its funeral and its at-need contract, with the contract's amounts as stored.
    void AddCase(int deceased, const QString& number, const QString& charge, const QString& balance)
    {
        const QString id = QString::number(deceased);
        Exec("INSERT INTO Funeral (FuneralNo, DeceasedID) VALUES ('" + number + "', " + id + ")");
        Exec("INSERT INTO Atneed (ID, ContractNo, DeceasedID, OriginalCharge, CurrentBalance) VALUES ('C" + id +
             "', '" + number + "', " + id + ", " + charge + ", " + balance + ")");
    }

    // The text a user reads in the control beside a label of the Case tab.
    static QString ShownBeside(CaseForm& form, const QString& caption)
    {
        for (QFormLayout* rows : form.findChildren<QFormLayout*>())
            for (int row = 0; row < rows->rowCount(); ++row) {
                auto* label = qobject_cast<QLabel*>(rows->itemAt(row, QFormLayout::LabelRole)->widget());
                if (label && label->text() == caption)
                    return rows->itemAt(row, QFormLayout::FieldRole)->widget()->property("text").toString();
            }
        return "<no control labelled " + caption + ">";
    }
};

// The contract's amounts read as money, as every printout writes them, a credit included, on
// each case the form is opened on.
TEST_F(CaseFormTest, TheCaseTabShowsTheContractsAmountsAsMoney)
{
    const struct {
        const char* number;
        const char* charge;
        const char* balance;
        QString chargeShown;
        QString balanceShown;
    } cases[] = {
        {"2026-0041", "4760", "3760", "$4,760.00", "$3,760.00"},
        {"2026-0042", "1250.5", "-249.5", "$1,250.50", "-$249.50"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        AddCase(77 + int(i), cases[i].number, cases[i].charge, cases[i].balance);

    CaseForm form(nullptr);
    QORDBRichEdit log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(form.OpenCase(&log, c.number)) << log.toPlainText().toStdString();
        EXPECT_EQ(ShownBeside(form, "Contract amount"), c.chargeShown);
        EXPECT_EQ(ShownBeside(form, "Balance due"), c.balanceShown);
    }
}

// Every control of the prayer card panel that hands its work to the host is either served by the
// host or left off the panel: none does nothing when pressed. A row of buttons keeps no hole
// where one is left off.
TEST_F(CaseFormTest, ThePrayerCardPanelOffersOnlyWhatTheHostDoes)
{
    CaseForm form(nullptr);
    QORDBRichEdit log;
    CaseCard card(form, &log, DataFolder(), true);
    QORVespraGroup& panel = *form.PrayerCard;
    QorRtfResizer& resizer = *panel.Resizer;
    const struct {
        const char* control;
        QWidget* widget;
        bool served;
    } handedToTheHost[] = {
        {"Advanced", panel.AdvancedButton, bool(panel.OnAdvanced)},
        {"Verse Book", panel.VerseBookButton, bool(panel.OnVerseBook)},
        {"Swap Pic", resizer.SwapPicButton, bool(resizer.OnSwapPic)},
        {"Swap Art", resizer.SwapArtButton, bool(resizer.OnSwapArt)},
        {"picture selection", resizer.PicNavigator, resizer.PicSource() != nullptr},
        {"picture order", resizer.PicOrderText, resizer.PicSource() != nullptr},
    };
    for (const auto& control : handedToTheHost)
        EXPECT_TRUE(control.served || control.widget->isHidden()) << control.control << " does nothing";
    EXPECT_TRUE(bool(panel.OnRemake));
    EXPECT_TRUE(bool(panel.MasterPrint));
    for (BusyButton* button : {panel.PrintButton, panel.RemakeButton, panel.ClearPreviewButton, panel.CardStockButton})
        EXPECT_FALSE(button->isHidden()) << button->Caption().toStdString();
    if (panel.VerseBookButton->isHidden())
        EXPECT_EQ(panel.ClearPreviewButton->x(), panel.PrintButton->x()) << "the second row starts with Clear Previews";
}

}  // namespace
