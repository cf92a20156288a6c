#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/db/TField.h"

TDBCheckBox::TDBCheckBox(QObject* owner) : QCheckBox(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnUpdateData = [this] { WriteFieldValue(); };
    connect(this, &QCheckBox::toggled, this, [this] {
        if (showingField_ || !link_.Field() || !link_.Edit()) return;
        link_.Modified();
        link_.UpdateRecord();
    });
}

void TDBCheckBox::ShowFieldValue() {
    showingField_ = true;
    setChecked(link_.Field() && !link_.Field()->IsNull() && link_.Field()->AsBoolean());
    showingField_ = false;
}

void TDBCheckBox::WriteFieldValue() {
    if (link_.Field()) link_.Field()->SetAsBoolean(isChecked());
}

namespace {
void RegisterTDBCheckBox() { qor::RegisterClasses<TDBCheckBox>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTDBCheckBox);
