#pragma once
// The card document that prints: every card of a sheet of card stock, each with its text
// between a background picture under it and a foreground picture over it, drawn on the print
// engine's canvas in inches. Also a sample print of one chosen card, alignment outlines for
// adjusting the layout on real stock, a sheet-wide picture with upside-down captions, the
// printer's feed settings and the card-stock dialog.
#include "platform/graphics/TRect.h"
#include "stationery/QORDBWPRichText.h"

class QImage;
class QORReportSystem;
class QorPicPositionGroup;
class TBaseReport;
class TQORPrinterDialog;
class TwwDBComboDlg;

class QORCard : public QORDBWPRichText {
    Q_OBJECT
public:
    explicit QORCard(QWidget* parent = nullptr);

    // PrintCard asks which card to print.
    bool SampleMode = false;
    // After a sheet the bound data set's pending edit is cancelled.
    bool CancelAfterSheet = false;
    // Where PrintBitmap(engine, bitmap) puts the picture across the text width.
    QorHorizontalAlignment PicAlignment = haNone;

    // Every card, row by row; the bitmap is not used.
    void PrintSheet(QORReportSystem* engine, const TBitmap* bitmap, bool outlines);
    // One card, row and column from 0: background, text, outlines, foreground.
    virtual void PrintCard(QORReportSystem* engine, int row, int column, bool outlines);
    void PrintPicGroup(QORReportSystem* engine, const RectFloat& area, QorPicPositionGroup* group);
    void PrintBitmap(QORReportSystem* engine, const TBitmap* bitmap);
    // The picture on every card with up to three captions printed upside down.
    void PrintBitmap(QORReportSystem* engine, float height, const TBitmap* bitmap, QorHorizontalAlignment horizontal,
                     QorVerticalAlignment vertical, const TwwDBComboDlg* below, const TwwDBComboDlg* above,
                     const TwwDBComboDlg* top);
    void PrinterParams(QORReportSystem* engine);
    void GetStuffFromPrinterDialog(const TQORPrinterDialog* dialog);
    void DrawBorders(QORReportSystem* engine);
    void CardBorder(TBaseReport* report, int column, int row);
    void PanelBorder(TBaseReport* report, int column, int row);
    void RtfBorder(TBaseReport* report, int column, int row);

    float GetPanelLeft() { return RtfLeft(0); }
    float GetPanelTop() { return RtfTop(0); }
    RectFloat PanelRectInches(int column, int row);
    RectFloat SubtractWaste(const TBaseReport* report, RectFloat rect) const;
    TRect GetCardRpRect(TBaseReport*, int, int) const { return TRect{}; }
    TRect GetPanelRpRect(TBaseReport*, int, int) const { return TRect{}; }
    TRect GetRtfRpRect(TBaseReport*, int, int) const { return TRect{}; }

    // Runs the card-stock dialog on the card's layout; the modal result.
    int EditCardStock(const QString& = QString());

private:
    // The row and column the user picks for a sample, from 0; false when cancelled.
    bool SelectSampleCard(int& row, int& column);
    void PrintCaption(TBaseReport& report, const TwwDBComboDlg& combo, double x, double y, double centre);
};
