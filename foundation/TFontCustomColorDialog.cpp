#include "foundation/TFontCustomColorDialog.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"

TFontCustomColorDialog::TFontCustomColorDialog(QObject* owner) : TComponent(owner) {}

// The dialog's "Color" button goes through DoShowColorDialog, so that a derived dialog decides
// how the colour is chosen; a cancelled font dialog leaves Color as it was.
bool TFontCustomColorDialog::Execute() {
    QFont font = Font;
    const QColor before = Color;
    QColor color = Color;
    const qor::ColorChooser chooseColor = [this](QColor& shown) {
        Color = shown;
        DoShowColorDialog();
        shown = Color;
    };
    const bool confirmed = qor::ui().SelectFont(font, color, chooseColor);
    Color = confirmed ? color : before;
    if (confirmed) Font = font;
    return confirmed;
}

void TFontCustomColorDialog::DoShowColorDialog() {
    QColor color = Color;
    if (qor::ui().SelectColor(color)) Color = color;
}

namespace Fontcustomcolordialog {
void Register() { qor::RegisterComponents<TFontCustomColorDialog>(qor::palette::Qor); }
}  // namespace Fontcustomcolordialog
QOR_REGISTER_UNIT(Fontcustomcolordialog::Register);
