#pragma once
// Borrows controls into another parent for one scope. The guard saves a control's parent,
// position, Visible and Enabled; more controls join the chain with AddNextControl. When the
// head goes out of scope the chain is undone from the last control added to the first: each
// control goes back where it was, or is freed when it was added with free on restore.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QorSaveParent {
public:
    explicit QorSaveParent(QWidget* control, bool freeOnRestore = false);
    ~QorSaveParent();
    QorSaveParent(const QorSaveParent&) = delete;
    QorSaveParent& operator=(const QorSaveParent&) = delete;

    // Appends a guard for another control at the end of the chain.
    void AddNextControl(QWidget* control, bool freeOnRestore = false);
    // Posts the pending edits of the data sets the borrowed data-aware controls are bound to.
    void FlushData();
    // Drops what the borrowed data-aware controls hold: their data sets' pending edits are
    // cancelled and every control shows the stored value again, so that nothing it held is
    // written later (when it loses the focus, or by whoever posts the data set next).
    void DropData();
    // The controls of the chain still alive, in the order they were added.
    std::vector<QWidget*> Controls() const;

private:
    void Restore();

    QPointer<QWidget> control_;
    QPointer<QWidget> savedParent_;
    int savedLeft_ = 0;
    int savedTop_ = 0;
    bool savedVisible_ = false;
    bool savedEnabled_ = false;
    bool freeOnRestore_ = false;
    bool hadParent_ = false;
    std::unique_ptr<QorSaveParent> next_;
};
