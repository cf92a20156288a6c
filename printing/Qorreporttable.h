#pragma once
// A table of report columns with a title line, a column-title line, one line per record and a
// totals line. Consecutive columns of one data table form a group; the records of a later
// group print before each record of the group in front of it.
#include "printing/QORReportComponentList.h"
#include "printing/Qorreportcomponent.h"

class QORReportColumn;

class QORReportTable : public QORReportComponent {
    Q_OBJECT
    Q_PROPERTY(QORReportSystem* ReportSystem READ GetReportSystem WRITE SetReportSystem)
    Q_PROPERTY(QORFontString* Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QORPageMargins* Margins READ GetMargins WRITE SetMargins)
    Q_PROPERTY(QORFont* DataFont READ GetDataFont WRITE SetDataFont)
    Q_PROPERTY(int ColumnBoxLines MEMBER ColumnBoxLines)
    Q_PROPERTY(bool TotalsOnly MEMBER TotalsOnly)
public:
    explicit QORReportTable(QObject* owner = nullptr) : QORReportComponent(owner) {}

    // The column at the index; null outside the list or for an entry that is not a column.
    QORReportColumn* GetReportColumn(int index) const;
    void Clear() override;
    void Print() override;
    void PrintTitle() override;
    void PrintColumns();
    void PrintColumnTitles();
    // Walks the table of the group that starts at the column.
    void PrintRows(int first);
    void PrintRow();

    QORReportComponentList ColumnList;   // the columns in print order
    int ColumnBoxLines = 0;              // stored only
    bool TotalsOnly = false;             // stored only

private:
    void PlaceColumnTabs(bool titles);
    int NestedGroupStart(int first) const;
    void PrintGroupRow(int first, int nested);
};
