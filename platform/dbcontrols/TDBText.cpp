#include "platform/dbcontrols/TDBText.h"
#include "platform/component/TComponent.h"
#include "platform/db/TField.h"
#include <QEvent>
#include <QPainter>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <QStyle>
#include <utility>

TDBText::TDBText(QObject* owner) : QLabel(qobject_cast<QWidget*>(owner))
{
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
    resize(DefaultWidth(), 17);
    link_.OnDataChange = [this] { ShowFieldText(); };
    link_.OnActiveChange = [this] { ShowFieldText(); };
}

void TDBText::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    ShowFieldText();
}

void TDBText::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
    ShowFieldText();
}

void TDBText::ShowFieldText()
{
    setText(link_.Field() ? link_.Field()->DisplayText() : QString());
    FitToText();
    TipWhenElided();
}

void TDBText::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    FitToText();
}

void TDBText::FitToText()
{
    if (!autoSize_)
        return;
    const QMargins margins = contentsMargins();
    // Measured to the fraction of a pixel, as eliding measures it, and rounded up.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    const int needed = textWidth + margins.left() + margins.right() + 2 * margin() + std::max(indent(), 0);
    resize(std::max(needed, DefaultWidth()), std::max(height(), sizeHint().height()));
}

// A label moved into another parent, or given another font, measures its text again.
void TDBText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitToText();
}

QString TDBText::ElidedText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool TDBText::Elided() const
{
    return !wordWrap() && textFormat() != Qt::RichText && ElidedText() != text();
}

// The tip is the label's own only while it shows the text cut; a tip given to it otherwise stays.
void TDBText::TipWhenElided()
{
    if (Elided()) {
        setToolTip(text());
        tipIsText_ = true;
    } else if (std::exchange(tipIsText_, false)) {
        setToolTip(QString());
    }
}

void TDBText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    TipWhenElided();
}

void TDBText::paintEvent(QPaintEvent* event)
{
    if (!Elided())
        return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ElidedText(), foregroundRole());
}
