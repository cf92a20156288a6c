/*
 * A line edit that searches while the user types: each edit is first recased by the picture mask,
 * then the masked text is looked up in the data set behind the data source. Search can also be
 * called directly, in which case the text is used as given.
 */
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "platform/component/TComponent.h"
#include "platform/db/TAdsDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/rtl/Variant.h"

namespace qor {

IncrementalSearchBox::IncrementalSearchBox(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner))
{
    if (owner && !owner->isWidgetType())
        SetOwner(this, owner);
    // textEdited is not emitted by setText, so the correction in TextTyped does not start a second
    // search.
    connect(this, &QLineEdit::textEdited, this, [this] { TextTyped(); });
}

QString IncrementalSearchBox::MaskedText(const QString& text) const
{
    if (!pictureMask_.contains(QLatin1Char('&')))
        return text;
    // Words break where the mask lets a separator stand.
    static const QString separators = QStringLiteral(" .,;:[]()");
    // Letters are raised but not lowered: "smith, mcDonald" becomes "Smith, McDonald". A hyphen is
    // no separator, so "anna-maria" becomes "Anna-maria".
    QString result = text;
    bool wordStart = true;
    for (QChar& c : result) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = separators.contains(c);
    }
    return result;
}

void IncrementalSearchBox::TextTyped()
{
    const QString masked = MaskedText(text());
    if (masked != text()) {
        // setText moves the cursor to the end; recasing keeps the length, so the old position
        // still fits.
        const int position = cursorPosition();
        setText(masked);
        setCursorPosition(position);
    }
    Search(masked);
}

void IncrementalSearchBox::Search(const QString& text)
{
    auto* data = source_ ? dynamic_cast<TAdsDataSet*>(source_->DataSet()) : nullptr;
    if (!data || !data->Active())
        return;
    if (text.isEmpty())
        data->First();
    else
        data->FindNearest({Variant(text)});
}

}  // namespace qor
