/*
 * Shows the pages of a report run and sends them to a printer or, on a machine without one, to a
 * PDF file. The constructor builds the controls, connects them and then gives the preview its
 * pages. The navigation and zoom buttons act on the preview, and its PageChanged signal leads back
 * to ShowPageState, which sets the label and enables the buttons. Printing uses the process's
 * shared printer device with the job given at construction, and a failure ends in a message to the
 * user.
 */
#include "platform/report/TReportPreviewForm.h"
#include "platform/report/PageSource.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/TRvRenderPreview.h"
#include "platform/ui/UiServices.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

// The form keeps only a reference to the pages, so they must outlive it; the job is copied.
TReportPreviewForm::TReportPreviewForm(const qor::PageSource& pages, const TPrintJob& job,
                                       const QString& caption, QWidget* parent)
    : QDialog(parent), pages_(pages), job_(job)
{
    setObjectName(QStringLiteral("TReportPreviewForm"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    FirstButton = AddButton(*bar, QStringLiteral("First"), QStringLiteral("FirstButton"));
    PrevButton = AddButton(*bar, QStringLiteral("Previous"), QStringLiteral("PrevButton"));
    NextButton = AddButton(*bar, QStringLiteral("Next"), QStringLiteral("NextButton"));
    LastButton = AddButton(*bar, QStringLiteral("Last"), QStringLiteral("LastButton"));
    PageLabel = new QLabel(this);
    bar->addWidget(PageLabel);
    ZoomInButton = AddButton(*bar, QStringLiteral("Zoom In"), QStringLiteral("ZoomInButton"));
    ZoomOutButton = AddButton(*bar, QStringLiteral("Zoom Out"), QStringLiteral("ZoomOutButton"));
    PrintButton = AddButton(*bar, QStringLiteral("Print"), QStringLiteral("PrintButton"));
    CloseButton = AddButton(*bar, QStringLiteral("Close"), QStringLiteral("CloseButton"));
    bar->addStretch();
    Preview = new TRvRenderPreview(this);
    layout->addWidget(Preview, 1);
    resize(900, 1000);
    // The connections need the buttons and the preview to exist, and they are in place before the
    // preview gets its pages.
    ConnectControls();
    Preview->SetSource(&pages_);
    ShowPageState();
}

void TReportPreviewForm::ConnectControls()
{
    connect(FirstButton, &QPushButton::clicked, this, [this] { Preview->RenderPage(1); });
    connect(PrevButton, &QPushButton::clicked, this, [this] { Preview->PrevPage(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { Preview->NextPage(); });
    // The page count is read at the click, because the preview has no pages yet when this is
    // connected.
    connect(LastButton, &QPushButton::clicked, this, [this] { Preview->RenderPage(Preview->PageCount()); });
    connect(ZoomInButton, &QPushButton::clicked, this, [this] { Preview->ZoomIn(); });
    connect(ZoomOutButton, &QPushButton::clicked, this, [this] { Preview->ZoomOut(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintAll(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Preview, &TRvRenderPreview::PageChanged, this, [this] { ShowPageState(); });
}

QPushButton* TReportPreviewForm::AddButton(QBoxLayout& bar, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // In a dialog Enter could otherwise press one of these buttons.
    button->setAutoDefault(false);
    bar.addWidget(button);
    return button;
}

void TReportPreviewForm::ShowPageState()
{
    const int page = Preview->CurrentPage(), count = Preview->PageCount();
    PageLabel->setText(QStringLiteral("Page %1 of %2").arg(page).arg(count));
    // On page 3 of 3 First and Previous are enabled, Next and Last are not; page 1 of 1 disables
    // all four.
    FirstButton->setEnabled(page > 1);
    PrevButton->setEnabled(page > 1);
    NextButton->setEnabled(page < count);
    LastButton->setEnabled(page < count);
    PrintButton->setEnabled(count > 0);
}

bool TReportPreviewForm::PrintAll()
{
    if (!qor::PrinterDevice().AnyPrinterInstalled())
        return SaveAllAsPdf();
    QString error;
    bool printed = false;
    try {
        // An exception leaves printed false and ends in the same message, instead of passing
        // through Qt's signal handling, which does not support it.
        printed = qor::PrinterDevice().Print(pages_, job_, error);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (!printed)
        qor::ui().ShowMessage(QStringLiteral("The report was not printed - %1").arg(error));
    return printed;
}

bool TReportPreviewForm::SaveAllAsPdf()
{
    qor::FileDialogRequest request;
    const QFileInfo proposed(PdfFileName);
    request.fileName = PdfFileName;
    // Only an absolute name gives a folder: /out/a.pdf gives /out, while a.pdf leaves it empty
    // rather than naming the current directory.
    request.folder = proposed.isAbsolute() ? proposed.absolutePath() : QString();
    request.defaultExt = QStringLiteral("*.pdf");
    request.filter = TRvRenderPDF::FileFilter();
    QString chosen = PdfFileName;
    // Cancelling returns false without a message, since nothing failed.
    if (!qor::ui().SaveFile(request, chosen) || chosen.isEmpty())
        return false;
    TRvRenderPDF pdf;
    if (!pdf.RenderPages(pages_, qor::ReportJob{job_.Title, chosen})) {
        qor::ui().ShowMessage(QStringLiteral("The report was not saved - %1").arg(pdf.Error()));
        return false;
    }
    return true;
}
