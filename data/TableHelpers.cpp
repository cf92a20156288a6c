/*
 * Opens the tables of one owner, or of every data module of the application, and goes on after a
 * failure so that one run shows every table that raises an error.
 */
#include "data/TableHelpers.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "platform/component/TComponent.h"
#include "platform/component/TDataModule.h"
#include "platform/ui/UiServices.h"
#include <QCoreApplication>

bool OpenTables(QObject* owner, QWidget*) {
    bool allOpen = true;
    for (QObject* component : qor::OwnedComponents(owner)) {
        auto* table = qobject_cast<QORTable*>(component);
        if (!table) continue;
        try {
            table->TAdsTable::Open();
        } catch (...) {
            qor::ui().ShowMessage("Error opening DataSet:\n" + table->Name() + " - " +
                                  ErrorText(std::current_exception()));
            allOpen = false;
            continue;
        }
        // An open that raises nothing but leaves the table closed also makes the result false,
        // though without a message.
        allOpen = allOpen && table->Active();
    }
    return allOpen;
}

bool OpenAllDMs(QWidget* control) {
    bool allOpen = true;
    // OpenTables stands left of &&, so it still runs for the remaining modules after one has
    // failed.
    for (QObject* component : qor::OwnedComponents(QCoreApplication::instance()))
        if (dynamic_cast<TDataModule*>(component)) allOpen = OpenTables(component, control) && allOpen;
    return allOpen;
}
