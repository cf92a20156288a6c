/*
 * Puts pictures into the document as image characters and hands out one lasting object per image
 * name. Insertion at the caret goes through the control, while InsertAt does the work at a given
 * cursor. Both InsertAt and ObjectAt end in ObjectNamed, so a picture found later by position
 * yields the same pointer as its insertion did.
 */
#include "platform/wordproc/WPTextObjects.h"
#include "platform/wordproc/WPRichText.h"
#include "platform/wordproc/WPUnits.h"
#include <QTextCursor>
#include <QUrl>

namespace qor {

TWPTextObj* WPTextObjects::InsertCopy(const QImage& image, int widthTwips, int heightTwips,
                                      const QString&, const QString&) {
    return control_.InsertCopy(image, widthTwips, heightTwips);
}

TWPTextObj* WPTextObjects::GetAtCP() { return control_.GetAtCP(); }

TWPTextObj* WPTextObjects::InsertAt(QTextCursor& cursor, const QImage& image, int widthTwips,
                                    int heightTwips) {
    if (image.isNull() || widthTwips <= 0 || heightTwips <= 0) return nullptr;
    QString name;
    // The document may already hold names from elsewhere: with wpobject:1 taken, the first
    // insertion here becomes wpobject:2.
    do {
        name = QStringLiteral("wpobject:%1").arg(++inserted_);
    } while (document_.resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image.copy());
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(TwipsToDocumentLength(widthTwips));
    format.setHeight(TwipsToDocumentLength(heightTwips));
    cursor.insertImage(format);
    return ObjectNamed(name);
}

TWPTextObj* WPTextObjects::ObjectAt(int position) {
    // The count includes the final paragraph end, so an empty document (count 1) rejects even
    // position 0.
    if (position < 0 || position >= document_.characterCount() - 1) return nullptr;
    QTextCursor cursor(&document_);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isImageFormat() || cursor.selectedText() != QString(QChar::ObjectReplacementCharacter))
        return nullptr;
    return ObjectNamed(format.toImageFormat().name());
}

TWPTextObj* WPTextObjects::ObjectNamed(const QString& name) {
    // The lookup adds an empty entry for a new name, which is filled at once.
    std::unique_ptr<TWPTextObj>& object = objects_[name];
    if (!object) object = std::make_unique<TWPTextObj>(&document_, name);
    return object.get();
}

}  // namespace qor
