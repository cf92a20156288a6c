#include "DemoFolder.h"
#include "data/Datapaths.h"
#include <QDir>

namespace {

QString DefaultFolder() { return InAppdataDir(QStringLiteral("qor-demo")); }

}  // namespace

DemoFolder::DemoFolder(const QString& given)
    : path_(QDir::cleanPath(QDir(given.isEmpty() ? DefaultFolder() : given).absolutePath())) {}

bool DemoFolder::Prepare() {
    if (QDir().mkpath(path_)) return true;
    error_ = QStringLiteral("cannot create the data folder %1").arg(path_);
    return false;
}
