#include "platform/dbcontrols/TDBText.h"
#include "platform/component/TComponent.h"
#include "platform/db/TField.h"
#include <QPainter>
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
    TipWhenElided();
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
