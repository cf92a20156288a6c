#pragma once
// The data-aware one-line edit: shows its field's text and writes the edit back when it loses
// the focus. Its picture mask (qor::PictureMask: "##/##/####" for dates, "###-##-####" for a
// social security number) limits what may be typed: a character the mask has no place for is
// refused, letters take the case the mask gives them and, with auto-fill, the literal
// characters the mask leaves no choice about are placed as the user types. A field's value is
// shown as it is stored, money as money (qor::ControlTextOf).
#include "platform/dbcontrols/PictureMask.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QLineEdit>
#include <QValidator>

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
    // Fill the mask's literal characters in as the user types (on unless turned off).
    bool PictureAutoFill() const { return autoFill_; }
    void SetPictureAutoFill(bool value) { autoFill_ = value; }
    // Whether the mask judges each change as it is typed (on unless turned off). Off, it only
    // limits the text to the mask's length, for an edit whose field checks the value itself.
    bool PictureLimitsTyping() const { return limitsTyping_; }
    void SetPictureLimitsTyping(bool value);
    // Whether the text is a whole value of the mask (always when empty or without a mask).
    bool TextFitsMask() const;
    // What typing the text into the edit gives, the cursor moved with it; Invalid when the mask
    // refuses it (the edit then keeps the text it had).
    QValidator::State FitToMask(QString& text, int& cursor) const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowFieldValue();

    TFieldDataLink link_;
    QString pictureMask_;
    qor::PictureMask mask_;
    bool autoFill_ = true;
    bool limitsTyping_ = true;
    bool showingField_ = false;
};
