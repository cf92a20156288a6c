#pragma once
// One column of a component-built table: a field of a data table, its title, its cell in the
// data rows and its total. Float values and sums are kept in double precision.
#include "printing/Qorreportcomponent.h"
#include <QString>

class TField;

// What a column's data cell holds; an omitted column takes no tab and prints nothing.
enum QORColumnPrintWhat { pwData = 0, pwRunningTotal = 1, pwEmpty = 2, pwOmit = 3 };

class QORReportColumn : public QORReportComponent {
    Q_OBJECT
    Q_PROPERTY(QORReportSystem* ReportSystem READ GetReportSystem WRITE SetReportSystem)
    Q_PROPERTY(QORFontString* Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QORFont* DataFont READ GetDataFont WRITE SetDataFont)
    Q_PROPERTY(QString DataFormat MEMBER DataFormat)
    Q_PROPERTY(bool DataAsCurrency MEMBER DataAsCurrency)
    Q_PROPERTY(float ColumnWidth READ GetColumnWidth WRITE SetColumnWidth)
    Q_PROPERTY(bool IncludeSubtotal MEMBER IncludeSubtotal)
    Q_PROPERTY(bool IncludeTotal MEMBER IncludeTotal)
    Q_PROPERTY(bool RunningTotal MEMBER RunningTotal)
    Q_PROPERTY(int PrintWhat READ PrintWhatNumber WRITE SetPrintWhatNumber)
public:
    explicit QORReportColumn(QObject* owner = nullptr) : QORReportComponent(owner) {}

    TField* DataField() const { return dataField_; }
    // A field of a data set other than a QORTable is refused with a message.
    void SetDataField(TField* field);
    float GetColumnWidth() const { return columnWidth_; }
    void SetColumnWidth(float inches) { columnWidth_ = inches; }

    // Tabs whose left edge is x (or the end of the previous tab for TTab::AfterPrevious).
    void SetTitleTab(float x);
    void SetDataTab(float x);

    void CalculateTotals();
    void PrintData();
    // An outer group's value repeated on the line of a nested record: shown, not summed again.
    void PrintRepeatedData();
    // A nested group's cell on its outer record's own line: the nested records printed theirs.
    void PrintEmptyData();
    void PrintSubtotal();
    void PrintTotal();
    void PrintBlank();
    void Clear() override;
    void PrintTitle() override;
    // The QORTable that holds the field.
    QORTable* GetTable() const override;

    QString DataFormat;
    bool DataAsCurrency = false;
    bool IncludeSubtotal = false;    // stored only
    bool IncludeTotal = false;
    bool RunningTotal = false;       // stored only
    QORColumnPrintWhat PrintWhat = pwData;
    double Subtotal = 0;
    double Total = 0;

private:
    int PrintWhatNumber() const { return PrintWhat; }
    void SetPrintWhatNumber(int value) { PrintWhat = QORColumnPrintWhat(value); }
    bool IsFloatField() const;
    void PrintCell(const QString& text);
    void PrintDataCell(bool addToTotals);
    QString NumberText(double value) const;

    TField* dataField_ = nullptr;
    float columnWidth_ = 0;
};
