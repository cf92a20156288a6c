#include "DemoFolder.h"
#include "data/Datapaths.h"
#include "platform/rtl/FileSharing.h"
#include <QDir>
#include <QFileInfo>

namespace {

QString DefaultFolder() { return InAppdataDir(QStringLiteral("qor-demo")); }

}  // namespace

DemoFolder::DemoFolder(const QString& given)
    : path_(QDir::cleanPath(QDir(given.isEmpty() ? DefaultFolder() : given).absolutePath())) {}

bool DemoFolder::Prepare() {
    qor::KeepCreationsToDataFolder(path_);
    if (!QDir().mkpath(path_)) {
        error_ = QStringLiteral("cannot create the data folder %1").arg(path_);
        return false;
    }
    const QString locked = FirstUnwritable();
    if (locked.isEmpty()) return true;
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
