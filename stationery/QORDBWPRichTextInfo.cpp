// The card's layout kept inside its own RTF as document variables, so that the memo that holds
// a card also holds how to print it; and the older picture settings text in the card's text.
#include "controls/Qordbcombobox.h"
#include "controls/Qorfilecombo.h"
#include "data/QORTable.h"
#include "foundation/Qorsystem.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/UiServices.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/QorPicPositionGroup.h"
#include <QLocale>

namespace {

// Every card starts from these margins when ReadInfo loads it, before its own variables are read.
// Without that reset, a card with no stored margins would keep those of the card read before it,
// since ReadCardSettings falls back on the present values.
constexpr float kInfoRtfMargin = 0.33f;
constexpr float kInfoPictureMargin = 0.3f;

// A whole number is stored as a number and read back truncated toward zero.
int CardWholeNumber(float value) { return int(value); }

// Runs with the combo's change handler detached, so that a value written from the card does
// not look like a choice of the user's.
template <typename Work>
void WithoutComboChange(QORDBComboBox& combo, Work work) {
    // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
    // work runs.
    auto handler = std::move(combo.OnChange);
    combo.OnChange = nullptr;
    work();
    combo.OnChange = std::move(handler);
}

}  // namespace

// Null until CreatePicGroups has run, and null again once the group has been destroyed, because
// the member is a QPointer.
QorPicPositionGroup* QORDBWPRichText::BackgroundPicGroup() const { return backgroundPicGroup_; }

QorPicPositionGroup* QORDBWPRichText::ForegroundPicGroup() const { return foregroundPicGroup_; }

// Numbers, rectangles, picture groups and combo texts all end up here, so every setting is stored
// as text.
void QORDBWPRichText::SaveVarString(const QString& name, const QString& value) {
    GetRTFVariables().AddString(name, value, false);
}

// The number is written with a decimal point whatever the user's locale is. Fifteen digits are
// more than a float holds, so it reads back unchanged: 0.33f is stored as 0.330000013113022 and
// becomes 0.33f again.
void QORDBWPRichText::SaveVarFloat(const QString& name, float value) {
    SaveVarString(name, QString::number(double(value), 'g', 15));
}

QString QORDBWPRichText::ReadVarString(const QString& name, const QString& fallback) {
    return GetRTFVariables().Find(name).value_or(fallback);
}

// A missing variable and one that is not a number both give the fallback. A decimal comma is
// accepted, so "8,5" reads as 8.5, but "1,234.5" turns into "1.234.5", fails to parse and gives
// the fallback.
float QORDBWPRichText::ReadVarFloat(const QString& name, float fallback) {
    const std::optional<QString> text = GetRTFVariables().Find(name);
    if (!text) return fallback;
    QString number = text->trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? float(value) : fallback;
}

// One rectangle becomes four variables, for example TearOffsTop, TearOffsLeft, TearOffsRight and
// TearOffsBottom. The suffixes must stay the same as in ReadVarRect, or stored cards lose their
// margins.
void QORDBWPRichText::SaveVarRect(const QString& prefix, const RectFloat& rect) {
    SaveVarFloat(prefix + QStringLiteral("Top"), rect.Top);
    SaveVarFloat(prefix + QStringLiteral("Left"), rect.Left);
    SaveVarFloat(prefix + QStringLiteral("Right"), rect.Right);
    SaveVarFloat(prefix + QStringLiteral("Bottom"), rect.Bottom);
}

// Each side falls back on its own default, so a card that stores only some of the sides still gets
// a complete rectangle.
RectFloat QORDBWPRichText::ReadVarRect(const QString& prefix, const RectFloat& defaults) {
    RectFloat rect;
    rect.Top = ReadVarFloat(prefix + QStringLiteral("Top"), defaults.Top);
    rect.Left = ReadVarFloat(prefix + QStringLiteral("Left"), defaults.Left);
    rect.Right = ReadVarFloat(prefix + QStringLiteral("Right"), defaults.Right);
    rect.Bottom = ReadVarFloat(prefix + QStringLiteral("Bottom"), defaults.Bottom);
    return rect;
}

// The suffixes here must differ from those of SaveVarRect, because WriteInfo uses the prefixes
// Background and Foreground for both the picture group and its margins.
void QORDBWPRichText::SavePicGroup(const QString& prefix, const QorPicPositionGroup* group) {
    if (!group) return;
    SaveVarString(prefix + QStringLiteral("Pic"), group->PicName());
    SaveVarString(prefix + QStringLiteral("Directory"), group->PicSubdirectory());
    SaveVarFloat(prefix + QStringLiteral("PicHeight"), group->PicHeightInches());
    SaveVarFloat(prefix + QStringLiteral("PicMethod"), float(group->PicMethod()));
    SaveVarFloat(prefix + QStringLiteral("PicNumber"), float(group->PicNumber()));
    SaveVarFloat(prefix + QStringLiteral("PicHorizontal"), float(group->PicHorizontal()));
    SaveVarFloat(prefix + QStringLiteral("PicVertical"), float(group->PicVertical()));
    SaveVarFloat(prefix + QStringLiteral("XInches"), group->XInches());
    SaveVarFloat(prefix + QStringLiteral("YInches"), group->YInches());
}

// A setting the card does not hold leaves the group's value as it is, because the present value is
// passed as the default. Names added here must match SavePicGroup.
void QORDBWPRichText::ReadPicGroup(const QString& prefix, QorPicPositionGroup* group) {
    if (!group) return;
    group->SetPicName(ReadVarString(prefix + QStringLiteral("Pic"), group->PicName()));
    group->SetPicSubdirectory(ReadVarString(prefix + QStringLiteral("Directory"), group->PicSubdirectory()));
    group->SetPicHeightInches(ReadVarFloat(prefix + QStringLiteral("PicHeight"), group->PicHeightInches()));
    // Enumerations travel as their number: a method of value 2 is stored as "2", read as 2.0 and
    // cast back. Renumbering an enumeration therefore changes the meaning of cards already stored.
    group->SetPicMethod(QorPicMethod(
        CardWholeNumber(ReadVarFloat(prefix + QStringLiteral("PicMethod"), float(group->PicMethod())))));
    group->SetPicNumber(CardWholeNumber(ReadVarFloat(prefix + QStringLiteral("PicNumber"), float(group->PicNumber()))));
    group->SetPicHorizontal(QorHorizontalAlignment(
        CardWholeNumber(ReadVarFloat(prefix + QStringLiteral("PicHorizontal"), float(group->PicHorizontal())))));
    group->SetPicVertical(QorVerticalAlignment(
        CardWholeNumber(ReadVarFloat(prefix + QStringLiteral("PicVertical"), float(group->PicVertical())))));
    group->SetXInches(ReadVarFloat(prefix + QStringLiteral("XInches"), group->XInches()));
    group->SetYInches(ReadVarFloat(prefix + QStringLiteral("YInches"), group->YInches()));
}

// The combo's object name is the name of the variable. A text saved under one name is not found by
// a combo with another, so renaming a combo cuts it off from what cards have stored.
void QORDBWPRichText::SaveComboText(const QORDBComboBox* combo) {
    if (combo) SaveVarString(combo->Name(), combo->Text());
}

void QORDBWPRichText::ReadComboText(QORDBComboBox* combo) {
    if (!combo) return;
    // The change handler may remake the card, as the one of QORVespraGroup does, and merely
    // reading a card must not set that off.
    WithoutComboChange(*combo, [&] {
        auto* files = qobject_cast<QORFileCombo*>(combo);
        // The file list has to be filled before the search below, or a stored file name would not
        // be found among the items.
        if (files && files->count() < 2) files->Populate();
        const QString text = ReadVarString(combo->Name(), combo->Text());
        // The match ignores case, and a name that is not in the list gives index -1. The text is
        // set afterwards so that the combo shows the stored name even then.
        combo->SetItemIndex(combo->findText(text, Qt::MatchFixedString));
        combo->SetText(text);
    });
}

// Like the three setters below, it keeps the combo and at once shows the card's stored choice in
// it, so the combo needs its final name beforehand. Null is accepted and makes reading and writing
// pass over this setting.
void QORDBWPRichText::SetCardStockCombo(QORDBComboBox* combo) {
    cardStockCombo_ = combo;
    ReadComboText(combo);
}

void QORDBWPRichText::SetFontCombo(QORDBComboBox* combo) {
    fontCombo_ = combo;
    ReadComboText(combo);
}

void QORDBWPRichText::SetDataCombo(QORDBComboBox* combo) {
    dataCombo_ = combo;
    ReadComboText(combo);
}

void QORDBWPRichText::SetLayoutCombo(QORDBComboBox* combo) {
    layoutCombo_ = combo;
    ReadComboText(combo);
}

// Writes everything that ReadCardSettings and the combos read back, under the same names. A
// setting added to the card needs a line in both places, and the update bracket holds the whole
// batch together.
void QORDBWPRichText::WriteInfo() {
    BeginUpdate();
    if (!Edit()) qor::ui().ShowMessage(QStringLiteral("QORDBWPRichText::WriteInfo owner = ") + OwnerName(this));
    SaveComboText(cardStockCombo_);
    SaveComboText(dataCombo_);
    SaveComboText(fontCombo_);
    SaveComboText(layoutCombo_);
    SaveVarString(QStringLiteral("Time"), DateTimeToStr(Now()));
    SaveVarFloat(QStringLiteral("SheetWidth"), SheetWidth);
    SaveVarFloat(QStringLiteral("SheetHeight"), SheetHeight);
    SaveVarRect(QStringLiteral("TearOffs"), TearOffs);
    SaveVarFloat(QStringLiteral("CardsWide"), float(CardsWide));
    SaveVarFloat(QStringLiteral("CardsHigh"), float(CardsHigh));
    SaveVarFloat(QStringLiteral("PanelsWide"), float(PanelsWide));
    SaveVarFloat(QStringLiteral("PanelsHigh"), float(PanelsHigh));
    SaveVarRect(QStringLiteral("RtfMargins"), RtfMargins);
    SaveVarFloat(QStringLiteral("FPicHeightInches"), FPicHeightInches);
    SaveVarFloat(QStringLiteral("CardAlignment"), float(CardAlignment));
    SaveVarFloat(QStringLiteral("PanelNumber"), float(GetPanelNumber()));
    SaveVarFloat(QStringLiteral("CardFold"), float(GetCardFold()));
    // The flag is stored as 1 or 0, and any stored number other than zero reads back as true.
    SaveVarFloat(QStringLiteral("CardCalendarFold"), GetCardCalendarFold() ? 1.0f : 0.0f);
    SaveVarFloat(QStringLiteral("CardOrientation"), float(CardOrientation));
    SavePicGroup(QStringLiteral("Background"), backgroundPicGroup_);
    // It shares the prefix with the picture group above without a clash: the group writes names
    // such as BackgroundPic, the rectangle BackgroundTop.
    SaveVarRect(QStringLiteral("Background"), BackgroundMargins);
    SavePicGroup(QStringLiteral("Foreground"), foregroundPicGroup_);
    SaveVarRect(QStringLiteral("Foreground"), ForegroundMargins);
    EndUpdate();
}

// Another record's card must not take this card's layout: the settings are read again for
// every record the document is loaded from.
void QORDBWPRichText::ReadInfo(const QString&) {
    TField* field = GetDataTField();
    if (SkipReadInfo || !field) return;
    TDataSet* dataSet = field->DataSet();
    // The record is known by its data set and bookmark together. Loading the same record again
    // returns here, so settings changed in memory since the first reading are not overwritten by
    // the stored ones.
    if (InfoRead && infoDataSet_ == dataSet && infoRecord_ == dataSet->GetBookmark()) return;
    // This return leaves InfoRead and the remembered record alone, so the next load tries again.
    if (!ReadsMasterRecord()) return;
    // The groups must exist before any picture settings are read, because both readers skip a null
    // group.
    CreatePicGroups();
    BackgroundMargins = kInfoPictureMargin;
    ForegroundMargins = kInfoPictureMargin;
    RtfMargins = kInfoRtfMargin;
    ReadComboText(cardStockCombo_);
    ReadComboText(dataCombo_);
    ReadComboText(fontCombo_);
    ReadComboText(layoutCombo_);
    // The older text settings are read first and the document variables after them in
    // ReadCardSettings, so where a card holds both, the variables win.
    const QString foreground = GetTextBetween(QStringLiteral("[Foreground: "), QStringLiteral("]"));
    if (!foreground.isEmpty()) {
        // ReadComboText kept the handler silent, so it is run by hand here. It comes before the
        // settings are applied, so that they have the last word on the foreground picture.
        if (cardStockCombo_ && cardStockCombo_->OnChange) cardStockCombo_->OnChange(cardStockCombo_);
        ReadSettingsString(foreground, foregroundPicGroup_);
    }
    const QString background = GetTextBetween(QStringLiteral("[Background: "), QStringLiteral("]"));
    if (!background.isEmpty()) ReadSettingsString(background, backgroundPicGroup_);
    ReadCardSettings();
    // The record is marked as read only at the end, when all its settings are in place.
    InfoRead = true;
    infoDataSet_ = dataSet;
    infoRecord_ = dataSet->GetBookmark();
}

// The layout is read only where a record's own id equals its master id: person 12 with master 12
// is read, person 13 with master 12 is not. If either field is missing, the answer is no.
bool QORDBWPRichText::ReadsMasterRecord() const {
    const TField* person = GetDeceasedId(GetDataTField());
    const TField* master = GetMasterId(GetDataTField());
    return person && master && person->AsInteger() == master->AsInteger();
}

// The groups are children of the card's parent, which destroys them; the QPointer then turns null
// and the next call makes a new one. They stay hidden and lowered, as they serve here to hold
// settings.
void QORDBWPRichText::CreatePicGroups() {
    for (QPointer<QorPicPositionGroup>* group : {&backgroundPicGroup_, &foregroundPicGroup_}) {
        // An existing group is kept along with its values, which then serve as the defaults in
        // ReadPicGroup.
        if (*group) continue;
        auto* created = new QorPicPositionGroup(parentWidget());
        qor::SetVisibleFlag(created, false);
        created->lower();
        created->move(x(), y());
        *group = created;
    }
}

// Each value is read with the member's current value as its default; the fold comes after the
// counts and margins so that the page it recomputes follows all of them.
void QORDBWPRichText::ReadCardSettings() {
    SetSheetWidth(ReadVarFloat(QStringLiteral("SheetWidth"), SheetWidth));
    SetSheetHeight(ReadVarFloat(QStringLiteral("SheetHeight"), SheetHeight));
    TearOffs = ReadVarRect(QStringLiteral("TearOffs"), TearOffs);
    // The member goes through float as the default and comes back the same, since a float holds
    // whole numbers exactly up to 16777216.
    CardsWide = CardWholeNumber(ReadVarFloat(QStringLiteral("CardsWide"), float(CardsWide)));
    CardsHigh = CardWholeNumber(ReadVarFloat(QStringLiteral("CardsHigh"), float(CardsHigh)));
    PanelsWide = CardWholeNumber(ReadVarFloat(QStringLiteral("PanelsWide"), float(PanelsWide)));
    PanelsHigh = CardWholeNumber(ReadVarFloat(QStringLiteral("PanelsHigh"), float(PanelsHigh)));
    RtfMargins = ReadVarRect(QStringLiteral("RtfMargins"), RtfMargins);
    FPicHeightInches = ReadVarFloat(QStringLiteral("FPicHeightInches"), FPicHeightInches);
    CardAlignment = TParAlign(CardWholeNumber(ReadVarFloat(QStringLiteral("CardAlignment"), float(CardAlignment))));
    SetPanelNumber(CardWholeNumber(ReadVarFloat(QStringLiteral("PanelNumber"), float(GetPanelNumber()))));
    SetCardFold(CardWholeNumber(ReadVarFloat(QStringLiteral("CardFold"), float(GetCardFold()))));
    SetCardCalendarFold(
        ReadVarFloat(QStringLiteral("CardCalendarFold"), GetCardCalendarFold() ? 1.0f : 0.0f) != 0.0f);
    CardOrientation =
        TOrientation(CardWholeNumber(ReadVarFloat(QStringLiteral("CardOrientation"), float(CardOrientation))));
    ReadPicGroup(QStringLiteral("Background"), backgroundPicGroup_);
    BackgroundMargins = ReadVarRect(QStringLiteral("Background"), BackgroundMargins);
    ReadPicGroup(QStringLiteral("Foreground"), foregroundPicGroup_);
    ForegroundMargins = ReadVarRect(QStringLiteral("Foreground"), ForegroundMargins);
}

// Returns the text between the markers without its last character, or an empty string if a marker
// is missing. With "[Foreground: " found at 10, the text starts at 23; a "]" at 40 gives a length
// of 16, positions 23 to 38. It moves the finder and the selection.
QString QORDBWPRichText::GetTextBetween(const QString& startMarker, const QString& endMarker) {
    qor::WPFinder& finder = Finder();
    finder.ToStart();
    if (!finder.Next(startMarker)) return QString();
    const int from = finder.FoundPosition() + int(startMarker.size());
    // The end marker is searched from behind the start marker, so a bracket earlier in the text
    // cannot end the settings.
    finder.SetPosition(from);
    if (!finder.Next(endMarker)) return QString();
    // The character before the end marker is the blank after the settings' last comma.
    const int length = finder.FoundPosition() - from - 1;
    // Markers with nothing or a single character between them give a length of -1 or 0.
    if (length <= 0) return QString();
    SelectText(from, length);
    const QString text = GetSelText();
    HideSelection();
    return text;
}

// Each Get call takes the next item off the front of the string, so the order of these lines is
// the format itself. The string is passed by value because it is used up on the way.
void QORDBWPRichText::ReadSettingsString(QString settings, QorPicPositionGroup* group) {
    if (!group || settings.isEmpty()) return;
    const QString name = GetString(settings).trimmed();
    const QString folder = GetString(settings).trimmed();
    const int method = GetInt(settings);
    const int horizontal = GetInt(settings);
    const int vertical = GetInt(settings);
    const float height = GetDouble(settings);
    const float x = GetDouble(settings);
    const float y = GetDouble(settings);
    // The group is changed only after all items have been taken. The older text holds no picture
    // number, so the group keeps the one it has.
    group->SetPicName(name);
    group->SetPicSubdirectory(folder);
    group->SetPicMethod(QorPicMethod(method));
    group->SetPicHorizontal(QorHorizontalAlignment(horizontal));
    group->SetPicVertical(QorVerticalAlignment(vertical));
    group->SetPicHeightInches(height);
    group->SetXInches(x);
    group->SetYInches(y);
}

bool QORDBWPRichText::LoadFromStream(QIODevice& stream, const QString& format, bool flag) {
    const bool loaded = TDBWPRichText::LoadFromStream(stream, format, flag);
    // The settings lie in the document itself, so they can be read only after the base class has
    // loaded it.
    ReadInfo(QStringLiteral("LoadFromStream"));
    return loaded;
}
