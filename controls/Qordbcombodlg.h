#pragma once
// The base of the system's combos with a dialog button: a form may prepare data in
// BeforeCustomDlg just before the dialog of OnCustomDlg opens, and Delete empties the text.
#include "platform/dbcontrols/TwwDBComboDlg.h"

class QORDBComboDlg : public TwwDBComboDlg {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED true)
public:
    explicit QORDBComboDlg(QObject* owner = nullptr);

    void DropDown() override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

    TNotifyEvent BeforeCustomDlg;
};
