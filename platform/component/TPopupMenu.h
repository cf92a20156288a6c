#pragma once
// A right-click menu of items with a caption, an optional check mark and a click handler. It
// pops up without waiting for the user (no nested event loop) and, when made for one popup,
// frees itself after it closes.
#include <QMenu>
#include <functional>

class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TPopupMenu(QObject* owner = nullptr);

    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }

    QAction* AddItem(const QString& caption, std::function<void()> onClick = {});
    QAction* AddItem(const QString& caption, bool checked, std::function<void()> onClick);
    // The item with that caption, null when none has it.
    QAction* Item(const QString& caption) const;

    // Shows the menu at a screen position and returns at once.
    void Popup(const QPoint& screenPosition);
    // The same, and the menu is freed once it has closed.
    void PopupOnce(const QPoint& screenPosition);

private:
    bool autoPopup_ = true;
};
