#pragma once
// The text objects of one word-processing control: inserting a copy of a picture at the caret
// and finding the object at a position. The collection owns the objects it hands out; a
// pointer stays valid as long as the control lives.
#include "platform/wordproc/TWPTextObj.h"
#include <QString>
#include <map>
#include <memory>

class QTextCursor;

namespace qor {

class WPTextObjects {
public:
    explicit WPTextObjects(QTextDocument& document) : document_(document) {}

    // Inserts a copy of the image at the cursor, shown width × height twips; none for an
    // image without pixels or a size of 0 or less.
    TWPTextObj* InsertCopy(QTextCursor& cursor, const QImage& image, int widthTwips,
                           int heightTwips, const QString& name = {}, const QString& source = {});
    // The object whose character is at the position, or none.
    TWPTextObj* ObjectAt(int position);

private:
    TWPTextObj* ObjectNamed(const QString& name);

    QTextDocument& document_;
    std::map<QString, std::unique_ptr<TWPTextObj>> objects_;
    int inserted_ = 0;
};

}  // namespace qor
