/*
 * Remembers where controls were and puts them back, one guard per control in a singly linked chain
 * owned from the head. Each guard's destructor destroys the next one before restoring its own
 * control, which undoes the chain from its end. FlushData, DropData and Controls walk the chain
 * from whichever guard they are called on. Controls are held by QPointer, so one destroyed
 * meanwhile is skipped.
 */
#include "foundation/QorSaveParent.h"
#include "foundation/Qorlayout.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

QorSaveParent::QorSaveParent(QWidget* control, bool freeOnRestore)
    : control_(control), freeOnRestore_(freeOnRestore) {
    if (!control) return;
    savedParent_ = control->parentWidget();
    // Tells a control that never had a parent from one whose parent was destroyed later;
    // savedParent_ is null in both cases.
    hadParent_ = savedParent_ != nullptr;
    savedLeft_ = control->x();
    savedTop_ = control->y();
    savedVisible_ = qor::VisibleFlag(control);
    savedEnabled_ = qor::EnabledFlag(control);
}

QorSaveParent::~QorSaveParent() {
    // The rest of the chain first, so that controls come back in reverse order of borrowing.
    next_.reset();
    Restore();
}

void QorSaveParent::AddNextControl(QWidget* control, bool freeOnRestore) {
    QorSaveParent* last = this;
    while (last->next_) last = last->next_.get();
    last->next_ = std::make_unique<QorSaveParent>(control, freeOnRestore);
}

void QorSaveParent::FlushData() {
    for (QorSaveParent* guard = this; guard; guard = guard->next_.get()) {
        TField* field = GetControlField(guard->control_.data());
        TDataSet* dataSet = field ? field->DataSet() : nullptr;
        // Only a data set in edit or insert state has something to post.
        if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) dataSet->Post();
    }
}

void QorSaveParent::DropData() {
    for (QorSaveParent* guard = this; guard; guard = guard->next_.get()) {
        TDataSet* dataSet = GetControlDataSet(guard->control_.data());
        // A closed data set has no record to cancel or show again.
        if (!dataSet || !dataSet->Active()) continue;
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
            dataSet->Cancel();
        else
            dataSet->DataEvent(deRecordChange);  // a control's own unwritten change
    }
}

std::vector<QWidget*> QorSaveParent::Controls() const {
    std::vector<QWidget*> controls;
    for (const QorSaveParent* guard = this; guard; guard = guard->next_.get())
        if (guard->control_) controls.push_back(guard->control_.data());
    return controls;
}

void QorSaveParent::Restore() {
    QWidget* control = control_.data();
    if (!control) return;
    if (freeOnRestore_) {
        // A borrowed control added this way is owned by the guard, so the saved position and flags
        // do not matter.
        delete control;
        return;
    }
    // A parent that is gone meanwhile cannot take the control back; it stays where it is.
    if (savedParent_ || !hadParent_) qor::MoveToParent(control, savedParent_.data());
    // The position is relative to the parent, so it is set after the control has moved back.
    control->move(savedLeft_, savedTop_);
    qor::SetVisibleFlag(control, savedVisible_);
    control->setEnabled(savedEnabled_);
}
