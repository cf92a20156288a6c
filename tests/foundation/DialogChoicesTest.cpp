// What the font and print dialogs leave behind: the colour chosen through the font dialog's own
// colour step, and the printer chosen, on which the letter then prints without asking again.
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordialogs.h"
#include "foundation/TFontCustomColorDialog.h"
#include "platform/report/FakePrinterDevice.h"
#include "platform/ui/CurrentPrinter.h"
#include "platform/ui/QtUiServices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using qor::test::Script;

namespace {

// A font dialog whose colour step picks green without a dialog of its own.
class GreenStepDialog : public TFontCustomColorDialog {
public:
    void DoShowColorDialog() override {
        ++steps;
        Color = Qt::darkGreen;
    }
    int steps = 0;
};

// Clicks the shown font dialog's "Color" button, then its OK or Cancel.
void ClickColorThen(bool accept, int attempt = 0) {
    QTimer::singleShot(10, [=] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFontDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            QTimer::singleShot(300, [] {  // a colour dialog of its own would fail the test
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* stray = qobject_cast<QColorDialog*>(w); stray && stray->isVisible()) stray->reject();
            });
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Color") button->click();
            accept ? dialog->accept() : dialog->reject();
            return;
        }
        if (attempt > 500) std::abort();
        ClickColorThen(accept, attempt + 1);
    });
}

TEST(DialogChoices, FontDialogsColorButtonGoesThroughDoShowColorDialog) {
    std::unique_ptr<qor::UiServices> scripted = qor::SetUi(std::make_unique<qor::QtUiServices>());
    GreenStepDialog dialog;
    dialog.Font = QFont("Arial", 10);
    dialog.Color = Qt::black;
    ClickColorThen(true);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.steps, 1);
    EXPECT_EQ(dialog.Color, QColor(Qt::darkGreen));

    dialog.Color = Qt::black;
    ClickColorThen(false);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.steps, 2);
    EXPECT_EQ(dialog.Color, QColor(Qt::black));  // a cancelled font dialog keeps the colour
    qor::SetUi(std::move(scripted));
}

TEST(DialogChoices, ThePrinterChosenIsTheCurrentPrinterAndTheLetterPrintsWithoutAsking) {
    auto before = qor::SetPrinterDevice(std::make_unique<FakePrinterDevice>());
    qor::SetCurrentPrinter(QString());
    Script().ExpectPrint([](qor::PrintDialogRequest& request) {
        EXPECT_EQ(request.printerName, "");  // the system's default to start with
        request.printerName = "Office Laser";
    });
    ASSERT_TRUE(ShowPrinterDialog("Letter"));
    EXPECT_EQ(qor::CurrentPrinterName(), "Office Laser");

    QORDBRichEdit letter;
    letter.Add("Dear Mary,");
    letter.PrintDialog("Letter");  // no second dialog: the script holds none
    EXPECT_EQ(Script().Shown().size(), 1u);
    const auto& jobs = static_cast<FakePrinterDevice&>(qor::PrinterDevice()).Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office Laser");
    EXPECT_EQ(jobs[0].title, "Letter");

    Script().ExpectPrint([](qor::PrintDialogRequest& request) {
        EXPECT_EQ(request.printerName, "Office Laser");  // the next dialog starts on it
    });
    EXPECT_TRUE(ShowPrinterDialog());
    Script().ExpectCancel(qor::DialogKind::Print);
    EXPECT_FALSE(ShowPrinterDialog());
    EXPECT_EQ(qor::CurrentPrinterName(), "Office Laser");  // cancelling chooses nothing
    qor::SetCurrentPrinter(QString());
    qor::SetPrinterDevice(std::move(before));
}

TEST(DialogChoices, ReportsPrintOnThePrinterChosen) {
    auto before = qor::SetPrinterDevice(std::make_unique<FakePrinterDevice>());
    qor::SetCurrentPrinter(QString());
    Script().ExpectPrint([](qor::PrintDialogRequest& request) { request.printerName = "Label Printer"; });
    ASSERT_TRUE(ShowPrinterDialog());
    EXPECT_EQ(qor::PrinterDevice().PrinterName(), "Label Printer");  // not the default "Office Laser"

    // A device made after the choice starts on it.
    qor::SetPrinterDevice(std::make_unique<FakePrinterDevice>());
    EXPECT_TRUE(qor::PrinterDevice().SelectDefaultPrinter());
    EXPECT_EQ(qor::PrinterDevice().PrinterName(), "Label Printer");
    qor::SetCurrentPrinter(QString());
    qor::SetPrinterDevice(std::move(before));
}

}  // namespace
