#pragma once
// The printer device: one per process, shared by every report system and print dialog.
// It keeps the selection - printer, paper, bin - in one place and asks its backend (the installed printers, or a fake in tests) what a printer offers. Paper
// codes are the Windows paper codes; bins are kept as the names and codes the backend gives.
#include "platform/report/ReportTypes.h"
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qor {
class PageSource;
}

struct TPrinterPaper {
    QString Name;
    int Code = 0;                 // Windows paper code (DMPAPER_*), 0 for a custom size
    QSizeF Size;                  // inches, portrait
    bool operator==(const TPrinterPaper&) const = default;
};

struct TPrinterBin {
    QString Name;
    int Code = 0;                 // Windows bin code (DMBIN_*) or the backend's own number
    bool operator==(const TPrinterBin&) const = default;
};

// What one print run asks of the printer besides the device's selection.
struct TPrintJob {
    QString Title;
    int FirstPage = 1;
    int LastPage = 9999;
    int Copies = 1;
    TDuplex Duplex = dupSimplex;
};

class TPrinterDevice {
public:
    TPrinterDevice();
    virtual ~TPrinterDevice();

    // Keeps the backend's answers for its life, so that each question is asked once: a print
    // server takes tens of milliseconds to answer each, and opening a print dialog asks many
    // of them several times over. Holds nest; the answers go with the last. A hold may outlive
    // its device (a dialog's, when a test puts another device in): it then lets go of nothing.
    class AnswersHeld {
    public:
        explicit AnswersHeld(TPrinterDevice& device);
        ~AnswersHeld();
        AnswersHeld(const AnswersHeld&) = delete;
        AnswersHeld& operator=(const AnswersHeld&) = delete;

    private:
        friend class TPrinterDevice;
        TPrinterDevice* device_;
    };

    // What the backend knows.
    QStringList Printers() const;
    QString DefaultPrinter() const;
    QList<TPrinterPaper> PapersOf(const QString& printer) const;
    QList<TPrinterBin> BinsOf(const QString& printer) const;
    // The unprintable edges of the printer on a paper, inches.
    QMarginsF MarginsOf(const QString& printer, const TPrinterPaper& paper) const;
    bool CanDuplexOf(const QString& printer) const;
    // The names of the media types (plain paper, labels, transparency, ...) the driver offers.
    QStringList MediaTypesOf(const QString& printer) const;

    // The selection. Selecting a printer that is not installed changes nothing and fails;
    // a new printer keeps the paper in use when it lists it, else starts on the first paper it
    // lists, and starts on its first bin.
    QString PrinterName() const { return printer_; }
    // A machine with no printer at all (a PDF-only office, a new machine) is an ordinary state.
    bool AnyPrinterInstalled() const { return !Printers().isEmpty(); }
    bool HasPrinter() const { return !printer_.isEmpty(); }
    bool SelectPrinter(const QString& name);
    // When none is selected yet: the printer last chosen in a print dialog, else the default;
    // false without any printer.
    bool SelectDefaultPrinter();
    // The selected printer's papers; on a machine without any printer, the standard sizes, so
    // that a report still has its size to choose among them.
    QList<TPrinterPaper> Papers() const;
    // Letter, Legal, A4, the No. 10 envelope and the other sizes reports and envelopes use, as
    // the platform names them for the printers it lists.
    static QList<TPrinterPaper> StandardPapers();
    QList<TPrinterBin> Bins() const { return HasPrinter() ? BinsOf(printer_) : QList<TPrinterBin>(); }
    TPrinterPaper Paper() const { return paper_; }
    bool SelectPaper(const QString& name);
    bool SelectPaperCode(int code);
    // A size the printer does not list, such as a card stock sheet.
    void SelectCustomPaper(QSizeF inches);
    // A paper that Paper() gave before, put back as it was, whether the printer lists it or not.
    void PutBackPaper(const TPrinterPaper& paper) { paper_ = paper; }
    TPrinterBin Bin() const { return bin_; }
    // A printer that lists no bins (Qt tells none) keeps the name as given, with code 0, so
    // that stored settings survive; otherwise only a listed bin is taken.
    bool SelectBin(const QString& name);
    bool SelectBinCode(int code);
    // Whether the selected printer prints on both sides; false without a printer.
    bool CanDuplex() const { return HasPrinter() && CanDuplexOf(printer_); }
    // The mode the printer is set to: what a print dialog chose, or the last job's mode.
    TDuplex Duplex() const { return duplex_; }
    void SetDuplex(TDuplex duplex) { duplex_ = duplex; }
    // Media types are kept by name, as the driver lists them; a printer keeps the one chosen
    // while it lists it. An empty name clears the choice; a name the printer does not list
    // changes nothing and fails.
    QStringList MediaTypes() const { return HasPrinter() ? MediaTypesOf(printer_) : QStringList(); }
    QString MediaType() const { return mediaType_; }
    bool SelectMediaType(const QString& name);
    // The selected printer's unprintable edges on the selected paper, turned with the
    // orientation; zero without a printer.
    QMarginsF Waste(TOrientation orientation) const;

    // Prints the pages of the job's range on the selected printer (the default one when none
    // is selected) and paper; false with the reason in error.
    virtual bool Print(const qor::PageSource& pages, const TPrintJob& job, QString& error) = 0;

protected:
    // The backend's answers, asked each time.
    virtual QStringList AskPrinters() const = 0;
    virtual QString AskDefaultPrinter() const = 0;
    virtual QList<TPrinterPaper> AskPapersOf(const QString& printer) const = 0;
    virtual QList<TPrinterBin> AskBinsOf(const QString& printer) const = 0;
    virtual QMarginsF AskMarginsOf(const QString& printer, const TPrinterPaper& paper) const = 0;
    virtual bool AskCanDuplexOf(const QString& printer) const = 0;
    virtual QStringList AskMediaTypesOf(const QString& printer) const = 0;

private:
    struct HeldAnswers;
    std::vector<AnswersHeld*> holds_;
    std::unique_ptr<HeldAnswers> held_;
    QString printer_;
    TPrinterPaper paper_{QStringLiteral("Letter"), 1, QSizeF(8.5, 11)};
    TPrinterBin bin_;
    TDuplex duplex_ = dupSimplex;
    QString mediaType_;
};

namespace qor {

// The process's printer device; the Qt one over the installed printers until another is set.
TPrinterDevice& PrinterDevice();
// Installs a device (tests install a fake); returns the one before.
std::unique_ptr<TPrinterDevice> SetPrinterDevice(std::unique_ptr<TPrinterDevice> device);

}  // namespace qor
