/*
 * Runs the form's BeforeCustomDlg ahead of the platform's dialog step; a derived combo that ends
 * its DropDown here gets both, in that order.
 */
#include "controls/Qordbcombodlg.h"
#include "platform/component/ClassRegistry.h"

QORDBComboDlg::QORDBComboDlg(QObject* owner) : TwwDBComboDlg(owner) {}

void QORDBComboDlg::DropDown() {
    if (BeforeCustomDlg) BeforeCustomDlg(this);
    TwwDBComboDlg::DropDown();
}

void QORDBComboDlg::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Delete) {
        SetText(QString());
        // The base still gets the call, but with no key.
        key = 0;
    }
    TwwDBComboDlg::KeyDown(key, shift);
}

namespace Qordbcombodlg {
void Register() { qor::RegisterComponents<QORDBComboDlg>(qor::palette::Combos); }
}  // namespace Qordbcombodlg
QOR_REGISTER_UNIT(Qordbcombodlg::Register);
