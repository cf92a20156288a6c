/*
 * Reads a control's state in the one-argument constructor, to which the others delegate, so what
 * is saved predates their changes. The destructor writes it back.
 */
#include "foundation/SaveRestoreVisible.h"
#include "foundation/Qorlayout.h"
#include <QMetaProperty>

namespace {
const char* const kReadOnly = "readOnly";
}

namespace qor {
// Goes by the Qt property name instead of the class, so a widget that declares readOnly counts as
// an edit.
bool IsEdit(const QWidget* control) {
    return control && control->metaObject()->indexOfProperty(kReadOnly) >= 0;
}
}  // namespace qor

SaveRestoreVisible::SaveRestoreVisible(QWidget* control) : control_(control) {
    if (!control) return;
    savedVisible_ = qor::VisibleFlag(control);
    savedEnabled_ = qor::EnabledFlag(control);
    if (qor::IsEdit(control)) savedReadOnly_ = control->property(kReadOnly).toBool();
}

SaveRestoreVisible::SaveRestoreVisible(QWidget* control, bool visible)
    : SaveRestoreVisible(control) {
    if (control) qor::SetVisibleFlag(control, visible);
}

SaveRestoreVisible::SaveRestoreVisible(QWidget* control, bool visible, bool enabled)
    : SaveRestoreVisible(control) {
    if (!control) return;
    qor::SetVisibleFlag(control, visible);
    control->setEnabled(enabled);
    if (qor::IsEdit(control)) control->setProperty(kReadOnly, false);
}

SaveRestoreVisible::~SaveRestoreVisible() {
    QWidget* control = control_.data();
    // The QPointer turns null if the control was destroyed during the scope, and then there is
    // nothing to restore.
    if (!control) return;
    qor::SetVisibleFlag(control, savedVisible_);
    control->setEnabled(savedEnabled_);
    if (qor::IsEdit(control)) control->setProperty(kReadOnly, savedReadOnly_);
}
