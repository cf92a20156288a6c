/*
 * Builds the job dialog in code at fixed positions and completes the file name the user types. The
 * constructor creates the controls and connects both the OK button and the end of editing in the
 * file name box to OkButtonClick. Nothing here loads or stores a job: the values live in the
 * public controls.
 */
#include "designer/ModifyJob.h"
#include "platform/component/TBitBtn.h"
#include "platform/component/TPopupMenu.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

QLabel* MakeModifyJobLabel(QWidget* form, const char* name, const QString& caption, int top) {
    auto* label = new QLabel(caption, form);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(24, top, 300, 18);
    return label;
}

QLineEdit* MakeModifyJobEdit(QWidget* form, const char* name, int top) {
    auto* edit = new QLineEdit(form);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(24, top, 437, 24);
    return edit;
}

}  // namespace

TModifyJobForm::TModifyJobForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("ModifyJobForm"));
    SetCaption(QStringLiteral("Modify Job"));
    setFixedSize(484, 184);
    SetCenteredOnScreen(true);

    Label2 = MakeModifyJobLabel(this, "Label2", QStringLiteral("Form Name"), 8);
    EditName = MakeModifyJobEdit(this, "EditName", 26);
    Label1 = MakeModifyJobLabel(this, "Label1", QStringLiteral("File Name"), 56);
    EditFileName = MakeModifyJobEdit(this, "EditFileName", 74);
    FormEditCheckBox = new QCheckBox(QStringLiteral("Allow Data Editing On Form"), this);
    FormEditCheckBox->setObjectName(QStringLiteral("FormEditCheckBox"));
    FormEditCheckBox->setGeometry(24, 106, 300, 22);
    OkButton = new TBitBtn(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    OkButton->setGeometry(286, 142, 82, 28);
    CancelButton = new TBitBtn(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->setGeometry(379, 142, 82, 28);
    PopupMenuForTDoc = new TPopupMenu(this);
    PopupMenuForTDoc->setObjectName(QStringLiteral("PopupMenuForTDoc"));
    Hide1 = PopupMenuForTDoc->AddItem(QStringLiteral("Hide"));
    Hide1->setObjectName(QStringLiteral("Hide1"));

    // The name is completed at both moments, so it is right whether the user leaves the box first
    // or goes straight to OK. Running twice does no harm, because a name that has an extension is
    // left as it is.
    OkButton->OnClick = [this] { OkButtonClick(); };
    connect(EditFileName, &QLineEdit::editingFinished, this, [this] { OkButtonClick(); });
}

void TModifyJobForm::OkButtonClick() {
    const QString name = EditFileName->text();
    // "smith" becomes "smith.form", while "smith.form" and "smith.txt" stay unchanged. An empty
    // name stays empty instead of turning into a bare ".form".
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) EditFileName->setText(name + QStringLiteral(".form"));
}
