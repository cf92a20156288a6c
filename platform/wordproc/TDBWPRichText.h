#pragma once
// The word-processing control bound to a memo field that holds RTF. The field's text is shown
// when the record changes; Changing() puts the data set into edit state before a change, and
// what the control holds then is written back as RTF when the record is posted. A field that
// holds older plain notes rather than RTF is shown as plain text.
#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/wordproc/WPRichText.h"
#include <QString>

class QIODevice;
class TDataSource;
class TField;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TDBWPRichText : public qor::WPRichText {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TDBWPRichText(QWidget* parent = nullptr);
    ~TDBWPRichText() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) { link_.SetReadOnly(readOnly); }

    // After the control's properties were set by whoever built or streamed it: shows the field.
    virtual void Loaded();
    // Shows the field's text (through LoadFromStream, so that subclasses see every load).
    void LoadData();
    // Before a change: puts the data set into edit state, so that the change reaches the field
    // when the record is posted. False when the data set cannot be edited.
    bool Changing() override;
    // Replaces the text with what the stream holds. format: "RTF", "TEXT" (plain text) or
    // empty to tell by the content. The flag is not used here. False, with the text unchanged,
    // when the stream cannot be read.
    virtual bool LoadFromStream(QIODevice& stream, const QString& format = QString(), bool = false);

protected:
    // The data set's editing started or ended.
    virtual void EditingChange() {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WriteField();

    TFieldDataLink link_;
    bool loading_ = false;
    bool startingEdit_ = false;
};
