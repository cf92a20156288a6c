// Makes the installation's empty data set: a qor.add with every table of the schema and no
// rows, in a folder named EmptyAdvData (which keeps it in rollback-journal mode, one file).
//   mkempty <folder>/EmptyAdvData
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

bool RemoveOld(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = file + QLatin1String(suffix);
        if (QFile::exists(path) && !QFile::remove(path)) {
            std::fprintf(stderr, "mkempty: cannot remove %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkempty <output folder named EmptyAdvData>\n");
        return 2;
    }
    const QString folder = QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    if (QFileInfo(folder).fileName().compare(QLatin1String("EmptyAdvData"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "mkempty: the output folder must be named EmptyAdvData\n");
        return 2;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("qor.add"));
    if (!QDir().mkpath(folder) || !RemoveOld(file))
        return 1;
    try {
        auto db = qor::db::Database::Open(file, qor::db::Schema());
        std::printf("mkempty: %s with %lld tables\n", qPrintable(file), static_cast<long long>(db->TableNames().size()));
    } catch (const Exception& error) {
        std::fprintf(stderr, "mkempty: %s\n", qPrintable(error.Message));
        RemoveOld(file);
        return 1;
    }
    return 0;
}
