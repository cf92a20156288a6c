/*
 * Saves the process-wide current folder before any change, through the delegated constructor, and
 * makes it current again in the destructor.
 */
#include "foundation/SaveRestoreDir.h"
#include "platform/ui/UiServices.h"
#include <QDir>

SaveRestoreDir::SaveRestoreDir() : saved_(QDir::currentPath()) {}

SaveRestoreDir::SaveRestoreDir(const QString& folder) : SaveRestoreDir() {
    if (!folder.isEmpty() && !QDir::setCurrent(folder))
        qor::ui().ShowMessage(QStringLiteral("Unable to change to directory: ") + folder);
}

SaveRestoreDir::~SaveRestoreDir() { QDir::setCurrent(saved_); }
