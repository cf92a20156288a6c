/*
 * Holds the print style of one kind of text and decides which font counts. GetActiveFont follows
 * the linked picker and falls back to the own font; the picker pointer clears itself when the
 * picker is destroyed. Setting and assigning copy into the own font object, so two styles do not
 * share one.
 */
#include "controls/Qorfont.h"
#include "controls/Qorfontcombodlg.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/graphics/TFont.h"

QOR_PROPERTY_DEFAULT(QORFont, Justify, int(pjLeft));

QORFont::QORFont(QObject* parent) : TPersistent(parent), font_(new TFont(this)) {
    font_->setObjectName(QStringLiteral("Font"));
    font_->SetName(QStringLiteral("Arial"));
}

QORFont::~QORFont() = default;

void QORFont::SetFont(const TFont* font) {
    if (font) font_->Assign(font);
}

TFont* QORFont::GetActiveFont() const { return fontCombo_ ? fontCombo_->Font() : font_; }

void QORFont::Assign(const TPersistent* source) {
    if (const auto* other = qobject_cast<const QORFont*>(source)) {
        // Copies the other's own font, even when a linked picker supplies that one's active font.
        font_->Assign(other->font_);
        justify_ = other->justify_;
        boxLines_ = other->boxLines_;
        justifyVert_ = other->justifyVert_;
        return;
    }
    if (const auto* font = qobject_cast<const TFont*>(source)) SetFont(font);
}

QORFontComboDlg* QORFont::FontCombo() const { return fontCombo_; }

void QORFont::SetFontCombo(QORFontComboDlg* combo) { fontCombo_ = combo; }

namespace Qorfont {
void Register() { qor::RegisterClasses<QORFont>(); }
}  // namespace Qorfont
QOR_REGISTER_UNIT(Qorfont::Register);
