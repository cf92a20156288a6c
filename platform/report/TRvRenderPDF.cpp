/*
 * Draws report pages through a painter onto a PDF writer that writes into an atomic file. BeginJob
 * opens the file and the writer, the first AddPage starts the painter, and EndJob finishes the PDF
 * and commits it. A null writer_ means no job is open, and AddPage and EndJob then return false.
 */
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/PageRenderer.h"
#include "platform/rtl/AtomicFile.h"
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kPdfDpi = 600;

QPageLayout LayoutFor(QSizeF inches)
{
    // QPageLayout wants the upright size plus an orientation: 11 x 8.5 inches becomes 8.5 x 11,
    // landscape.
    const bool landscape = inches.width() > inches.height();
    if (landscape)
        inches.transpose();
    return QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

TRvRenderPDF::TRvRenderPDF(QObject* owner) : TRvRender(owner) {}

TRvRenderPDF::~TRvRenderPDF() { Close(); }

void TRvRenderPDF::Close()
{
    // Each object uses the one released after it: the painter draws on the writer, which writes to
    // the file.
    painter_.reset();
    writer_.reset();
    file_.reset();
}

bool TRvRenderPDF::BeginJob(const qor::ReportJob& job)
{
    Close();
    error_.clear();
    pages_ = 0;
    file_ = std::make_unique<qor::AtomicFile>(job.fileName);
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = file_->Error();
        file_.reset();
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(kPdfDpi);
    writer_->setTitle(job.title);
    writer_->setCreator(QStringLiteral("Qor"));
    return true;
}

bool TRvRenderPDF::AddPage(qor::ReportPage&& page)
{
    if (!writer_)
        return false;
    // Set before the page starts, since begin() and newPage() take the layout then in force.
    writer_->setPageLayout(LayoutFor(page.size));
    if (pages_ == 0) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            error_ = file_->Error().isEmpty() ? QStringLiteral("Cannot start the PDF output") : file_->Error();
            Close();
            return false;
        }
    } else if (!writer_->newPage()) {
        error_ = QStringLiteral("Cannot add page %1 to the PDF output").arg(page.number);
        return false;
    }
    ++pages_;
    qor::RenderPage(page, *painter_, kPdfDpi, kPdfDpi);
    return true;
}

bool TRvRenderPDF::EndJob()
{
    if (!writer_)
        return false;
    if (pages_ == 0) {
        // A PDF needs a page; a report that drew nothing still gives a readable file.
        painter_ = std::make_unique<QPainter>(writer_.get());
    }
    // Ending the painter writes the rest of the PDF, so it must come before Commit.
    painter_->end();
    const bool written = file_->Commit();
    if (!written)
        error_ = file_->Error();
    Close();
    return written;
}
