#pragma once
// The lookup combo: a combo whose drop-down is a grid over a lookup data set, the value being
// the lookup field of the chosen record, bound to one field of a data source. The user may
// also type a value; at close-up Matched() tells whether the lookup list holds it (without
// regard to case; an empty text counts as matched, there is nothing to look up) and
// LookupValue() gives it as typed. Derived combos hook in through the virtual DoEnter,
// DoExit, DropDown, CloseUp (accept is true when a row was picked), MouseDown and MouseUp.
// With AutoDropDown, leaving the combo after typing in it closes up as a dropped list would.
#include "platform/component/Loadable.h"
#include "platform/dbcontrols/GridColumn.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QComboBox>
#include <functional>
#include <vector>

class QTableView;
class TDataSet;
class TDataSetModel;
class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBLookupCombo : public QComboBox, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QString LookupField READ LookupField WRITE SetLookupField)
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
public:
    using TMouseEvent = std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                           int x, int y)>;

    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBLookupCombo(QObject* owner = nullptr);
    ~TwwDBLookupCombo() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }

    TDataSet* LookupTable() const;
    virtual void SetLookupTable(TDataSet* table);
    QString LookupField() const { return lookupField_; }
    virtual void SetLookupField(const QString& field);
    // The lookup fields the list shows, in this order, with their widths in characters; empty
    // (the default): every visible field, in a list as wide as the combo. Once set, the list
    // drops as wide as its columns, so that each shows whole.
    void SetLookupColumns(std::vector<TGridColumn> columns);
    bool AutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool value) { autoDropDown_ = value; }

    QString Text() const { return currentText(); }
    void SetText(const QString& text) { setEditText(text); }
    // The value the user typed or picked, as the combo holds it.
    QString LookupValue() const { return currentText(); }
    // Clear when the value is not in the lookup list; set at every close-up.
    bool Matched() const { return matched_; }
    // The drop-down grid; GridShowing is true while it shows, and during a close-up when it
    // was showing as the close began.
    QTableView* Grid() const { return grid_; }
    bool GridShowing() const;
    TDataSetModel* LookupModel() const { return model_; }

    void Loaded() override {}
    virtual void DoEnter();
    virtual void DoExit();
    // The list is about to open; the base shows it.
    virtual void DropDown();
    // The list closed; the base does nothing more.
    virtual void CloseUp(bool accept) { (void)accept; }
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Looks the text up in the lookup list and sets Matched.
    void UpdateMatched();

    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender)> OnExit;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    // The handling every control has: raising OnMouseDown / OnMouseUp.
    void ControlMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ControlMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FinishCloseUp();
    void CloseTypedDropDown();
    void ShowFieldValue();
    void WriteFieldValue();
    void ReapplyLookupColumn();
    void FitListToColumns();

    TFieldDataLink link_;
    TDataSource* lookupSource_ = nullptr;
    TDataSetModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QString lookupField_;
    QString keptText_;
    bool autoDropDown_ = false;
    bool matched_ = true;
    bool inDropDown_ = false;
    bool closing_ = false;
    bool picked_ = false;
    bool gridWasShowing_ = false;
    bool showingField_ = false;
    bool typedSinceEnter_ = false;
    int helpContext_ = 0;
};
