#pragma once
// The combo that attaches one person to a deceased's case: bound to one row of the case's
// PersonEr table, its button opens the people book on the person the row links, and OK writes
// the chosen person and the deceased into the row and posts it. The places and professionals
// combos derive from it.
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "records/Qorprofessionaltable.h"
#include <QPointer>
#include <QString>

class QORErTable;
class QORPersonTable;
class QORProfessionalTable;
class QORTable;
Q_MOC_INCLUDE("records/Qorpersontable.h")
Q_MOC_INCLUDE("records/Qorprofessionaltable.h")

class ERComboDlg : public TwwDBComboDlg {
    Q_OBJECT
    Q_PROPERTY(QORPersonTable* DeceasedTable READ GetDeceasedTable WRITE SetDeceasedTable)
    Q_PROPERTY(QORTable* DependentTable READ GetDependentTable WRITE SetDependentTable)
    Q_PROPERTY(QORTable* ReturnAddressTable READ GetReturnAddressTable WRITE SetReturnAddressTable)
    Q_PROPERTY(QORProfessionalTable* DirectorTable READ GetDirectorTable WRITE SetDirectorTable)
    Q_PROPERTY(bool FilterSelections MEMBER FilterSelections)
    Q_PROPERTY(bool UseTitle MEMBER UseTitle)
    Q_PROPERTY(bool AllowRecordDeletion MEMBER AllowRecordDeletion)
    Q_PROPERTY(bool NoBrowse MEMBER NoBrowse)
    Q_PROPERTY(QString DialogTitle MEMBER DialogTitle)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
public:
    explicit ERComboDlg(QObject* owner = nullptr);

    // Runs with the combo as sender before the editor is made.
    TNotifyEvent BeforeCustomDlg;
    // Places and professionals: the list shows one bond and the editor's type filter is hidden.
    bool FilterSelections = true;
    // People: the chosen person's name is written with the title in front.
    bool UseTitle = false;
    // The Delete key removes the Er row.
    bool AllowRecordDeletion = true;
    // Handed to the people book.
    bool NoBrowse = false;
    // When set, the people book's captions start with it.
    QString DialogTitle;
    int HelpContext = 7;

    // The deceased of the case; required.
    QORPersonTable* GetDeceasedTable() const { return deceasedTable_; }
    void SetDeceasedTable(QORPersonTable* table) { deceasedTable_ = table; }
    // Refreshed after a pick; the letter panel's addressee table of the places and
    // professionals books.
    QORTable* GetDependentTable() const { return dependentTable_; }
    void SetDependentTable(QORTable* table) { dependentTable_ = table; }
    // The funeral home of the places book's letter panel (a places table only).
    QORTable* GetReturnAddressTable() const { return returnAddressTable_; }
    void SetReturnAddressTable(QORTable* table) { returnAddressTable_ = table; }
    // The director of the places book's letter panel.
    QORProfessionalTable* GetDirectorTable() const { return directorTable_; }
    void SetDirectorTable(QORProfessionalTable* table) { directorTable_ = table; }

    // Tells (caption: the combo's name) what the binding lacks; false when it lacks the Er
    // table or the deceased.
    bool ValidityCheck();
    void DropDown() override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Writes the chosen person (the deceased too for the bond "Deceased") into the Er row and
    // posts it.
    virtual void UpdateEr(QORPersonTable* person);

protected:
    // The data set of the combo's source when it is an Er table.
    QORErTable* ErTable() const;
    // The linked entity's ID in the Er row; 0 without one.
    int LinkedId() const;
    // After a pick: the Er row is posted and the dependent table, when open, refreshed.
    void PostPick();
    // Closing an editor without a choice undoes only a pending insert of the Er row: an edit
    // the host form has pending on the row is its own.
    void UndoPick();

private:
    QPointer<QORPersonTable> deceasedTable_;
    QPointer<QORTable> dependentTable_;
    QPointer<QORTable> returnAddressTable_;
    QPointer<QORProfessionalTable> directorTable_;
};
