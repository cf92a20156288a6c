/*
 * Maps a type's id to the functions that turn its sets into text and back; registering an id again
 * replaces its entry.
 */
#include "platform/component/SetTypes.h"
#include <QHash>

namespace qor {
namespace {

QHash<int, SetTextForm>& SetTypeForms() {
    static QHash<int, SetTextForm> forms;
    return forms;
}

}  // namespace

void RegisterSetType(QMetaType type, SetTextForm form) { SetTypeForms().insert(type.id(), std::move(form)); }

// The pointer holds only until the next registration.
const SetTextForm* SetTypeTextForm(QMetaType type) {
    const auto found = SetTypeForms().constFind(type.id());
    return found == SetTypeForms().constEnd() ? nullptr : &*found;
}

}  // namespace qor
