#pragma once
// The data-aware check box over a logical field: checked for true, and a click writes the new
// state into the field at once.
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QCheckBox>

class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TDBCheckBox(QObject* owner = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

private:
    void ShowFieldValue();
    void WriteFieldValue();

    TFieldDataLink link_;
    bool showingField_ = false;
    int helpContext_ = 0;
};
