#pragma once
// Numbers the distinct pictures of a report, so that a writer stores each one once however
// often it is drawn: a picture is known again by its sharing key (the same image handed on)
// or by a hash of its pixels (an equal image made anew, such as each row's cut tile).
#include <QByteArray>
#include <QHash>
#include <QImage>

namespace qor {

class ImageCatalog {
public:
    struct Entry {
        quint32 number = 0;   // from 1, in the order first seen
        bool isNew = false;
    };
    Entry Find(const QImage& image);
    void Clear();

private:
    QHash<qint64, quint32> byKey_;
    QHash<QByteArray, quint32> byContent_;
    quint32 count_ = 0;
};

}  // namespace qor
