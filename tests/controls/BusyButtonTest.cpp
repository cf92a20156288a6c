/*
 * Drives a button whose click has to pass a logon form, a password form and a question before its
 * handler runs, and checks the busy state, folder and visibility around that handler. The fixture
 * logs john on without permissions and gives mary PermitBooks, so a test chooses the gates through
 * the button's properties. Forms and messages open inside click(), so their answers are queued in
 * Script() beforehand, in the order in which they will appear. Script() also keeps a record of
 * what was shown.
 */
#include "controls/BusyButton.h"
#include "controls/Logonform.h"
#include "controls/Qorfilecombo.h"
#include "controls/QorPasswordEdit.h"
#include "controls/Techpasswordform.h"
#include "foundation/ScreenCursor.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/component/TForm.h"
#include "tests/records/UserFolder.h"
#include <QDir>
#include <QLabel>

using qor::test::Script;
using qor::test::UserFolder;

namespace {

class BusyButtonTest : public ::testing::Test {
protected:
    // The logged-on user and PermissionChecksEnabled are static and outlive a test, so both are
    // set afresh here; one of the tests turns the checks off.
    void SetUp() override {
        folder.SetTechnicianPassword("harbourlight");
        folder.MakeUser("mary", "maryPW", {PermitBooks});
        folder.MakeUser("john", "johnPW", {});
        QorPermissionComponent reader;
        reader.SetUserLogonFile("john");
        reader.ReadPermissions();
        QorPermissionComponent::PermissionChecksEnabled = true;
        button = new BusyButton(&form, "Go");
        button->SetName("GoButton");
        // Depth and cursor are recorded inside the handler because they are back to normal once
        // click() returns.
        button->OnClick = [this] {
            ++clicks;
            busyDuringClick = Script().BusyDepth();
            cursorDuringClick = qor::ScreenCursor();
        };
    }
    UserFolder folder;
    QWidget form;
    BusyButton* button = nullptr;
    int clicks = 0;
    int busyDuringClick = 0;
    TCursor cursorDuringClick = crDefault;
};

// The returned handler runs later, when the form opens, so it holds its own copies of user and
// password. An empty user tries a password that belongs to no named user.
std::function<void(QDialog&)> LogOn(QString user, QString password) {
    return [user, password](QDialog& shown) {
        auto& logon = static_cast<TLogon&>(shown);
        EXPECT_EQ(logon.Caption(), "  Permission Required");
        logon.FileCombo->SetText(user);
        logon.PasswordEdit->setText(password);
        logon.LogonButton->click();
    };
}

// Also checks the warning, so a test sees that the button's text, or the standard one when none is
// set, reached the form.
std::function<void(QDialog&)> EnterPassword(QString password, QString warning) {
    return [password, warning](QDialog& shown) {
        auto& prompt = static_cast<TTechPassword&>(shown);
        EXPECT_EQ(prompt.WarningLabel->text(), warning);
        prompt.PasswordEdit->setText(password);
        prompt.OkButton->click();
    };
}

}  // namespace

TEST_F(BusyButtonTest, GatesRunInOrderBeforeTheBusyClick) {
    button->SetPermissions({PermitBooks});
    // This concerns the password form, which then takes the technician password; the logon form
    // before it still accepts mary's own.
    button->Allow(QorTechnicianPassword);
    button->SetPassword(true);
    button->SetWarningMessage("Deletes every record");
    button->SetConfirmMessage("Really?");
    Script().ExpectForm(LogOn("mary", "maryPW"), "TLogon");
    Script().ExpectForm(EnterPassword("harbourlight", "Deletes every record"), "TTechPassword");
    Script().ExpectMessage("Really?", IDYES);
    button->click();

    // ASSERT stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(Script().Shown().size(), 3u);
    EXPECT_EQ(Script().Shown()[0].text, "TLogon");
    EXPECT_EQ(Script().Shown()[1].text, "TTechPassword");
    EXPECT_EQ(Script().Shown()[2].caption, "WARNING");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(busyDuringClick, 1);
    EXPECT_EQ(cursorDuringClick, crHourGlass);
    EXPECT_EQ(qor::ScreenCursor(), crDefault);
    // The one-off authorisation by mary leaves john logged on.
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "john.user");
}

// Each gate is switched off before the next is tried, so the click is stopped by the gate under
// test. A cancelled logon is followed by a message, a cancelled password form by none, and a No
// just ends the click.
TEST_F(BusyButtonTest, EachGateStopsTheClick) {
    button->SetPermissions({PermitBooks});
    Script().ExpectFormResult(mrCancel, "TLogon");
    Script().ExpectMessage("You have not been given access to this feature.");
    button->click();

    button->SetPermissions({});
    button->SetPassword(true);
    Script().ExpectFormResult(mrCancel, "TTechPassword");  // nothing more is shown
    button->click();

    button->SetPassword(false);
    button->SetConfirmMessage("Sure?");
    Script().ExpectMessage("Sure?", IDNO);
    button->click();
    EXPECT_EQ(clicks, 0);
}

TEST_F(BusyButtonTest, HeldPermissionOrDisabledChecksOpenNoForm) {
    // Rewrites john's file after SetUp has read it, and the click still finds PermitMdse. Holding
    // one of the two listed permissions is enough.
    folder.MakeUser("john", "johnPW", {PermitMdse});
    button->SetPermissions({PermitMdse, PermitBooks});
    button->click();
    QorPermissionComponent::PermissionChecksEnabled = false;
    // john does not hold PermitSecurity, so this click gets through only because the checks are
    // off.
    button->SetPermissions({PermitSecurity});
    button->click();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(Script().Shown().empty());
}

TEST_F(BusyButtonTest, WithoutUserPasswordsTheLogonFormAlwaysAsks) {
    folder.MakeUser("john", "johnPW", {PermitBooks});
    button->SetPermissions({PermitBooks});
    EXPECT_EQ(button->PasswordsAllowed(), QorPasswordTypeSet({QorUserPassword}));
    // john holds PermitBooks and would pass without a form, as in the test above; the empty set
    // makes the button ask all the same.
    button->SetPasswordsAllowed({});
    // Neither a user's own password (mary holds the permission) nor the technician password
    // is accepted by a logon form this button shows.
    Script().ExpectForm([](QDialog& shown) {
        // Both attempts happen in the same form, which stays open after a refusal, so it must be
        // cancelled at the end. The messages differ because only the first attempt names a user.
        LogOn("mary", "maryPW")(shown);
        LogOn("", "harbourlight")(shown);
        static_cast<TLogon&>(shown).CancelButton->click();
    }, "TLogon");
    Script().ExpectMessage("user: mary.user\nInvalid Password");
    Script().ExpectMessage("Invalid Password");
    Script().ExpectMessage("You have not been given access to this feature.");
    button->click();
    EXPECT_EQ(clicks, 0);
}

TEST_F(BusyButtonTest, TechnicianOnlyPasswordGateRefusesTheUsersOwnPassword) {
    button->SetPassword(true);
    button->Allow(QorTechnicianPassword);
    Script().ExpectForm([](QDialog& shown) {
        EnterPassword("johnPW", "Technician Use Only")(shown);
        static_cast<TTechPassword&>(shown).CancelButton->click();
    }, "TTechPassword");
    Script().ExpectMessage("Invalid Password");
    button->click();
    EXPECT_EQ(clicks, 0);

    // The same password that was just refused is now accepted, and the warning text stays as it
    // was.
    button->Allow(QorUserPassword);
    Script().ExpectForm(EnterPassword("johnPW", "Technician Use Only"), "TTechPassword");
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(BusyButtonTest, FolderAndParentVisibilityComeBack) {
    const QString start = QDir::currentPath();
    QWidget panel(&form);
    auto* inner = new BusyButton(&panel, "Inner");
    // The handler leaves the process in another folder and hides the button's own parent; both
    // must be undone when click() returns.
    inner->OnClick = [&] {
        QDir::setCurrent(folder.Local());
        panel.hide();
    };
    inner->click();
    EXPECT_EQ(QDir::currentPath(), start);
    EXPECT_FALSE(panel.isHidden());

    inner->SetRestorePath(false);
    inner->click();
    // canonicalPath resolves symbolic links, which the reported current folder may already have
    // resolved. The next line puts the folder back by hand, as the current folder is shared by the
    // whole process.
    EXPECT_EQ(QDir::currentPath(), QDir(folder.Local()).canonicalPath());
    QDir::setCurrent(start);
}

TEST_F(BusyButtonTest, TestOnlyButtonsShowOnlyUnderADebugger) {
    button->SetTestOnly(true);
    EXPECT_TRUE(button->isHidden());
    button->SetTestOnly(false);
    EXPECT_FALSE(button->isHidden());
    button->SetTestOnly(true);
    // Loaded decides again from the debugger state at that moment, so the button stays hidden here
    // and appears after the flag is set and Loaded runs once more.
    button->Loaded();
    EXPECT_TRUE(button->isHidden());
    Script().SetDebuggerAttached(true);
    button->Loaded();
    EXPECT_FALSE(button->isHidden());
}

TEST_F(BusyButtonTest, CaptionKindAndDescription) {
    TForm dialog;
    auto* ok = new BusyButton(&dialog, "&OK");
    ok->SetKind(bkOK);
    // The kind supplies the modal result but leaves the caption given to the constructor alone.
    EXPECT_EQ(ok->Caption(), "&OK");
    EXPECT_EQ(ok->ModalResult(), mrOk);
    QStringList streamed;
    for (const qor::PropertyValue& value : qor::ChangedProperties(*ok)) streamed << value.name;
    // The test sets neither of these two, yet both are listed: their initial values differ from
    // the defaults they are compared with.
    EXPECT_TRUE(streamed.contains("CursorBusy"));
    EXPECT_TRUE(streamed.contains("RestorePath"));
    EXPECT_FALSE(streamed.contains("TestOnly"));
    EXPECT_FALSE(streamed.contains("Permissions"));

    button->Allow(PermitStd);
    EXPECT_TRUE(button->DebugString().startsWith("GoButton Requires\nAllow User: True\nAllow Tech: False\n"));
    EXPECT_TRUE(button->DebugString().endsWith("Allow PermitStd: True"));
}
