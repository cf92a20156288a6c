/*
 * Lets the user edit four margins that are held in inches through a modal dialog that counts in
 * twips. A click fills the dialog from the members and copies its values back only on OK. The base
 * click then runs in either case, and MakeRectFloat hands the margins on as one value.
 */
#include "stationery/QORMarginsButton.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/TCardMarginsForm.h"
#include <memory>

// These four defaults repeat the member initialisers in the class and must be changed together
// with them.
QOR_PROPERTY_DEFAULT(QORMarginsButton, MarginTop, 0.25f);
QOR_PROPERTY_DEFAULT(QORMarginsButton, MarginLeft, 0.25f);
QOR_PROPERTY_DEFAULT(QORMarginsButton, MarginRight, 0.25f);
QOR_PROPERTY_DEFAULT(QORMarginsButton, MarginBottom, 0.25f);

QORMarginsButton::QORMarginsButton(QObject* owner) : BusyButton(owner) {}

void QORMarginsButton::Click() {
    {
        auto form = std::make_unique<TCardMarginsForm>(this);
        // The default of 0.25 inch appears in the dialog as 360 twips.
        form->MarginTop->SetValue(WPInchToTwips(MarginTop));
        form->MarginLeft->SetValue(WPInchToTwips(MarginLeft));
        form->MarginRight->SetValue(WPInchToTwips(MarginRight));
        form->MarginBottom->SetValue(WPInchToTwips(MarginBottom));
        if (form->ShowModal() == mrOk) {
            MarginTop = WPTwipsToInch(form->MarginTop->Value());
            MarginLeft = WPTwipsToInch(form->MarginLeft->Value());
            MarginRight = WPTwipsToInch(form->MarginRight->Value());
            MarginBottom = WPTwipsToInch(form->MarginBottom->Value());
        }
    }
    // The dialog is already destroyed here, as its block has ended.
    BusyButton::Click();
}

RectFloat QORMarginsButton::MakeRectFloat() const {
    RectFloat margins;
    margins.Top = MarginTop;
    margins.Left = MarginLeft;
    margins.Bottom = MarginBottom;
    margins.Right = MarginRight;
    return margins;
}

namespace QORMarginsButtonUnit {
void Register() { qor::RegisterComponents<QORMarginsButton>(qor::palette::Vespra); }
}  // namespace QORMarginsButtonUnit
QOR_REGISTER_UNIT(QORMarginsButtonUnit::Register);
