// The sample host's case form opened on a case as the host opens it: what its Case tab shows.
#include "CaseForm.h"
#include "foundation/QORDBRichEdit.h"
#include "tests/editors/ContractEditFixture.h"
#include "stationery/QORCard.h"
#include "stationery/QORVespraGroup.h"
#include <QCoreApplication>
#include <QScrollArea>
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

// The case window cannot be made narrower than its pages need: shrunk as far as it goes, the
// prayer card's preview still holds its page's width beside the whole settings column.
TEST_F(CaseFormTest, TheWindowKeepsRoomForTheCardsPreview)
{
    CaseForm form(nullptr);
    form.ShowCardPage();
    form.show();
    form.resize(520, 420);
    QCoreApplication::processEvents();
    const QORCard& card = *form.PrayerCard->Card;
    EXPECT_GE(card.width(), card.sizeHint().width()) << form.width() << " x " << form.height();
    const QWidget& column = *form.PrayerCard->ScrollBox;
    EXPECT_LE(column.x() + column.width(), form.PrayerCard->width()) << "the settings column whole";
    EXPECT_GE(column.height(), 400) << form.width() << " x " << form.height();
    form.hide();
}

}  // namespace
