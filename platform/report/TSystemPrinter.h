#pragma once
// The print settings a report run takes: paper, orientation, copies, duplex, page range and
// the texts of the job.
#include "platform/report/ReportTypes.h"
#include <QMarginsF>
#include <QSizeF>
#include <QString>

struct TSystemPrinter {
    QString Title;                // the job's name in the print queue and the file's title
    QString StatusText;           // shown above the page status while a report runs
    int Copies = 1;
    TDuplex Duplex = dupSimplex;
    TOrientation Orientation = poPortrait;
    QSizeF PaperSize{8.5, 11};    // inches, portrait
    int FirstPage = 1;            // pages sent to a printer: FirstPage to LastPage
    int LastPage = 9999;
};
