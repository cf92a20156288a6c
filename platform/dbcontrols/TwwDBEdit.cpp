#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/db/TField.h"
#include <QFocusEvent>

TwwDBEdit::TwwDBEdit(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    connect(this, &QLineEdit::textEdited, this, [this] { if (link_.Field()) link_.Modified(); });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] { if (link_.Field()) link_.Field()->SetAsString(text()); };
}

void TwwDBEdit::SetPictureMask(const QString& mask) {
    pictureMask_ = mask;
    if (!mask.isEmpty()) setMaxLength(int(mask.size()));
}

bool TwwDBEdit::TextFitsMask() const {
    if (pictureMask_.isEmpty() || text().isEmpty()) return true;
    const QString value = text();
    if (value.size() > pictureMask_.size()) return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar rule = pictureMask_[i];
        if (rule == QLatin1Char('#') ? !value[i].isDigit() : value[i] != rule) return false;
    }
    return true;
}

void TwwDBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const QString typed = text();
    qor::WriteControlChange(link_, [this, typed] {
        if (text() != typed) setText(typed);
    });
}

void TwwDBEdit::ShowFieldValue() {
    showingField_ = true;
    setText(link_.Field() ? link_.Field()->AsString() : QString());
    showingField_ = false;
}

namespace {
void RegisterTwwDBEdit() { qor::RegisterClasses<TwwDBEdit>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBEdit);
