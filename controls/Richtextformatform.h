#pragma once
// "Edit Rich Text": the formatting editor of a rich edit. It works on a copy of the rich
// edit's text with bold, italic, underline, font and colour for the selection; OK puts the
// copy back into the rich edit, Cancel drops it.
#include "platform/component/TForm.h"

class TBitBtn;
class TwwDBRichEdit;

class TRichTextFormat : public TForm {
    Q_OBJECT
public:
    explicit TRichTextFormat(QObject* owner = nullptr);

    // Edits the rich edit's text; true when it was changed and taken back.
    bool Execute(TwwDBRichEdit& target);

    void ToggleStyle(int style);
    void FontButtonClick();
    void ColorButtonClick();

    TwwDBRichEdit* Editor = nullptr;
    TBitBtn* BoldButton = nullptr;
    TBitBtn* ItalicButton = nullptr;
    TBitBtn* UnderlineButton = nullptr;
    TBitBtn* FontButton = nullptr;
    TBitBtn* ColorButton = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;
};
