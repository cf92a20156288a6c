#pragma once
// The host's stationery files in the Vespra folder, which the stationery panel lists in its
// combos and names but leaves to the host to read. All three are ini files of the host's own
// with a section [Stationery] whose key Version says the form of the file; this program reads
// version 1 and refuses a file of a later version, a file without the key, or a missing file.
//
// A font file (*.font) gives a font to each piece of a card, in the sections [Name], [Dates],
// [Title] and [Verse], each with the keys Font (the face), Size (points), Style (for example
// "[fsBold, fsItalic]") and Color ("#rrggbb"); a key left out keeps Liberation Serif, 12,
// regular, black.
//
// A layout file (*.layout) gives the sheet, in the section [Layout]: SheetWidth and SheetHeight
// (inches), CardsWide and CardsHigh (cards on a sheet), CardFold (0 flat, as the card-stock
// dialog numbers the folds) and PanelNumber (the panel the text goes on); a key left out keeps
// the card's own value.
//
// A card-data file (*.pc) says what the card holds, in the section [Card]: Pieces, the pieces
// in reading order separated by commas, of Picture (a picture of the clipart folder), Name (the
// deceased's full name), Dates (born and died) and Verse (the verse chosen in the panel's grid,
// its title and its text); Picture, the picture's file in the clipart folder, and PictureHeight,
// its height in inches (default 1); DateFormat, the form of the dates (default "mmmm d, yyyy");
// and DatesJoin, what stands between the two dates (default " - ").
#include <QString>
#include <QStringList>
#include <memory>

class QORCard;
class TFont;

struct StationeryFonts {
    StationeryFonts();
    ~StationeryFonts();
    std::unique_ptr<TFont> name;
    std::unique_ptr<TFont> dates;
    std::unique_ptr<TFont> title;
    std::unique_ptr<TFont> verse;
};

struct StationeryCardData {
    QStringList pieces{QStringLiteral("Name"), QStringLiteral("Dates"), QStringLiteral("Verse")};
    QString dateFormat = QStringLiteral("mmmm d, yyyy");
    QString datesJoin = QStringLiteral(" - ");
    QString picture;
    double pictureHeight = 1.0;
};

// Each reader fills what it is given and returns an empty text, or says why the file was not
// read (then nothing was changed).
QString ReadStationeryFonts(const QString& path, StationeryFonts& fonts);
QString ReadStationeryLayout(const QString& path, QORCard& card);
QString ReadStationeryCardData(const QString& path, StationeryCardData& data);
