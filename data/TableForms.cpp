/*
 * Keeps a map from form class name to the function that shows the form, so tables can open forms
 * by name.
 */
#include "data/TableForms.h"
#include "foundation/Qorstatus.h"
#include <QHash>

namespace qor {
namespace {

QHash<QString, TableForm>& Forms() {
    // Built on first use, so a registration made during static initialization in another file
    // finds the map ready.
    static QHash<QString, TableForm> forms;
    return forms;
}

}  // namespace

void RegisterTableForm(const QString& formClass, TableForm form) {
    // Registering a name again replaces the earlier function.
    if (form) Forms().insert(formClass, std::move(form));
    else Forms().remove(formClass);
}

bool HasTableForm(const QString& formClass) { return Forms().contains(formClass); }

int ShowTableForm(const QString& formClass, QORTable& table, const QString& caption) {
    const auto found = Forms().constFind(formClass);
    if (found == Forms().constEnd()) {
        DebugNote("No form " + formClass + " is installed");
        return 0;
    }
    return (*found)(table, caption);
}

}  // namespace qor
