#pragma once
// The one-line input form: a prompt, an edit and OK and Cancel buttons. Callers set the
// caption, the prompt and the edit text, show it modally and read the edit text.
//
// Its buttons are the system's busy buttons, which live in a library layer above this one:
// they are made by class name through the class registry, and a plain button of the same
// kind stands in when that layer is not loaded.
#include "platform/component/TForm.h"

class QLabel;
class QLineEdit;
class TBitBtn;

class TQueryBox : public TForm {
    Q_OBJECT
public:
    explicit TQueryBox(QObject* owner = nullptr);

    QLabel* Label = nullptr;
    QLineEdit* EditBox = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;

private:
    TBitBtn* MakeButton(const char* name, int kind, const QString& caption, int left);
};

// Asks for one line of text; the text typed when the box is closed with OK, else an empty text.
QString QueryBox(const QString& prompt, const QString& caption);
// The same with the edit pre-filled.
QString QueryBox3(const QString& defaultText, const QString& prompt, const QString& caption);
