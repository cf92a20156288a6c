#pragma once
// The demo form document "Demo Case.form" filled from the case open on the case form. The
// document is loaded (installed from the installation's master copies on its first use; the
// questions it asks take their default answer in a batch run), its user texts are asked for
// and its data elements read the case form's fields. In a batch run it is written into the
// folder's "Demo Case <number>.pdf" through the document's PDF routine; at a screen it shows
// on its preview with its own print button.
#include <QString>

class CaseForm;
class QORDBRichEdit;

inline const QString kDemoCaseFormFile = QStringLiteral("Demo Case.form");

// toPdf: into the folder without a dialog; false, said in the log, when the form did not open
// or was not written.
bool ShowCaseDocument(CaseForm& form, QORDBRichEdit* log, const QString& folder, bool toPdf);

// The form document on its design sheet, where its pages are laid out and saved; false, said
// in the log, when the form did not open.
bool DesignCaseDocument(CaseForm& form, QORDBRichEdit* log);
