// The data-aware combos in a dialog: Escape, and Enter where the dialog has a default button,
// reach the dialog while a combo has the focus; Escape with the combo's own list open closes the
// list alone.
#include "platform/component/TBitBtn.h"
#include "platform/component/TForm.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/dbcontrols/TwwDBLookupCombo.h"
#include "tests/support/KeyEvents.h"
#include <QAbstractItemView>
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A form with an OK button, the default one when asked, and the combo made in it.
struct ComboForm {
    ComboForm(const std::function<QWidget*(TForm&)>& make, bool withDefault) {
        auto* ok = new TBitBtn(&form);
        ok->SetKind(bkOK);
        ok->SetDefault(withDefault);
        if (!withDefault) ok->setAutoDefault(false);
        combo = make(form);
        combo->move(0, 40);
        form.show();
        combo->setFocus();
    }
    TForm form;
    QWidget* combo = nullptr;
};

QWidget* EditableCombo(TForm& form) {
    auto* combo = new TwwDBComboBox(&form);
    combo->SetStyle(csDropDown);
    combo->AddItem("Letter");
    return combo;
}

QWidget* ListCombo(TForm& form) {
    auto* combo = new TwwDBComboBox(&form);
    combo->SetStyle(csDropDownList);
    combo->AddItem("Letter");
    combo->AddItem("Legal");
    return combo;
}

QWidget* DialogCombo(TForm& form) { return new TwwDBComboDlg(&form); }

QWidget* LookupCombo(TForm& form) { return new TwwDBLookupCombo(&form); }

TEST(ComboKeys, EscapeAndEnterReachTheDialog) {
    const struct {
        const char* control;
        std::function<QWidget*(TForm&)> make;
    } controls[] = {{"editable combo", EditableCombo},
                    {"list combo", ListCombo},
                    {"combo with a dialog", DialogCombo},
                    {"lookup combo", LookupCombo}};
    const struct {
        Qt::Key key;
        bool withDefault;
        int result;
    } keys[] = {{Qt::Key_Escape, true, mrCancel},
                {Qt::Key_Escape, false, mrCancel},
                {Qt::Key_Return, true, mrOk},
                {Qt::Key_Enter, true, mrOk},
                {Qt::Key_Return, false, mrNone}};  // no default button: Enter does nothing
    for (const auto& control : controls) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(control.control) + ", key " + std::to_string(int(k.key)) +
                         (k.withDefault ? ", default button" : ", no default button"));
            ComboForm shown(control.make, k.withDefault);
            qor::test::PressKey(*shown.combo, k.key);
            EXPECT_EQ(shown.form.ModalResult(), k.result);
        }
    }
}

TEST(ComboKeys, EscapeWithTheListOpenClosesTheListAlone) {
    ComboForm shown(ListCombo, true);
    auto& combo = static_cast<TwwDBComboBox&>(*shown.combo);
    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());
    qor::test::PressKey(*combo.view(), Qt::Key_Escape);
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(shown.form.ModalResult(), mrNone);
    EXPECT_TRUE(shown.form.isVisible());
}

}  // namespace
