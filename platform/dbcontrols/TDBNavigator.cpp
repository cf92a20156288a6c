/*
 * Steps a data set through its records from a row of four tool buttons and keeps their enabled
 * state in line with the cursor. Clicks run through BtnClick, while changes come back through the
 * link, whose callback ends in UpdateButtons. A click therefore never touches the enabled state
 * itself.
 */
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/component/TComponent.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include <QHBoxLayout>
#include <QToolButton>

TDBNavigator::TDBNavigator(QObject* owner) : QWidget(qobject_cast<QWidget*>(owner))
{
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        TNavigateBtn button;
        Qt::ArrowType arrow;
        const char* name;
        const char* hint;
    } kinds[] = {{nbFirst, Qt::UpArrow, "First", "First record"},
                 {nbPrior, Qt::LeftArrow, "Prior", "Prior record"},
                 {nbNext, Qt::RightArrow, "Next", "Next record"},
                 {nbLast, Qt::DownArrow, "Last", "Last record"}};
    for (const auto& kind : kinds) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(kind.name));
        button->setArrowType(kind.arrow);
        button->setToolTip(QLatin1String(kind.hint));
        layout->addWidget(button);
        // The enum value is the slot, so nbFirst to nbLast must stay 0 to 3 to fit the array.
        buttons_[kind.button] = button;
        // Copied for the lambda, which outlives the local table that kind refers to.
        const TNavigateBtn which = kind.button;
        connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
    }
    resize(DefaultWidth(), 25);
    // Link calls this without testing it, so it has to be set before a data source can be
    // attached.
    link_.changed = [this] { UpdateButtons(); };
    UpdateButtons();
}

// Swaps in a callable that does nothing, because an empty function would throw if Link still
// called it.
TDBNavigator::~TDBNavigator() { link_.changed = [] {}; }

void TDBNavigator::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    UpdateButtons();
}

QToolButton* TDBNavigator::Button(TNavigateBtn button) const { return buttons_[button]; }

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // With no open data set nothing moves, yet OnClick is still raised.
    if (TDataSet* data = link_.DataSet(); data && data->Active()) {
        switch (button) {
        case nbFirst: data->First(); break;
        case nbPrior: data->Prior(); break;
        case nbNext: data->Next(); break;
        case nbLast: data->Last(); break;
        }
    }
    if (OnClick)
        OnClick(this, button);
}

void TDBNavigator::UpdateButtons()
{
    // An inactive link counts as no data set, which disables all four buttons.
    const TDataSet* data = link_.Active() ? link_.DataSet() : nullptr;
    const bool canGoBack = data && !data->Bof();
    const bool canGoOn = data && !data->Eof();
    buttons_[nbFirst]->setEnabled(canGoBack);
    buttons_[nbPrior]->setEnabled(canGoBack);
    buttons_[nbNext]->setEnabled(canGoOn);
    buttons_[nbLast]->setEnabled(canGoOn);
}
