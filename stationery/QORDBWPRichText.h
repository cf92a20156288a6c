#pragma once
// The card document: the word-processing control whose page is the text area of one panel of
// a memorial card. A sheet of card stock holds a grid of cards, each card a grid of panels;
// the text fills one panel, inset by margins. Lengths are inches (floats) unless named;
// the control itself works in twips. The class also builds the card's text from memo fields,
// verses, combo lines and lists (the build protocol), sets fonts and spacing, and inserts and
// resizes pictures in paragraphs of their own.
#include "controls/Qordbcombobox.h"
#include "foundation/Qorlayout.h"
#include "foundation/RectFloat.h"
#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/report/ReportTypes.h"
#include "platform/wordproc/TDBWPRichText.h"
#include "platform/db/DataSetTypes.h"
#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

class QORMarginsButton;
class QORReportSystem;
struct TRect;
class QorPicPositionGroup;
class TBitmap;
class TDataSet;
class TDataSource;
class TField;
class TFont;
class TStringList;
class TwwDBComboDlg;
class TWPTextObj;

// How Respace places the text: spread the free height over the spacers, centre the text with
// 40 % of the free height above it, or a manual top offset.
enum QorSpacingMethod : int { QorSpreadSpacers = 0, QorCenterText = 1, QorManualTop = 2 };

// Layout of InputList and PrintColumns: 0 unchanged, 1 left, 2 centred, 3 right, one item a
// paragraph; 4 and above two items a line on tab stops (PrintColumns only).
using TColumnAlignment = int;

class QORDBWPRichText : public TDBWPRichText {
    Q_OBJECT
    Q_PROPERTY(float XOffset READ GetXOffset WRITE SetXOffset)
    Q_PROPERTY(float YOffset READ GetYOffset WRITE SetYOffset)
    Q_PROPERTY(bool UpsideDown MEMBER UpsideDown)
    Q_PROPERTY(int CardAlignment READ CardAlignmentValue WRITE SetCardAlignmentValue)
    Q_PROPERTY(int PanelNumber READ GetPanelNumber WRITE SetPanelNumber)
    Q_PROPERTY(int CardFold READ GetCardFold WRITE SetCardFold)
    Q_PROPERTY(bool CardCalendarFold READ GetCardCalendarFold WRITE SetCardCalendarFold)
    Q_PROPERTY(int CardOrientation READ CardOrientationValue WRITE SetCardOrientationValue)
    Q_PROPERTY(bool SpreadVertically READ GetSpreadVertically WRITE SetSpreadVertically)
    Q_PROPERTY(bool AutoShrink MEMBER AutoShrink)
public:
    explicit QORDBWPRichText(QWidget* parent = nullptr);
    ~QORDBWPRichText() override;

    // ---- published ----
    bool UpsideDown = false;
    TParAlign CardAlignment = paralLeft;
    TOrientation CardOrientation = poPortrait;
    bool AutoShrink = true;
    // Fired with the sender when the bound record changes.
    std::function<void(QObject* sender)> AfterChangeData;

    float GetXOffset() const;
    float GetYOffset() const;
    // A feed offset written (by a stream) is accepted and has no effect.
    void SetXOffset(float) {}
    void SetYOffset(float) {}
    int GetPanelNumber() const { return panelNumber_; }
    void SetPanelNumber(int number) { panelNumber_ = number; }
    int GetCardFold() const { return cardFold_; }
    // A negative fold is taken as 1; the page is recomputed.
    void SetCardFold(int fold);
    bool GetCardCalendarFold() const { return cardCalendarFold_; }
    void SetCardCalendarFold(bool fold) { cardCalendarFold_ = fold; }
    bool GetSpreadVertically() const { return spreadVertically_; }
    void SetSpreadVertically(bool spread) { spreadVertically_ = spread; }

    // ---- layout members ----
    float SheetHeight = 11.0f;
    float SheetWidth = 8.5f;
    RectFloat TearOffs;
    int CardsWide = 1;
    int CardsHigh = 1;
    int PanelsWide = 1;
    int PanelsHigh = 1;
    RectFloat RtfMargins;
    float FPicHeightInches = 0;
    RectFloat BackgroundMargins;
    RectFloat ForegroundMargins;
    int FeedJustification = 0;      // 0 manual, 1 left, 2 centre, 3 right
    int VerticalJustification = 0;  // 0 manual, 1 leading, 2 centred, 3 trailing
    float HorizontalManualOffset = 0;
    float VerticalManualOffset = 0;
    bool ForceLeadingSpacer = false;
    bool TagVerses = true;
    bool SkipReadInfo = false;
    // Set once the stored settings of the bound record have been read.
    bool InfoRead = false;

    // ---- debug switches of the host ----
    static bool DebugCardShowSpacers;
    static bool DebugCardColor;
    static bool DebugCardSpaceEqually;
    static bool DebugCardSpaceEquallyLoop;
    static bool DebugCardSpaceEquallySpacer;
    static bool DebugCardPrintToCanvas;
    static bool DebugCardPrint_XYWH;

    // ---- geometry (i a card column, j a card row, from 0) ----
    RectFloat GetSheetMinusTearOffs();
    float GetCardWidth();
    float GetCardHeight();
    float CardLeft(int i);
    float CardTop(int j);
    float GetPanelWidthInches();
    float GetPanelHeightInches();
    float PanelLeft(int i);
    float PanelTop(int j);
    float RtfLeft(int i);
    float RtfTop(int j);
    float GetRtfWidthInches();
    float GetRtfHeightInches();
    float GetPageWidthInches();
    float GetPageHeightInches();
    void SetPageWidthInches(float) {}
    float GetTextHeightInches();
    int GetTextHeightTwips();
    int GetTotalPages();
    // The control's page becomes the text area of one panel.
    void AdjustSizes();
    void SetSheetHeight(float height);
    void SetSheetWidth(float width);
    // Space before the first paragraph, twips; a value of 0 or less gives 0.
    void SetTopMargin(int twips);
    long GetTopMargin();
    TField* GetDataTField() const;
    // RtfMargins become the button's margins; the page is not recomputed.
    void SetMargins(const QORMarginsButton* button);
    void DataChange(QObject* sender);

    void Loaded() override;

    // ---- attributes ----
    void SetCurrentFont(const TFont* font);
    int GetPalletteNumber(const QColor& color);
    QString PalletteList();
    QString PalletteListItem(int n);
    // Character size in points, paragraph spacing in twips; -1 leaves that attribute.
    void SetCurrAttribSpacing(int size, int before, int between, int after);

    // ---- building ----
    // Puts the bound record into edit state and the caret at the start; false without a data
    // source (with a message) or when the record cannot be edited.
    bool Edit();
    void BeginBuild();
    void EndBuild();
    void AppendRtfField(TDataSource* source, const QString& field, const TFont* font, QorAlignment placement);
    void FastAppend(TDataSource* source, const QString& field, const TFont* font, bool = false);
    void AppendRtfVerse(TDataSource* source, const TFont* titleFont, const TFont* verseFont,
                        QorAlignment placement);
    void InsertHidden(int count, const QString& text);
    void InsertSpacer(const QString& text);
    void InsertLeadingSpacer(const QString& text);
    void InputParagraph(const TwwDBComboDlg* combo);
    void InputParagraph(const QString& text, const TFont* font);
    void InputTextFont(const QString& text, const TFont* font);
    void InputList(const TwwDBComboDlg* title, TDataSet* data, TField* first, TField* second,
                   const TwwDBComboDlg* style, TColumnAlignment alignment);
    std::unique_ptr<TStringList> MakeInputList(TDataSet* data, TField* field);
    void PrintColumns(const TwwDBComboDlg* title, const TStringList* items, TColumnAlignment alignment,
                      const TFont* font);
    void ClearTabs();
    static bool IsSpacer(const QString& text);
    bool Replace(const QString& find, const QString& text);
    bool GotoNextParagraph();

    // ---- pictures ----
    void InsertPic(const TBitmap* bitmap, int heightTwips, QorAlignment placement);
    void InsertPic(const TBitmap* bitmap, double heightInches, QorAlignment placement);
    TWPTextObj* GetCurrentPic();
    void ReplaceCurrentPic(const TBitmap* bitmap);
    TWPTextObj* FindFirstPic();
    TWPTextObj* FindNextPic();
    void ResizePic(TWPTextObj* picture, int heightTwips);

    // ---- fit and spacing ----
    // Free height of the text area; negative when the text is taller.
    int TwipsRemaining();
    float InchesRemaining();
    // Shrinks the spacer gap, then every visible character, until the text is one page (at
    // most 15 size steps).
    void ShrinkToFit();
    void Respace(float topOffsetInches, long spacerGapPoints, float multiple, QorSpacingMethod method);
    void SpreadSpacers();
    int GetSpacerTwips();
    void SetSpacerTwips(long gapTwips);
    void SetLineSpacingMultiple(float multiple);
    float GetLineSpacingMultiple();
    void ChangeVisibleCharSize(long start, long end, int step);
    void ChangeAllFontSizes(int step);
    void ChangeVerseSize(int step);
    void ChangeNonVerseSize(int) {}
    bool SelectVerse();
    bool SelectBetweenTags(const QString& startTag, const QString& endTag);

    // ---- settings stored in the document ----
    // Numbers are written with a "." decimal, as a float widened to double (up to 15
    // significant digits); reading accepts "." or "," and keeps the default for a missing or
    // unreadable variable.
    void SaveVarString(const QString& name, const QString& value);
    void SaveVarFloat(const QString& name, float value);
    QString ReadVarString(const QString& name, const QString& fallback);
    float ReadVarFloat(const QString& name, float fallback);
    void SaveVarRect(const QString& prefix, const RectFloat& rect);
    RectFloat ReadVarRect(const QString& prefix, const RectFloat& defaults);
    void SavePicGroup(const QString& prefix, const QorPicPositionGroup* group);
    void ReadPicGroup(const QString& prefix, QorPicPositionGroup* group);
    // A variable named after the combo holds its text.
    void SaveComboText(const QORDBComboBox* combo);
    void ReadComboText(QORDBComboBox* combo);
    void SetCardStockCombo(QORDBComboBox* combo);
    void SetFontCombo(QORDBComboBox* combo);
    void SetDataCombo(QORDBComboBox* combo);
    void SetLayoutCombo(QORDBComboBox* combo);
    QORDBComboBox* CardStockCombo() const { return cardStockCombo_; }
    QORDBComboBox* FontCombo() const { return fontCombo_; }
    QORDBComboBox* DataCombo() const { return dataCombo_; }
    QORDBComboBox* LayoutCombo() const { return layoutCombo_; }
    // The picture groups the settings are read into; created, hidden, by ReadInfo.
    QorPicPositionGroup* BackgroundPicGroup() const;
    QorPicPositionGroup* ForegroundPicGroup() const;
    // Stores the card's layout as document variables.
    void WriteInfo();
    // Reads the layout stored with the bound record, once per record, and only for a record
    // of the current master person.
    void ReadInfo(const QString& caller);
    QString GetTextBetween(const QString& startMarker, const QString& endMarker);
    // Reads an older "name, folder, method, horizontal, vertical, height, x, y, " string.
    void ReadSettingsString(QString settings, QorPicPositionGroup* group);
    // Loads, then reads the stored settings.
    bool LoadFromStream(QIODevice& stream, const QString& format = QString(), bool flag = false) override;
    void StartUpdate(int, int) { Refresh(); }

    // ---- printing ----
    // The first page of the text drawn into a rectangle of the engine's canvas (canvas
    // pixels); a rectangle reversed in both directions draws it turned by 180 degrees. The
    // first "[verse]" tag is left out of what is drawn; the document does not change.
    void PrintToRPCanvas(QORReportSystem* engine, const TRect& rect);

    // ---- diagnostics ----
    void ShowCardSize(const QString& caption);
    void DebugCardSize(const QString& caption) { ShowCardSize(caption); }
    void ShowCurrAttr(const QString& caption);

private:
    // The walk of the line-spacing operations: calls visit for each paragraph that holds no
    // picture, with the paragraph selected and its text.
    void ForEachTextParagraph(const std::function<void(const QString& text)>& visit);
    QString CaretAttributesText();
    // The parts of ShowCardSize's message.
    QString CardBindingText() const;
    QString CardScreenText() const;
    QString CardTextHeightText();
    QString CardCaretText();
    QString CardLayoutText();
    int CardAlignmentValue() const { return int(CardAlignment); }
    void SetCardAlignmentValue(int value) { CardAlignment = TParAlign(value); }
    int CardOrientationValue() const { return int(CardOrientation); }
    void SetCardOrientationValue(int value) { CardOrientation = TOrientation(value); }
    // The memo field of the source's data set to append, or none when it holds no text.
    static TField* AppendableMemo(TDataSource* source, const QString& field);
    void ShowAppendColors(TDataSource* source, const QString& field, const TFont* font);
    void DeleteEmptyActiveParagraph();
    void SetColumnTabs(TColumnAlignment alignment);
    void TypeColumnLine(const QString& line, const TFont* font);

    RectFloat sheetMinusTearOffs_;
    int panelNumber_ = 0;
    int cardFold_ = 0;
    bool cardCalendarFold_ = false;
    bool spreadVertically_ = false;
    TFieldDataLink infoLink_;
    QPointer<QORDBComboBox> cardStockCombo_;
    QPointer<QORDBComboBox> fontCombo_;
    QPointer<QORDBComboBox> dataCombo_;
    QPointer<QORDBComboBox> layoutCombo_;
    QPointer<QorPicPositionGroup> backgroundPicGroup_;
    QPointer<QorPicPositionGroup> foregroundPicGroup_;
    // The record whose settings InfoRead stands for.
    QPointer<TDataSet> infoDataSet_;
    TBookmark infoRecord_;

    bool ReadsMasterRecord() const;
    void CreatePicGroups();
    void ReadCardSettings();
};

// A font carrying the attributes' name, size (truncated to whole points) and styles; a new
// font, owned by the caller, when none is given. The colour is not changed.
TFont* WpTFont(const TWPSetModeControl& attributes, TFont* font);

// The character style at the caret as words: "Bold Hidden ", or "Normal".
QString AttribStr(const TWPSetModeControl& attributes);
