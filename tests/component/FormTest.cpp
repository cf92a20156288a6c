/*
 * Runs modal forms under a script and checks which result ShowModal returns and whether the form
 * stays open. A modal test hands its steps to Script().ExpectForm before it calls ShowModal, since
 * ShowModal returns only when the form has closed; the steps run meanwhile, clicking buttons,
 * pressing keys or setting a result. A button with a result puts it into the form, its handler may
 * replace it, and what remains decides: mrNone keeps the form open, another value closes it. The
 * last two tests check button kinds and an error raised in a handler.
 */
#include "platform/component/TBitBtn.h"
#include "platform/component/TForm.h"
#include "platform/rtl/Exception.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using qor::test::Script;

namespace {

// The kinds alone supply result and key role: bkOK gives mrOk and answers Enter, bkCancel gives
// mrCancel and answers Escape. The controls are children of the form and are freed with it.
struct AskForm : TForm {
    QLineEdit* Answer = new QLineEdit(this);
    TBitBtn* OkButton = new TBitBtn(this);
    TBitBtn* CancelButton = new TBitBtn(this);
    explicit AskForm(QObject* owner = nullptr) : TForm(owner) {
        SetCaption("Ask");
        OkButton->SetKind(bkOK);
        CancelButton->SetKind(bkCancel);
    }
};

// A line form: an amount box, "Save" closing with OK and "Add Another" keeping the form open;
// the buttons clicked, in order.
struct LineForm : TForm {
    QLineEdit* Amount = new QLineEdit(this);
    TBitBtn* Save = new TBitBtn(this);
    TBitBtn* Another = new TBitBtn(this);
    QStringList Clicked;
    LineForm() {
        SetCaption("Line");
        // A result without a kind leaves the button without the default role, so neither button
        // here answers Enter from the box until a test calls SetDefault(true).
        Save->SetModalResult(mrOk);
        Save->OnClick = [this] { Clicked << "Save"; };
        Another->OnClick = [this] {
            Clicked << "Add Another";
            SetModalResult(mrNone);
        };
    }
};

// sendEvent handles the key before it returns and does not take ownership, so the event can live
// on the stack; postEvent would need one from the heap.
void PressEscape(QWidget& widget) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &escape);
}

}  // namespace

TEST(Form, ButtonKindSetsTheResultBeforeItsHandlerRuns) {
    AskForm form;
    // -1 is no result used here, so the check below fails both if the handler never ran and if it
    // ran before mrOk was stored.
    int seenInHandler = -1;
    form.OkButton->OnClick = [&] { seenInHandler = form.ModalResult(); };
    Script().ExpectForm([](QDialog& f) {
        auto& ask = static_cast<AskForm&>(f);
        ask.Answer->setText("yes");
        ask.OkButton->click();
    }, "Ask");
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(seenInHandler, mrOk);
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, HandlerCanKeepTheFormOpen) {
    AskForm form;
    int okClicks = 0;
    form.OkButton->OnClick = [&] {
        ++okClicks;
        // The button has already stored mrOk; on the first click the box is empty and mrNone
        // withdraws it, on the second the text is there and mrOk stands.
        if (form.Answer->text().isEmpty()) form.SetModalResult(mrNone);
    };
    Script().ExpectForm([&](QDialog&) {
        form.OkButton->click();
        // Gives a close that was only queued the time to happen; without it the form could still
        // be visible merely because nothing had been processed yet.
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        form.Answer->setText("now filled");
        form.OkButton->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(okClicks, 2);
}

// A message box shown by the handler runs events before the handler can take the result back:
// the form stays open all the same, and closes when a later click leaves the result set.
TEST(Form, HandlerThatRunsEventsBeforeKeepingTheFormOpenKeepsIt) {
    AskForm form;
    int okClicks = 0;
    form.OkButton->OnClick = [&] {
        ++okClicks;
        if (!form.Answer->text().isEmpty()) return;
        QCoreApplication::processEvents();  // as the event loop of a message box does
        // The form already holds mrOk here, yet must wait for the handler to finish before acting
        // on it.
        EXPECT_TRUE(form.isVisible());
        form.SetModalResult(mrNone);
    };
    Script().ExpectForm([&](QDialog&) {
        form.OkButton->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        form.Answer->setText("now filled");
        form.OkButton->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(okClicks, 2);
}

TEST(Form, ResultSetOutsideAButtonClosesTheForm) {
    AskForm form;
    Script().ExpectForm([&](QDialog&) { form.SetModalResult(mrYes); });
    EXPECT_EQ(form.ShowModal(), mrYes);
}

// A click that kept the form open is over once it returns: a result set afterwards, outside any
// button, closes the form as it would have before the click.
TEST(Form, AResultSetOutsideAButtonClosesTheFormAfterAClickThatKeptItOpen) {
    AskForm form;
    form.OkButton->OnClick = [&] { form.SetModalResult(mrNone); };
    Script().ExpectForm([&](QDialog&) {
        form.OkButton->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(form.isVisible());
        form.SetModalResult(mrYes);
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
}

// Enter clicks the button with the focus, else the button the form declares its default, and
// nothing on a form that declares none: not the first button, nor one that had the focus before.
TEST(Form, EnterClicksTheFocusedOrTheDeclaredDefaultButtonOnly) {
    LineForm form;
    Script().ExpectForm([&](QDialog&) {
        // Qt gives keyboard focus only to widgets in the active window, so the form is activated
        // and its events handled before setFocus.
        form.activateWindow();
        QCoreApplication::processEvents();
        form.Amount->setFocus();
        qor::test::PressKey(*form.Amount, Qt::Key_Return);
        EXPECT_TRUE(form.Clicked.isEmpty()) << "Enter in a box of a form without a default button";
        form.Another->setFocus();
        qor::test::PressKey(*form.Another, Qt::Key_Return);
        EXPECT_EQ(form.Clicked, QStringList{"Add Another"});
        form.Amount->setFocus();
        // Focus has just moved from Another to the box. An auto-default push button in a QDialog
        // could still take this Enter, so Clicked must not grow.
        qor::test::PressKey(*form.Amount, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(form.Clicked, QStringList{"Add Another"}) << "the button that had the focus is no default";
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        form.Save->SetDefault(true);
        qor::test::PressKey(*form.Amount, Qt::Key_Return);
        EXPECT_EQ(form.Clicked, QStringList({"Add Another", "Save"}));
    }, "Line");
    EXPECT_EQ(form.ShowModal(), mrOk);
    AskForm ask;
    Script().ExpectForm([](QDialog& f) {
        auto& asked = static_cast<AskForm&>(f);
        asked.Answer->setFocus();
        qor::test::PressKey(*asked.Answer, Qt::Key_Return);
    }, "Ask");
    EXPECT_EQ(ask.ShowModal(), mrOk) << "an OK button is the default";
}

// The keypad's Enter is Enter: on a focused button it clicks that button, not the form's default,
// and in a box it clicks only the declared default, as Return does.
TEST(Form, KeypadEnterClicksAsReturnDoes) {
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter with
    // KeypadModifier. Both rows go through the same steps on a new form, so Clicked starts empty.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        LineForm form;
        // Save is the default from the start, so Enter wrongly sent past the focused button would
        // show up as "Save" in Clicked.
        form.Save->SetDefault(true);
        Script().ExpectForm([&](QDialog&) {
            form.activateWindow();
            QCoreApplication::processEvents();
            form.Another->setFocus();
            qor::test::PressKey(*form.Another, k.key, k.modifiers);
            EXPECT_EQ(form.Clicked, QStringList{"Add Another"}) << "the focused button, not the default";
            QCoreApplication::processEvents();
            ASSERT_TRUE(form.isVisible());
            form.Amount->setFocus();
            qor::test::PressKey(*form.Amount, k.key, k.modifiers);
            EXPECT_EQ(form.Clicked, QStringList({"Add Another", "Save"}));
        }, "Line");
        EXPECT_EQ(form.ShowModal(), mrOk);
    }
}

TEST(Form, EscapeAndCloseBoxGiveCancel) {
    {
        AskForm form;
        bool cancelHandlerRan = false;
        form.CancelButton->OnClick = [&] { cancelHandlerRan = true; };
        Script().ExpectForm([](QDialog& f) { PressEscape(f); });
        EXPECT_EQ(form.ShowModal(), mrCancel);
        EXPECT_TRUE(cancelHandlerRan);  // Escape is the cancel button's click
    }
    {
        TForm plain;
        Script().ExpectForm([](QDialog& f) { PressEscape(f); });
        EXPECT_EQ(plain.ShowModal(), mrCancel);
    }
    {
        AskForm form;
        Script().ExpectForm([](QDialog& f) { f.close(); });
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
}

TEST(Form, CloseButtonClosesWithCancelWithoutItsHandler) {
    TForm form;
    auto* close = new TBitBtn(&form);
    close->SetKind(bkClose);
    bool handlerRan = false;
    close->OnClick = [&] { handlerRan = true; };
    // bkClose carries mrNone as its result (see the table in the BitBtn test), so mrCancel comes
    // from the kind and not from the button's ModalResult; the click does not reach OnClick.
    Script().ExpectForm([&](QDialog&) { close->click(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(handlerRan);
}

TEST(Form, ButtonOnAFormShownWithoutShowModalDoesNotCloseIt) {
    AskForm form;
    form.show();
    // The click still records mrOk in the form, but a form opened with show() does not close on
    // it.
    form.OkButton->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), mrOk);
}

TEST(Form, DerivedButtonRunsItsStepsAroundTheInheritedClick) {
    struct GateButton : TBitBtn {
        using TBitBtn::TBitBtn;
        QStringList* steps = nullptr;
        bool allow = true;
        // click() arrives in this override, which decides whether the inherited step runs.
        // Returning early skips both the result and OnClick, so the form stays open.
        void Click() override {
            *steps << "gate";
            if (!allow) return;
            TBitBtn::Click();
            *steps << "after";
        }
    };
    QStringList steps;
    TForm form;
    auto* button = new GateButton(&form);
    button->steps = &steps;
    button->SetKind(bkYes);
    button->OnClick = [&] { steps << "handler"; };
    Script().ExpectForm([&](QDialog&) {
        button->allow = false;
        button->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        button->allow = true;
        button->click();
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    // The refused click gives "gate"; the allowed one gives "gate", "handler", "after", because
    // the inherited Click runs the handler before it returns.
    EXPECT_EQ(steps, QStringList({"gate", "gate", "handler", "after"}));
}

TEST(BitBtn, KindGivesCaptionResultAndKeyRole) {
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int result;
        bool isDefault, isCancel;
    };
    const Case cases[] = {
        {bkOK, "OK", mrOk, true, false},          {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},      {bkNo, "&No", mrNo, false, true},
        {bkAbort, "Abort", mrAbort, false, false}, {bkRetry, "&Retry", mrRetry, false, false},
        {bkIgnore, "&Ignore", mrIgnore, false, false}, {bkAll, "&All", mrAll, false, false},
        {bkClose, "&Close", mrNone, false, false}, {bkHelp, "&Help", mrNone, false, false},
    };
    for (const Case& c : cases) {
        TBitBtn button;
        button.SetKind(c.kind);
        EXPECT_EQ(button.Caption(), c.caption);
        EXPECT_EQ(button.ModalResult(), c.result) << c.caption;
        EXPECT_EQ(button.Default(), c.isDefault) << c.caption;
        EXPECT_EQ(button.Cancel(), c.isCancel) << c.caption;
    }
    TBitBtn named;
    named.SetCaption("O&K");
    named.SetKind(bkOK);
    EXPECT_EQ(named.Caption(), "O&K");  // a caption of its own stays
    named.SetKind(bkCancel);
    EXPECT_EQ(named.Caption(), "O&K");
    EXPECT_EQ(named.ModalResult(), mrCancel);
}

TEST(BitBtn, ErrorRaisedByAClickHandlerIsShownNotPassedToTheEventLoop) {
    AskForm form;
    form.CancelButton->OnClick = [] { throw Exception("Disk full"); };
    // The message must be announced before the click, as the exception is caught and shown during
    // it; if it escaped, click() would throw and the test would fail.
    Script().ExpectMessage("Disk full", IDOK);
    form.CancelButton->click();
}
