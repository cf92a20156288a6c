/*
 * Opens the file dialog on the folder and name found in the text and puts an accepted file back
 * into it. The program's folder stays the working folder until DropDown returns, so the base's
 * dialog step at the end runs from there too. A cancelled dialog leaves the text alone.
 */
#include "controls/Qorfilecombodlg.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/SaveRestoreDir.h"
#include "platform/component/ClassRegistry.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/UiServices.h"

QORFileComboDlg::QORFileComboDlg(QObject* owner) : QORDBComboDlg(owner) {}

void QORFileComboDlg::DropDown() {
    // Relative names in the filter and the text are meant from the program's folder.
    const SaveRestoreDir programFolder(qor::ProgramFolder());
    const QString folder = qor::ExtractFilePath(Text());
    // Kept even when the dialog is cancelled; a bare file name leaves InitialDir as it was.
    if (!folder.isEmpty()) InitialDir = folder;
    qor::FileDialogRequest request;
    request.folder = InitialDir;
    request.defaultExt = DefaultExt;
    request.filter = qor::QtFileFilter(Filter);
    request.fileName = qor::ExtractFileName(Text());
    QString chosen;
    if (qor::ui().OpenFile(request, chosen)) SetText(chosen);
    QORDBComboDlg::DropDown();
}

namespace Qorfilecombodlg {
void Register() { qor::RegisterComponents<QORFileComboDlg>(qor::palette::Combos); }
}  // namespace Qorfilecombodlg
QOR_REGISTER_UNIT(Qorfilecombodlg::Register);
