/*
 * Builds the page dialog in code and keeps its entries consistent while the user works. The
 * constructor fills the combos first and connects the handlers last. From then on, leaving a name
 * box corrects its extension, choosing a paper sets the size in dots, and Flip swaps the two
 * sizes. The picture can be typed or picked through one chooser, which opens from the combo's own
 * button or by a double click. The values stay in the public controls; nothing here touches a
 * page.
 */
#include "designer/ModifyPage.h"
#include "controls/BusyButton.h"
#include "foundation/Qordialogs.h"
#include "platform/component/TBitBtn.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "qorfiles/TPCLFile.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// At the 300 dots per inch that the paper sizes below work out to, this allows a little over 33
// inches.
constexpr int kModifyPageMaximumDots = 10000;

QLabel* MakeModifyPageLabel(QWidget* form, const char* name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, form);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    return label;
}

template <class Control>
Control* MakeModifyPageControl(QWidget* form, const char* name, QRect bounds) {
    auto* control = new Control(form);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(bounds);
    return control;
}

QSpinBox* MakeModifyPageDots(QWidget* form, const char* name, QRect bounds) {
    auto* edit = MakeModifyPageControl<QSpinBox>(form, name, bounds);
    // QSpinBox pulls any value set in code into this range as well, so a larger page size would be
    // cut to the maximum without notice.
    edit->setRange(0, kModifyPageMaximumDots);
    return edit;
}

// The name with its extension (if any) replaced; the folder part is kept.
QString ModifyPageWithExtension(const QString& name, const QString& extension) {
    // Only the last extension counts, and the extra 1 removes its dot: for "forms/a.b.bmp" the
    // suffix has 3 characters, so 4 are cut and ".page" gives "forms/a.b.page".
    const QString suffix = QFileInfo(name).suffix();
    return (suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1)) + extension;
}

}  // namespace

TModifyPageForm::TModifyPageForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("ModifyPageForm"));
    SetCaption(QStringLiteral("Modify Page"));
    setFixedSize(645, 207);
    SetCenteredOnScreen(true);
    QFont bold = font();
    bold.setPixelSize(15);
    bold.setBold(true);
    setFont(bold);

    Label3 = MakeModifyPageLabel(this, "Label3", QStringLiteral("Title"), 16, 16);
    NameEdit = MakeModifyPageControl<QLineEdit>(this, "NameEdit", {72, 12, 300, 26});
    Label4 = MakeModifyPageLabel(this, "Label4", QStringLiteral("File:"), 16, 52);
    FileNameEdit = MakeModifyPageControl<QLineEdit>(this, "FileNameEdit", {72, 48, 300, 26});
    Label5 = MakeModifyPageLabel(this, "Label5", QStringLiteral("BMP:"), 16, 88);
    ImageCombo = MakeModifyPageControl<TwwDBComboDlg>(this, "ImageCombo", {72, 84, 300, 26});
    PaperSizeCombo = MakeModifyPageControl<QComboBox>(this, "PaperSizeCombo", {392, 12, 237, 26});
    // The table has no count; it ends at an entry whose name is null or empty.
    for (const TPCLFile::TPaperSize* paper = TPCLFile::PaperSizeNames; paper->Name && *paper->Name; ++paper)
        PaperSizeCombo->addItem(QString::fromLatin1(paper->Name));
    OrientationCombo = MakeModifyPageControl<QComboBox>(this, "OrientationCombo", {392, 48, 237, 26});
    OrientationCombo->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape"),
                                QStringLiteral("Reverse Portrait"), QStringLiteral("Reverse Landscape")});
    Label1 = MakeModifyPageLabel(this, "Label1", QStringLiteral("Height:"), 392, 88);
    HeightEdit = MakeModifyPageDots(this, "HeightEdit", {460, 84, 90, 26});
    Label2 = MakeModifyPageLabel(this, "Label2", QStringLiteral("Width:"), 392, 124);
    WidthEdit = MakeModifyPageDots(this, "WidthEdit", {460, 120, 90, 26});
    OverlayMacro = new QCheckBox(QStringLiteral("Overlay Macro"), this);
    OverlayMacro->setObjectName(QStringLiteral("OverlayMacro"));
    OverlayMacro->setGeometry(16, 124, 160, 22);
    MarginControls = new QCheckBox(QStringLiteral("Margin Controls"), this);
    MarginControls->setObjectName(QStringLiteral("MarginControls"));
    MarginControls->setGeometry(192, 124, 180, 22);
    FlipButton = new BusyButton(this, QStringLiteral("&Flip"));
    FlipButton->setObjectName(QStringLiteral("FlipButton"));
    FlipButton->setGeometry(560, 100, 70, 28);
    OkButton = MakeModifyPageControl<TBitBtn>(this, "OkButton", {456, 166, 82, 30});
    OkButton->SetKind(bkOK);
    OkButton->SetCaption(QStringLiteral("O&K"));
    CancelButton = MakeModifyPageControl<TBitBtn>(this, "CancelButton", {548, 166, 82, 30});
    CancelButton->SetKind(bkCancel);
    CancelButton->SetCaption(QStringLiteral("&Cancel"));

    OkButton->OnClick = [this] { OkButtonClick(); };
    FlipButton->OnClick = [this] { FlipButtonClick(); };
    connect(FileNameEdit, &QLineEdit::editingFinished, this, [this] { OkButtonClick(); });
    connect(ImageCombo, &QLineEdit::editingFinished, this, [this] { ImageComboExit(); });
    // Connected after the combo is filled, because adding the first item already changes the
    // current index. The signal also fires when code selects a paper, so a caller that has its own
    // height and width must set them after the paper.
    connect(PaperSizeCombo, &QComboBox::currentIndexChanged, this, [this] { PaperSizeComboChange(); });
    ImageCombo->OnCustomDlg = [this](QObject*) { ImageComboCustomDlg(); };
    ImageCombo->installEventFilter(this);
}

bool TModifyPageForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ImageCombo && event->type() == QEvent::MouseButtonDblClick) {
        ImageComboCustomDlg();
        // The double click is used up here, so the edit does not also select the word under the
        // mouse.
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TModifyPageForm::OkButtonClick() {
    const QString name = FileNameEdit->text();
    // Any other extension is replaced, so "first.txt" becomes "first.page".
    if (!name.isEmpty()) FileNameEdit->setText(ModifyPageWithExtension(name, QStringLiteral(".page")));
}

void TModifyPageForm::ImageComboExit() {
    const QString name = ImageCombo->text();
    const QString suffix = QFileInfo(name).suffix().toLower();
    // "LOGO.PDF" passes unchanged because the suffix is compared in lower case; "scan.jpg" becomes
    // "scan.bmp". Only the text changes, no picture is converted.
    if (name.isEmpty() || suffix == QLatin1String("bmp") || suffix == QLatin1String("pdf")) return;
    ImageCombo->setText(ModifyPageWithExtension(name, QStringLiteral(".bmp")));
}

void TModifyPageForm::ImageComboCustomDlg() {
    const QString chosen = DoOpenDialog(OpenImageFilter, QString(), QString(), OpenImageTitle);
    // An empty result leaves the picture that was there before.
    if (!chosen.isEmpty()) ImageCombo->setText(QFileInfo(chosen).fileName());
}

void TModifyPageForm::FlipButtonClick() {
    // The old height is kept aside because the next line overwrites it.
    const int height = HeightEdit->value();
    HeightEdit->setValue(WidthEdit->value());
    WidthEdit->setValue(height);
}

void TModifyPageForm::PaperSizeComboChange() {
    // Sizes are upright and at 300 dots per inch: letter is 11 * 300 = 3300 by 8.5 * 300 = 2550,
    // and legal is 14 * 300 = 4200 high. Other papers leave the entered size alone. The
    // orientation combo plays no part here.
    const QString paper = PaperSizeCombo->currentText().toLower();
    if (paper == QLatin1String("letter")) {
        HeightEdit->setValue(3300);
        WidthEdit->setValue(2550);
    } else if (paper == QLatin1String("legal")) {
        HeightEdit->setValue(4200);
        WidthEdit->setValue(2550);
    }
}
