#pragma once
// The host's case form "RoderavAvud", owned by the application object: the data modules of the
// open case (one table each, with persistent fields named after the module and the field,
// "DeceasedLastName"), the controls that edit those fields, and the stationery panel of the
// case's prayer card. The form documents bind their data elements to the persistent fields by
// name, and a data element being filled in borrows the control that the host's pairs name for
// its field; the pairs are handed to the designer when the form is made.
#include "designer/Editcontrols.h"
#include "platform/component/TComponent.h"
#include "platform/component/TForm.h"
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class CaseCemetery;
class QORDBRichEdit;
class QORTable;
class QORVespraGroup;
class TDataSource;
class TField;
class TwwDBComboBox;

// A table of the case with its data source; the module owns both and its persistent fields.
class CaseDataModule : public TComponent {
    Q_OBJECT
public:
    // The module takes the table (a plain QORTable or one of the record classes) and names it.
    CaseDataModule(const QString& name, const QString& tableName, QORTable* table, QObject* owner);
    ~CaseDataModule() override;

    QORTable& Table() const { return *table_; }
    TDataSource* Source() const { return source_; }

private:
    QORTable* table_ = nullptr;
    TDataSource* source_ = nullptr;
};

class CaseForm : public TForm {
    Q_OBJECT
public:
    explicit CaseForm(QObject* owner);
    ~CaseForm() override;

    // Opens every module on the case of the at-need contract with that number (the latest
    // contract for an empty number); false, said in the log, when there is none or a table does
    // not open.
    bool OpenCase(QORDBRichEdit* log, const QString& caseNumber);
    // The same for a contract its caller has just read: it is not read again.
    bool OpenCase(QORDBRichEdit* log, const QString& caseNumber, int deceasedId);
    QString CaseNumber() const { return caseNumber_; }
    int DeceasedId() const { return deceasedId_; }

    CaseDataModule* Module(const QString& name) const;
    // A persistent field of the form by its component name ("DeceasedLastName").
    TField* Field(const QString& componentName) const;

    QORVespraGroup* PrayerCard = nullptr;
    // Brings the prayer card's page to the front.
    void ShowCardPage();

    // Stores what was typed before the window closes; a close is refused while a change that
    // could not be stored is kept.
    void done(int result) override;
    // Posts every module being edited; false when one could not be stored and the user chose to
    // keep the window for it.
    bool StoreEdits();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape keeps nothing unasked: the person says whether what was typed is saved or lost.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WidenToItsPages();
    void MakeModules();
    void MakeFields();
    void MakeCalculatedFields();
    TField* NewCalculatedText(CaseDataModule* module, const QString& fieldName, int size);
    void MakeControls(QWidget* page);
    void MakeCardPanel(QWidget* page);
    TwwDBComboBox* MakeCemeteryCombo();
    bool OpenModules(QORDBRichEdit* log);
    bool EnsureCardRow();
    QWidget* LeaveTypedControl();
    static std::optional<QString> ControlRefusal(QORTable& table);
    // "First name: Jonathan", a line for each value typed since the case was opened or saved.
    QStringList TypedChanges() const;
    QString LoseEditsQuestion(bool refusedBefore) const;
    bool Editing() const;
    void CloseOnEscape();
    void LoseEdits();
    void SayCase(const QString& what);

    std::vector<CaseDataModule*> modules_;
    std::unique_ptr<CaseCemetery> cemetery_;
    QString caseNumber_;
    int deceasedId_ = 0;
    QORDBRichEdit* log_ = nullptr;
};

// The host's pairs of the edit-control table: persistent field, the control of "RoderavAvud"
// that edits it. The death time is edited through two controls, the hours and the minutes.
std::vector<EditControlPair> CaseFormEditControls();
