#pragma once
// A print engine that prints address labels: one address block per record of a table, in a
// grid of columns and rows on each sheet, the grid taken from the label group of the printer
// dialog. The label-sheet dialog prints its labels with the same grid walk.
#include "printing/Qorreportsystem.h"

class QORTable;
class TDataSet;

// Where the labels of a sheet go, inches: the first label at the origin, the others a pitch
// apart across and down.
struct QorLabelGrid {
    int rows = 1;
    int columns = 1;
    float originX = 0;
    float originY = 0;
    float pitchX = 0;
    float pitchY = 0;
};

// Prints a label per record of the loop table, from its first record to its end, row by row
// and left to right, with the current record of the address table as the address; a full
// sheet with records left starts a new page. A grid without a row or a column prints nothing.
void PrintLabelSheets(QORReportSystem& engine, TDataSet& loop, const QorLabelGrid& grid, QORTable* address,
                      bool contact, bool phone);

class QorReportLabels : public QORReportSystem {
    Q_OBJECT
public:
    explicit QorReportLabels(QObject* owner = nullptr);

    void SaveOptions() override;
    void RestoreOptions() override;

    // The printer dialog with its label group; the grid and the label font are copied from it
    // whichever button closed it, and after OK the labels are printed. True when they were.
    bool Execute();
    // The OnPrint handler that Execute binds: prints the sheets.
    void PrintReport(QObject* sender);

    TDataSet* LoopTable = nullptr;          // borrowed
    QORTable* AddressTable = nullptr;       // borrowed
    int LabelsHigh = 1;
    int LabelsWide = 1;
    float LabelXOffset = 0;                 // inches from the paper's edges
    float LabelYOffset = 0;
    float LabelXInterval = 0;               // inches from one label to the next
    float LabelYInterval = 0;

private:
    // Tells the user what is missing; false then.
    bool TablesReady() const;
};
