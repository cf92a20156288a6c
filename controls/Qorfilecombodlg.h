#pragma once
// A combo whose button opens the file-open dialog; the chosen file's full path becomes the
// text, and a folder typed into the text becomes the folder the dialog starts in next time.
#include "controls/Qordbcombodlg.h"

class QORFileComboDlg : public QORDBComboDlg {
    Q_OBJECT
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(QString DefaultExt MEMBER DefaultExt)
    Q_PROPERTY(QString InitialDir MEMBER InitialDir)
public:
    explicit QORFileComboDlg(QObject* owner = nullptr);

    void DropDown() override;

    QString Filter;      // "Labels & Lists|*.list"
    QString DefaultExt;
    QString InitialDir;
};
