#pragma once
// The text objects of one word-processing control: inserting a copy of a picture at the caret
// and finding the object at the caret or at a position. The collection owns the objects it
// hands out; a pointer stays valid as long as the control lives.
#include "platform/wordproc/TWPTextObj.h"
#include <QString>
#include <map>
#include <memory>

class QTextCursor;

namespace qor {

class WPRichText;

class WPTextObjects {
public:
    WPTextObjects(WPRichText& control, QTextDocument& document) : control_(control), document_(document) {}

    // Inserts a copy of the image at the caret (replacing a selection), shown width × height
    // twips; none for an image without pixels or a size of 0 or less. The two texts are not
    // used.
    TWPTextObj* InsertCopy(const QImage& image, int widthTwips, int heightTwips,
                           const QString& = {}, const QString& = {});
    TWPTextObj* GetAtCP();
    // The object whose character is at the position, or none.
    TWPTextObj* ObjectAt(int position);
    // InsertCopy at a cursor of the document.
    TWPTextObj* InsertAt(QTextCursor& cursor, const QImage& image, int widthTwips, int heightTwips);

private:
    TWPTextObj* ObjectNamed(const QString& name);

    WPRichText& control_;
    QTextDocument& document_;
    std::map<QString, std::unique_ptr<TWPTextObj>> objects_;
    int inserted_ = 0;
};

}  // namespace qor
