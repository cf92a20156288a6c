#pragma once
// A status bar of panels side by side, each with its own text, or, in the simple-panel mode,
// one text across the whole bar (the panels keep their texts meanwhile).
#include "platform/component/Loadable.h"
#include <QStatusBar>
#include <vector>

class QLabel;

class TStatusBar : public QStatusBar, public qor::Loadable {
    Q_OBJECT
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TStatusBar(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    int PanelCount() const { return int(panels_.size()); }
    // Adds a panel of that width in pixels at the right end; returns its index.
    int AddPanel(int width);
    // Empty for a panel that does not exist.
    QString PanelText(int index) const;
    // Nothing for a panel that does not exist.
    void SetPanelText(int index, const QString& text);

    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool simple);
    QString SimpleText() const { return simpleText_; }
    void SetSimpleText(const QString& text);

private:
    void ShowMode();

    std::vector<QLabel*> panels_;
    bool simplePanel_ = false;
    QString simpleText_;
};
