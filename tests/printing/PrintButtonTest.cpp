// The print button: the print dialog, then the memo prints itself as one job under the
// button's title; no gate of a busy button applies.
#include "foundation/QORDBRichEdit.h"
#include "printing/Qorprintbutton.h"
#include "platform/ui/CurrentPrinter.h"
#include "support/PrinterDeviceScope.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "tests/records/UserFolder.h"
#include <gtest/gtest.h>

using qor::test::Script;

// The memo and the button are children of form, which deletes them, so the fixture keeps plain
// pointers and frees nothing. The printer device scope is declared first and therefore goes last,
// after the widgets.
class PrintButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo->Add("Dear Mary,");
        memo->Add("Thank you.");
    }
    // The current printer is set through a free function and does not belong to the fixture, so it
    // is cleared here to keep one test's choice out of the next.
    void TearDown() override { qor::SetCurrentPrinter(QString()); }
    // Queues the answer to one print dialog, so it has to run before the click that opens it.
    static void ChooseOfficeLaser()
    {
        Script().ExpectPrint([](qor::PrintDialogRequest& request) { request.printerName = "Office Laser"; });
    }

    qor::test::PrinterDeviceScope device;
    QWidget form;
    QORDBRichEdit* memo = new QORDBRichEdit(&form);
    QORPrintButton* button = new QORPrintButton(&form);
};

TEST_F(PrintButtonTest, WithoutAMemoNothingIsShown)
{
    EXPECT_EQ(button->Caption(), "&Print");
    button->click();
    EXPECT_TRUE(Script().Shown().empty());
}

TEST_F(PrintButtonTest, ACancelledPrintDialogPrintsNothing)
{
    button->SetPrintMemo(memo);
    Script().ExpectCancel(qor::DialogKind::Print);
    button->click();
    EXPECT_TRUE(device.Device().Jobs().empty());
}

TEST_F(PrintButtonTest, TheMemoPrintsAsOneJobUnderTheTitle)
{
    button->SetPrintMemo(memo);
    // The second pass has an empty title, which must replace the first one.
    for (const QString& title : {QStringLiteral("Notes of Doe, John"), QString()}) {
        ChooseOfficeLaser();
        button->SetPrintTitle(title);
        button->click();
    }
    const auto& jobs = device.Device().Jobs();
    // This stops the test unless two jobs exist, because the lines below index both.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].title, "Notes of Doe, John");
    EXPECT_EQ(jobs[0].printer, "Office Laser");
    EXPECT_EQ(jobs[0].pageTexts.at(0), QStringList({"Dear Mary,", "Thank you."}));
    EXPECT_EQ(jobs[1].title, "");
}

TEST_F(PrintButtonTest, PermissionsAreNotAskedFor)
{
    qor::test::UserFolder folder;
    // John gets an empty permission list, so a button that asked for PermitBooks would refuse him.
    folder.MakeUser("john", "johnPW", {});
    QorPermissionComponent::SetUserLogonFile("john");
    QorPermissionComponent::PermissionChecksEnabled = true;
    button->SetPermissions({PermitBooks});
    button->SetConfirmMessage("Print?");
    button->SetPrintMemo(memo);
    ChooseOfficeLaser();
    button->click();
    EXPECT_EQ(device.Device().Jobs().size(), 1u);
    EXPECT_EQ(Script().Shown().size(), 1u);   // the print dialog only
}
