#include "CaseDocument.h"
#include "CaseForm.h"
#include "CasePrints.h"
#include "designer/QORDocument.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace {

// A window of the case form's holding the demo form document, loaded. Unattended (a print into
// the folder), the shipped form the print needs is installed as part of that print rather than
// asked about: nobody is there to answer, and a run without a user takes no Yes of its own.
struct CaseDocumentWindow {
    CaseDocumentWindow(CaseForm& form, bool unattended) : window(&form) {
        window.SetCaption(kDemoCaseFormFile);
        (new QVBoxLayout(&window))->addWidget(document.get());
        document->InstallRequested = unattended;
        document->Load(kDemoCaseFormFile);
    }
    bool Opened(QORDBRichEdit* log) const {
        if (document->PageCount() > 0) return true;
        ShowText(log, QStringLiteral("The form %1 did not open").arg(kDemoCaseFormFile), 0);
        return false;
    }

    TForm window;
    // Freed before the window: the document lets its preview go while the window is whole.
    const std::unique_ptr<QORDocument> document = std::make_unique<QORDocument>(&window);
};

// The person prints from the window as often as they like; once it is closed the print file,
// which only carried the pages to the printer or the PDF, is not left in the temp folder.
bool ShowAtTheScreen(CaseDocumentWindow& shown, QORDBRichEdit* log) {
    int prints = 0;
    shown.document->AfterPrint = [&prints](QObject*) { ++prints; };
    const bool closedWithOk = shown.window.ShowModal() == mrOk;
    shown.document->AfterPrint = nullptr;
    QFile::remove(QORDocument::PrintFileNameOf(shown.document->FileName));
    ShowText(log, prints == 0 ? QStringLiteral("Case form: shown at the screen")
                              : QStringLiteral("Case form: shown at the screen, Print used %1 time%2")
                                    .arg(prints).arg(prints == 1 ? "" : "s"),
             0);
    return closedWithOk;
}

}  // namespace

bool DesignCaseDocument(CaseForm& form, QORDBRichEdit* log) {
    CaseDocumentWindow shown(form, false);
    if (!shown.Opened(log)) return false;
    // The document's own Setup button: from the preview to the design sheet.
    shown.document->PreviewSetupHandler(nullptr);
    // The sheet shows its page at full size: a page's width and as much of its height as the
    // screen gives, less the window's title bar and frame.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        shown.window.resize(shown.window.sizeHint().boundedTo(screen->availableGeometry().size() - QSize(16, 48)));
    shown.window.ShowModal();
    return true;
}

bool ShowCaseDocument(CaseForm& form, QORDBRichEdit* log, const QString& folder, bool toPdf) {
    CaseDocumentWindow shown(form, toPdf);
    if (!shown.Opened(log)) return false;
    const std::unique_ptr<QORDocument>& document = shown.document;
    const QString title = QStringLiteral("Demo Case %1").arg(form.CaseNumber());
    document->PdfTitle = title;
    if (!toPdf) return ShowAtTheScreen(shown, log);
    const QString file = CasePrintFile(folder, title + QStringLiteral(".pdf"));
    QString error;
    if (!document->WritePdf(file, error)) ShowText(log, error, 0);
    // The report file only carried the pages to the PDF: nothing is left of it in the temp folder.
    QFile::remove(document->ReportFileName);
    return SayCasePrinted(log, QStringLiteral("Case form"), file, error.isEmpty() ? document->PageCount() : -1);
}
