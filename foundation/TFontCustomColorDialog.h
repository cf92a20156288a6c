#pragma once
// The font dialog of the system: font and colour are chosen together, the colour through a
// "Color" button that opens the full colour dialog instead of the short list of the standard
// font dialog.
#include "platform/component/TComponent.h"
#include <QColor>
#include <QFont>

class TFontCustomColorDialog : public TComponent {
    Q_OBJECT
public:
    explicit TFontCustomColorDialog(QObject* owner = nullptr);

    // Runs the dialog on Font and Color; true when the user confirmed, and both then hold the
    // choice. The "Color" button shows its text in the colour and calls DoShowColorDialog.
    bool Execute();
    // The colour step alone: the colour dialog started on Color; Color changes only when the
    // user confirms.
    virtual void DoShowColorDialog();

    QFont Font;
    QColor Color = QColor(Qt::black);
};
