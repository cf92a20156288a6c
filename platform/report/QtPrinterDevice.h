#pragma once
// The printer device over the printers installed on this computer (CUPS through Qt). Qt tells
// papers, unprintable margins and duplex support; it has no public interface for input trays or
// media types, so bins are kept as the names stored with the settings and not sent to the
// printer, and no media types are listed.
#include "platform/report/TPrinterDevice.h"

class QtPrinterDevice : public TPrinterDevice {
public:
    QStringList Printers() const override;
    QString DefaultPrinter() const override;
    QList<TPrinterPaper> PapersOf(const QString& printer) const override;
    QList<TPrinterBin> BinsOf(const QString& printer) const override;
    QMarginsF MarginsOf(const QString& printer, const TPrinterPaper& paper) const override;
    bool CanDuplexOf(const QString& printer) const override;
    QStringList MediaTypesOf(const QString&) const override { return {}; }
    bool Print(const qor::PageSource& pages, const TPrintJob& job, QString& error) override;
};
