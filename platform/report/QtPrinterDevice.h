#pragma once
// The printer device over the printers installed on this computer (CUPS through Qt). Qt tells
// papers, unprintable margins and duplex support; it has no public interface for input trays or
// media types, so bins are kept as the names stored with the settings and not sent to the
// printer, and no media types are listed.
#include "platform/report/TPrinterDevice.h"

class QtPrinterDevice : public TPrinterDevice {
public:
    QStringList AskPrinters() const override;
    QString AskDefaultPrinter() const override;
    QList<TPrinterPaper> AskPapersOf(const QString& printer) const override;
    QList<TPrinterBin> AskBinsOf(const QString& printer) const override;
    QMarginsF AskMarginsOf(const QString& printer, const TPrinterPaper& paper) const override;
    bool AskCanDuplexOf(const QString& printer) const override;
    QStringList AskMediaTypesOf(const QString&) const override { return {}; }
    bool Print(const qor::PageSource& pages, const TPrintJob& job, QString& error) override;
};
