#pragma once
// A group box that keeps itself placed inside its parent like the aligned panel, and can fit
// itself around its visible child controls.
#include "foundation/Qorlayout.h"
#include <QGroupBox>

class QORGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(bool ParentTypeface READ ParentTypeface WRITE SetParentTypeface)
    Q_PROPERTY(QorLayoutEnums::QorHorizontalAlignment AlignHorz READ AlignHorz WRITE SetAlignHorz)
    Q_PROPERTY(QorLayoutEnums::QorVerticalAlignment AlignVert READ AlignVert WRITE SetAlignVert)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QORGroupBox(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Stored with forms; nothing in the box depends on it.
    bool ParentTypeface() const { return parentTypeface_; }
    void SetParentTypeface(bool value) { parentTypeface_ = value; }
    QorHorizontalAlignment AlignHorz() const { return alignHorz_; }
    void SetAlignHorz(QorHorizontalAlignment value);
    QorVerticalAlignment AlignVert() const { return alignVert_; }
    void SetAlignVert(QorVerticalAlignment value);

    // Width and height become the extent of the visible children plus 8.
    void ResizeBox();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool parentTypeface_ = false;
    QorHorizontalAlignment alignHorz_ = haNone;
    QorVerticalAlignment alignVert_ = vaNone;
    int tag_ = 0;
};
