// Pauses that wait without running events, messages shown as plain text, the colour button of
// the font dialog, and the services in force in a program without widgets.
#include "tests/support/QtPrinters.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/QtUiServices.h"
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the check on the first visible top-level widget of type T once it is shown; a widget
// that never appears ends the program rather than leaving the test waiting.
template <typename T>
void WhenShown(std::function<void(T&)> check, int attempt = 0) {
    QTimer::singleShot(10, [=] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<T*>(widget); shown && shown->isVisible()) {
                check(*shown);
                return;
            }
        if (attempt > 500) {
            ADD_FAILURE() << "dialog never shown";
            std::abort();
        }
        WhenShown<T>(check, attempt + 1);
    });
}

TEST(Pause, WaitsWithoutRunningPendingEvents) {
    qor::QtUiServices interactive;
    qor::BatchUiServices batch([](const QString&) {});
    for (qor::UiServices* ui : {static_cast<qor::UiServices*>(&interactive), static_cast<qor::UiServices*>(&batch)}) {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QElapsedTimer clock;
        clock.start();
        ui->Pause(40);
        ui->Pause(0);
        EXPECT_FALSE(ran) << "a timer ran inside the pause";
        if (ui == &interactive) {
            EXPECT_GE(clock.elapsed(), 40);
        }
        QCoreApplication::processEvents();  // the timer is still due, and runs now
        EXPECT_TRUE(ran);
    }
}

TEST(PlainText, MessageAndPromptTextsAreNeverMarkup) {
    qor::QtUiServices ui;
    const QString text = "Cannot open <b>books</b> <img src=\"/etc/x.png\">";
    WhenShown<QMessageBox>([text](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), text);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ui.MessageBox(text, "Caption", MB_OK), IDOK);

    WhenShown<QInputDialog>([text](QInputDialog& dialog) {
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (QLabel* label : labels) EXPECT_EQ(label->textFormat(), Qt::PlainText);
        dialog.setTextValue("typed");
        dialog.accept();
    });
    QString value = "proposed";
    EXPECT_TRUE(ui.InputQuery("Caption", text, value));
    EXPECT_EQ(value, "typed");
}

TEST(FontDialog, ColorButtonRunsTheColourStepAndShowsTheColour) {
    qor::QtUiServices ui;
    QColor buttonBefore, buttonAfter;
    WhenShown<QFontDialog>([&](QFontDialog& dialog) {
        QPushButton* color = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Color") color = button;
        if (!color) {
            ADD_FAILURE() << "no Color button";
            dialog.reject();
            return;
        }
        buttonBefore = color->palette().color(QPalette::ButtonText);
        // A colour dialog opened instead of the colour step would be closed, and the test fail.
        QTimer::singleShot(200, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* stray = qobject_cast<QColorDialog*>(widget); stray && stray->isVisible()) stray->reject();
        });
        color->click();
        buttonAfter = color->palette().color(QPalette::ButtonText);
        dialog.accept();
    });
    QFont font("Arial", 10);
    QColor colour(Qt::darkBlue);
    int steps = 0;
    const qor::ColorChooser step = [&](QColor& shown) {
        ++steps;
        EXPECT_EQ(shown, QColor(Qt::darkBlue));
        shown = Qt::red;
    };
    EXPECT_TRUE(ui.SelectFont(font, colour, step));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(buttonBefore, QColor(Qt::darkBlue));
    EXPECT_EQ(buttonAfter, QColor(Qt::red));
    EXPECT_EQ(colour, QColor(Qt::red));
}

// Runs in a process of its own: the widget application of the test program goes, and only a
// core application stays, as in a batch job. Exits 0 when the batch services answered.
[[noreturn]] void AnswerWithoutWidgets() {
    qor::SetUi(nullptr);
    auto* widgets = qobject_cast<QApplication*>(QCoreApplication::instance());
    widgets->~QApplication();  // the child never returns to the frame that owns it
    int argc = 1;
    char name[] = "batch";
    char* argv[] = {name, nullptr};
    QCoreApplication core(argc, argv);
    const bool batch = dynamic_cast<qor::BatchUiServices*>(&qor::ui()) != nullptr;
    const int answer = qor::ui().MessageBox("Posted <b>3</b> payments", "Pennies", MB_YESNO | MB_DEFBUTTON2);
    std::_Exit(batch && answer == IDNO ? 0 : 1);
}

TEST(DefaultUiDeathTest, BatchServicesServeAProgramWithoutWidgets) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AnswerWithoutWidgets(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
