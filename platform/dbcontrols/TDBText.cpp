#include "platform/dbcontrols/TDBText.h"
#include "platform/component/TComponent.h"
#include "platform/db/TField.h"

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

void TDBText::ShowFieldText() { setText(link_.Field() ? link_.Field()->DisplayText() : QString()); }
