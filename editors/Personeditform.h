#pragma once
// The address book of people ("Address Book: People"): search, add, edit, clone and delete
// people, envelopes and label sheets of them, letters, and the maintenance page that merges a
// duplicate into the person kept. It is also the person table's editor: FormEdit opens it in
// no-browse mode on the caller's table and record.
#include "editors/Addressbookform.h"

class QCheckBox;
class QORDropDownCombo;
class QORErTable;
class QORMaleFemaleCombo;
class QORPersonTable;
class QorAdsConnection;
class QorRichTextButton;
class TDBCheckBox;
class TDBText;
class TField;
class TwwDBDateTimePicker;
class TwwDBEdit;
namespace qor {
class GridExpandButton;
}

class TPersonEdit : public TAddressBookForm {
    Q_OBJECT
public:
    explicit TPersonEdit(QObject* owner = nullptr);
    ~TPersonEdit() override;

    // Published for callers.
    QORPersonTable* Person = nullptr;
    TField* PersonPersonID = nullptr;
    TDataSource* PersonSource = nullptr;

    QORPersonTable* MaintPersonTable = nullptr;
    TDataSource* MaintPersonSource = nullptr;
    QORErTable* MaintErTable = nullptr;
    TDataSource* MaintErSource = nullptr;
    QorAdsConnection* QorAdsConnection1 = nullptr;
    QORErTable* PriorServicesrEr = nullptr;
    TDataSource* PriorServicesSource = nullptr;
    qor::GridExpandButton* PriorServicesButton = nullptr;
    // During a replace: the table holding the person kept.
    QORTable* KeepTable = nullptr;

    // Edit page.
    TwwDBEdit* LastNameEdit = nullptr;
    TwwDBEdit* FirstNameEdit = nullptr;
    TwwDBEdit* MiddleNameEdit = nullptr;
    QORDropDownCombo* PrefixCombo = nullptr;
    QORDropDownCombo* SuffixCombo = nullptr;
    TwwDBEdit* Address1Edit = nullptr;
    TwwDBEdit* Address2Edit = nullptr;
    QORDropDownCombo* CityCombo = nullptr;
    QORDropDownCombo* StateCombo = nullptr;
    QORDropDownCombo* ZipCombo = nullptr;
    QORDropDownCombo* CountyCombo = nullptr;
    TwwDBEdit* PhoneEdit = nullptr;
    TwwDBEdit* FaxEdit = nullptr;
    TwwDBEdit* CellEdit = nullptr;
    TwwDBEdit* EmailEdit = nullptr;
    TwwDBEdit* ExtraEdit = nullptr;
    TwwDBDateTimePicker* BirthDateEdit = nullptr;
    TwwDBDateTimePicker* DeathDateEdit = nullptr;
    TDBCheckBox* DeathAfterSundownBox = nullptr;
    QLabel* HebrewDateLabel = nullptr;
    QORMaleFemaleCombo* SexCombo = nullptr;
    TwwDBEdit* SsnEdit = nullptr;
    TwwDBEdit* HebrewNameEdit = nullptr;
    TwwDBEdit* AkaEdit = nullptr;
    TwwDBEdit* MaidenNameEdit = nullptr;
    QORDBRichEdit* NotesMemo = nullptr;
    QorRichTextButton* NotesButton = nullptr;
    TDBText* PersonIdText = nullptr;
    TDBText* OldPersonIdText = nullptr;

    // The Hebrew date of death, of the following day after sundown; empty without a date.
    void DeathDateEditExit(QObject* sender);

protected:
    QORTable* BookTable() const override;
    QORTable* MaintTable() const override;
    TDataSource* BookSource() const override { return PersonSource; }
    bool MayDelete(QORTable& table) override;
    QString DeleteQuestion() const override { return QStringLiteral("Delete this person?"); }
    bool ReplaceReferences(int keepId, int oldId) override;
    int RemoveEmptyRecords() override;
    void FillNewRecord(const QString& searchText) override;
    bool MayPost(QORTable& table) override;
    bool CloneRecord() override;
    void BuildEditControls(QWidget* page) override;
    void EditPageShowing() override;
    void BookShown() override;
    void MaintOpened() override;

private:
    void BuildData();
    void BindLookupAndMaintenance();
    TwwDBEdit* Edit(const char* name, const QString& label, const QString& field, int x, int y, int width);
    QORDropDownCombo* DropDown(const char* name, const QString& label, const QString& field, const QString& list,
                               int x, int y, int width);
};
