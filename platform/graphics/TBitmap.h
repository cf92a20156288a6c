#pragma once
// A picture in memory. Pictures are read through Qt's image readers: BMP, GIF, JPEG and PNG,
// and TIFF where Qt's image-format plugins are installed.
#include <QImage>
#include <QString>

class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(QImage image) : Image(std::move(image)) {}

    bool Empty() const { return Image.isNull(); }
    // Same pixels; lets a stream tell a picture from its property's default (none).
    bool operator==(const TBitmap& other) const { return Image == other.Image; }
    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }

    // Reads the picture; on failure the bitmap is left as it was and message says why.
    bool LoadFromFile(const QString& path, QString* message = nullptr);

    // Whether the file holds a picture that LoadFromFile can read; message says why not.
    static bool CanRead(const QString& path, QString* message = nullptr);
    // The kinds of picture that can be read, for messages: "BMP, GIF, JPEG, PNG or TIFF".
    static QString ReadableKinds();

    QImage Image;
};
