/*
 * Builds a small fixed-size form and runs it modally for the two query functions. QueryBox hands
 * an empty default to QueryBox3, which fills a box on the stack and reads its edit after ShowModal
 * returns, while the box still exists. A cancelled box and an empty line confirmed with OK both
 * give an empty text, so callers cannot tell them apart.
 */
#include "foundation/TQueryBox.h"
#include "foundation/ScreenCursor.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TBitBtn.h"
#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace {
// The class that gives the form's buttons the busy cursor and the folder restore.
const char kButtonClass[] = "BusyButton";
}  // namespace

TQueryBox::TQueryBox(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("QueryBox"));
    setFixedSize(284, 117);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);

    Label = new QLabel(this);
    Label->setTextFormat(Qt::PlainText);  // prompts may carry names from outside
    Label->setObjectName(QStringLiteral("Label"));
    Label->move(8, 8);
    EditBox = new QLineEdit(this);
    EditBox->setObjectName(QStringLiteral("EditBox"));
    EditBox->setGeometry(8, 32, 245, 24);
    OkButton = MakeButton("OkButton", bkOK, QStringLiteral("&OK"), 51);
    CancelButton = MakeButton("CancelButton", bkCancel, QStringLiteral("&Cancel"), 147);
    EditBox->setFocus();
}

TBitBtn* TQueryBox::MakeButton(const char* name, int kind, const QString& caption, int left) {
    QObject* made = qor::ClassRegistry::Instance().Create(QLatin1String(kButtonClass), this);
    auto* button = qobject_cast<TBitBtn*>(made);
    if (!button) {
        // The registry may have made an object that is no TBitBtn; it would otherwise live on as a
        // child of the form. Deleting null does nothing.
        delete made;
        button = new TBitBtn(this);
    }
    button->setObjectName(QLatin1String(name));
    button->SetKind(static_cast<TBitBtnKind>(kind));
    button->SetCaption(caption);
    button->setGeometry(left, 67, 75, 25);
    // Set by name because the busy button's class is not known here; on a class without such a
    // property, Qt just stores the value as a dynamic one.
    button->setProperty("CursorBusy", int(crHourGlass));
    button->setProperty("RestorePath", true);
    return button;
}

QString QueryBox(const QString& prompt, const QString& caption) {
    return QueryBox3(QString(), prompt, caption);
}

QString QueryBox3(const QString& defaultText, const QString& prompt, const QString& caption) {
    TQueryBox box;
    box.SetCaption(caption);
    box.Label->setText(prompt);
    box.EditBox->setText(defaultText);
    return box.ShowModal() == mrOk ? box.EditBox->text() : QString();
}

namespace {
void RegisterTQueryBox() { qor::RegisterClasses<TQueryBox>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTQueryBox);
