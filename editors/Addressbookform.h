#pragma once
// The address-book form the people, places and professionals books share: one page control
// with hidden tabs (lookup, edit, letters, maintenance) switched by buttons that remember the
// page to return to; the lookup page's instruction note, search box and grid; New, Edit, Clone
// and Delete with the usage check; Envelope and Labels/Lists; the letters page; and the
// maintenance page that replaces a duplicate by the record kept. Each book gives its tables,
// texts, usage check and record operations.
#include "platform/component/TForm.h"
#include <QPointer>

class BusyButton;
class QLabel;
class QORDBRichEdit;
class QORLetter;
class QORTable;
class QSplitter;
class QorFormStateIni;
class QorPageControl;
class TDataSource;
class TwwDBGrid;
namespace qor {
class IncrementalSearchBox;
}

class TAddressBookForm : public TForm {
    Q_OBJECT
public:
    explicit TAddressBookForm(QObject* owner = nullptr);
    ~TAddressBookForm() override;

    // No-browse mode opens on the edit page and closes with the edit's OK or Cancel.
    void SetNoBrowse(bool noBrowse);
    bool NoBrowse = false;
    QWidget* ReturnPage = nullptr;
    QString Title;
    bool WasActive = false;

    // Handlers.
    void FormShow(QObject* sender);
    void NewButtonClick(QObject* sender);
    void EditButtonClick(QObject* sender);
    void DeleteButtonClick(QObject* sender);
    void CloneButtonClick(QObject* sender);
    void LabelButtonClick(QObject* sender);
    void EnvelopeButtonClick(QObject* sender);
    void EditPageShow(QObject* sender);
    void EditOkButtonClick(QObject* sender);
    void EditCancelButtonClick(QObject* sender);
    void LetterButtonClick(QObject* sender);
    void LetterPageShow(QObject* sender);
    void LetterAfterClose(QObject* sender);
    void GridDblClick(QObject* sender);
    void MaintenanceButtonClick(QObject* sender);
    void KeepButtonClick(QObject* sender);
    void MaintReplaceButtonClick(QObject* sender);
    void MaintDeleteButtonClick(QObject* sender);
    void MaintEmptiesButtonClick(QObject* sender);
    void MaintBrowseButtonClick(QObject* sender);
    void MaintEditButtonClick(QObject* sender);
    void MaintPageHide(QObject* sender);

    QorPageControl* Pages = nullptr;
    QWidget* LookupPage = nullptr;
    QWidget* EditPage = nullptr;
    QWidget* LettersPage = nullptr;
    QWidget* MaintPage = nullptr;
    QORDBRichEdit* InstructionMemo = nullptr;
    QSplitter* InstructionSplitter = nullptr;
    QLabel* SearchLabel = nullptr;
    qor::IncrementalSearchBox* SearchBox = nullptr;
    TwwDBGrid* LookupGrid = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* NewButton = nullptr;
    BusyButton* DeleteButton = nullptr;
    BusyButton* EditButton = nullptr;
    BusyButton* LetterButton = nullptr;
    BusyButton* MaintenanceButton = nullptr;
    BusyButton* EnvelopeButton = nullptr;
    BusyButton* LabelButton = nullptr;
    BusyButton* CloneButton = nullptr;
    BusyButton* CancelButton = nullptr;
    QLabel* EmptyRecLabel = nullptr;
    BusyButton* EditOkButton = nullptr;
    BusyButton* EditCancelButton = nullptr;
    QORLetter* Letter = nullptr;
    TwwDBGrid* MaintGrid = nullptr;
    TwwDBGrid* MaintErGrid = nullptr;
    BusyButton* MaintBrowseButton = nullptr;
    BusyButton* MaintEditButton = nullptr;
    BusyButton* MaintCloseButton = nullptr;
    BusyButton* MaintDeleteButton = nullptr;
    BusyButton* MaintEmptiesButton = nullptr;
    BusyButton* MaintReplaceButton = nullptr;
    BusyButton* KeepButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

protected:
    // What each book gives.
    // The data set the lookup, edit and maintenance display pages bind (the book's source).
    virtual QORTable* BookTable() const = 0;
    // The second cursor of the maintenance page.
    virtual QORTable* MaintTable() const = 0;
    virtual TDataSource* BookSource() const = 0;
    // Whether the current record may be deleted; tells the user why not.
    virtual bool MayDelete(QORTable& table) = 0;
    // "Delete this person?"
    virtual QString DeleteQuestion() const = 0;
    // Asks DeleteQuestion; true to delete.
    virtual bool ConfirmDelete();
    // Moves every reference from the old record to the kept one; false after a report.
    virtual bool ReplaceReferences(int keepId, int oldId) = 0;
    // Removes the empty records; the count, -1 on failure.
    virtual int RemoveEmptyRecords() = 0;
    // Fills a new record from the search text.
    virtual void FillNewRecord(const QString& searchText) = 0;
    // Whether the edited record may be posted; tells the user why not.
    virtual bool MayPost(QORTable& table) = 0;
    // Inserts a copy of the current record; false (after a message) when it cannot.
    virtual bool CloneRecord() = 0;
    virtual int RecordId(QORTable& table) const;
    // The edit page's controls, built by the book.
    virtual void BuildEditControls(QWidget* page) = 0;
    virtual void EditPageShowing() {}
    // The book's own steps at the end of showing the form.
    virtual void BookShown() {}
    // The book's own steps once the maintenance cursor is open (its detail tables, say).
    virtual void MaintOpened() {}
    // Every control bound to the book's source is bound again to it (a caller may have
    // pointed the source at its own table).
    void ShowPage(QWidget* page);
    void Build();

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildLookupPage();
    void BuildEditPage();
    void BuildLettersPage();
    void BuildMaintPage();
    BusyButton* PageButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                           void (TAddressBookForm::*handler)(QObject*));
    void ReturnFromEdit(int modalResult);
    void PageShown(QWidget* page);
    QWidget* CurrentPage() const;
    bool shownOnce_ = false;
};
