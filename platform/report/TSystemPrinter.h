#pragma once
// The print settings of one report system: orientation, copies, duplex, page range and the
// texts of the job. Printer, paper and bin are the printer device's selection.
#include "platform/report/ReportTypes.h"
#include <QString>

struct TSystemPrinter {
    QString Title;                // the job's name in the print queue and the file's title
    QString StatusText;           // shown above the page status while a report runs
    int Copies = 1;
    TDuplex Duplex = dupSimplex;
    TOrientation Orientation = poPortrait;
    int FirstPage = 1;            // pages sent to a printer: FirstPage to LastPage
    int LastPage = 9999;
};
