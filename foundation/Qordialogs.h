#pragma once
// The small dialogs every part of the system asks the user with. Each runs through the UI
// services and is gone when the function returns; a cancelled dialog gives false or an empty
// text and shows nothing else.
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// True for Yes.
bool YesNoBox(const QString& text, const QString& caption);
// True for Yes; No is the answer that Enter, and a run without a user, give. For the questions
// whose Yes makes, copies or overwrites data.
bool YesNoBoxDefaultNo(const QString& text, const QString& caption);
// IDYES, IDNO or IDCANCEL.
int YesNoCancel(const QString& text, const QString& caption);

// Edits the font and its colour; true when the user confirmed, and only then are they changed.
bool FontEdit(QFont& font, QColor& color);
// The font's family, a space and its size in points: "Arial 10".
QString TFontDescription(const QFont& font);

// The file chosen to open; empty when cancelled. The filter may be written either way:
// "Letters|*.ltr|All files|*.*" or "Letters (*.ltr);;All files (*)". An empty title leaves the
// dialog's own.
QString DoOpenDialog(const QString& filter, const QString& defaultExt, const QString& initialDir,
                     const QString& title);
// The folder chosen; empty when cancelled. The dialog finds its own parent window.
QString BrowseFolder(QWidget* owner, const QString& title);
// The print dialog, started on the current printer; true when confirmed, and the printer
// chosen then becomes the current printer (platform/ui/CurrentPrinter.h). The text is not used.
bool ShowPrinterDialog(const QString& text = QString());
// When the last system call failed (errno is not 0), shows
// "<name> failed with error <code>: <system text>" in a box captioned "Error".
void LastErrorMsgBox(const char* name);

namespace qor {
// "Letters|*.ltr;*.txt|All|*.*" -> "Letters (*.ltr *.txt);;All (*.*)"; a filter without "|"
// is returned as it is.
QString QtFileFilter(const QString& filter);
}  // namespace qor
