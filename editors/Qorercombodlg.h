#pragma once
// The combo that shows one role of a case (informant, relative, cemetery, clergy...) from the
// PersonEr rows of a QorAdsMasterQuery: its text is the role and the linked name, its button
// opens the people, places or professionals book, and OK writes the choice into the role's row.
#include "platform/db/DataSetTypes.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include <QObject>
#include "records/Qorprofessionaltable.h"
#include <QPointer>
#include <QString>

class QORProfessionalTable;
class QORTable;
class QorAdsMasterQuery;
class QorAdsQuery;
class TDataSource;
class TField;
Q_MOC_INCLUDE("data/QORTable.h")
Q_MOC_INCLUDE("records/Qorprofessionaltable.h")
Q_MOC_INCLUDE("platform/db/TDataSource.h")

// Declared inside a gadget so that the property streams by enumerator name.
class QorErTypeEnum {
    Q_GADGET
public:
    enum QorErType : int { QorPersonCombo, QorPlaceCombo, QorProfessionalCombo };
    Q_ENUM(QorErType)
};
using QorErType = QorErTypeEnum::QorErType;
using enum QorErTypeEnum::QorErType;

class QorErComboDlg : public TwwDBComboDlg {
    Q_OBJECT
    Q_PROPERTY(QString Bond MEMBER Bond)
    Q_PROPERTY(QorErTypeEnum::QorErType ErType MEMBER ErType)
    Q_PROPERTY(QORTable* ReturnAddressTable READ GetReturnAddressTable WRITE SetReturnAddressTable)
    Q_PROPERTY(QORProfessionalTable* DirectorTable READ GetDirectorTable WRITE SetDirectorTable)
    Q_PROPERTY(bool UseTitle MEMBER UseTitle)
    Q_PROPERTY(bool NoBrowse MEMBER NoBrowse)
    Q_PROPERTY(TDataSource* MasterSource READ MasterSource WRITE SetMaster)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
public:
    explicit QorErComboDlg(QObject* owner = nullptr);
    ~QorErComboDlg() override;

    QString Bond;
    QorErType ErType = QorPersonCombo;
    TNotifyEvent BeforeCustomDlg;
    // Kept for the host form; the combo does not read them.
    bool UseTitle = false;
    // Handed to the people book, which then opens on its edit page.
    bool NoBrowse = false;
    int HelpContext = 7;

    QORTable* GetReturnAddressTable() const { return returnAddressTable_; }
    void SetReturnAddressTable(QORTable* table) { returnAddressTable_ = table; }
    QORProfessionalTable* GetDirectorTable() const { return directorTable_; }
    void SetDirectorTable(QORProfessionalTable* table) { directorTable_ = table; }

    TDataSource* MasterSource() const { return masterSource_; }
    // Registers the combo with the master query behind the source; a source over anything
    // else is ignored.
    void SetMaster(TDataSource* source);
    QorAdsMasterQuery* MasterQuery() const { return masterQuery_; }

    // Shows the current PersonEr row when it has this combo's bond and remembers it.
    void UpdateText();
    // Forgets the row and clears the text.
    void ClearRow();
    bool HasRow() const { return thisRow_.valid; }
    TBookmark Row() const { return thisRow_; }
    void DropDown() override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QorAdsQuery* ErQuery() const;
    void GoToOwnRow();
    void RunDropDown();
    // Opens the book of ErType on the linked record; true when a record was chosen and
    // written into the role's row.
    bool ChooseAndWrite();
    void StepOrDelete(int key);
    void ReportState(const QString& heading, const QString& masterLines);

    QPointer<QORTable> returnAddressTable_;
    QPointer<QORProfessionalTable> directorTable_;
    QPointer<TDataSource> masterSource_;
    QPointer<QorAdsMasterQuery> masterQuery_;
    // The row this combo last showed, by bookmark so that rows inserted or deleted through
    // another combo never make it name a row of another role.
    TBookmark thisRow_;
};
