#include "stationery/TMemoEdit.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "controls/Qorfontcombodlg.h"
#include "foundation/QorFormStateIni.h"
#include "platform/component/TBitBtn.h"
#include "platform/component/TPanel.h"
#include "platform/component/TPopupMenu.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/wordproc/TWPPagePropDlg.h"
#include "platform/wordproc/TWPParagraphPropDlg.h"
#include "platform/wordproc/TWPRuler.h"
#include "platform/wordproc/TWPToolBar.h"
#include "stationery/QORDBWPRichText.h"
#include <QFont>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// What a window's title bar and frame take beside its client area, about.
const QSize kMemoEditWindowFrame(16, 48);

TBitBtn* AddMemoEditButton(TAlignedPanel* panel, const char* name, const QString& caption, int left) {
    auto* button = new TBitBtn(panel);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    button->setGeometry(left, 6, 90, 30);
    return button;
}

}  // namespace

TMemoEdit::TMemoEdit(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("MemoEdit"));
    SetCaption(QStringLiteral("Edit Memo"));
    setProperty("HelpContext", 11);
    SetCenteredOnScreen(true);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(15);
    formFont.setBold(true);
    setFont(formFont);
    resize(611, 339);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    WPToolBar1 = new TWPToolBar(this);
    WPToolBar1->setObjectName(QStringLiteral("WPToolBar1"));
    layout->addWidget(WPToolBar1);
    WPRuler1 = new TWPRuler(this);
    WPRuler1->setObjectName(QStringLiteral("WPRuler1"));
    layout->addWidget(WPRuler1);
    MemoBox = new QScrollArea(this);
    MemoBox->setObjectName(QStringLiteral("MemoBox"));
    MemoBox->setWidgetResizable(true);
    Memo = new QORDBWPRichText(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Never smaller than its page, so that the box scrolls rather than cuts the card.
    Memo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    MemoBox->setWidget(Memo);
    layout->addWidget(MemoBox, 1);
    WPToolBar1->SetEditor(Memo);
    WPRuler1->SetEditor(Memo);
    DataSource = new TDataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    Memo->SetDataSource(DataSource);
    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    layout->addWidget(Panel1);
    BuildButtons();
    ParagraphPropDlg = new TWPParagraphPropDlg(this);
    ParagraphPropDlg->setObjectName(QStringLiteral("ParagraphPropDlg"));
    ParagraphPropDlg->SetEditor(Memo);
    PagePropDlg = new TWPPagePropDlg(this);
    PagePropDlg->setObjectName(QStringLiteral("PagePropDlg"));
    PagePropDlg->SetEditor(Memo);
    BuildPopupMenu();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
}

TMemoEdit::~TMemoEdit() {
    // The memo lets go of the field before the data source goes, so that nothing is written.
    Memo->SetDataField(QString());
    Memo->SetDataSource(nullptr);
}

void TMemoEdit::BuildButtons() {
    TestButton = new BusyButton(Panel1, QStringLiteral("Test"));
    TestButton->setObjectName(QStringLiteral("TestButton"));
    TestButton->setGeometry(8, 6, 75, 30);
    TestButton->setVisible(qor::ui().DebuggerAttached());
    TestButton->OnClick = [this] { TestButtonClick(TestButton); };
    AlignedPanel1 = new TAlignedPanel(Panel1);
    AlignedPanel1->setObjectName(QStringLiteral("AlignedPanel1"));
    AlignedPanel1->resize(296, 41);
    AlignedPanel1->SetAlignHorz(haCenter);
    OkButton = AddMemoEditButton(AlignedPanel1, "OkButton", QStringLiteral("O&K"), 4);
    OkButton->SetKind(bkOK);
    CancelButton = AddMemoEditButton(AlignedPanel1, "CancelButton", QStringLiteral("&Cancel"), 102);
    CancelButton->SetKind(bkCancel);
    // Escape belongs to Clear.
    CancelButton->SetCancel(false);
    ClearButton = AddMemoEditButton(AlignedPanel1, "ClearButton", QStringLiteral("Clear"), 200);
    ClearButton->SetCancel(true);
    OkButton->OnClick = [this] { OkButtonClick(OkButton); };
    CancelButton->OnClick = [this] { CancelButtonClick(CancelButton); };
    ClearButton->OnClick = [this] { ClearButtonClick(ClearButton); };
}

void TMemoEdit::BuildPopupMenu() {
    PopupMenu = new TPopupMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->AddItem(QStringLiteral("Page Properties"), [this] { PagePropertiesClick(PopupMenu); });
    PopupMenu->AddItem(QStringLiteral("ParagraphProperties"), [this] { ParagraphPropertiesClick(PopupMenu); });
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(Memo->mapToGlobal(at)); });
}

TField* TMemoEdit::MemoField() const {
    TDataSet* dataSet = DataSource->DataSet();
    return dataSet && !Memo->DataField().isEmpty() ? dataSet->FindField(Memo->DataField()) : nullptr;
}

void TMemoEdit::showEvent(QShowEvent* event) {
    // Sized before the window is centred and reaches the screen.
    if (!event->spontaneous()) OpenAtCardSize();
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

// The card is edited whole: the dialog opens large enough to show all of its page, as far as
// the screen allows; the rest scrolls.
void TMemoEdit::OpenAtCardSize() {
    const int frame = 2 * MemoBox->frameWidth();
    const QSize card = Memo->sizeHint() + QSize(frame, frame);
    QSize wanted = size().expandedTo(QSize(card.width(), height() - MemoBox->height() + card.height()));
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - kMemoEditWindowFrame);
    resize(wanted);
}

void TMemoEdit::FormShow(QObject* sender) {
    (void)sender;
    TField* field = MemoField();
    if (!field) return;
    savedText_ = field->AsString();
    field->DataSet()->Edit();
    if (FontDialog && field->AsString().isEmpty()) {
        Memo->SetCurrentFont(FontDialog->Font());
        Memo->CurrAttr.SetAlignment(paralCenter);
    }
    Memo->setFocus();
}

void TMemoEdit::OkButtonClick(QObject* sender) {
    (void)sender;
    Memo->MovePosition(qor::wpmEndOfText);
    const QString text = Memo->Text();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
        qor::ui().ShowMessage(QStringLiteral("You must put a carriage return (the enter key) at the end of a notes field"));
    Memo->ReformatAll();
}

void TMemoEdit::CancelButtonClick(QObject* sender) {
    (void)sender;
    TField* field = MemoField();
    if (!field) return;
    field->SetAsString(savedText_);
    // What was typed and not yet written must not reach the record when the caller posts.
    Memo->SetDataField(QString());
}

void TMemoEdit::ClearButtonClick(QObject* sender) {
    (void)sender;
    TField* field = MemoField();
    if (!field) return;
    field->Clear();
    // The caller holds the data set's controls while the editor runs, so the memo is told here;
    // else OK would write back the text just cleared.
    Memo->LoadData();
}

void TMemoEdit::TestButtonClick(QObject* sender) { (void)sender; }

void TMemoEdit::PagePropertiesClick(QObject* sender) {
    (void)sender;
    PagePropDlg->Execute();
}

void TMemoEdit::ParagraphPropertiesClick(QObject* sender) {
    (void)sender;
    ParagraphPropDlg->Execute();
}

// OK writes what was typed into the field itself: the caller holds the data set's controls
// while the editor runs, so the data set cannot ask the memo for it.
void TMemoEdit::done(int result) {
    TField* field = MemoField();
    const bool editing = field && (field->DataSet()->State() == dsEdit || field->DataSet()->State() == dsInsert);
    if (result == mrOk && editing && Memo->Document().isModified()) field->SetAsString(Memo->AsString());
    TForm::done(result);
}
