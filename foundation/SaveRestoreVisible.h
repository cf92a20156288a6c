#pragma once
// Keeps a control's Visible, Enabled and, for an edit, ReadOnly for one scope: the control may
// be shown, enabled or made editable meanwhile, and gets its state back when the scope ends.
// A null control makes every step do nothing.
#include <QPointer>
#include <QWidget>

class SaveRestoreVisible {
public:
    // Changes nothing.
    explicit SaveRestoreVisible(QWidget* control);
    SaveRestoreVisible(QWidget* control, bool visible);
    // Also makes an edit editable.
    SaveRestoreVisible(QWidget* control, bool visible, bool enabled);
    ~SaveRestoreVisible();
    SaveRestoreVisible(const SaveRestoreVisible&) = delete;
    SaveRestoreVisible& operator=(const SaveRestoreVisible&) = delete;

private:
    bool savedVisible_ = false;
    bool savedEnabled_ = false;
    bool savedReadOnly_ = false;
    QPointer<QWidget> control_;
};

namespace qor {
// Edits are the controls with a read-only switch: line, text and spin edits.
bool IsEdit(const QWidget* control);
}
