#pragma once
// A combo whose button opens the folder browser and puts the chosen folder into the text;
// other code reads and writes it through its text like a plain edit.
#include "controls/Qordbcombodlg.h"

class QORDirComboDlg : public QORDBComboDlg {
    Q_OBJECT
public:
    explicit QORDirComboDlg(QObject* owner = nullptr);

    void DropDown() override;
};
