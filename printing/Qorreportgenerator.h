#pragma once
// The tabular report generator: a ruled table over the records of a data set, with a title
// header, up to two lines of column titles, one row per record, two optional levels of
// subtotal groups and optional report totals and averages. The caller adds the columns in
// code, sets the options and runs Execute; the columns last for one run.
#include "printing/QORReportColumnField.h"
#include "printing/Qorreportsystem.h"
#include <array>
#include <memory>
#include <vector>
#include <QStringList>

class QORFont;
class TDataSet;
class TField;
class TQORPrinterDialog;

class QORReportGenerator : public QORReportSystem {
    Q_OBJECT
public:
    static constexpr int MaxColumns = 25;

    explicit QORReportGenerator(QObject* owner = nullptr);
    ~QORReportGenerator() override;

    void SaveOptions() override;
    void RestoreOptions() override {}

    // Published.
    TDataSet* LoopTable = nullptr;            // borrowed; printed in its current order
    QORFont* ColumnTitleFont = nullptr;       // owned; also the font column widths are measured in
    QORFont* ColumnDataFont = nullptr;        // owned
    QORFont* ColumnTotalFont = nullptr;       // owned

    // Set by the caller before each run; the first empty entry ends the table.
    std::array<std::unique_ptr<QORReportColumnField>, MaxColumns> Columns;
    QString ReportSubtitle;
    bool MarginsGroupVisible = false;
    bool FontsGroupVisible = false;
    bool TotalsOnly = false;
    bool ShowSubtotal1Total = false;
    bool ShowSubtotal2Total = false;
    bool ShowReportTotal = false;
    bool ShowSubtotal1Average = false;
    bool ShowSubtotal2Average = false;
    bool ShowReportAverage = false;
    bool ShowSubtotal1Heading = false;
    bool ShowSubtotal2Heading = false;
    bool NewPageAfterSubtotal1 = false;
    bool NewPageAfterSubtotal2 = false;
    bool ReserveSubtotal1Lines = false;
    bool ReserveSubtotal2Lines = false;
    TField* Subtotal1Field = nullptr;
    TField* Subtotal2Field = nullptr;
    TField* Subtotal1HeadingField = nullptr;
    TField* Subtotal2HeadingField = nullptr;
    int TotalLabelColumns = 3;
    bool PrintZeroRows = true;
    TField* SkipIfZeroField = nullptr;
    TField* SkipIfPositiveField = nullptr;

    // Working state of a run.
    QORFont* HeadingFont = nullptr;           // owned
    std::array<bool, QORReportColumnField::SlotCount> SlotInUse{};
    float TableWidth = 0;
    QString Subtotal1Value;
    QString Subtotal2Value;
    QString Subtotal1HeadingText;
    QString Subtotal2HeadingText;
    int RowCount = 0;
    int Subtotal1Count = 0;
    int Subtotal2Count = 0;
    bool PageBreakPending = false;

    // Columns; each gives the new column's index, or -1 when no column was added.
    int AddColumn(TField* field);
    int AddColumn(TField* field, const QString& title, const QString& subTitle, bool shrinkable);
    int AddPctColumn(TField* field, TField* baseField, const QString& title, const QString& subTitle,
                     bool shrinkable);
    int AddMarginColumn(TField* field, TField* costField, const QString& title, const QString& subTitle,
                        bool shrinkable);
    int AddProfitColumn(TField* field, TField* costField, const QString& title, const QString& subTitle,
                        bool shrinkable);
    void ClearColumns();
    void ClearTotals();

    // The printer dialog, then the report when it closed with OK.
    bool Execute();
    // For a run that prints without showing the printer dialog (a file written by a batch run):
    // the fonts that showing the dialog gives, its own or those saved for the report on this
    // computer, so that the run prints the page a run through the dialog prints.
    void TakeDialogFontsWithoutShowing();
    // Draws the whole report; called from the OnPrint handler.
    void PrintReport();
    void SetColumnTabs();
    void StartPage();
    void PrintTitle();
    void PrintColumnTitles();
    void PrintRow();
    bool CheckBottom();
    void PrintEmptyLine(const QString& text, const QORFont* font);
    void PrintSubtotal1();
    void PrintSubtotal2();
    void PrintSubtotal1Heading();
    void PrintSubtotal2Heading();
    void PrintReportTotals();

private:
    struct SubtotalLevel;
    // The dialog a run shows, bound to the generator and named as the report's settings are.
    std::unique_ptr<TQORPrinterDialog> MakePrinterDialog();
    // The fonts a run takes from its printer dialog, however the dialog closed: the typefaces of
    // its font combos (justification and box lines stay the generator's), and the heading font
    // made from the column titles' font.
    void TakeDialogFonts(const TQORPrinterDialog& dialog);
    SubtotalLevel Level1();
    SubtotalLevel Level2();
    int ColumnCount() const;
    int AddTwoFieldColumn(TField* field, TField* secondField, int kind, TField* QORReportColumnField::*member,
                          const QString& title, const QString& subTitle, bool shrinkable);
    void UseFont(const QORFont* font);
    void MeasureColumns();
    void SetColumnLayout(const QORFont* font, bool integerRight);
    void MergeLabelCell();
    void StartGroups();
    void PrintRecord(int visited);
    bool SkipsRecord() const;
    void SumRecord();
    std::vector<QStringList> RowLines() const;
    void PrintSubtotal(SubtotalLevel& level);
    void PrintSubtotalHeading(bool show, const TField* field);
    QString TotalCell(int column, const QString& text) const;
    void EndRun();
};
