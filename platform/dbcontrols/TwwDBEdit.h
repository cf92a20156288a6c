#pragma once
// The data-aware one-line edit: shows its field's text and writes the edit back when it loses
// the focus. Its picture mask ("##/##/####" for dates) limits what may be typed: "#" takes a
// digit, any other character stands for itself.
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QLineEdit>

class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QString PictureMask READ PictureMask WRITE SetPictureMask)
    Q_PROPERTY(bool PictureAutoFill READ PictureAutoFill WRITE SetPictureAutoFill)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBEdit(QObject* owner = nullptr);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

    QString PictureMask() const { return pictureMask_; }
    void SetPictureMask(const QString& mask);
    // Fill the mask's literal characters in as the user types.
    bool PictureAutoFill() const { return autoFill_; }
    void SetPictureAutoFill(bool value) { autoFill_ = value; }
    // Whether the text fits the mask (always, without one).
    bool TextFitsMask() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowFieldValue();

    TFieldDataLink link_;
    QString pictureMask_;
    bool autoFill_ = false;
    bool showingField_ = false;
};
