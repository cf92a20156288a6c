#pragma once
// The character style set of the word-processing control: one element per attribute, as the
// card code numbers them (0 bold … 6 hidden, 13 marker, 14 user-defined).
#include "platform/component/EnumSet.h"
#include "platform/richtext/RichText.h"
#include <QTextFormat>

enum TOneWrtStyle : int {
    wsBold = 0,
    wsItalic = 1,
    wsUnderline = 2,
    wsStrikeOut = 3,
    wsSuper = 4,
    wsSub = 5,
    wsHidden = 6,
    wsMarker = 13,  // with hidden: a marker the user neither sees nor edits
    wsUserDefined = 14,
};

using TWrtStyle = qor::EnumSet<TOneWrtStyle>;

namespace qor {

// Character properties of the elements that Qt's formats do not carry. Hidden text and the
// marker use the rich-text layer's properties, so that they travel in RTF.
constexpr int kUserDefinedTextProperty = QTextFormat::UserProperty + 0x5751;

TWrtStyle StyleOfFormat(const QTextCharFormat& format);
// Sets each of the given elements on or off in the format; other properties stay.
void SetStyleElements(TWrtStyle elements, bool on, QTextCharFormat& format);
// Every element of the set on, every other element off.
void ApplyStyleToFormat(TWrtStyle style, QTextCharFormat& format);
inline bool IsHiddenFormat(const QTextCharFormat& format) {
    return format.boolProperty(kHiddenTextProperty);
}

}  // namespace qor
