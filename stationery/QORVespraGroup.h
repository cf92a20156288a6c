#pragma once
// The stationery panel a host drops on a form for one kind of card: the verse grid, the card
// as it will print, and a column of file combos, action buttons and the resizing controls.
// The panel keeps the card bound and its layout stored; building and printing the card are the
// host's, reached through the events, each fired with the panel as sender.
#include "controls/Alignedpanel.h"
#include <QColor>
#include <functional>

class BusyButton;
class QCheckBox;
class QLabel;
class QORCard;
class QORDBComboBox;
class QORFileCombo;
class QScrollArea;
class QorRtfResizer;
class TDataSource;
class TwwDBGrid;

enum QorVerseType : int { QorNoVerse, QorPrayerVerse, QorMemorialVerse, QorAckVerse };

class QORVespraGroup : public TAlignedPanel {
    Q_OBJECT
    Q_PROPERTY(QString CardName MEMBER CardName)
    Q_PROPERTY(QString RtfField READ RtfField WRITE SetRtfField)
    Q_PROPERTY(int PanelNumber READ PanelNumber WRITE SetPanelNumber)
    Q_PROPERTY(QString LayoutIni READ LayoutIni WRITE SetLayoutIni)
    Q_PROPERTY(QString LayoutDefault READ LayoutDefault WRITE SetLayoutDefault)
    Q_PROPERTY(QString FontIni READ FontIni WRITE SetFontIni)
    Q_PROPERTY(QString FontSection MEMBER FontSection)
    Q_PROPERTY(QString FontDefault READ FontDefault WRITE SetFontDefault)
    Q_PROPERTY(QString DataIni READ DataIni WRITE SetDataIni)
    Q_PROPERTY(QString DataExt READ DataExt WRITE SetDataExt)
    Q_PROPERTY(QString DataDefault READ DataDefault WRITE SetDataDefault)
    Q_PROPERTY(int VerseType READ VerseTypeIndex WRITE SetVerseTypeIndex)
public:
    using TNotify = std::function<void(QObject* sender)>;
    explicit QORVespraGroup(QObject* owner = nullptr);

    TDataSource* VerseSource() const;
    void SetVerseSource(TDataSource* source);
    TDataSource* RtfSource() const;
    void SetRtfSource(TDataSource* source);
    QString RtfField() const;
    void SetRtfField(const QString& field);
    TDataSource* PicSource() const;
    void SetPicSource(TDataSource* source);
    int PanelNumber() const;
    void SetPanelNumber(int number);
    QString LayoutIni() const;
    void SetLayoutIni(const QString& name);
    QString LayoutDefault() const { return layoutDefault_; }
    void SetLayoutDefault(const QString& name);
    QString FontIni() const;
    void SetFontIni(const QString& name);
    QString FontDefault() const { return fontDefault_; }
    void SetFontDefault(const QString& name);
    QString DataIni() const;
    void SetDataIni(const QString& name);
    QString DataExt() const;
    void SetDataExt(const QString& mask);
    QString DataDefault() const { return dataDefault_; }
    void SetDataDefault(const QString& name);
    QorVerseType VerseType() const;
    void SetVerseType(QorVerseType type);
    int VerseTypeIndex() const { return VerseType(); }
    void SetVerseTypeIndex(int type) { SetVerseType(QorVerseType(type)); }
    QColor PaperColor() const;
    void SetPaperColor(const QColor& color);
    TNotify OnSwapPic() const;
    void SetOnSwapPic(TNotify handler);
    TNotify OnSwapArt() const;
    void SetOnSwapArt(TNotify handler);
    TNotify OnDebug() const;
    void SetOnDebug(TNotify handler);

    QString CardName = QStringLiteral("Untitled");
    QString FontSection;
    TDataSource* AckSource = nullptr;
    TDataSource* MemorialSource = nullptr;
    TDataSource* PrayerSource = nullptr;
    TNotify MasterPrint;
    TNotify OnSamplePrint;
    TNotify BeforePrint;
    TNotify OnPrint;
    TNotify AfterPrint;
    TNotify OnAdvanced;
    TNotify OnRemake;
    TNotify OnSetCardSize;
    TNotify OnVerseBook;

    void Loaded() override;
    void AlignComponents();
    void ComboChange(QObject* sender);
    void VerseComboCloseUp(QObject* sender, bool select);
    void PrintClick();
    void SampleClick();
    void AdvancedClick();
    void RemakeClick();
    void VerseBookClick();
    void ClearPreviewClick();
    void CardStockClick();
    void DoSetSize();

    // Children: none until the panel first gets a parent.
    TwwDBGrid* VerseGrid = nullptr;
    QORCard* Card = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QWidget* ControlPanel = nullptr;
    QorRtfResizer* Resizer = nullptr;
    QORDBComboBox* VerseCombo = nullptr;
    QLabel* FontLabel = nullptr;
    QORFileCombo* FontCombo = nullptr;
    QLabel* DataLabel = nullptr;
    QORFileCombo* DataCombo = nullptr;
    QLabel* LayoutLabel = nullptr;
    QORFileCombo* LayoutCombo = nullptr;
    BusyButton* PrintButton = nullptr;
    BusyButton* SampleButton = nullptr;
    BusyButton* AdvancedButton = nullptr;
    BusyButton* RemakeButton = nullptr;
    BusyButton* VerseBookButton = nullptr;
    BusyButton* ClearPreviewButton = nullptr;
    BusyButton* CardStockButton = nullptr;
    QCheckBox* AlignmentBordersCheckBox = nullptr;

    // As wide as the card's page beside the narrowest verse list and the settings column: a
    // window shrunk below it would lose the preview and cut the controls.
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FirstParenting();
    void BuildChildren();
    void PlaceAreas();
    int ColumnWidth() const;
    int ScrollBoxWidth() const;
    int GridWidth(int columnWidth) const;
    void SelectVerseType();
    // The verse list is moved to the verse the card was made with, when the list holds it.
    void ShowCardVerse();
    void NameFileCombos();
    void HandCombosToCard();
    void BindEditorField();
    void RefreshCardData();
    void FireWithPanel(const TNotify& handler) {
        if (handler) handler(this);
    }
    BusyButton* AddButton(const QString& caption, const QString& hint);
    QORFileCombo* AddFileCombo(const char* suffix, const QString& mask, const QString& hint);
    QLabel* AddLabel(const QString& caption);
    void FillDefault(QORFileCombo* combo, const QString& value);

    QString layoutDefault_;
    QString fontDefault_;
    QString dataDefault_;
    TNotify pendingDebug_;
    bool built_ = false;
};
