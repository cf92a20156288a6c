#pragma once
// The address book of places ("Address Book: Places"): funeral homes, churches, cemeteries and
// the other roles a place plays. Besides the pages every book has, a funeral home keeps here
// the bookkeeping transfer codes of its location. Pickers fix a role with the table's bond and
// read the current row after OK; SelectPlace does so for a NewPlaceData record.
#include "editors/Addressbookform.h"
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class QCheckBox;
class QORDBComboBox;
class QORDBLookupCombo;
class QORDropDownCombo;
class QORErTable;
class QORPlacesTable;
class QORReportSystem;
class QorRichTextButton;
class SaveTableFilter;
class TDBCheckBox;
class TDBText;
class TField;
class TwwDBEdit;
struct NewPlaceData;
namespace qor {
class DBImageBox;
}

class TPlaceEdit : public TAddressBookForm {
    Q_OBJECT
public:
    explicit TPlaceEdit(QObject* owner = nullptr);
    ~TPlaceEdit() override;

    // Shows or hides the type filter; pickers that fix the role pass false.
    void SetAllowFilterChange(bool allow);
    bool AllowFilterChange = true;
    // The record a picker seeks, not owned; null otherwise.
    NewPlaceData* NewPlace = nullptr;

    // Published for pickers.
    QORPlacesTable* Places = nullptr;
    TDataSource* PlacesSource = nullptr;
    TwwDBGrid* PlacesGrid = nullptr;
    TField* PlacesID = nullptr;
    TField* PlacesName = nullptr;
    TField* PlacesCityState = nullptr;
    TField* PlacesLocationNo = nullptr;

    QORPlacesTable* MaintPlacesTable = nullptr;
    TDataSource* MaintPlacesSource = nullptr;
    QORErTable* MaintErTable = nullptr;
    TDataSource* MaintErSource = nullptr;

    // Lookup page.
    QLabel* FilterComboLabel = nullptr;
    QORDBComboBox* FilterCombo = nullptr;
    QLabel* NewBondLabel = nullptr;
    QLabel* NewNameLabel = nullptr;
    QLabel* NewAddressLabel = nullptr;
    QLabel* NewCityLabel = nullptr;
    BusyButton* BookkeepingButton = nullptr;

    // Edit page.
    TwwDBEdit* NameEdit = nullptr;
    TwwDBEdit* ContactEdit = nullptr;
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
    TwwDBEdit* LicenseEdit = nullptr;
    TwwDBEdit* ExtraEdit = nullptr;
    QLabel* LocationNoLabel = nullptr;
    TwwDBEdit* LocationNoEdit = nullptr;
    QLabel* BondComboLabel = nullptr;
    QORDBComboBox* BondCombo = nullptr;
    QorRichTextButton* NotesButton = nullptr;
    qor::DBImageBox* LogoImageBox = nullptr;
    TDBText* IDText = nullptr;
    TDBText* DBText2 = nullptr;

    // Bookkeeping page.
    QWidget* BookkeepingPage = nullptr;
    QORTable* BooksTable = nullptr;
    TDataSource* BooksSource = nullptr;
    QORTable* SaleCodeTable = nullptr;
    TDataSource* SaleCodeSource = nullptr;
    QORReportSystem* Report = nullptr;
    QLabel* BooksPlaceLabel = nullptr;
    QORDBLookupCombo* SalesCodeCombo = nullptr;
    TwwDBEdit* DescriptionEdit = nullptr;
    QORDropDownCombo* PriceDebitEdit = nullptr;
    QORDropDownCombo* PriceCreditEdit = nullptr;
    QORDropDownCombo* CostDebitEdit = nullptr;
    QORDropDownCombo* CostCreditEdit = nullptr;
    TDBCheckBox* PriceDebitCheckBox = nullptr;
    TDBCheckBox* PriceCreditCheckBox = nullptr;
    TDBCheckBox* CostDebitCheckBox = nullptr;
    TDBCheckBox* CostCreditCheckBox = nullptr;
    BusyButton* BooksCloseButton = nullptr;
    BusyButton* BKResetButton = nullptr;
    BusyButton* ImportButton = nullptr;
    BusyButton* BooksCancelButton = nullptr;
    BusyButton* BooksSaveButton = nullptr;
    BusyButton* BooksNewButton = nullptr;
    BusyButton* BooksEditButton = nullptr;
    BusyButton* BooksDeleteButton = nullptr;
    BusyButton* BooksCloneButton = nullptr;
    BusyButton* BooksPrintButton = nullptr;
    BusyButton* DupeToButton = nullptr;
    // "SS", "SA", "SU", "SP", "ME", "CA", "PY", "AD", "TX", "DI", "CE", in that order.
    std::vector<QCheckBox*> DupeToCheckBoxes;
    TwwDBGrid* BooksGrid = nullptr;

    // Handlers.
    void FilterComboChange(QObject* sender);
    void LogoImageBoxDblClick(QObject*) {}
    void BookkeepingButtonClick(QObject* sender);
    void BooksCloseButtonClick(QObject* sender);
    void BooksNewButtonClick(QObject* sender);
    void BooksEditButtonClick(QObject* sender);
    void BooksSaveButtonClick(QObject* sender);
    void BooksCancelButtonClick(QObject* sender);
    void BooksDeleteButtonClick(QObject* sender);
    void BooksTableBeforeOpen(TDataSet* dataSet);
    // Posts the current books row unless it names its own sale code (then it is refused and
    // cancelled); false when it was not stored.
    bool BooksTableBeforePost();
    void BKResetButtonClick(QObject* sender);
    void ImportButtonClick(QObject* sender);
    void BooksCloneButtonClick(QObject* sender);
    void DupeToClick(QObject* sender);
    void BooksPrintButtonClick(QObject* sender);
    void TablePrint(QObject* sender);

protected:
    QORTable* BookTable() const override;
    QORTable* MaintTable() const override;
    void MaintOpened() override;
    TDataSource* BookSource() const override { return PlacesSource; }
    bool MayDelete(QORTable& table) override;
    QString DeleteQuestion() const override { return QStringLiteral("Delete this place?"); }
    bool ConfirmDelete() override;
    bool ReplaceReferences(int keepId, int oldId) override;
    int RemoveEmptyRecords() override;
    void FillNewRecord(const QString& searchText) override;
    bool MayPost(QORTable& table) override;
    bool CloneRecord() override { return false; }
    void BuildEditControls(QWidget* page) override;
    void EditPageShowing() override;
    void BookShown() override;

private:
    void BuildData();
    void BuildLookupExtras();
    void BuildBookkeepingPage();
    void UpdateTitle();
    int PlaceId() const;
    TwwDBEdit* Edit(QWidget* page, TDataSource* source, const char* name, const QString& label, const QString& field,
                    int x, int y, int width);
    QORDropDownCombo* DropDown(QWidget* page, TDataSource* source, const char* name, const QString& label,
                               const QString& field, const QString& list, int x, int y, int width);
    // A field's text right of the logo, with a label named after the text ("IDTextLabel") that
    // says which field it shows.
    TDBText* LabelledText(QWidget* page, const char* name, const QString& field, int y);
    static void ShowLabelledField(TDBText* text, const QString& field);
    BusyButton* BooksButton(const char* name, const QString& caption, int x, int y,
                            void (TPlaceEdit::*handler)(QObject*));
    // The four account texts and "Total Only" states of the current books row.
    struct BooksAccounts {
        QStringList texts;
        std::vector<bool> totalOnly;
    };
    BooksAccounts CurrentAccounts() const;
    void WriteAccounts(const BooksAccounts& accounts);
    // Replaces the place's rows in one transaction; false (reported) with the old rows kept.
    bool RebuildBooks(const std::function<bool()>& fill, const QString& operation);

    std::unique_ptr<SaveTableFilter> FilterGuard;
};

// The modal places picker: positions on the record's place (by ID, else by the nearest name)
// within its role, and on OK copies the chosen place back into the record.
bool SelectPlace(NewPlaceData& place);
