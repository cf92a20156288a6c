/*
 * Lets the user choose a font and colour and shows the result on the control itself. DropDown
 * copies the chosen pair through AssignFont into font_, whose OnChange is tied to ShowFont, which
 * restyles the control. SetFont copies into the same object but does not set the text.
 */
#include "controls/Qorfontcombodlg.h"
#include "foundation/Qordialogs.h"
#include "foundation/TFontCustomColorDialog.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/graphics/TFont.h"
#include <memory>

QOR_PROPERTY_DEFAULT(QORFontComboDlg, ShowFontSize, true);

QORFontComboDlg::QORFontComboDlg(QObject* owner) : TwwDBComboDlg(owner), font_(new TFont(this)) {
    font_->setObjectName(QStringLiteral("Font"));
    font_->SetFont(QWidget::font());
    // Hooked up after the first SetFont, so ShowFont does not run during that step.
    font_->OnChange = [this] { ShowFont(); };
}

void QORFontComboDlg::SetFont(const TFont* font) {
    if (font) font_->Assign(font);
}

void QORFontComboDlg::DropDown() {
    auto dialog = std::make_unique<TFontCustomColorDialog>(this);
    dialog->Font = font_->Font();
    dialog->Color = font_->Color();
    if (!dialog->Execute()) return;
    const TFont chosen(dialog->Font, dialog->Color);
    AssignFont(&chosen);
    // Raised here because the base's DropDown is not called; a cancelled dialog has returned
    // before this.
    if (OnCustomDlg) OnCustomDlg(this);
}

void QORFontComboDlg::AssignFont(const TFont* font) {
    if (!font) return;
    // Saved before Assign overwrites it: with showFontSize_ off, a size of 10 survives a pick of
    // 14.
    const int size = font_->Size();
    font_->Assign(font);
    if (showFontName_) SetText(TFontDescription(font_->Font()));
    if (!showFontSize_) font_->SetSize(size);
}

void QORFontComboDlg::ShowFont() {
    setFont(font_->Font());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, font_->Color());
    setPalette(colours);
}

namespace Qorfontcombodlg {
void Register() { qor::RegisterComponents<QORFontComboDlg>(qor::palette::Combos); }
}  // namespace Qorfontcombodlg
QOR_REGISTER_UNIT(Qorfontcombodlg::Register);
