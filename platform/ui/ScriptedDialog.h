#pragma once
// What the scripted services record about a dialog and what a script expects of the next one.
#include "platform/ui/UiServices.h"
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

class QDialog;

namespace qor {

enum class DialogKind { Message, Input, OpenFile, SaveFile, Folder, Font, Color, Print, Form,
                        EngineError };
QString DialogKindName(DialogKind kind);

// One dialog as it was shown, with the answer it got.
struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    QString caption;
    QString text;      // message text, input prompt, dialog title, or the form's class name
    int flags = 0;     // MB_* flags of a message box
    QString answer;    // "Yes", "OK", the input text, the path, "cancel", ...
    QString folder;    // file dialogs: the folder it opened in
    QString fileName;  // file dialogs: the name it proposed
    QString filter;    // file dialogs: the file types it offered
};

// One step of a script: the kind of dialog expected next and how to answer it.
struct DialogExpectation {
    DialogKind kind = DialogKind::Message;
    QString textContains;                            // empty: any text
    int button = IDOK;                               // message boxes: the button pressed
    bool accept = true;                              // other dialogs: OK or Cancel
    QString value;                                   // input text, file path or folder
    int filter = 0;                                  // save dialogs: the file type chosen, from 1
    QFont font;
    QColor color;
    std::function<void(PrintDialogRequest&)> onPrint;  // may edit pages and copies
    std::function<void(QDialog&)> onForm;            // types and clicks in a shown form
    QString Describe() const;
};

}  // namespace qor
