/*
 * Holds a set of font styles as bits in one byte and carries it between the controls, Qt's fonts
 * and Qt's text formats. For both Qt types a reader collects the styles that are on, and a writer
 * sets all four, on or off.
 */
#pragma once
// The font-style set of the controls: bold, italic, underline, strike-out, in that order.
#include <QFont>
#include <QTextCharFormat>
#include <cstdint>
#include <initializer_list>

// The values are bit positions in TFontStyles, so they must stay distinct and within 0 to 7.
enum TFontStyle : int { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (TFontStyle style : styles) Include(style);
    }
    constexpr bool Contains(TFontStyle style) const { return (bits_ & Bit(style)) != 0; }
    constexpr void Include(TFontStyle style) { bits_ = uint8_t(bits_ | Bit(style)); }
    // Bold and underline are 1 + 4 = 5; excluding bold leaves 4. Excluding a style that is not set
    // changes nothing.
    constexpr void Exclude(TFontStyle style) { bits_ = uint8_t(bits_ & ~Bit(style)); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    static constexpr uint8_t Bit(TFontStyle style) { return uint8_t(1u << unsigned(style)); }
    uint8_t bits_ = 0;
};

namespace qor {

inline TFontStyles FontStylesOf(const QFont& font) {
    TFontStyles styles;
    if (font.bold()) styles.Include(fsBold);
    if (font.italic()) styles.Include(fsItalic);
    if (font.underline()) styles.Include(fsUnderline);
    if (font.strikeOut()) styles.Include(fsStrikeOut);
    return styles;
}

// Sets exactly the given styles; every other style of the font is cleared.
inline void SetFontStyles(QFont& font, TFontStyles styles) {
    // This sets the weight to bold or normal, so any other weight the font had is lost.
    font.setBold(styles.Contains(fsBold));
    font.setItalic(styles.Contains(fsItalic));
    font.setUnderline(styles.Contains(fsUnderline));
    font.setStrikeOut(styles.Contains(fsStrikeOut));
}

inline TFontStyles FontStylesOf(const QTextCharFormat& format) {
    TFontStyles styles;
    // Weights above bold count as bold too; DemiBold does not.
    if (format.fontWeight() >= QFont::Bold) styles.Include(fsBold);
    if (format.fontItalic()) styles.Include(fsItalic);
    if (format.fontUnderline()) styles.Include(fsUnderline);
    if (format.fontStrikeOut()) styles.Include(fsStrikeOut);
    return styles;
}

inline void SetFontStyles(QTextCharFormat& format, TFontStyles styles) {
    // Styles that are off are written as well, so merging this format into text clears them there
    // instead of leaving them.
    format.setFontWeight(styles.Contains(fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles.Contains(fsItalic));
    format.setFontUnderline(styles.Contains(fsUnderline));
    format.setFontStrikeOut(styles.Contains(fsStrikeOut));
}

}  // namespace qor
