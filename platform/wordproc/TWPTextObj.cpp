/*
 * Gives access to one picture in a text document, found by its name each time instead of by a
 * stored position. Position walks the document; reading and writing the format, and with it the
 * size, start from what it returns. The image itself is a document resource under the same name,
 * apart from the format that holds width and height. Each call searches again, so its cost grows
 * with the text.
 */
#include "platform/wordproc/TWPTextObj.h"
#include "platform/wordproc/WPUnits.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

namespace {

QTextImageFormat TextObjFormatAt(const QTextDocument& document, int position) {
    if (position < 0) return {};
    // QTextCursor wants a document it could change; here it only reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position);
    // charFormat reports the character before the cursor, so the cursor has to stand behind the
    // picture.
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat().toImageFormat();
}

}  // namespace

// Gives the first match in text order, so of two pictures with one name only the first is reached.
// A deleted document, which clears the pointer, gives -1.
int TWPTextObj::Position() const {
    if (!document_) return -1;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() && format.toImageFormat().name() == name_)
                return fragment.position();
        }
    return -1;
}

QTextImageFormat TWPTextObj::Format() const {
    const int position = Position();
    return position < 0 ? QTextImageFormat() : TextObjFormatAt(*document_, position);
}

void TWPTextObj::SetFormat(const QTextImageFormat& format) {
    const int position = Position();
    if (position < 0) return;
    QTextCursor cursor(document_.data());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // Replaces the character's format instead of merging, so callers start from Format and pass it
    // back complete.
    cursor.setCharFormat(format);
}

// A picture read from RTF without a size of its own is shown at the picture's size, and with
// one side given at the picture's proportions, as the layout draws it.
QSizeF TWPTextObj::ShownSize() const {
    const QTextImageFormat format = Format();
    if (!format.isValid()) return {};
    const bool hasWidth = format.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = format.hasProperty(QTextFormat::ImageHeight);
    if (hasWidth && hasHeight) return {format.width(), format.height()};
    const QSizeF natural = Graphic().size();
    // With no picture to measure there are no proportions: the side that is given is kept and the
    // other is 0.
    if (natural.isEmpty()) return {hasWidth ? format.width() : 0.0, hasHeight ? format.height() : 0.0};
    // A picture of 200 by 100 with only a width of 50 is shown 25 high.
    if (hasWidth) return {format.width(), format.width() * natural.height() / natural.width()};
    if (hasHeight) return {format.height() * natural.width() / natural.height(), format.height()};
    return natural;
}

int TWPTextObj::Width() const { return qor::DocumentLengthToTwips(ShownSize().width()); }
int TWPTextObj::Height() const { return qor::DocumentLengthToTwips(ShownSize().height()); }

void TWPTextObj::SetWidth(int twips) {
    QTextImageFormat format = Format();
    if (!format.isValid()) return;
    // The height shown now is written down as well; otherwise a height that follows from the
    // proportions would change along with the width.
    format.setHeight(ShownSize().height());
    format.setWidth(qor::TwipsToDocumentLength(twips));
    SetFormat(format);
}

void TWPTextObj::SetHeight(int twips) {
    QTextImageFormat format = Format();
    if (!format.isValid()) return;
    format.setWidth(ShownSize().width());
    format.setHeight(qor::TwipsToDocumentLength(twips));
    SetFormat(format);
}

QImage TWPTextObj::Graphic() const {
    if (!document_ || !IsValid()) return {};
    const QVariant resource = document_->resource(QTextDocument::ImageResource, QUrl(name_));
    // The resource can be an image or the encoded bytes of one. Bytes that can't be decoded give a
    // null image.
    if (resource.canConvert<QImage>()) return resource.value<QImage>();
    QImage image;
    image.loadFromData(resource.toByteArray());
    return image;
}

void TWPTextObj::LoadObjFromGraphic(const QImage& image) {
    if (!document_ || image.isNull() || !IsValid()) return;
    // The resource has to be replaced before the format is touched, so that the layout finds the
    // new picture when it asks.
    document_->addResource(QTextDocument::ImageResource, QUrl(name_), image);
    // The layout caches the picture it drew; touching the format makes it take the new one.
    SetFormat(Format());
}
