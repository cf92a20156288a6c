#pragma once
// A radio group that keeps itself placed inside its parent, shows its chosen button in bold
// when its own font is bold, can be stepped from code, and can be a test-only control that is
// shown only while a debugger is attached.
#include "foundation/Qorlayout.h"
#include "platform/component/Loadable.h"
#include <QGroupBox>
#include <QList>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QRadioButton;

class QORRadioGroup : public QGroupBox, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QorLayoutEnums::QorHorizontalAlignment AlignHorz READ AlignHorz WRITE SetAlignHorz)
    Q_PROPERTY(QorLayoutEnums::QorVerticalAlignment AlignVert READ AlignVert WRITE SetAlignVert)
    Q_PROPERTY(bool TestOnly MEMBER TestOnly)
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QORRadioGroup(QObject* owner = nullptr);

    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

    QorHorizontalAlignment AlignHorz() const { return alignHorz_; }
    void SetAlignHorz(QorHorizontalAlignment value);
    QorVerticalAlignment AlignVert() const { return alignVert_; }
    void SetAlignVert(QorVerticalAlignment value);

    void Loaded() override;
    // A button was chosen by the user: the bold marking follows, then OnClick.
    virtual void Click();
    void HighlightButton();
    // The text of the current item; empty when none is current.
    QString GetItemString() const;
    void Next();
    void Prior();

    bool TestOnly = false;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RebuildButtons();

    QStringList items_;
    QList<QRadioButton*> buttons_;
    QButtonGroup* group_ = nullptr;
    int itemIndex_ = -1;
    QorHorizontalAlignment alignHorz_ = haNone;
    QorVerticalAlignment alignVert_ = vaNone;
};
