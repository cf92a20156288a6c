/*
 * Keeps a check box and a logical field in step through the callbacks of a data link: data changes
 * set the box, and a toggle by the user starts an edit, marks it modified and stores the state.
 * The flag showingField_ separates the two directions, since setChecked emits toggled as well.
 */
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/db/TField.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"

TDBCheckBox::TDBCheckBox(QObject* owner) : QCheckBox(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] { WriteFieldValue(); };
    connect(this, &QCheckBox::toggled, this, [this](bool checked) {
        if (showingField_ || !link_.Field()) return;
        // Runs from the event loop, which no exception may reach.
        try {
            if (!link_.Edit()) return;
            // Starting the edit showed the stored value again; the click still counts.
            if (isChecked() != checked) {
                // WriteFieldValue reads the box itself, so the clicked state must be back before
                // UpdateRecord; the flag keeps this call from entering the handler again.
                showingField_ = true;
                setChecked(checked);
                showingField_ = false;
            }
            link_.Modified();
            link_.UpdateRecord();
        } catch (const Exception& error) {
            qor::ui().ShowMessage(error.Message);
        }
    });
}

void TDBCheckBox::ShowFieldValue() {
    showingField_ = true;
    // Without a field, or with a null value, the box shows unchecked.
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
