#include "DemoFolder.h"
#include "data/Datapaths.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileSharing.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

QString DefaultFolder() { return InAppdataDir(QStringLiteral("qor-demo")); }

// The folder and its missing parents; the system's reason when that fails ("Permission denied"),
// so that the user knows what to change.
QString MakeFolder(const QString& path) {
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), failure);
    return failure ? qor::SystemErrorText(failure.value()) : QString();
}

}  // namespace

DemoFolder::DemoFolder(const QString& given)
    : path_(QDir::cleanPath(QDir(given.isEmpty() ? DefaultFolder() : given).absolutePath())) {}

bool DemoFolder::Prepare() {
    qor::KeepCreationsToDataFolder(path_);
    if (const QString reason = MakeFolder(path_); !reason.isEmpty()) {
        error_ = QStringLiteral("cannot create the data folder %1: %2").arg(path_, reason);
        return false;
    }
    const QString locked = FirstUnwritable();
    if (locked.isEmpty()) return true;
    const QFileInfo place(locked);
    if (place.ownerId() != ::geteuid())
        error_ = QStringLiteral("the data folder %1 cannot be written: %2 is %3's; give a folder of your own with --data")
                     .arg(path_, locked, place.owner());
    else
        error_ = QStringLiteral("the data folder %1 cannot be written (%2 is read-only); make it writable, or give "
                                "another folder with --data")
                     .arg(path_, locked);
    return false;
}

// Every run writes into the folder, its program folder, the database and the local folder;
// the first of them that is there and read-only, or empty when none is.
QString DemoFolder::FirstUnwritable() const {
    const QDir root(path_);
    for (const QString& place : {path_, root.filePath(QStringLiteral("Bin")), root.filePath(QStringLiteral("Bin/data")),
                                 root.filePath(QStringLiteral("Bin/data/qor.add")), root.filePath(QStringLiteral("Data"))}) {
        const QFileInfo info(place);
        if (info.exists() && !info.isWritable()) return place;
    }
    return QString();
}
