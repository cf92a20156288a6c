/*
 * Browses for a folder, takes a non-empty answer as the text, then runs the base's dialog step
 * whether or not a folder was chosen.
 */
#include "controls/Qordircombodlg.h"
#include "foundation/Qordialogs.h"
#include "platform/component/ClassRegistry.h"

QORDirComboDlg::QORDirComboDlg(QObject* owner) : QORDBComboDlg(owner) { SetShowButton(true); }

void QORDirComboDlg::DropDown() {
    // Without a parent widget nothing runs, the dialog events included.
    if (!parentWidget()) return;
    const QString folder = BrowseFolder(parentWidget(), QString());
    if (!folder.isEmpty()) SetText(folder);
    QORDBComboDlg::DropDown();
}

namespace Qordircombodlg {
void Register() { qor::RegisterComponents<QORDirComboDlg>(qor::palette::Combos); }
}  // namespace Qordircombodlg
QOR_REGISTER_UNIT(Qordircombodlg::Register);
