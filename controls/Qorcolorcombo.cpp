/*
 * Runs the colour dialog from the combo's button, keeps an accepted colour as the control's own,
 * then hands over to the platform's dialog event, which follows a cancelled dialog too.
 */
#include "controls/Qorcolorcombo.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"

QorColorCombo::QorColorCombo(QObject* owner) : QORDBComboDlg(owner) {}

void QorColorCombo::DropDown() {
    if (BeforeCustomDlg) BeforeCustomDlg(this);
    QColor color = Color();
    if (qor::ui().SelectColor(color)) {
        SetColor(color);
        const QString text = Text();
        SetText(QString::number(qor::ColorNumber(color)));
        SetText(text);
    }
    // BeforeCustomDlg has run already: straight to the dialog event.
    TwwDBComboDlg::DropDown();
}

namespace qor {
// Red is the lowest part: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
int ColorNumber(const QColor& color) { return color.red() + color.green() * 256 + color.blue() * 65536; }
}  // namespace qor

namespace Qorcolorcombo {
void Register() { qor::RegisterComponents<QorColorCombo>(qor::palette::Combos); }
}  // namespace Qorcolorcombo
QOR_REGISTER_UNIT(Qorcolorcombo::Register);
