#pragma once
// The combo that attaches a professional to a deceased's case: its button opens the
// professionals book, limited to one bond, and OK writes the chosen professional and the
// deceased into the Er row.
#include "editors/Erplacescombodlg.h"

class ERProfessionalComboDlg : public ERPlacesComboDlg {
    Q_OBJECT
    Q_PROPERTY(bool UseTitle MEMBER UseTitle)
public:
    explicit ERProfessionalComboDlg(QObject* owner = nullptr);

    // This combo's own event: the drop-down runs it.
    TNotifyEvent BeforeCustomDlg;
    // Published but not read: the professional's name is written without the title.
    bool UseTitle = false;

    void DropDown() override;
};
