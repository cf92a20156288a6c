#pragma once
// The data-aware label: shows the display text of one field of its data source's current
// record, and nothing while the data set is closed or the field is missing. A text too long for
// the label ends in "…" and the whole text is the label's tip; text() is always the whole text.
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QLabel>

class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TDBText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TDBText(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name);
    TField* Field() const { return link_.Field(); }
    // The label's own width at its default size.
    static int DefaultWidth() { return 65; }

    // Whether the text shows cut short.
    bool Elided() const;
    // With auto size, the label takes the width its text needs in its font, whatever the text and
    // wherever the label goes, so that nothing of the value is cut.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowFieldText();
    void FitToText();
    void TipWhenElided();
    QString ElidedText() const;

    TFieldDataLink link_;
    bool tipIsText_ = false;
    bool autoSize_ = false;
};
