#pragma once
// A panel that groups controls; controls placed on it are usually owned by the form.
#include "platform/component/Loadable.h"
#include <QFrame>

class TPanel : public QFrame, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
public:
    enum TBevelCut : int { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TBevelCut)

    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TPanel(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // The edges drawn around the panel: the outer one shows as the frame.
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut bevel) { bevelInner_ = bevel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    int tag_ = 0;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
};
