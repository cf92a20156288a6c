/*
 * Checks how the batch and the Qt services answer dialogs. The batch tests call the services
 * directly and compare the answer, the caller's variables and the log. The Qt test must act while
 * MessageBox blocks, so a timer set beforehand finds the box, records what it shows and clicks a
 * button. The test between them swaps the services of the whole program and puts the earlier ones
 * back.
 */
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/QtUiServices.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(BatchUi, TakesDefaultAnswersAndLogsEveryDialog) {
    QStringList log;
    qor::BatchUiServices ui([&](const QString& line) { log << line; });
    struct Case { int flags; int answer; };
    // Without a default flag the first button of the set is the answer. MB_DEFBUTTON2 and
    // MB_DEFBUTTON3 move it on, so Yes/No with the second gives IDNO; the icon flag does not
    // count.
    for (Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDOK}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
                   Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                   Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                   Case{MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY}})
        EXPECT_EQ(ui.MessageBox("Text", "Caption", c.flags), c.answer) << c.flags;
    EXPECT_EQ(log.size(), 6);
    EXPECT_EQ(log[2], "[message] Caption: Text -> No");

    QString value = "proposed";
    EXPECT_TRUE(ui.InputQuery("Ask", "Name", value));
    EXPECT_EQ(value, "proposed");
    QString path = "before";
    // A file dialog has no default button to take, so it counts as cancelled even with "a.txt" in
    // the request, and the caller's path must stay as it was.
    EXPECT_FALSE(ui.OpenFile({"Open", "", "a.txt", "", ""}, path));
    EXPECT_FALSE(ui.SaveFile({"Save", "", "", "", ""}, path));
    EXPECT_EQ(path, "before");
    QColor color;
    EXPECT_FALSE(ui.SelectColor(color));
    QDialog form;
    form.setWindowTitle("Logon");
    EXPECT_EQ(ui.ExecModal(form), mrCancel);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(log.last(), "[form] Logon -> cancelled");
    ui.ShowEngineError("Table locked");
    EXPECT_TRUE(log.last().contains("Table locked"));
}

TEST(UiServices, SetUiReplacesAndReturnsTheServices) {
    auto batch = std::make_unique<qor::BatchUiServices>([](const QString&) {});
    // Taken before the move, which leaves batch empty.
    qor::UiServices* raw = batch.get();
    std::unique_ptr<qor::UiServices> scripted = qor::SetUi(std::move(batch));
    EXPECT_EQ(&qor::ui(), raw);
    EXPECT_TRUE(qor::ui().YesNo("Go on?"));  // batch answers the default button
    // Without this the tests that run later would talk to the batch services.
    qor::SetUi(std::move(scripted));
    EXPECT_EQ(&qor::ui(), &qor::test::Script());
}

namespace {

// Finds the message box once it is shown, checks it and presses a button. A box that never
// appears ends the program rather than leaving the test waiting.
void PressWhenShown(QMessageBox::StandardButton press, QStringList* seen, int attempt = 0) {
    // The timer fires in the event loop of the box the caller opens next. The lambda copies the
    // pointer, so the list must outlive that loop.
    QTimer::singleShot(10, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            QStringList names;
            for (QAbstractButton* b : box->buttons()) names << b->text().remove('&');
            // Sorted because the order of the buttons differs between platforms.
            names.sort();
            *seen << names.join(",")
                  << (box->defaultButton() ? box->defaultButton()->text().remove('&') : "")
                  << QString::number(box->icon()) << box->windowTitle();
            box->button(press)->click();
            return;
        }
        // At 10 ms a look this gives up after about five seconds. The recorded failure alone would
        // not end the blocked MessageBox call.
        if (attempt > 500) {
            ADD_FAILURE() << "message box never shown";
            std::abort();
        }
        PressWhenShown(press, seen, attempt + 1);
    });
}

}  // namespace

TEST(QtUi, MessageBoxShowsTheFlagSetAndMapsTheAnswer) {
    qor::QtUiServices ui;
    struct Case {
        int flags;
        QMessageBox::StandardButton press;
        int answer;
        QString buttons, defaultButton;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK, "OK", "OK", QMessageBox::NoIcon},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Yes, IDYES, "No,Yes", "No",
         QMessageBox::Question},
        {MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, "Cancel,No,Yes", "Yes",
         QMessageBox::Warning},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON3, QMessageBox::Ignore, IDIGNORE,
         "Abort,Ignore,Retry", "Ignore", QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        QStringList seen;
        // Set before the call, since MessageBox returns after the press.
        PressWhenShown(c.press, &seen);
        EXPECT_EQ(ui.MessageBox("Text", "Caption", c.flags), c.answer);
        ASSERT_EQ(seen.size(), 4);
        EXPECT_EQ(seen[0], c.buttons);
        EXPECT_EQ(seen[1], c.defaultButton);
        EXPECT_EQ(seen[2], QString::number(c.icon));
        EXPECT_EQ(seen[3], "Caption");
    }
}
