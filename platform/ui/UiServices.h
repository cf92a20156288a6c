#pragma once
// Every dialog, cursor change, pause, event pump and clock read of the system goes through
// these services, so that tests can script them and a batch run can answer them.
#include "platform/rtl/TDateTime.h"
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;

// Answers of message boxes and modal forms.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11 };

// Message-box styles, combined with |: one button set, one icon, optionally a default button.
enum TMessageBoxFlags {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};
// Message-box answers (same values as the modal results).
enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

namespace qor {

// What a file dialog asks for and what it answers.
struct FileDialogRequest {
    QString title;
    QString folder;       // start folder
    QString fileName;     // proposed name
    QString filter;       // "Letters (*.ltr);;All files (*)"
    QString defaultExt;
    int filterIndex = 1;  // the filter shown first, from 1
    // When set, receives the filter the user left chosen, from 1: a save dialog whose filters
    // name file types tells by it which type the user asked for.
    int* chosenFilter = nullptr;
};

// The colour step of a font dialog: changes the colour in place when the user picks one.
using ColorChooser = std::function<void(QColor& color)>;

struct PrintDialogRequest {
    QPrinter* printer = nullptr;   // the dialog edits this printer's settings
    QString printerName;           // the printer to start on; after OK, the printer chosen
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A message box with MB_* flags; returns IDOK, IDCANCEL, IDYES, IDNO, ...
    virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
    // Shortcuts over MessageBox.
    void ShowMessage(const QString& text) { MessageBox(text, QString(), MB_OK); }
    bool YesNo(const QString& text, const QString& caption = QString()) {
        return MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    int YesNoCancel(const QString& text, const QString& caption = QString()) {
        return MessageBox(text, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    }

    // A one-line input; false when cancelled (value unchanged then).
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                            bool password = false) = 0;

    // File, folder, font, colour and print dialogs; false when cancelled.
    virtual bool OpenFile(const FileDialogRequest& request, QString& path) = 0;
    virtual bool SaveFile(const FileDialogRequest& request, QString& path) = 0;
    virtual bool SelectFolder(const QString& title, QString& folder) = 0;
    // The font dialog's "Color" button runs chooseColor on the colour shown, or the colour
    // dialog when none is given.
    virtual bool SelectFont(QFont& font, QColor& color, const ColorChooser& chooseColor = {}) = 0;
    virtual bool SelectColor(QColor& color) = 0;
    virtual bool PrintDialog(PrintDialogRequest& request) = 0;

    // Runs a form modally and returns its modal result.
    virtual int ExecModal(QDialog& form) = 0;

    // The hourglass cursor; calls nest.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // Blocks for the time without running pending events (0 gives up the time slice).
    virtual void Pause(int milliseconds) = 0;
    virtual void ProcessMessages() = 0;

    virtual TDateTime Now() = 0;
    virtual bool DebuggerAttached() = 0;

    // The database engine's own error display.
    virtual void ShowEngineError(const QString& text) = 0;
};

// The services in use. Until some are installed, the Qt implementation serves a widget
// application and the batch implementation any other program.
UiServices& ui();
// Installs services (null goes back to the default ones); returns those installed before.
std::unique_ptr<UiServices> SetUi(std::unique_ptr<UiServices> services);

// Hourglass for one scope.
class BusyCursor {
public:
    BusyCursor() { ui().BeginBusy(); }
    ~BusyCursor() { ui().EndBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace qor
