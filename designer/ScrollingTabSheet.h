#pragma once
// A tab sheet holding a scroll box that fills it: the design view and the preview of a form
// document scroll inside it. Placed on a tab widget, it becomes one of its pages.
#include "platform/component/Loadable.h"
#include <QWidget>

class QScrollArea;

class ScrollingTabSheet : public QWidget, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // A tab widget owner takes the sheet as a page; another widget owner is its parent; any
    // other owner is recorded as the owner.
    explicit ScrollingTabSheet(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Scrolls with tracking scroll bars, 4 pixels a step.
    QScrollArea* ScrollBox = nullptr;

private:
    QString caption_;
};
