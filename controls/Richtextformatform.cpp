/*
 * Runs a formatting window on a copy of another rich edit's text. Execute loads Editor, shows the
 * form and decides by the modal result and the modified flag whether to write back; meanwhile the
 * tool buttons change Editor alone. Each tool handler first reads the current format, then applies
 * the changed one.
 */
#include "controls/Richtextformatform.h"
#include "platform/component/TBitBtn.h"
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "platform/ui/UiServices.h"
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

TBitBtn* ToolButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
    auto* button = new TBitBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    row->addWidget(button);
    return button;
}

}  // namespace

TRichTextFormat::TRichTextFormat(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("RichTextFormat"));
    SetCaption(QStringLiteral("Edit Rich Text"));
    resize(640, 440);
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    layout->addLayout(tools);
    BoldButton = ToolButton(this, tools, "BoldButton", QStringLiteral("&Bold"));
    ItalicButton = ToolButton(this, tools, "ItalicButton", QStringLiteral("&Italic"));
    UnderlineButton = ToolButton(this, tools, "UnderlineButton", QStringLiteral("&Underline"));
    FontButton = ToolButton(this, tools, "FontButton", QStringLiteral("&Font..."));
    ColorButton = ToolButton(this, tools, "ColorButton", QStringLiteral("C&olor..."));
    tools->addStretch();
    Editor = new TwwDBRichEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    layout->addWidget(Editor, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    OkButton = ToolButton(this, buttons, "OkButton", QStringLiteral("&OK"));
    OkButton->SetKind(bkOK);
    CancelButton = ToolButton(this, buttons, "CancelButton", QStringLiteral("&Cancel"));
    CancelButton->SetKind(bkCancel);
    // Together with the stretch before OK, this centres the two buttons.
    buttons->addStretch();

    BoldButton->OnClick = [this] { ToggleStyle(fsBold); };
    ItalicButton->OnClick = [this] { ToggleStyle(fsItalic); };
    UnderlineButton->OnClick = [this] { ToggleStyle(fsUnderline); };
    FontButton->OnClick = [this] { FontButtonClick(); };
    ColorButton->OnClick = [this] { ColorButtonClick(); };
    qor::NotifyLoadedTree(this);
}

bool TRichTextFormat::Execute(TwwDBRichEdit& target) {
    Editor->SetRtf(target.Rtf());
    // An unchanged text is not written back even after OK. This counts on SetRtf leaving Editor
    // unmodified.
    if (ShowModal() != mrOk || !Editor->Modified()) return false;
    target.SetRtf(Editor->Rtf());
    return true;
}

void TRichTextFormat::ToggleStyle(int style) {
    TFontStyles styles = Editor->SelStyle();
    const auto which = TFontStyle(style);
    // With bold and italic on, a call for fsBold leaves italic; a second call brings bold back.
    if (styles.Contains(which))
        styles.Exclude(which);
    else
        styles.Include(which);
    Editor->SetSelStyle(styles);
}

void TRichTextFormat::FontButtonClick() {
    // For a selection of mixed fonts this is the format at the cursor, so the dialog starts from
    // one of them.
    QFont font = Editor->textCursor().charFormat().font();
    QColor color = Editor->SelColor();
    if (!qor::ui().SelectFont(font, color)) return;
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    // Merging overwrites the font and text colour and leaves other properties, such as a
    // background colour, as they were. Without a selection it applies to text typed next.
    Editor->mergeCurrentCharFormat(format);
}

void TRichTextFormat::ColorButtonClick() {
    QColor color = Editor->SelColor();
    if (qor::ui().SelectColor(color)) Editor->SetSelColor(color);
}
