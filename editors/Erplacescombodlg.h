#pragma once
// The combo that attaches a place to a deceased's case: its button opens the places book,
// limited to one bond, with the book's letter panel and envelope button wired to the case's
// tables. The professionals combo derives from it and shares its steps.
#include "editors/Ercombodlg.h"
#include <functional>

class QORBondTable;
class QORLetter;

class ERPlacesComboDlg : public ERComboDlg {
    Q_OBJECT
    Q_PROPERTY(QString LookFor MEMBER LookFor)
public:
    explicit ERPlacesComboDlg(QObject* owner = nullptr);

    // This combo's own event: the drop-down runs it, not the one of the people combo.
    TNotifyEvent BeforeCustomDlg;
    // The bond to list; empty for the Er table's bond.
    QString LookFor;

    void DropDown() override;

protected:
    // Limits the book's table to the bond (when the selections are filtered), shows or hides
    // the book's type filter and stands the table on the entity the Er row links, in name order.
    void PrepareBook(QORBondTable& table, const std::function<void(bool)>& allowFilterChange);
    // The letter panel's envelope button takes the panel's funeral home, loop and addressee.
    static void WireEnvelope(QORLetter& letter);
};
