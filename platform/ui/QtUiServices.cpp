/*
 * Shows Qt dialogs and carries their results back to the caller. The dialog methods share one
 * pattern: build the dialog over the window the user is in, fill it from the caller's values, run
 * it, and write the choice back only once it is accepted, so a cancelled dialog leaves those
 * values alone. Message boxes translate between ID answers and Qt's standard buttons in both
 * directions. The busy cursor is counted, so BeginBusy and EndBusy must come in pairs.
 */
#include "platform/ui/QtUiServices.h"
#include "platform/ui/DebuggerAttached.h"
#include "platform/ui/MessageButtons.h"
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

namespace qor {
namespace {

// An open modal window comes first: a dialog opened from inside another one has to lie above it.
// The result may be null when no window is active, which gives a dialog without a parent.
QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString CaptionOr(const QString& caption) {
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton StandardButtonOf(int id) {
    switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

void ShowTextInColor(QPushButton& button, const QColor& color) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, color);
    button.setPalette(palette);
}

// A font dialog with a "Color" button beside OK and Cancel, since Qt's has no colour choice.
// The button's text shows the colour chosen so far.
bool RunFontDialog(QFont& font, QColor& color, const ColorChooser& chooseColor) {
    QFontDialog dialog(font, DialogParent());
    // The button box is looked up among the dialog's child widgets below, and a native dialog
    // would not have one to extend.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The colour is edited in a copy, so cancelling the font dialog also drops a colour picked on
    // the way.
    QColor chosen = color;
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* colorButton = buttons->addButton(QObject::tr("Color"),
                                                      QDialogButtonBox::ActionRole);
        ShowTextInColor(*colorButton, chosen);
        // ActionRole keeps the dialog open on a click. The captured references stay valid because
        // the dialog runs and ends inside this function.
        QObject::connect(colorButton, &QPushButton::clicked, &dialog,
                         [&dialog, &chosen, &chooseColor, colorButton] {
            if (chooseColor) {
                chooseColor(chosen);
            } else {
                const QColor picked = QColorDialog::getColor(chosen, &dialog);
                // An invalid colour means the colour dialog was cancelled; the earlier choice then
                // stays.
                if (picked.isValid()) chosen = picked;
            }
            ShowTextInColor(*colorButton, chosen);
        });
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.selectedFont();
    color = chosen;
    return true;
}

}  // namespace

int QtUiServices::MessageBox(const QString& text, const QString& caption, int flags) {
    QMessageBox box(IconOf(flags), CaptionOr(caption), QString(), QMessageBox::NoButton, DialogParent());
    // Messages carry file, alias and field names from outside: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The same list drives both loops: it adds the buttons here and maps the clicked one back to
    // its ID after the box closes.
    for (int id : MessageButtons(flags)) box.addButton(StandardButtonOf(id));
    box.setDefaultButton(StandardButtonOf(DefaultMessageButton(flags)));
    // Escape and the window's close button give the backing-out answer: Cancel if shown, else No,
    // else the default. Qt finds no escape button by itself in some sets, such as Abort, Retry,
    // Ignore.
    box.setEscapeButton(box.button(StandardButtonOf(CancelMessageButton(flags))));
    box.exec();
    for (int id : MessageButtons(flags))
        if (box.clickedButton() == box.button(StandardButtonOf(id))) return id;
    // Reached when no button of the set was clicked, for instance when the box was closed by code;
    // it counts as backing out.
    return CancelMessageButton(flags);
}

bool QtUiServices::InputQuery(const QString& caption, const QString& prompt, QString& value,
                              bool password) {
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(CaptionOr(caption));
    dialog.setLabelText(prompt);
    // QInputDialog has no text format of its own, so the label is set directly. This has to follow
    // setLabelText, which makes sure that the label exists.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(value);
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
}

// Serves both opening and saving. Opening demands an existing file, saving takes any name.
bool QtUiServices::RunFileDialog(const FileDialogRequest& request, bool save, QString& path) {
    QFileDialog dialog(DialogParent(), request.title, request.folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    // File types count from 1, so index 2 selects filters[1]. Zero or an index past the list
    // leaves Qt's own first choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    QString suffix = request.defaultExt;
    // Accepts "*.txt", ".txt" and "txt" alike; all three become "txt".
    if (suffix.startsWith(QLatin1Char('*'))) suffix.remove(0, 1);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // A name typed without an extension takes the one of the file type chosen.
    if (!suffix.isEmpty())
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // Takes the first extension of the pattern: "Images (*.png *.jpg)" gives "png". A type
            // such as "All files (*.*)" has no match, so the previous suffix stays.
            const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
            if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
        });
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().constFirst();
    // Reported from 1 as well; a type not found in the list gives -1 + 1 = 0. On cancel the
    // caller's variable is not touched.
    if (request.chosenFilter) *request.chosenFilter = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool QtUiServices::OpenFile(const FileDialogRequest& request, QString& path) {
    return RunFileDialog(request, false, path);
}

bool QtUiServices::SaveFile(const FileDialogRequest& request, QString& path) {
    return RunFileDialog(request, true, path);
}

bool QtUiServices::SelectFolder(const QString& title, QString& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(DialogParent(), title, folder);
    if (chosen.isEmpty()) return false;
    folder = chosen;
    return true;
}

bool QtUiServices::SelectFont(QFont& font, QColor& color, const ColorChooser& chooseColor) {
    return RunFontDialog(font, color, chooseColor);
}

bool QtUiServices::SelectColor(QColor& color) {
    const QColor picked = QColorDialog::getColor(color, DialogParent());
    if (!picked.isValid()) return false;
    color = picked;
    return true;
}

bool QtUiServices::PrintDialog(PrintDialogRequest& request) {
    // Stands in when the caller passes no printer, so the dialog has one to edit and the results
    // can be read from it below.
    QPrinter fallback;
    QPrinter* printer = request.printer ? request.printer : &fallback;
    if (!request.printerName.isEmpty()) printer->setPrinterName(request.printerName);
    // The range and copies are set before the dialog is built on the printer, so that it opens
    // with them. Pages 0 to 5 become 1 to 5; a toPage of 0 sets no range or limit at all.
    if (request.toPage > 0) printer->setFromTo(std::max(1, request.fromPage), request.toPage);
    printer->setCopyCount(std::max(1, request.copies));
    QPrintDialog dialog(printer, DialogParent());
    if (request.toPage > 0) dialog.setMinMax(1, request.toPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    request.fromPage = printer->fromPage();
    request.toPage = printer->toPage();
    request.copies = printer->copyCount();
    request.printerName = printer->printerName();
    return true;
}

int QtUiServices::ExecModal(QDialog& form) { return form.exec(); }

void QtUiServices::BeginBusy() {
    // The depth is counted even without a GUI application, where there is no cursor to change, so
    // that the pairing still holds.
    ++busyDepth_;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUiServices::EndBusy() {
    // An unmatched call must neither make the depth negative nor take an override cursor off Qt's
    // stack that was set elsewhere.
    if (busyDepth_ == 0) return;
    --busyDepth_;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// The caller has repainted what it shows; a pause only waits. Running events here would let a
// click or a timer re-enter the job in the middle of its work.
void QtUiServices::Pause(int milliseconds) {
    // Zero and negative values only yield; a negative one cast to unsigned long would become an
    // enormous wait.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    else
        QThread::yieldCurrentThread();
}

void QtUiServices::ProcessMessages() { QCoreApplication::processEvents(); }

TDateTime QtUiServices::Now() { return ::Now(); }

bool QtUiServices::DebuggerAttached() { return IsDebuggerAttached(); }

void QtUiServices::ShowEngineError(const QString& text) {
    MessageBox(text, QObject::tr("Database Error"), MB_OK | MB_ICONERROR);
}

}  // namespace qor
