/*
 * Accepts picture files of a fixed list of kinds and decodes them into memory. Loading first runs
 * the same check that callers can make alone, then decodes with a fresh reader, so both give the
 * same message for a missing file or a wrong kind.
 */
#include "platform/graphics/TBitmap.h"
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

namespace {

// The kinds of picture the system's pictures come in; Qt reads others (icons, SVG, PPM, ...)
// that the printing of pictures was never meant for.
constexpr const char* kPictureKinds[] = {"bmp", "gif", "jpeg", "png", "tiff"};

bool IsPictureKind(const QByteArray& format) {
    for (const char* kind : kPictureKinds)
        if (format == kind) return true;
    return false;
}

QString NotReadable(const QString& path) {
    return QStringLiteral("\"%1\" is not a picture that can be used. Choose a %2 picture.")
        .arg(QFileInfo(path).fileName(), TBitmap::ReadableKinds());
}

}  // namespace

QString TBitmap::ReadableKinds() {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QStringList kinds;
    for (const char* kind : kPictureKinds)
        if (formats.contains(kind)) kinds << QString::fromLatin1(kind).toUpper();
    // One kind is returned alone and none gives an empty string, so takeLast below always has
    // something to take. BMP, GIF and PNG give "BMP, GIF or PNG".
    if (kinds.size() < 2) return kinds.join(QString());
    const QString last = kinds.takeLast();
    return kinds.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool TBitmap::CanRead(const QString& path, QString* message) {
    if (!QFileInfo(path).isFile()) {
        if (message) *message = QStringLiteral("The picture \"%1\" was not found.").arg(path);
        return false;
    }
    QImageReader reader(path);
    if (reader.canRead() && IsPictureKind(reader.format())) return true;
    if (message) *message = NotReadable(path);
    return false;
}

bool TBitmap::LoadFromFile(const QString& path, QString* message) {
    if (!CanRead(path, message)) return false;
    QImageReader reader(path);
    QImage image = reader.read();
    // A file can pass CanRead by its header and still fail to decode. Image is assigned only after
    // this check, so a failure keeps the former picture.
    if (image.isNull()) {
        if (message) *message = NotReadable(path) + QLatin1Char(' ') + reader.errorString();
        return false;
    }
    Image = std::move(image);
    return true;
}
