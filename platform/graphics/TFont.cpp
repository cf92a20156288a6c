/*
 * Keeps a font and its colour and translates them to and from the simple values a stream can hold.
 * The styles have no field of their own: they live in the QFont, and the text form is built from
 * it and parsed back into it. Every change ends in Changed, which tells the listener if there is
 * one.
 */
#include "platform/graphics/TFont.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include <QStringList>
#include <cmath>

namespace {

struct StyleName {
    TFontStyle style;
    const char* name;
};
constexpr StyleName kStyleNames[] = {
    {fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"}, {fsStrikeOut, "fsStrikeOut"}};

// A new font of the forms: 8 points, black.
constexpr int kDefaultSize = 8;

}  // namespace

// Size shares its constant with the constructor, but black repeats the initial value of color_, so
// those two must change together. "[]" is what StyleText gives for no styles.
QOR_PROPERTY_DEFAULT(TFont, Size, kDefaultSize);
QOR_PROPERTY_DEFAULT(TFont, Color, QColor(Qt::black));
QOR_PROPERTY_DEFAULT(TFont, Style, QStringLiteral("[]"));

TFont::TFont(QObject* parent) : TPersistent(parent) { font_.setPointSize(kDefaultSize); }

TFont::TFont(const QFont& font, const QColor& color, QObject* parent)
    : TPersistent(parent), font_(font), color_(color) {}

void TFont::SetFont(const QFont& font) {
    font_ = font;
    Changed();
}

void TFont::SetName(const QString& name) {
    font_.setFamily(name);
    Changed();
}

int TFont::Size() const {
    // Qt reports a point size of -1 for a font sized in pixels. Fractions are rounded: 10.5 points
    // read as 11, and 16 pixels as 12 points.
    if (font_.pointSizeF() > 0) return static_cast<int>(std::lround(font_.pointSizeF()));
    // A font sized in pixels counts 96 pixels to the inch.
    return static_cast<int>(std::lround(font_.pixelSize() * 72.0 / 96.0));
}

void TFont::SetSize(int points) {
    if (points <= 0) return;
    font_.setPointSize(points);
    Changed();
}

void TFont::SetColor(const QColor& color) {
    color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles styles) {
    qor::SetFontStyles(font_, styles);
    Changed();
}

QString TFont::StyleText() const {
    QStringList names;
    for (const StyleName& entry : kStyleNames)
        if (Style().Contains(entry.style)) names << QLatin1String(entry.name);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void TFont::SetStyleText(const QString& text) {
    TFontStyles styles;
    // Unknown names are skipped, and letter case and spaces do not matter. "[]" leaves one empty
    // piece that matches nothing, so it clears all styles.
    for (const QString& name : QString(text).remove(QLatin1Char('[')).remove(QLatin1Char(']')).split(QLatin1Char(',')))
        for (const StyleName& entry : kStyleNames)
            if (name.trimmed().compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
                styles.Include(entry.style);
    SetStyle(styles);
}

void TFont::Assign(const TPersistent* source) {
    const auto* font = qobject_cast<const TFont*>(source);
    // The cast fails for a null source or another class; the base class then decides what happens.
    if (!font) {
        TPersistent::Assign(source);
        return;
    }
    // The fields are copied directly rather than through the setters, so OnChange is raised once
    // for both. The source's OnChange is not taken over.
    font_ = font->font_;
    color_ = font->color_;
    Changed();
}

void TFont::Changed() {
    if (OnChange) OnChange();
}

namespace {
void RegisterTFont() { qor::RegisterClasses<TFont>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTFont);
