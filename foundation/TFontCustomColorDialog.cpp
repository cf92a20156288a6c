#include "foundation/TFontCustomColorDialog.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"

TFontCustomColorDialog::TFontCustomColorDialog(QObject* owner) : TComponent(owner) {}

bool TFontCustomColorDialog::Execute() {
    QFont font = Font;
    QColor color = Color;
    if (!qor::ui().SelectFont(font, color)) return false;
    Font = font;
    Color = color;
    return true;
}

void TFontCustomColorDialog::DoShowColorDialog() {
    QColor color = Color;
    if (qor::ui().SelectColor(color)) Color = color;
}

namespace Fontcustomcolordialog {
void Register() { qor::RegisterComponents<TFontCustomColorDialog>(qor::palette::Qor); }
}  // namespace Fontcustomcolordialog
QOR_REGISTER_UNIT(Fontcustomcolordialog::Register);
