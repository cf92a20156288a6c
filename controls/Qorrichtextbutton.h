#pragma once
// The notes button of the record editors: bound to a memo field of rich text, it shows a check
// mark while the memo has content, and a click opens the rich-text editor on the field.
#include "controls/BusyButton.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QPixmap>
#include "platform/db/TMemoField.h"
#include <QPointer>

class TDataSource;
class TMemoField;
Q_MOC_INCLUDE("platform/db/TDataSource.h")
Q_MOC_INCLUDE("platform/db/TMemoField.h")

class QorRichTextButton : public BusyButton {
    Q_OBJECT
    Q_PROPERTY(TMemoField* DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
public:
    explicit QorRichTextButton(QObject* owner = nullptr);
    ~QorRichTextButton() override;

    TMemoField* DataField() const { return dataField_; }
    void SetDataField(TMemoField* field);
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);

    // The record or the field changed: the glyph follows whether the memo has content.
    void DataChange(QObject* sender);
    // Opens the editor on the field; none of the gates of a busy button apply.
    void Click() override;

private:
    TFieldDataLink dataLink_;
    QPixmap blankGlyph_;
    QPointer<TMemoField> dataField_;
    QPointer<TDataSource> dataSource_;
};
