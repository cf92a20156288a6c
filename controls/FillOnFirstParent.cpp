#include "controls/FillOnFirstParent.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include <QEvent>
#include <QWidget>

namespace {

// Waits for the control's first parent; owned by the control, gone once it has filled.
class FirstParentWatcher : public QObject {
public:
    FirstParentWatcher(QWidget* control, bool& filled, std::function<void()> fill)
        : QObject(control), control_(control), filled_(filled), fill_(std::move(fill)) {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == control_ && event->type() == QEvent::ParentChange && control_->parentWidget()
            && !filled_) {
            filled_ = true;
            fill_();
            control_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* control_;
    bool& filled_;
    std::function<void()> fill_;
};

}  // namespace

namespace qor {

void FillOnFirstParent(QWidget* control, bool& filled, std::function<void()> fill) {
    if (filled) return;
    if (control->parentWidget()) {
        filled = true;
        fill();
        return;
    }
    new FirstParentWatcher(control, filled, std::move(fill));
}

}  // namespace qor

namespace qor {

// Qt makes the first item of an empty list current; appending here changes neither the
// current item nor the text.
void AppendItems(TwwDBComboBox& combo, std::initializer_list<const char*> items) {
    const int index = combo.ItemIndex();
    const QString text = combo.Text();
    for (const char* item : items) combo.AddItem(QString::fromLatin1(item));
    if (combo.ItemIndex() == index) return;
    combo.SetItemIndex(index);
    if (combo.isEditable()) combo.setEditText(text);
}

}  // namespace qor
