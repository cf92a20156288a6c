/*
 * Stores fonts, flags and string lists as plain keys of an ini file and reads them back with a
 * fallback for what is absent or damaged. Fonts pass through the qor conversions, which turn Qt
 * sizes, colours and styles into the Windows values kept in the file, and through their inverses
 * on reading. Each group of keys is written inside one batch that ends with Commit. A component
 * whose owner is no form has no Ini when built by the one-argument constructor, so the reading and
 * writing methods check for it first.
 */
#include "foundation/QorComponentState.h"
#include "platform/component/TForm.h"
#include "platform/graphics/TFontStyles.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// The Windows character set the fonts of the system were stored with (DEFAULT_CHARSET); Qt
// fonts carry no character set of their own.
constexpr int kDefaultCharset = 1;
// Together with 72 points per inch this fixes the conversion between points and stored pixels,
// whatever the real screen resolution is: 12 points are 16 pixels.
constexpr double kPixelsPerInch = 96.0;

struct StyleName {
    TFontStyle style;
    const char* name;
};
// Shared by FontStyleText, which writes the names in this order, and ReadFont, which looks for
// them in the stored text. No name is part of another, so a plain substring search is enough to
// tell them apart.
constexpr StyleName kStyleNames[] = {
    {fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"},
    {fsStrikeOut, "fsStrikeOut"}};

// Key("Title", ".FontName") gives "Title.FontName", so one section can hold several fonts.
QString Key(const QString& name, const char* suffix) { return name + QLatin1String(suffix); }

// The same six keys that WriteFont stores. HoldsFont takes any one of them as proof of a stored
// font, so a key added to WriteFont belongs here too.
constexpr const char* kFontKeySuffixes[] = {".FontName", ".FontHeight", ".FontSize",
                                            ".FontCharset", ".FontColor", ".FontStyle"};

// A QFont is sized either in points or in pixels, and the measure not in use reads as -1. Pixels
// are converted at 96 per inch, 16 giving 12 points; a font with neither gives 0.
double PointSizeOf(const QFont& font) {
    if (font.pointSizeF() > 0) return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / kPixelsPerInch : 0;
}

// A height as Windows stores it: negative for the character height, positive for the cell.
void ApplyFontHeight(QFont& font, int height) {
    // Zero is what ReadFont passes for a missing key, so the font keeps its size.
    if (height == 0) return;
    // The sign is dropped, and the result is rounded to the nearest half point: -13 gives 9.75 and
    // then 10 points.
    const double points = std::abs(height) * 72.0 / kPixelsPerInch;
    font.setPointSizeF(std::round(points * 2) / 2);
}

// The items a section stores: a list never has more lines than that, whatever its stored count
// says (a damaged count could otherwise ask for more lines than memory holds).
int StoredItemCount(const TIniFile& ini, const QString& section) {
    // Counts keys made of "Item" and a number below 2^31, the range an int index can reach. "Item"
    // alone or "ItemX" fails the conversion and is not counted.
    int items = 0;
    for (const QString& key : ini.Keys(section)) {
        bool ok = false;
        if (key.startsWith(QLatin1String("Item"), Qt::CaseInsensitive) && key.mid(4).toUInt(&ok) < 0x80000000u && ok)
            ++items;
    }
    return items;
}

}  // namespace

namespace qor {

// Red goes in the lowest byte: red 16, green 32, blue 48 gives 0x00302010. The colour is brought
// to RGB first because a QColor may be held in another model, such as HSV; alpha is not stored.
int ColorToWindowsColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

QColor WindowsColorToColor(int value) {
    // System colours (high byte set) are the text colour of the window in every font of the
    // system: clWindowText, clBtnText and their kin.
    if (value < 0 || (value & 0xFF000000) != 0) {
        // The palette needs a QGuiApplication; a program without one, such as a console tool, gets
        // black.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(QPalette::WindowText);
        return QColor(Qt::black);
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int FontHeightOf(const QFont& font) {
    return -static_cast<int>(std::lround(PointSizeOf(font) * kPixelsPerInch / 72.0));
}

QString FontStyleText(const QFont& font) {
    const TFontStyles styles = FontStylesOf(font);
    QStringList present;
    for (const StyleName& entry : kStyleNames)
        if (styles.Contains(entry.style)) present << QLatin1String(entry.name);
    return QLatin1Char('[') + present.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace qor

QorComponentState::QorComponentState(QObject* owner, const QString& iniFileName)
    : TComponent(owner), iniFileName_(iniFileName) {
    Ini = std::make_unique<TIniFile>(iniFileName);
}

// The file name is still empty here, yet Ini is made at once, because SetIniFileName replaces an
// existing Ini but never creates a first one.
QorComponentState::QorComponentState(QObject* owner)
    : TComponent(owner), form_(qobject_cast<TForm*>(owner)) {
    if (!form_) {
        qor::ui().ShowMessage(QStringLiteral("QorFormStateIni constructor: Form null"));
        return;
    }
    Ini = std::make_unique<TIniFile>(iniFileName_);
}

// Defined here, where TIniFile is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
QorComponentState::~QorComponentState() = default;

// Replaces the TIniFile object, so a pointer taken from Ini earlier is no longer valid. Without an
// Ini only the name is remembered.
void QorComponentState::SetIniFileName(const QString& fileName) {
    iniFileName_ = fileName;
    if (Ini) Ini = std::make_unique<TIniFile>(fileName);
}

// The steps run from height to size on purpose: a positive stored size is applied last and wins
// over the height. Font and colour are both changed in place.
void QorComponentState::ReadFont(const QString& section, const QString& name, QFont& font,
                                 QColor& color) {
    section_ = section;
    if (!Ini || !HoldsFont(section, name)) return;
    font.setFamily(Ini->ReadString(section, Key(name, ".FontName"), font.family()));
    // Only a stored height or size changes the size: the height in pixels is coarser than the
    // size, so that reading a font's own height back would round 8 points up to 9.
    ApplyFontHeight(font, Ini->ReadInteger(section, Key(name, ".FontHeight"), 0));
    const int size = Ini->ReadInteger(section, Key(name, ".FontSize"), 0);
    if (size > 0) font.setPointSize(size);
    Ini->ReadInteger(section, Key(name, ".FontCharset"), kDefaultCharset);
    // The current colour serves as fallback in its Windows form, so a missing key brings back the
    // same red, green and blue.
    color = qor::WindowsColorToColor(Ini->ReadInteger(section, Key(name, ".FontColor"),
                                                      qor::ColorToWindowsColor(color)));
    const QString styleText = Ini->ReadString(section, Key(name, ".FontStyle"),
                                              QStringLiteral("[]"));
    TFontStyles styles;
    for (const StyleName& entry : kStyleNames)
        if (styleText.contains(QLatin1String(entry.name), Qt::CaseSensitive))
            styles.Include(entry.style);
    qor::SetFontStyles(font, styles);
}

// Uses Ini unchecked; the caller must have made sure that it is not null.
bool QorComponentState::HoldsFont(const QString& section, const QString& name) const {
    for (const char* suffix : kFontKeySuffixes)
        if (Ini->ValueExists(section, Key(name, suffix))) return true;
    return false;
}

void QorComponentState::WriteFont(const QString& section, const QString& name,
                                  const QFont& font, const QColor& color) {
    section_ = section;
    if (!Ini) return;
    TIniFile::Batch batch(*Ini);  // the six keys go in one save
    Ini->WriteString(section, Key(name, ".FontName"), font.family());
    Ini->WriteInteger(section, Key(name, ".FontHeight"), qor::FontHeightOf(font));
    // The size is stored in whole points, so 8.5 is written as 9.
    Ini->WriteInteger(section, Key(name, ".FontSize"),
                      static_cast<int>(std::lround(PointSizeOf(font))));
    Ini->WriteInteger(section, Key(name, ".FontCharset"), kDefaultCharset);
    Ini->WriteInteger(section, Key(name, ".FontColor"), qor::ColorToWindowsColor(color));
    Ini->WriteString(section, Key(name, ".FontStyle"), qor::FontStyleText(font));
    batch.Commit();
}

// An unknown word, a missing key, an empty section name, a missing Ini and a read that raises
// Exception all end in the fallback. The empty section and the exception are also shown to the
// user.
bool QorComponentState::ReadBool(const QString& section, const QString& key, bool fallback) {
    section_ = section;
    if (section.isEmpty()) {
        qor::ui().ShowMessage(QStringLiteral("Unspecified section name in ReadBool. ThisBool = ")
                              + key);
        return fallback;
    }
    if (!Ini) return fallback;
    QString text;
    try {
        // The empty default matches none of the four accepted words, so a missing key falls
        // through to the fallback.
        text = Ini->ReadString(section, key, QString()).toLower();
    } catch (const Exception& error) {
        qor::ui().ShowMessage(QStringLiteral("ini ReadBool error. - ") + error.Message);
        return fallback;
    }
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return fallback;
}

TStringList* QorComponentState::ReadStrings(const QString& section, const QString& name,
                                            TStringList* list) {
    section_ = section;
    if (!list) list = new TStringList;
    if (!Ini) return list;
    // The smaller number wins: a Count of 5 with only Item0 to Item2 stored reads three lines. A
    // negative Count reads none, and an index missing in between gives an empty line.
    const int count = std::min(Ini->ReadInteger(section, QStringLiteral("Count"), 0),
                               StoredItemCount(*Ini, section));
    for (int index = 0; index < count; ++index)
        list->Add(Ini->ReadString(section, QStringLiteral("Item") + QString::number(index),
                                  QString()));
    return list;
}

void QorComponentState::WriteStrings(const QString& section, const QString& name,
                                     const TStringList* list) {
    section_ = section;
    if (!list || !Ini) return;
    TIniFile::Batch batch(*Ini);  // the whole list goes in one save
    // A shorter list does not delete the old items. After five lines are replaced by two, Item2 to
    // Item4 stay in the file, but Count is 2 and ReadStrings stops there.
    Ini->WriteInteger(section, QStringLiteral("Count"), list->Count());
    for (int index = 0; index < list->Count(); ++index)
        Ini->WriteString(section, QStringLiteral("Item") + QString::number(index),
                         list->Strings(index));
    batch.Commit();
}

// Calling an empty std::function would throw, so an unset handler is skipped. The result is true
// either way and says nothing about what the handler did.
bool QorComponentState::RestoreState() {
    if (OnRestoreState) OnRestoreState(this);
    return true;
}

bool QorComponentState::SaveState() {
    if (OnSaveState) OnSaveState(this);
    return true;
}
