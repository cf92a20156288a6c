/*
 * Translates between a set of style elements and the properties of a Qt character format.
 * StyleOfFormat reads a format into a set; SetStyleElements writes chosen elements on or off, and
 * ApplyStyleToFormat calls it twice so that the format ends up with exactly the given set.
 */
#include "platform/wordproc/TOneWrtStyle.h"
#include <QTextCharFormat>

namespace qor {

TWrtStyle StyleOfFormat(const QTextCharFormat& format) {
    TWrtStyle style;
    // Weights above Bold count as bold too, demi-bold does not; switching bold on writes exactly
    // Bold.
    if (format.fontWeight() >= QFont::Bold) style.Include(wsBold);
    if (format.fontItalic()) style.Include(wsItalic);
    if (format.fontUnderline()) style.Include(wsUnderline);
    if (format.fontStrikeOut()) style.Include(wsStrikeOut);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) style.Include(wsSuper);
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) style.Include(wsSub);
    if (format.boolProperty(kHiddenTextProperty)) style.Include(wsHidden);
    if (format.boolProperty(kMarkerTextProperty)) style.Include(wsMarker);
    if (format.boolProperty(kUserDefinedTextProperty)) style.Include(wsUserDefined);
    return style;
}

namespace {

// Off is kept as an explicit false, so that merging the format turns the element off.
void SetStyleFlagProperty(QTextCharFormat& format, int property, bool on) {
    format.setProperty(property, on);
}

}  // namespace

void SetStyleElements(TWrtStyle elements, bool on, QTextCharFormat& format) {
    if (elements.Contains(wsBold)) format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    if (elements.Contains(wsItalic)) format.setFontItalic(on);
    if (elements.Contains(wsUnderline)) format.setFontUnderline(on);
    if (elements.Contains(wsStrikeOut)) format.setFontStrikeOut(on);
    // Super and sub share one alignment property: switching either off writes AlignNormal,
    // whichever was set. With both switched on, sub wins because it is written last.
    if (elements.Contains(wsSuper))
        format.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    if (elements.Contains(wsSub) && (on || !elements.Contains(wsSuper)))
        format.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    if (elements.Contains(wsHidden)) SetStyleFlagProperty(format, kHiddenTextProperty, on);
    if (elements.Contains(wsMarker)) SetStyleFlagProperty(format, kMarkerTextProperty, on);
    if (elements.Contains(wsUserDefined)) SetStyleFlagProperty(format, kUserDefinedTextProperty, on);
}

void ApplyStyleToFormat(TWrtStyle style, QTextCharFormat& format) {
    const TWrtStyle all{wsBold, wsItalic, wsUnderline, wsStrikeOut, wsSuper, wsSub,
                        wsHidden, wsMarker, wsUserDefined};
    // Off must come first. For {wsSuper} the off pass includes wsSub and writes AlignNormal, then
    // the on pass writes AlignSuperScript; reversed, the superscript would be lost.
    SetStyleElements(all - style, false, format);
    SetStyleElements(style, true, format);
}

}  // namespace qor
