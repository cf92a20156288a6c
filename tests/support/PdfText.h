#pragma once
// A recorded page written as a PDF at 600 dpi and read back with pdftotext, for tests that
// check that printed text stays text.
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportPage.h"
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QString>

namespace qor::test {

// The text pdftotext finds in the page written to path; empty when pdftotext fails.
inline QString PdfTextOfPage(const ReportPage& page, const QString& path) {
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(page.size, QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        RenderPage(page, painter, 600, 600);
    }
    QProcess pdftotext;
    pdftotext.start("pdftotext", {path, "-"});
    if (!pdftotext.waitForFinished(60000)) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace qor::test
