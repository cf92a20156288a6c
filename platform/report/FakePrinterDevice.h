#pragma once
// A printer device for tests: printers, papers, bins and margins as the test sets them; every
// job it is given is recorded with its settings and the text of its pages.
#include "platform/report/TPrinterDevice.h"
#include <map>
#include <vector>

class FakePrinterDevice : public TPrinterDevice {
public:
    struct Printer {
        QString name;
        QList<TPrinterPaper> papers;
        QList<TPrinterBin> bins;
        QMarginsF margins;                // inches, portrait
        bool duplex = false;
        QStringList mediaTypes;
    };
    struct Job {
        QString printer;
        TPrinterPaper paper;
        TPrinterBin bin;
        TDuplex duplex = dupSimplex;
        QString mediaType;
        int copies = 1;
        QString title;
        std::vector<int> pageNumbers;
        std::vector<QStringList> pageTexts;   // the text runs of each page, in drawing order
    };

    // Two printers: "Office Laser" (Letter, Legal; trays "Upper", "Manual"; 0.25 inch edges;
    // duplex), the default, and "Label Printer" (one custom paper, no trays, no duplex; edges of
    // 0.1, 0.05, 0.15 and 0.2 inch left, top, right and bottom, all different so that a turn the
    // wrong way shows). Neither lists media types until a test gives them some.
    FakePrinterDevice();

    void AddPrinter(const Printer& printer) { printers_.push_back(printer); }
    // A machine with no printer installed, as a PDF-only office has.
    void RemoveAllPrinters()
    {
        printers_.clear();
        default_.clear();
    }
    void SetDefault(const QString& name) { default_ = name; }
    void SetMediaTypes(const QString& printer, const QStringList& names);
    // The next Print fails with this message.
    void FailNextJob(const QString& message) { failure_ = message; }
    const std::vector<Job>& Jobs() const { return jobs_; }

    QStringList AskPrinters() const override;
    QString AskDefaultPrinter() const override { return default_; }
    QList<TPrinterPaper> AskPapersOf(const QString& printer) const override;
    QList<TPrinterBin> AskBinsOf(const QString& printer) const override;
    QMarginsF AskMarginsOf(const QString& printer, const TPrinterPaper& paper) const override;
    bool AskCanDuplexOf(const QString& printer) const override;
    QStringList AskMediaTypesOf(const QString& printer) const override;
    bool Print(const qor::PageSource& pages, const TPrintJob& job, QString& error) override;

private:
    const Printer* Find(const QString& name) const;

    std::vector<Printer> printers_;
    QString default_;
    QString failure_;
    std::vector<Job> jobs_;
};
