#pragma once
// The address book of professionals ("Address Book: Professionals"): directors, embalmers,
// clergy and the other professional roles. Search, add, clone, edit and delete them, letters,
// envelopes and label sheets, and the maintenance page that merges a duplicate into the one
// kept. It doubles as the picker of the Er combos, the contract editors and SelectProfessional.
#include "editors/Addressbookform.h"
#include "records/NewProfData.h"

class QORDBComboBox;
class QORDropDownCombo;
class QORErTable;
class QORProfessionalTable;
class QorRichTextButton;
class TDBText;
class TField;
class TwwDBEdit;

class TProfessionalEdit : public TAddressBookForm {
    Q_OBJECT
public:
    explicit TProfessionalEdit(QObject* owner = nullptr);
    ~TProfessionalEdit() override;

    // Shows or hides the type filter; pickers that fix the role pass false.
    void SetAllowFilterChange(bool allow);
    void FilterComboChange(QObject* sender);
    void EditOkButtonClick(QObject* sender);

    // Published for the pickers of other editors.
    QORProfessionalTable* Professional = nullptr;
    TDataSource* ProfessionalSource = nullptr;
    TwwDBGrid* ProfessionalGrid = nullptr;
    TField* ProfessionalID = nullptr;
    TField* ProfessionalLastFirstMiddle = nullptr;
    TField* ProfessionalFirstMiddleLast = nullptr;
    TField* ProfessionalFirstName = nullptr;
    TField* ProfessionalMiddleName = nullptr;
    TField* ProfessionalLastName = nullptr;
    TField* ProfessionalCityState = nullptr;

    QORProfessionalTable* MaintProfTable = nullptr;
    TDataSource* MaintProfSource = nullptr;
    QORErTable* MaintErTable = nullptr;
    TDataSource* MaintErSource = nullptr;

    // Lookup page.
    QLabel* FilterComboLabel = nullptr;
    QORDBComboBox* FilterCombo = nullptr;
    QLabel* NewBondLabel = nullptr;
    QLabel* NewNameLabel = nullptr;
    QLabel* NewAddressLabel = nullptr;
    QLabel* NewLicenseLabel = nullptr;

    // Edit page.
    TwwDBEdit* LastNameEdit = nullptr;
    TwwDBEdit* FirstNameEdit = nullptr;
    TwwDBEdit* MiddleNameEdit = nullptr;
    TwwDBEdit* BusinessName = nullptr;
    QORDropDownCombo* TitleDropDown = nullptr;
    QORDropDownCombo* SuffixDropDown = nullptr;
    TwwDBEdit* Address1Edit = nullptr;
    TwwDBEdit* Address2Edit = nullptr;
    QORDropDownCombo* CityDropDown = nullptr;
    QORDropDownCombo* StateDropDown = nullptr;
    QORDropDownCombo* ZipCombo = nullptr;
    QORDropDownCombo* CountyDropDown = nullptr;
    TwwDBEdit* PhoneEdit = nullptr;
    TwwDBEdit* FaxEdit = nullptr;
    TwwDBEdit* CellEdit = nullptr;
    TwwDBEdit* EmailEdit = nullptr;
    TwwDBEdit* ExtraEdit = nullptr;
    TwwDBEdit* LicenseEdit = nullptr;
    QLabel* BondComboLabel = nullptr;
    QORDBComboBox* BondCombo = nullptr;
    QorRichTextButton* NotesButton = nullptr;
    TDBText* IDText = nullptr;
    TDBText* DBText1 = nullptr;

    // Maintenance page.
    TwwDBEdit* MaintBondEdit = nullptr;

protected:
    QORTable* BookTable() const override;
    QORTable* MaintTable() const override;
    void MaintOpened() override;
    TDataSource* BookSource() const override { return ProfessionalSource; }
    bool MayDelete(QORTable& table) override;
    QString DeleteQuestion() const override { return QStringLiteral("Delete?"); }
    bool ReplaceReferences(int keepId, int oldId) override;
    int RemoveEmptyRecords() override;
    void FillNewRecord(const QString& searchText) override;
    bool MayPost(QORTable& table) override;
    bool CloneRecord() override;
    void BuildEditControls(QWidget* page) override;
    void EditPageShowing() override;
    void BookShown() override;

private:
    friend bool SelectProfessional(NewProfData& data);

    void BuildData();
    void BuildLookupExtras();
    void BuildMaintExtras();
    void BindFieldObjects();
    void ArrangeColumns(QORTable& table);
    void ShowSoughtProfessional();
    // The role the book's table is limited to; empty for every role.
    QString Role() const;
    // The captions' base: the role while the list is filtered.
    void RefreshTitle();
    void ShowBondCombo();
    TwwDBEdit* Edit(const char* name, const QString& label, const QString& field, int x, int y, int width);
    QORDropDownCombo* DropDown(const char* name, const QString& label, const QString& field, const QString& list,
                               int x, int y, int width);

    bool AllowFilterChange = true;
    // The caller's record while SelectProfessional runs the book; not owned.
    NewProfData* NewProf = nullptr;
};

// Runs the book as a picker on the record's professional (by ID, licence, then name) within
// the record's role; on OK copies the chosen professional back. True exactly on OK.
bool SelectProfessional(NewProfData& data);
