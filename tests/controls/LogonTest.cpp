/*
 * Exercises the logon form, the technician password prompt and the password box they share,
 * against a user folder created for each test. A test queues what should happen to a form and
 * which messages should follow, then calls ShowModal, LogonByPass or Authorize, during which the
 * queued steps run. The current user and password digest are static members of
 * QorPermissionComponent, so tests compare them before and after to see whether a logon took hold
 * or was undone.
 */
#include "controls/BusyButton.h"
#include "controls/Logonform.h"
#include "controls/Qorfilecombo.h"
#include "controls/QorPasswordEdit.h"
#include "controls/Techpasswordform.h"
#include "records/QorAccessCode.h"
#include "tests/records/UserFolder.h"
#include "tests/support/KeyEvents.h"
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <functional>
#include <memory>

using qor::test::Script;
using qor::test::UserFolder;

namespace {

// Chooses a user, types a password and presses "Log On" in a shown logon form.
std::function<void(QDialog&)> TypeAndLogOn(QString user, QString password) {
    // Captures by value because the returned function runs later, inside ShowModal, when the
    // parameters of the outer function are gone. The cast relies on the script being queued for a
    // TLogon.
    return [user, password](QDialog& form) {
        auto& logon = static_cast<TLogon&>(form);
        logon.FileCombo->SetText(user);
        logon.PasswordEdit->setText(password);
        logon.LogonButton->click();
    };
}

std::function<void(QDialog&)> TypeLogOnThenCancel(QString user, QString password) {
    return [user, password](QDialog& form) {
        auto& logon = static_cast<TLogon&>(form);
        // Expects a refusal: the form has to stay open with its password box emptied, so that
        // Cancel can then close it.
        TypeAndLogOn(user, password)(form);
        EXPECT_TRUE(logon.PasswordEdit->Text().isEmpty());
        logon.CancelButton->click();
    };
}

// The test framework builds a new fixture per test, so each starts with its own folder: mary holds
// PermitBooks, john holds no permission.
class LogonTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.SetTechnicianPassword("harbourlight");
        folder.MakeUser("mary", "maryPW", {PermitBooks});
        folder.MakeUser("john", "johnPW", {});
    }
    // Returns the user's stored password digest.
    QString BecomeUser(const QString& user) {
        // The file name must be set before ReadPermissions, which reads that user's file. The
        // reader itself dies on return, but the user and digest stay current because they are
        // static.
        QorPermissionComponent reader;
        reader.SetUserLogonFile(user);
        reader.ReadPermissions();
        return QorPermissionComponent::UserPasswordMangled;
    }
    UserFolder folder;
};

}  // namespace

TEST_F(LogonTest, UserPasswordMakesTheChosenUserCurrent) {
    TLogon logon;
    EXPECT_EQ(logon.FileCombo->Path(), folder.Local());
    Script().ExpectForm(TypeAndLogOn("mary.user", "maryPW"), "TLogon");
    EXPECT_EQ(logon.ShowModal(), mrOk);
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "mary.user");
    EXPECT_TRUE(logon.PasswordEdit->PasswordCheck->IsUserPassword("maryPW"));
    EXPECT_EQ(logon.PasswordEdit->PasswordCheck->Permissions(), QorPermissionSet({PermitBooks}));
}

// mary is typed without an extension and reported as mary.user. After the refusal, john must still
// be current with his digest unchanged, and the typed password must not appear in any text shown.
TEST_F(LogonTest, RefusedOrCancelledLogonKeepsThePreviousUser) {
    const QString johnDigest = BecomeUser("john");
    TLogon logon;
    Script().ExpectForm(TypeLogOnThenCancel("mary", "wrong one"), "TLogon");
    Script().ExpectMessage("user: mary.user\nInvalid Password");
    EXPECT_EQ(logon.ShowModal(), mrCancel);
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "john.user");
    EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, johnDigest);
    for (const QString& text : Script().ShownTexts()) EXPECT_FALSE(text.contains("wrong one"));
}

// Making john current leaves his digest in static memory. ghost has no file, so john's password
// must not be accepted for that name by comparison with the leftover digest.
TEST_F(LogonTest, NameWithoutUserFileIsRefusedEvenWithTheDigestInMemory) {
    BecomeUser("john");
    TLogon logon;
    Script().ExpectForm(TypeLogOnThenCancel("ghost", "johnPW"), "TLogon");
    Script().ExpectMessage("user: ghost.user\nInvalid Password");
    EXPECT_EQ(logon.ShowModal(), mrCancel);
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "john.user");
}

TEST_F(LogonTest, TechnicianPasswordOrCodeOfTheDayLogsOn) {
    // The clock is set first because MakeDailyCode depends on the date and the form must arrive at
    // the same code. The second attempt types it in lower case, so letter case must not matter.
    Script().SetNow(EncodeDate(2024, 7, 4));
    const std::pair<QString, QString> attempts[] = {
        {"", "harbourlight"}, {"mary", MakeDailyCode().toLower()}};
    for (const auto& [user, password] : attempts) {
        TLogon logon;
        Script().ExpectForm(TypeAndLogOn(user, password), "TLogon");
        EXPECT_EQ(logon.ShowModal(), mrOk) << password.toStdString();
    }
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "mary.user");

    // Without a user chosen, a user password is not enough.
    TLogon logon;
    // mary is still the current user from the loop, yet her password is refused when the user box
    // is empty.
    Script().ExpectForm(TypeLogOnThenCancel("", "maryPW"), "TLogon");
    Script().ExpectMessage("Invalid Password");
    EXPECT_EQ(logon.ShowModal(), mrCancel);
}

// The logon form declares no default button: Enter in the password box, from the keyboard or the
// keypad, does nothing; on the focused "Log On" button either logs on as a click does.
TEST_F(LogonTest, EnterLogsOnFromTheFocusedLogOnButtonOnly) {
    TLogon logon;
    Script().ExpectForm([](QDialog& form) {
        auto& dialog = static_cast<TLogon&>(form);
        // Key events depend on focus, so the window is activated and pending events are handled
        // before the focus is moved.
        form.activateWindow();
        QCoreApplication::processEvents();
        dialog.FileCombo->SetText("mary.user");
        dialog.PasswordEdit->setText("maryPW");
        dialog.PasswordEdit->setFocus();
        qor::test::PressKey(*dialog.PasswordEdit, Qt::Key_Return);
        qor::test::PressKey(*dialog.PasswordEdit, Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::processEvents();
        // ASSERT returns from this lambda alone, not from the test. The form must still be open
        // and nobody logged on after both Enter keys.
        ASSERT_TRUE(form.isVisible()) << "Enter in the password box";
        EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), QString());
        dialog.LogonButton->setFocus();
        qor::test::PressKey(*dialog.LogonButton, Qt::Key_Enter, Qt::KeypadModifier);
    }, "TLogon");
    EXPECT_EQ(logon.ShowModal(), mrOk);
    EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "mary.user");
}

TEST_F(LogonTest, PickingAnotherUserClearsThePassword) {
    TLogon logon;
    Script().ExpectForm([](QDialog& form) {
        auto& dialog = static_cast<TLogon&>(form);
        dialog.PasswordEdit->setText("typed");
        dialog.FileCombo->DropDown();
        EXPECT_EQ(dialog.FileCombo->ItemTexts(), QStringList({"john.user", "mary.user"}));
        // Index 1 is mary.user. Choosing it from the open list and closing the popup counts as a
        // change of user, which empties the password box.
        dialog.FileCombo->SetItemIndex(1);
        dialog.FileCombo->hidePopup();
        EXPECT_TRUE(dialog.PasswordEdit->Text().isEmpty());
        dialog.PasswordEdit->setText("typed again");
        dialog.FileCombo->SetText("john.user");  // typing raises no change
        EXPECT_EQ(dialog.PasswordEdit->Text(), "typed again");
        dialog.CancelButton->click();
    }, "TLogon");
    logon.ShowModal();
}

TEST_F(LogonTest, LogonByPassAuthorisesOnceAndRestoresTheUser) {
    QorPermissionComponent::PermissionChecksEnabled = true;
    const QString johnDigest = BecomeUser("john");
    struct Case { QString user; QString password; QorPermissionSet request; bool granted; };
    // One matching permission is enough: mary has PermitBooks, so asking for PermitBooks or
    // PermitMdse succeeds, while PermitMdse alone fails. An empty request needs just a valid
    // password, so john passes without permissions. The technician password passes without a user.
    const Case cases[] = {
        {"mary", "maryPW", {PermitBooks, PermitMdse}, true},
        {"mary", "maryPW", {PermitMdse}, false},
        {"john", "johnPW", {}, true},
        {"", "harbourlight", {PermitMdse}, true},
    };
    for (const Case& c : cases) {
        TLogon logon;
        Script().ExpectForm(TypeAndLogOn(c.user, c.password), "TLogon");
        EXPECT_EQ(logon.LogonByPass(c.request), c.granted) << c.user.toStdString();
        // Whether granted or not, john must be back with his digest, since the next row starts
        // from that state.
        EXPECT_EQ(QorPermissionComponent::GetUserLogonFile(), "john.user");
        EXPECT_EQ(QorPermissionComponent::UserPasswordMangled, johnDigest);
    }
    // Cancelling counts as refusal even for a request that asks for no permission.
    TLogon logon;
    Script().ExpectFormResult(mrCancel, "TLogon");
    EXPECT_FALSE(logon.LogonByPass({}));
}

// Both passwords are correct, so the missing settings file alone causes the refusals. The file
// goes after SetUp has written it. Two attempts on the same form raise two messages, which is why
// the message is queued twice.
TEST_F(LogonTest, BrokenSecuritySettingsRefuseEveryoneAndSayWhy) {
    QFile::remove(qor::SecuritySettingsPath());
    TLogon logon;
    Script().ExpectForm([](QDialog& form) {
        TypeAndLogOn("mary", "maryPW")(form);
        TypeAndLogOn("", "harbourlight")(form);
        static_cast<TLogon&>(form).CancelButton->click();
    }, "TLogon");
    Script().ExpectMessage("are missing. Nobody can log on");
    Script().ExpectMessage("are missing. Nobody can log on");
    EXPECT_EQ(logon.ShowModal(), mrCancel);

    TTechPassword prompt;
    prompt.PasswordEdit->AllowPasswords({QorTechnicianPassword});
    Script().ExpectForm([](QDialog& form) {
        auto& dialog = static_cast<TTechPassword&>(form);
        dialog.PasswordEdit->setText("harbourlight");
        dialog.OkButton->click();
        dialog.CancelButton->click();
    }, "TTechPassword");
    Script().ExpectMessage("are missing. Nobody can log on");
    EXPECT_FALSE(prompt.Authorize());
}

// Where the technician password is allowed, a successful check replaces the text with the code of
// the day and shows it unmasked. The second check therefore runs on the code, not on what was
// typed. Where it is not allowed, the text and the masking stay as they were.
TEST(PasswordEdit, TechnicianPasswordShowsTheCodeOfTheDayWhereAccepted) {
    UserFolder folder;
    folder.SetTechnicianPassword("harbourlight");
    Script().SetNow(EncodeDate(2024, 7, 4));
    QorPasswordEdit edit;
    edit.AllowPassword(QorTechnicianPassword);
    edit.setText("harbourlight");
    EXPECT_TRUE(edit.CheckPassword());
    EXPECT_EQ(edit.Text(), MakeDailyCode());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(edit.PasswordCheck->Overridden());
    EXPECT_TRUE(edit.CheckPassword());  // the code of the day is an override too

    QorPasswordEdit plain;
    plain.AllowPasswords({QorUserPassword});
    plain.setText("harbourlight");
    EXPECT_FALSE(plain.CheckPassword());
    EXPECT_EQ(plain.Text(), "harbourlight");
    EXPECT_EQ(plain.echoMode(), QLineEdit::Password);
    EXPECT_FALSE(plain.PasswordCheck->Overridden());
}

// The wrong guess empties the box and keeps the prompt open, so the second OK works on fresh
// input. One message is queued because the accepted password raises none.
TEST(TechPassword, PromptCarriesTheDateAndRejectsWithoutEchoingTheText) {
    UserFolder folder;
    folder.SetTechnicianPassword("harbourlight");
    Script().SetNow(EncodeDate(2024, 7, 4));
    TTechPassword prompt;
    prompt.PasswordEdit->AllowPasswords({QorTechnicianPassword});
    Script().ExpectForm([](QDialog& form) {
        auto& dialog = static_cast<TTechPassword&>(form);
        EXPECT_EQ(dialog.Caption(), "Password - 07/04/2024");
        dialog.PasswordEdit->setText("guess123");
        dialog.OkButton->click();
        EXPECT_TRUE(dialog.PasswordEdit->Text().isEmpty());
        dialog.PasswordEdit->setText("harbourlight");
        dialog.OkButton->click();
    }, "TTechPassword");
    Script().ExpectMessage("Invalid Password");
    EXPECT_TRUE(prompt.Authorize());
    for (const QString& text : Script().ShownTexts()) EXPECT_FALSE(text.contains("guess123"));
}

// Both forms come up in the middle of the screen: on the first run, when nothing is stored, and
// later, whatever position the form state kept from the last time.
TEST(PasswordForms, AreCentredOnTheScreenWhereverTheyWereLeft) {
    UserFolder folder;
    // Factories instead of finished forms, because the test needs new instances: one to leave a
    // position behind and another to read it.
    const std::function<std::unique_ptr<TForm>()> makers[] = {
        [] { return std::make_unique<TLogon>(); },
        [] { return std::make_unique<TTechPassword>(); },
    };
    for (const auto& make : makers) {
        for (const bool stored : {false, true}) {
            if (stored) {
                // Left at the top-left corner the last time.
                make()->move(3, 4);
            }
            std::unique_ptr<TForm> form = make();
            SCOPED_TRACE(form->metaObject()->className() + std::string(stored ? ", stored" : ""));
            if (stored) {
                // The stored position is really restored on construction, so the centring has to
                // happen when the form is shown.
                EXPECT_EQ(form->pos(), QPoint(3, 4));
            }
            QRect frame;
            QRect screen;
            // Geometry is taken while the form is on screen and kept in outer variables, since the
            // checks run after it has closed.
            Script().ExpectForm([&](QDialog& shown) {
                frame = shown.frameGeometry();
                screen = shown.screen()->availableGeometry();
                static_cast<TForm&>(shown).Close();
            }, form->metaObject()->className());
            EXPECT_EQ(form->ShowModal(), mrCancel);
            // An empty rectangle would mean the script did not run, and the distance below would
            // then compare two default rectangles.
            ASSERT_FALSE(screen.isEmpty());
            // QRect::center rounds to whole pixels, so the two centres may differ by one; the
            // limit covers the horizontal and vertical distance added together.
            EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 1)
                << frame.x() << "," << frame.y() << " on " << screen.width() << "x" << screen.height();
            EXPECT_NE(frame.topLeft(), QPoint(3, 4));
        }
    }
}
