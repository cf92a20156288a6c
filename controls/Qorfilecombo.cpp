/*
 * Lists the files of path_ that match mask_, reading the folder afresh before each drop-down. The
 * dropped_ flag decides what is reported: DropDown sets it, Change passes a change on while it is
 * set, and Change and CloseUp both clear it, so one drop-down reports at most one change. The save
 * dialog starts from the same folder and mask.
 */
#include "controls/Qorfilecombo.h"
#include "foundation/QorFileList.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/ui/UiServices.h"

// No current item is what a form leaves unsaid.
QOR_PROPERTY_DEFAULT(QORFileCombo, ItemIndex, -1);

QORFileCombo::QORFileCombo(QObject* owner) : QORDBComboBox(owner) {}

void QORFileCombo::Populate() {
    // Kept across the refill and put back, so a typed name outlives ClearItems.
    const QString text = Text();
    ClearItems();
    if (path_ == QLatin1String(".")) path_.clear();
    const QorFileList names(PathSplice(path_, mask_));
    for (int i = 0; i < names.Count(); ++i) AddItem(names[i]);
    SetText(text);
}

QString QORFileCombo::GetFullName() const { return PathSplice(path_, Text()); }

namespace {
// The extension a name typed without one gets: the mask's own ("*.ltr" gives "ltr"); none for a
// mask whose extension is a wildcard ("*.*").
QString DefaultExtensionOf(const QString& mask) {
    // mid(1) drops the dot: "*.*" gives ".*", then "*", a wildcard, so no default.
    const QString extension = qor::ExtractFileExt(mask).mid(1);
    return qor::HasWildcards(extension) ? QString() : extension;
}
}  // namespace

bool QORFileCombo::ExecuteSaveDialog() {
    qor::FileDialogRequest request;
    request.folder = path_;
    request.defaultExt = DefaultExtensionOf(mask_);
    request.filter = qor::QtFileFilter(QLatin1Char('|') + mask_);
    request.fileName = Text();
    QString chosen;
    if (!qor::ui().SaveFile(request, chosen)) return false;
    SetText(qor::ExtractFileName(chosen));
    return true;
}

void QORFileCombo::DropDown() {
    Populate();
    QORDBComboBox::DropDown();
    // Set last, so that text changes made while Populate refills the list are not reported.
    dropped_ = true;
}

void QORFileCombo::Change() {
    if (dropped_) QORDBComboBox::Change();
    dropped_ = false;
}

void QORFileCombo::CloseUp(bool accept) {
    QORDBComboBox::CloseUp(accept);
    dropped_ = false;
}

namespace Qorfilecombo {
void Register() { qor::RegisterComponents<QORFileCombo>(qor::palette::Combos); }
}  // namespace Qorfilecombo
QOR_REGISTER_UNIT(Qorfilecombo::Register);
