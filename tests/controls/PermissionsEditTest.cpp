/*
 * Checks the editor in which a supervisor changes other users' permissions and passwords, using
 * real user files in a temporary folder. The logon name and password digest are static in
 * QorPermissionComponent and so shared by the session, the editor and the test's own reader. Most
 * tests therefore pick a user, act on the form, and then check both that user's file and that the
 * session is unchanged. Picking has to come before editing, since it loads the boxes.
 */
#include "controls/Permissionseditform.h"
#include "controls/QorPasswordEdit.h"
#include "controls/Qorfilecombo.h"
#include "platform/component/TBitBtn.h"
#include "records/QorPermissionComponent.h"
#include "tests/records/UserFolder.h"
#include <QCheckBox>
#include <QCoreApplication>

using qor::test::Script;
using qor::test::UserFolder;

namespace {

class PermissionsEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.MakeUser("boss", "bossPW", {PermitSecurity, PermitAr});
        folder.MakeUser("mary", "maryPW", {PermitBooks, PermitLedger});
        // The supervisor is logged on.
        session.SetUserLogonFile("boss");
        session.ReadPermissions();
        // Kept for comparison, as reading any other user through the component could replace the
        // shared digest.
        sessionDigest = QorPermissionComponent::UserPasswordMangled;
    }
    // Picks a user from the list as the user does: the name, then the list down and up.
    static void Pick(TPermissionsEdit& form, const QString& name) {
        form.FileCombo->SetText(name);
        form.FileCombo->showPopup();
        form.FileCombo->SetText(name);
        form.FileCombo->hidePopup();
        // Lets the list's close-up run; after it the boxes show the picked user's permissions.
        QCoreApplication::processEvents();
    }
    // Checks the shared statics as well as the session object: an editor that read another user
    // and did not put them back would leave the supervisor logged on as somebody else.
    void ExpectSessionUnchanged() {
        EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "boss.user");
        EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, sessionDigest);
        EXPECT_EQ(session.Permissions(), QorPermissionSet({PermitSecurity, PermitAr}));
        EXPECT_TRUE(session.IsUserPassword("bossPW"));
    }
    // Looks at five boxes only, enough for the users made here. EachBoxStandsForItsOwnPermission
    // goes through every box on the form.
    static QorPermissionSet Ticked(TPermissionsEdit& form) {
        QorPermissionSet set;
        const std::pair<QCheckBox*, QorPermission> boxes[] = {
            {form.LedgerCheckBox, PermitLedger}, {form.BooksCheckBox, PermitBooks}, {form.ArCheckBox, PermitAr},
            {form.SecurityCheckBox, PermitSecurity}, {form.StdCheckBox, PermitStd}};
        for (const auto& [box, permission] : boxes)
            if (box->isChecked()) set.Include(permission);
        return set;
    }
    // What another logon would find in a user's file.
    static std::pair<QorPermissionSet, bool> Stored(const QString& user, const QString& password) {
        // The reader changes the static logon name and digest, so both are saved here and put back
        // below. The result has to be taken before that, because the password is checked against
        // the user just read.
        const QString savedUser = QorPermissionComponent::GetUserLogonFile();
        const QString savedDigest = QorPermissionComponent::UserPasswordMangled;
        QorPermissionComponent reader;
        reader.SetUserLogonFile(user);
        reader.ReadPermissions();
        const std::pair<QorPermissionSet, bool> result{reader.Permissions(), reader.IsUserPassword(password)};
        QorPermissionComponent::SetUserLogonFile(savedUser);
        QorPermissionComponent::UserPasswordMangled = savedDigest;
        return result;
    }

    UserFolder folder;
    QorPermissionComponent session;
    QString sessionDigest;
};

}  // namespace

TEST_F(PermissionsEditTest, EditsAnotherUserWhileTheSessionStaysItsOwn) {
    TPermissionsEdit form;
    EXPECT_EQ(form.Caption(), "Permissions");
    EXPECT_EQ(form.FileCombo->Path(), folder.Local());
    Pick(form, "mary.user");
    EXPECT_EQ(form.EditedUser(), "mary.user");
    EXPECT_EQ(Ticked(form), QorPermissionSet({PermitLedger, PermitBooks}));
    ExpectSessionUnchanged();

    form.BooksCheckBox->setChecked(false);
    form.StdCheckBox->setChecked(true);
    form.PasswordEdit->setText("maryNEW");
    // Two questions in this order: one for saving and a second because the password differs from
    // the stored one. Where the password is unchanged, only the first is asked.
    Script().ExpectMessage("Save User Settings and Password?", IDYES);
    Script().ExpectMessage("Set your new password?", IDYES);
    form.SaveButton->click();
    EXPECT_EQ(Stored("mary", "maryNEW"), std::make_pair(QorPermissionSet({PermitLedger, PermitStd}), true));
    EXPECT_FALSE(Stored("mary", "maryPW").second);
    // Saving mary must not touch the file of the user who is logged on.
    EXPECT_EQ(Stored("boss", "bossPW"), std::make_pair(QorPermissionSet({PermitSecurity, PermitAr}), true));
    ExpectSessionUnchanged();
    // The new password must not appear in any message shown.
    for (const QString& text : Script().ShownTexts()) EXPECT_FALSE(text.contains("maryNEW"));
}

// Each box stands for its own permission, both ways: a user holding one permission shows
// that box alone ticked, and ticking that box alone stores that permission alone.
TEST_F(PermissionsEditTest, EachBoxStandsForItsOwnPermission) {
    // Serves only to pair each box with its permission. The rounds below use a fresh form each and
    // find the matching box by object name.
    TPermissionsEdit probe;
    const std::pair<QCheckBox*, QorPermission> boxes[] = {
        {probe.LedgerCheckBox, PermitLedger}, {probe.LedgerReportCheckBox, PermitLedgerReports},
        {probe.FormSetupCheckBox, PermitFormSetup}, {probe.PnCheckBox, PermitPn},
        {probe.PnReportCheckBox, PermitPnReports}, {probe.ArCheckBox, PermitAr},
        {probe.ArReportCheckBox, PermitArReports}, {probe.InterestCheckBox, PermitInterest},
        {probe.BooksCheckBox, PermitBooks}, {probe.SalesCodesCheckBox, PermitSalesCodes},
        {probe.MdseCheckBox, PermitMdse}, {probe.VespraCheckBox, PermitVespra},
        {probe.VespraAdvancedCheckBox, PermitVespraAdvanced}, {probe.VerseBookCheckBox, PermitVerseBook},
        {probe.SecurityCheckBox, PermitSecurity}, {probe.StdCheckBox, PermitStd},
        {probe.UtilitiesCheckBox, PermitUtilities}};
    for (const auto& [probeBox, permission] : boxes) {
        const QString name = probeBox->objectName();
        // The same user is written again each round, now holding only this permission.
        folder.MakeUser("one", "onePW", {permission});
        TPermissionsEdit form;
        Pick(form, "one.user");
        // Goes through every check box on the form, so one left out of the table above would also
        // be caught if it were ticked.
        for (QCheckBox* box : form.findChildren<QCheckBox*>())
            EXPECT_EQ(box->isChecked(), box->objectName() == name) << box->objectName().toStdString();
        // Clears the tick that came from the file, so what is stored below comes from the box
        // ticked by hand.
        form.NoneButton->click();
        form.findChild<QCheckBox*>(name)->setChecked(true);
        form.PasswordEdit->setText("onePW");
        Script().ExpectMessage("Save User Settings and Password?", IDYES);
        form.SaveButton->click();
        EXPECT_EQ(Stored("one", "onePW").first, QorPermissionSet({permission})) << name.toStdString();
    }
}

// No caption is cut, whatever font the form is shown in.
TEST_F(PermissionsEditTest, EveryCaptionFitsItsBox) {
    TPermissionsEdit form;
    for (QCheckBox* box : form.findChildren<QCheckBox*>()) {
        // The size hint is worked out from the font in use, so a fixed width that only suits one
        // font fails here.
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        EXPECT_LE(box->geometry().right(), form.width()) << box->text().toStdString();
    }
}

TEST_F(PermissionsEditTest, NameWithoutFileClearsTheBoxes) {
    TPermissionsEdit form;
    // Picked first so that some boxes are ticked; otherwise the empty result below would prove
    // nothing.
    Pick(form, "mary.user");
    Pick(form, "newcomer");
    // The extension is added to a bare name, even when no such file exists.
    EXPECT_EQ(form.EditedUser(), "newcomer.user");
    EXPECT_EQ(Ticked(form), QorPermissionSet());
    ExpectSessionUnchanged();
}

TEST_F(PermissionsEditTest, NothingIsWrittenWithoutPasswordOrConfirmation) {
    TPermissionsEdit form;
    Pick(form, "mary.user");
    const QByteArray before = folder.Read("Local/mary.user");
    // Makes the boxes differ from the file, so a save that went through by mistake would show in
    // the comparison at the end.
    form.AllButton->click();
    EXPECT_TRUE(form.UtilitiesCheckBox->isChecked());
    // With an empty password the save stops here, before any question is asked.
    Script().ExpectMessage("Cannot save without specifying a password");
    form.SaveButton->click();
    form.PasswordEdit->setText("maryPW");
    Script().ExpectMessage("Save User Settings and Password?", IDNO);
    form.SaveButton->click();
    form.NoneButton->click();
    EXPECT_FALSE(form.LedgerCheckBox->isChecked());
    EXPECT_EQ(folder.Read("Local/mary.user"), before);
}

TEST_F(PermissionsEditTest, LockedEditorRefusesChangesButKeepsTheUserList) {
    TPermissionsEdit form;
    form.Lock();
    EXPECT_FALSE(form.SaveButton->isEnabled());
    for (QCheckBox* box : form.findChildren<QCheckBox*>()) EXPECT_FALSE(box->isEnabled());
    // The list and the password field stay usable, so a locked editor can still be used to look at
    // users.
    EXPECT_TRUE(form.FileCombo->isEnabled());
    EXPECT_TRUE(form.PasswordEdit->isEnabled());

    Pick(form, "mary.user");
    EXPECT_EQ(Ticked(form), QorPermissionSet({PermitLedger, PermitBooks}));
    const QByteArray before = folder.Read("Local/mary.user");
    form.PasswordEdit->setText("hijacked");
    form.AllButton->click();
    // A disabled button ignores click(), so the handler and the writing method are called directly
    // to show that they refuse by themselves. No message is queued because none should be asked.
    form.SaveButtonClick(form.SaveButton);
    form.WriteCheckBoxes();
    form.CloseButton->click();
    EXPECT_EQ(folder.Read("Local/mary.user"), before);
    ExpectSessionUnchanged();

    form.Unlock();
    EXPECT_TRUE(form.SaveButton->isEnabled());
    EXPECT_TRUE(form.LedgerCheckBox->isEnabled());
}

TEST_F(PermissionsEditTest, TechnicianPasswordTypedAsNewPasswordIsAnOrdinaryPassword) {
    folder.SetTechnicianPassword("harbourlight");
    TPermissionsEdit form;
    Pick(form, "mary.user");
    form.PasswordEdit->setText("harbourlight");
    // WriteCheckBoxes is called without the save button, so the question about saving does not
    // come up, only the one about the password.
    Script().ExpectMessage("Set your new password?", IDYES);
    form.WriteCheckBoxes();
    // The typed text has become mary's own password, like any other.
    EXPECT_TRUE(Stored("mary", "harbourlight").second);
}
