#include "CaseDocument.h"
#include "CaseForm.h"
#include "CasePrints.h"
#include "designer/QORDocument.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TForm.h"
#include <QDir>
#include <QVBoxLayout>
#include <memory>

bool ShowCaseDocument(CaseForm& form, QORDBRichEdit* log, const QString& folder, bool toPdf) {
    TForm window(&form);
    window.SetCaption(kDemoCaseFormFile);
    // Freed before the window: the document lets its preview go while the window is whole.
    const std::unique_ptr<QORDocument> document = std::make_unique<QORDocument>(&window);
    (new QVBoxLayout(&window))->addWidget(document.get());
    document->Load(kDemoCaseFormFile);
    if (document->PageCount() == 0) {
        ShowText(log, QStringLiteral("The form %1 did not open").arg(kDemoCaseFormFile), 0);
        return false;
    }
    if (!toPdf) return window.ShowModal() == mrOk;
    const QString file = QDir(folder).filePath(QStringLiteral("Demo Case %1.pdf").arg(form.CaseNumber()));
    QString error;
    if (!document->WritePdf(file, error)) ShowText(log, error, 0);
    return SayCasePrinted(log, QStringLiteral("Case form"), file, error.isEmpty() ? document->PageCount() : -1);
}
