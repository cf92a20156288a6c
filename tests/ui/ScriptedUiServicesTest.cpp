/*
 * Checks the scripted services, which answer dialogs from a queue of expectations laid down
 * beforehand. A dialog that matches the next expectation gets the scripted answer; one that does
 * not is reported through the failure callback and backed out of. Shown() keeps the record that
 * the tests compare with what they asked. Most tests use services of their own, so that failures
 * provoked on purpose can be counted, while the last one looks at the shared services behind
 * qor::ui().
 */
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/ScriptedUiServices.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using qor::DialogKind;
using qor::ScriptedUiServices;

namespace {

// Scripted services of their own, whose failures are collected instead of failing the test.
struct LocalScript {
    // Declared before ui, so that the list exists before the services are built and outlives them.
    // The callback holds this, so a LocalScript must stay where it was built.
    QStringList failures;
    ScriptedUiServices ui{[this](const QString& message) { failures << message; }};
};

// A small form: a line edit and OK/Cancel buttons.
struct NameForm : QDialog {
    QLineEdit* edit = new QLineEdit(this);
    QDialogButtonBox* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameForm() {
        setWindowTitle("Enter Name");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        // ExecModal's result comes through these connections: a click on OK ends the form with
        // QDialog::Accepted.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
};

}  // namespace

TEST(ScriptedUi, AnswersMessagesInOrderAndRecordsThem) {
    LocalScript s;
    // The expected text need only be part of the message: "Delete" matches "Delete this person?".
    s.ui.ExpectMessage("Delete", IDYES).ExpectMessage("", IDCANCEL);
    EXPECT_EQ(s.ui.MessageBox("Delete this person?", "Confirm", MB_YESNO), IDYES);
    EXPECT_EQ(s.ui.MessageBox("Save changes?", "Edit", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_TRUE(s.failures.isEmpty());
    ASSERT_EQ(s.ui.Shown().size(), 2u);
    EXPECT_EQ(s.ui.Shown()[0].caption, "Confirm");
    EXPECT_EQ(s.ui.Shown()[0].text, "Delete this person?");
    EXPECT_EQ(s.ui.Shown()[0].answer, "Yes");
    EXPECT_EQ(s.ui.Shown()[1].flags, MB_YESNOCANCEL);
    EXPECT_TRUE(s.ui.PendingExpectations().empty());
}

TEST(ScriptedUi, UnexpectedDialogsFailAndBackOut) {
    struct Case { int flags; int answer; };
    // Backing out takes the least committing button of the set: No for Yes/No, Cancel where there
    // is one, Abort before Retry or Ignore. A box with OK alone leaves no other choice.
    for (Case c : {Case{MB_OK, IDOK}, Case{MB_YESNO, IDNO}, Case{MB_YESNOCANCEL, IDCANCEL},
                   Case{MB_ABORTRETRYIGNORE, IDABORT}}) {
        // Fresh for each case, so that the count of one failure belongs to this box.
        LocalScript s;
        EXPECT_EQ(s.ui.MessageBox("Surprise", "", c.flags), c.answer) << c.flags;
        EXPECT_EQ(s.failures.size(), 1);
    }
    LocalScript s;
    QString value = "kept";
    EXPECT_FALSE(s.ui.InputQuery("Caption", "Name", value));
    EXPECT_EQ(value, "kept");
    NameForm form;
    EXPECT_EQ(s.ui.ExecModal(form), mrCancel);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(s.failures.size(), 2);
    EXPECT_TRUE(s.failures[0].contains("unexpected input box"));
}

TEST(ScriptedUi, MismatchKeepsTheExpectationForTheRightDialog) {
    LocalScript s;
    // No answer is given, and the matching OK/Cancel box below then gets IDOK. The box "First" in
    // between is cancelled and costs one failure, but does not use up this expectation.
    s.ui.ExpectMessage("Second");
    EXPECT_EQ(s.ui.MessageBox("First", "", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(s.ui.MessageBox("Second", "", MB_OKCANCEL), IDOK);
    ASSERT_EQ(s.failures.size(), 1);
    EXPECT_TRUE(s.failures[0].contains("expected message box containing \"Second\""));
}

TEST(ScriptedUi, AnswerWithoutSuchButtonFails) {
    LocalScript s;
    s.ui.ExpectMessage("Continue?", IDOK);
    // A Yes/No box has no OK button to press, so the scripted IDOK is a failure and the box is
    // backed out of with No.
    EXPECT_EQ(s.ui.MessageBox("Continue?", "", MB_YESNO), IDNO);
    EXPECT_EQ(s.failures.size(), 1);
}

TEST(ScriptedUi, AnswersInputFileFontColourAndPrintDialogs) {
    LocalScript s;
    // The order of this chain must be the order of the calls below, as each dialog is held against
    // the front of the queue. A scripted cancel is an answer like the others, not a failure.
    s.ui.ExpectInput("secret", "Password")
        .ExpectOpenFile("/tmp/a.ltr", "Letter")
        .ExpectCancel(DialogKind::SaveFile)
        .ExpectFolder("/tmp/docs")
        .ExpectFont(QFont("Liberation Serif", 14), Qt::red)
        .ExpectColor(Qt::blue)
        .ExpectPrint([](qor::PrintDialogRequest& r) { r.copies = 3; });

    QString value;
    // The last argument makes this a password prompt. The caller still receives "secret", but the
    // record checked at the end holds a placeholder.
    EXPECT_TRUE(s.ui.InputQuery("Logon", "Password:", value, true));
    EXPECT_EQ(value, "secret");
    QString path;
    EXPECT_TRUE(s.ui.OpenFile({"Open Letter", "/tmp", "", "Letters (*.ltr)", "ltr"}, path));
    EXPECT_EQ(path, "/tmp/a.ltr");
    QString saved = "unchanged";
    EXPECT_FALSE(s.ui.SaveFile({"Save", "", "", "", ""}, saved));
    EXPECT_EQ(saved, "unchanged");
    QString folder;
    EXPECT_TRUE(s.ui.SelectFolder("Pick", folder));
    EXPECT_EQ(folder, "/tmp/docs");
    QFont font("Liberation Sans", 10);
    QColor color = Qt::black;
    EXPECT_TRUE(s.ui.SelectFont(font, color));
    EXPECT_EQ(font.family(), "Liberation Serif");
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_EQ(color, QColor(Qt::red));
    EXPECT_TRUE(s.ui.SelectColor(color));
    EXPECT_EQ(color, QColor(Qt::blue));
    qor::PrintDialogRequest request;
    EXPECT_TRUE(s.ui.PrintDialog(request));
    EXPECT_EQ(request.copies, 3);

    EXPECT_TRUE(s.failures.isEmpty()) << s.failures.join("\n").toStdString();
    EXPECT_EQ(s.ui.Shown()[0].answer, "(password)");  // a typed password is not recorded
    EXPECT_EQ(s.ui.Shown()[2].answer, "cancel");
}

TEST(ScriptedUi, HandsTheShownFormToTheScript) {
    LocalScript s;
    bool shownDuringScript = false;
    s.ui.ExpectForm(
        [&](QDialog& dialog) {
            // The cast is unchecked and holds because this test passes a NameForm to ExecModal
            // below.
            auto& form = static_cast<NameForm&>(dialog);
            shownDuringScript = form.isVisible();
            form.edit->setText("Smith");
            form.buttons->button(QDialogButtonBox::Ok)->click();
        },
        "Enter Name");
    NameForm form;
    EXPECT_EQ(s.ui.ExecModal(form), QDialog::Accepted);
    EXPECT_TRUE(shownDuringScript);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.edit->text(), "Smith");
    EXPECT_EQ(s.ui.Shown().back().answer, "OK");
    EXPECT_TRUE(s.failures.isEmpty());
}

TEST(ScriptedUi, DialogsInsideAFormFollowTheFormInTheScript) {
    LocalScript s;
    // The question is asked while ExecModal is still running the script. The form's expectation
    // must therefore be off the queue before its script starts, or YesNo would meet it instead of
    // the message. The record follows the same order: form first, message second.
    s.ui.ExpectForm([&](QDialog& form) {
            if (s.ui.YesNo("Really?")) form.done(mrYes);
        })
        .ExpectMessage("Really?", IDYES);
    NameForm form;
    EXPECT_EQ(s.ui.ExecModal(form), mrYes);
    ASSERT_EQ(s.ui.Shown().size(), 2u);
    EXPECT_EQ(s.ui.Shown()[0].kind, DialogKind::Form);
    // NameForm has no Q_OBJECT, so its Qt meta-object, and the name in it, is that of QDialog.
    EXPECT_EQ(s.ui.Shown()[0].text, "QDialog");  // the class name
    EXPECT_TRUE(s.failures.isEmpty());
}

TEST(ScriptedUi, FormLeftOpenByTheScriptFailsAndIsCancelled) {
    LocalScript s;
    // This script returns without closing the form. No user is there to do it, so the services
    // cancel the form and report one failure.
    s.ui.ExpectForm([](QDialog&) {});
    NameForm form;
    EXPECT_EQ(s.ui.ExecModal(form), mrCancel);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(s.failures.size(), 1);
}

TEST(ScriptedUi, ClockPausesAndHourglass) {
    LocalScript s;
    const TDateTime moment = EncodeDate(2024, 2, 29) + EncodeTime(13, 30, 0, 0);
    s.ui.SetNow(moment);
    EXPECT_EQ(s.ui.Now(), moment);
    EXPECT_EQ(::Now(), moment);  // the run-time clock follows
    // The run-time clock is shared with the rest of the program, so the fixed moment must not stay
    // in force after this test.
    s.ui.ResetClock();
    EXPECT_GT(::Now(), moment);

    // The pauses are added up: 60,000 and 500 give 60,500 milliseconds.
    s.ui.Pause(60'000);
    s.ui.Pause(500);
    EXPECT_EQ(s.ui.PausedMilliseconds(), 60'500);

    {
        s.ui.BeginBusy();
        s.ui.BeginBusy();
        EXPECT_EQ(s.ui.BusyDepth(), 2);
        s.ui.EndBusy();
        s.ui.EndBusy();
    }
    EXPECT_EQ(s.ui.BusyDepth(), 0);
    EXPECT_TRUE(s.failures.isEmpty());
    // One EndBusy more than BeginBusy is reported as a failure, so the check for no failures has
    // to come before it.
    s.ui.EndBusy();
    EXPECT_EQ(s.failures.size(), 1);
}

TEST(ScriptedUi, UnscriptedMessagesCanBeAllowed) {
    LocalScript s;
    s.ui.SetAllowUnscriptedMessages(true);
    // The allowance covers the message, which takes its default button, No. It must pass this
    // waiting input expectation by without using it up or counting as a mismatch.
    s.ui.ExpectInput("x");
    EXPECT_EQ(s.ui.MessageBox("Note", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
    QString value;
    EXPECT_TRUE(s.ui.InputQuery("", "", value));
    EXPECT_TRUE(s.failures.isEmpty());
}

TEST(ScriptedUi, TestMainInstallsTheScriptForEveryTest) {
    EXPECT_EQ(&qor::ui(), &qor::test::Script());
    qor::test::Script().ExpectMessage("Hello");
    qor::ui().ShowMessage("Hello, world");
    {
        // The block bounds the life of this object, which holds the busy state while it exists.
        qor::BusyCursor busy;
        EXPECT_EQ(qor::test::Script().BusyDepth(), 1);
    }
    // A count of one also requires that no dialog of an earlier test is left in the shared script.
    EXPECT_EQ(qor::test::Script().Shown().size(), 1u);
}
