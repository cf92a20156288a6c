/*
 * Puts questions to the user through the service object that qor::ui() returns; only the font
 * dialog is created here as an object of its own. Each helper fills local variables or a request
 * and passes the result on only after a confirmed answer, so cancelling leaves the caller's data
 * untouched. The print dialog also changes state shared with later printing: the current printer
 * and the selection of the report printer device. QtFileFilter turns a filter written with bars
 * into Qt's form before the file dialog sees it.
 */
#include "foundation/Qordialogs.h"
#include "foundation/TFontCustomColorDialog.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/ui/CurrentPrinter.h"
#include "platform/ui/UiServices.h"
#include <QPrinter>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstring>

// Any answer other than IDYES counts as No.
bool YesNoBox(const QString& text, const QString& caption) {
    return qor::ui().MessageBox(text, caption, MB_YESNO) == IDYES;
}

bool YesNoBoxDefaultNo(const QString& text, const QString& caption) {
    return qor::ui().MessageBox(text, caption, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

int YesNoCancel(const QString& text, const QString& caption) {
    return qor::ui().MessageBox(text, caption, MB_YESNOCANCEL);
}

bool FontEdit(QFont& font, QColor& color) {
    TFontCustomColorDialog dialog;
    dialog.Font = font;
    dialog.Color = color;
    if (!dialog.Execute()) return false;
    font = dialog.Font;
    color = dialog.Color;
    return true;
}

QString TFontDescription(const QFont& font) {
    // Qt gives -1 here for a font sized in pixels. The conversion then applies: 16 pixels give 16
    // * 72 / 96 = 12 points, and 13 pixels give 9.75, rounded to 10.
    int points = font.pointSize();
    // A font sized in pixels is described by its size in points at 96 pixels per inch.
    if (points <= 0 && font.pixelSize() > 0)
        points = static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    return font.family() + QLatin1Char(' ') + QString::number(points);
}

QString DoOpenDialog(const QString& filter, const QString& defaultExt, const QString& initialDir,
                     const QString& title) {
    qor::FileDialogRequest request;
    request.title = title;
    request.folder = initialDir;
    request.filter = qor::QtFileFilter(filter);
    request.defaultExt = defaultExt;
    QString path;
    return qor::ui().OpenFile(request, path) ? path : QString();
}

QString BrowseFolder(QWidget* owner, const QString& title) {
    QString folder;
    return qor::ui().SelectFolder(title, folder) ? folder : QString();
}

// The printer chosen becomes the current printer, on which whatever prints next goes out.
bool ShowPrinterDialog(const QString& text) {
    QPrinter printer;
    // Must come before the dialog, which starts from the settings this printer object holds.
    qor::UseCurrentPrinter(printer);
    qor::PrintDialogRequest request;
    request.printer = &printer;
    request.printerName = qor::CurrentPrinterName();
    if (!qor::ui().PrintDialog(request)) return false;
    // The QPrinter is local and ends with this function, so the chosen name and output file are
    // handed over here.
    qor::SetCurrentPrinter(request.printerName, printer.outputFileName());
    // Reports print on the printer device's selection: it follows the choice (a "print to
    // file" choice names no installed printer and leaves it as it was).
    qor::PrinterDevice().SelectPrinter(request.printerName);
    return true;
}

void LastErrorMsgBox(const char* name) {
    // Copied first, because the calls that build the text and show the box may change errno.
    const int code = errno;
    if (code == 0) return;
    const QString text = QStringLiteral("%1 failed with error %2: %3")
                             .arg(QString::fromLocal8Bit(name ? name : ""))
                             .arg(code)
                             .arg(QString::fromLocal8Bit(std::strerror(code)));
    qor::ui().MessageBox(text, QStringLiteral("Error"), MB_OK);
}

namespace qor {

QString QtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Descriptions and masks are taken in pairs; a last part without a partner is dropped, so
    // "A|*.a|B" gives "A (*.a)". With "Letters (*.ltr)|*.ltr;*.txt" the masks in the description
    // give way to the real ones: "Letters (*.ltr *.txt)".
    for (int index = 0; index + 1 < parts.size(); index += 2) {
        QString masks = parts[index + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& description = parts[index];
        // A description that already shows its masks keeps them once.
        if (description.contains(QLatin1Char('(')))
            entries << description.left(description.indexOf(QLatin1Char('('))).trimmed()
                               + QStringLiteral(" (") + masks + QLatin1Char(')');
        else
            entries << description + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace qor
