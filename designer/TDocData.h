#pragma once
// A data element: prints the value of one field of the case data at its place on the form. The
// field is a persistent field component of the host's data modules, named in the page stream;
// the printed value is never saved with the page. The base of the other data elements and of
// the lists.
#include "designer/TDocText.h"
#include "platform/db/TField.h"
#include <QPointer>

class TDataSet;

class TDocData : public TDocText {
    Q_OBJECT
    Q_PROPERTY(QString UserPrompt READ UserPrompt WRITE SetUserPrompt)
    Q_PROPERTY(QString PrintMask READ PrintMask WRITE SetPrintMask)
    Q_PROPERTY(TField* DataField READ DataField WRITE SetField)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
public:
    explicit TDocData(QObject* owner = nullptr);

    QString UserPrompt() const { return userPrompt_; }
    void SetUserPrompt(const QString& prompt) { userPrompt_ = prompt; }
    QString PrintMask() const { return printMask_; }
    void SetPrintMask(const QString& mask) { printMask_ = mask; }
    TField* DataField() const { return dataField_; }
    // While the page is read, the field's default mask comes with it.
    virtual void SetField(TField* field);

    bool GetIsData() const override { return true; }
    bool Editable() override { return CanEditData; }
    QString GetEditPrompt() override;
    std::optional<QString> TabListCaption() const override;
    void RightClick(TMouseButton button, TShiftState shift, int x, int y) override;
    TPopupMenu* ConstructPopupMenu() override;
    void SetSelected(bool selected) override;
    void SetControlsOn(bool on) override;
    void SavePCL(TPCLFile*) override {}
    void SaveDoc(QTextStream& out) override;
    void SaveDat(QTextStream& out) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

    // Fill-time entry: the host case form's controls for the field (each under a label with the
    // control's hint), or editors of the element's own when the host lends none.
    std::unique_ptr<QorSaveParent> GetDataEntyList() override;
    // Makes the record to edit for a click at y (page dots) current; false when nothing there can
    // be edited. A value element edits its field's current record wherever it is clicked.
    virtual bool TakeRecordAt(int) { return true; }
    // True for an element that prints a line per record: it is edited only from a click on one
    // of its lines, never by stepping to it from another element.
    virtual bool ListsRecords() const { return false; }
    // The host control of the first pair for the field; empty without one.
    QString GetEditComponentName() const;
    // Adds the control to the chain, starting one when there is none; a control added with
    // free set is freed when the chain ends, any other goes back where it was.
    static std::unique_ptr<QorSaveParent> SaveControl(std::unique_ptr<QorSaveParent> chain, QWidget* control,
                                                      bool free);

    // Writes "controls.txt" (in the folder of the program's own files): one pair line for every
    // control of the element's form that is bound to a field; false when it cannot be written.
    bool ListEditControlsToFile() const;

protected:
    void Paint() override;
    void DblClick() override;
    // The field's data set, or null without a field.
    TDataSet* FieldDataSet() const;
    // "<data set>.<field name>" for the exports; empty without a field or data set.
    QString QualifiedFieldName() const;
    // What every data element prints when the debug switch is on: a run of "X" as wide as the
    // element in the report's current font.
    QString DebugRun(TBaseReport* report) const;
    // Prints Text as a text element, 6 dots higher than the box, and puts the box back.
    void PrintRaised(TBaseReport* report);
    static bool PrintsData(PrintWhatStuff what) { return what == AllStuff || what == DataStuff; }
    // Whether the value goes on paper in this run.
    bool PrintsValue(PrintWhatStuff what) const { return DebugOn || (ToBePrinted() && PrintsData(what)); }
    // Writes the field's data-set and field label at the top left, for a developer's eyes only.
    void PaintDebugCaption(const QString& caption);

private:
    std::unique_ptr<QorSaveParent> BorrowHostControls();
    std::unique_ptr<QorSaveParent> OwnEditors();

    QString userPrompt_;
    QString printMask_;
    QPointer<TField> dataField_;
};
