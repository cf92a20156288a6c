/*
 * Reads the three kinds of stationery file into objects the caller already holds. Each reader
 * first puts the file through one shared test of its form and hands back that test's message
 * before it has touched its target. After that the present value of the target serves as the
 * default for each key, so a key left out changes nothing. The font reader runs one routine over
 * four sections; the card-data reader also checks its list of pieces before it stores anything.
 */
#include "DemoStationery.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/TIniFile.h"
#include "controls/Qordbcombobox.h"  // the card header uses it without including it
#include "stationery/QORCard.h"
#include <QColor>
#include <QFileInfo>

namespace {

constexpr int kStationeryVersion = 1;

std::unique_ptr<TFont> DefaultStationeryFont() {
    auto font = std::make_unique<TFont>();
    font->SetName(QStringLiteral("Liberation Serif"));
    font->SetSize(12);
    font->SetColor(Qt::black);
    return font;
}

// Why the file cannot be read as a stationery file of this version; empty when it can.
QString StationeryFileProblem(const QString& path, const TIniFile& ini) {
    // Tested before the key, so that a path with no file behind it, or a folder, gets its own
    // message rather than the one about a missing Version.
    if (!QFileInfo(path).isFile()) return QStringLiteral("%1: no such file").arg(path);
    if (!ini.ValueExists(QStringLiteral("Stationery"), QStringLiteral("Version")))
        return QStringLiteral("%1: not a stationery file (no [Stationery] Version)").arg(path);
    const int version = ini.ReadInteger(QStringLiteral("Stationery"), QStringLiteral("Version"), 0);
    // Only an exact match passes: Version=2 is refused, and so is the fallback 0.
    if (version != kStationeryVersion)
        return QStringLiteral("%1: version %2; this program reads version %3").arg(path).arg(version).arg(kStationeryVersion);
    return QString();
}

void ReadStationeryFont(const TIniFile& ini, const QString& section, TFont& font) {
    font.SetName(ini.ReadString(section, QStringLiteral("Font"), font.Name()));
    font.SetSize(ini.ReadInteger(section, QStringLiteral("Size"), font.Size()));
    font.SetStyleText(ini.ReadString(section, QStringLiteral("Style"), font.StyleText()));
    // A missing key falls back to the font's own colour name, such as #000000 for black, and so
    // sets the same colour again; text that is no colour makes an invalid QColor and leaves the
    // font's colour alone.
    const QColor color(ini.ReadString(section, QStringLiteral("Color"), font.Color().name()));
    if (color.isValid()) font.SetColor(color);
}

}  // namespace

StationeryFonts::StationeryFonts()
    : name(DefaultStationeryFont()), dates(DefaultStationeryFont()), title(DefaultStationeryFont()),
      verse(DefaultStationeryFont()) {}

StationeryFonts::~StationeryFonts() = default;

QString ReadStationeryFonts(const QString& path, StationeryFonts& fonts) {
    const TIniFile ini(path);
    if (const QString problem = StationeryFileProblem(path, ini); !problem.isEmpty()) return problem;
    ReadStationeryFont(ini, QStringLiteral("Name"), *fonts.name);
    ReadStationeryFont(ini, QStringLiteral("Dates"), *fonts.dates);
    ReadStationeryFont(ini, QStringLiteral("Title"), *fonts.title);
    ReadStationeryFont(ini, QStringLiteral("Verse"), *fonts.verse);
    return QString();
}

QString ReadStationeryLayout(const QString& path, QORCard& card) {
    const TIniFile ini(path);
    if (const QString problem = StationeryFileProblem(path, ini); !problem.isEmpty()) return problem;
    const QString section = QStringLiteral("Layout");
    // Never less than one card each way: CardsWide=0 or CardsWide=-2 in the file becomes 1.
    card.CardsWide = std::max(1, ini.ReadInteger(section, QStringLiteral("CardsWide"), card.CardsWide));
    card.CardsHigh = std::max(1, ini.ReadInteger(section, QStringLiteral("CardsHigh"), card.CardsHigh));
    card.SetCardFold(ini.ReadInteger(section, QStringLiteral("CardFold"), card.GetCardFold()));
    card.SetPanelNumber(ini.ReadInteger(section, QStringLiteral("PanelNumber"), card.GetPanelNumber()));
    // The page follows the sheet through these two.
    card.SetSheetHeight(float(ini.ReadFloat(section, QStringLiteral("SheetHeight"), card.SheetHeight)));
    card.SetSheetWidth(float(ini.ReadFloat(section, QStringLiteral("SheetWidth"), card.SheetWidth)));
    return QString();
}

QString ReadStationeryCardData(const QString& path, StationeryCardData& data) {
    const TIniFile ini(path);
    if (const QString problem = StationeryFileProblem(path, ini); !problem.isEmpty()) return problem;
    const QString section = QStringLiteral("Card");
    static const QStringList known{QStringLiteral("Picture"), QStringLiteral("Name"), QStringLiteral("Dates"),
                                   QStringLiteral("Verse")};
    // Gathered apart from data, so that an unknown piece later in the list returns with data
    // unchanged. "Name,,Verse" gives two pieces, but "Name, ,Verse" is refused: its blank part is
    // not empty at the split, only after trimming.
    QStringList pieces;
    for (const QString& given : ini.ReadString(section, QStringLiteral("Pieces"), data.pieces.join(QLatin1Char(',')))
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString piece = given.trimmed();
        if (!known.contains(piece, Qt::CaseInsensitive))
            return QStringLiteral("%1: unknown piece \"%2\" (Picture, Name, Dates or Verse)").arg(path, piece);
        // Kept as typed: "name" passes the test and is stored in lower case, so whoever compares
        // pieces must ignore case too.
        pieces << piece;
    }
    data.pieces = pieces;
    data.dateFormat = ini.ReadString(section, QStringLiteral("DateFormat"), data.dateFormat);
    data.datesJoin = ini.ReadString(section, QStringLiteral("DatesJoin"), data.datesJoin);
    data.picture = ini.ReadString(section, QStringLiteral("Picture"), data.picture);
    data.pictureHeight = ini.ReadFloat(section, QStringLiteral("PictureHeight"), data.pictureHeight);
    return QString();
}
