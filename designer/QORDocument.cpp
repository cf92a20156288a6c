/*
 * Holds a form document as a widget: a toolbar above two sheets, one for design and one for
 * preview, and a list of pages. Pages owns no widgets; it names TDocPage objects that sit in the
 * design area, and CurrentPage counts them from 1, with 0 for none. CreatePage builds the sheets
 * when needed, and SetCurrentPage brings the toolbar, the design area and the preview in step with
 * a page. Option controls write to the selected elements of the current page. Modes, the changed
 * flag and some toolbar controls are shared with the elements through static members of TDoc.
 */
#include "designer/QORDocument.h"
#include "controls/BusyButton.h"
#include "data/Datapaths.h"
#include "designer/ModifyJob.h"
#include "designer/ScrollingTabSheet.h"
#include "designer/TDoc.h"
#include "designer/TDocData.h"
#include "designer/TDocListBox.h"
#include "designer/TDocPage.h"
#include "designer/TDocText.h"
#include "designer/TDocUserText.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorpaths.h"
#include "foundation/SwapCursor.h"
#include "foundation/TFontCustomColorDialog.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TStatusBar.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TRvRenderPreview.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorreportsystem.h"
#include "records/QorPermission.h"
#include <QStyle>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <utility>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kDocToolBarHeight = 68;
constexpr int kDocButtonWidth = 75;
constexpr int kDocButtonHeight = 25;
constexpr int kDocGap = 4;
constexpr int kDocCheckHeight = 17;
const QString kDocSaveQuestion = QStringLiteral("Save Changes Made To This Form?");
const QString kDocCaption = QStringLiteral("Trevalin");

BusyButton* MakeDocButton(QWidget* bar, const char* name, const QString& caption) {
    auto* button = new BusyButton(bar, caption);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(kDocButtonWidth, kDocButtonHeight);
    return button;
}

QCheckBox* MakeDocCheckBox(QWidget* bar, const char* name, const QString& caption, int width) {
    auto* box = new QCheckBox(caption, bar);
    box->setObjectName(QString::fromLatin1(name));
    box->resize(width, kDocCheckHeight);
    return box;
}

QLabel* MakeDocLabel(QWidget* bar, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, bar);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    return label;
}

TwwDBSpinEdit* MakeDocSpin(QWidget* bar, const char* name, double step, double low, double high) {
    auto* spin = new TwwDBSpinEdit(bar);
    spin->setObjectName(QString::fromLatin1(name));
    spin->SetIncrement(step);
    spin->SetMinValue(low);
    spin->SetMaxValue(high);
    spin->resize(50, 21);
    return spin;
}

// Inches typed in an offset spin, as dots. A tenth of an inch is not exact in binary, so the
// product is nudged away from zero before it is truncated (0.3 inch is 90 dots, not 89).
int DocOffsetDots(double inches) {
    // The nudge follows the sign, since truncation moves negative values toward zero too: -0.3
    // inch gives -90 dots.
    return int(std::trunc(inches * TDoc::DotsPerInch + std::copysign(1e-6, inches)));
}

// Sets a spin's value without running its change handler.
void SetDocSpinQuietly(TwwDBSpinEdit* spin, double value) {
    // The handler is parked for the duration of the call. The member is set to null explicitly
    // because a moved-from std::function may still hold something.
    auto handler = std::move(spin->OnChange);
    spin->OnChange = nullptr;
    spin->SetValue(value);
    spin->OnChange = std::move(handler);
}

}  // namespace

QORDocument::QORDocument(QObject* owner) : TPanel(owner), Pages(std::make_unique<TStringList>()) {
    SetCaption(QString());
    // These flags are static members of TDoc, so creating a document resets them for the whole
    // process and not just for this one.
    TDoc::DesignerMode = false;
    TDoc::DocumentChanged = false;
    TDoc::CanEditData = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must come before the layout takes ToolBar and before the TDoc pointers below are set, since
    // it creates all of those controls.
    BuildToolBar();
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The user changes sheets with SetupButton, so the tabs would be a second way that skips
    // ShowSheet and leaves the toolbar unadjusted.
    PageControl->tabBar()->hide();
    layout->addWidget(ToolBar);
    layout->addWidget(PageControl, 1);
    // Elements reach the toolbar through these static pointers. There is one set, so the document
    // created last is the one they point to.
    TDoc::VetCheckBox = VetCheckBox;
    TDoc::VetSpouseCheckBox = VetSpouseCheckBox;
    TDoc::OmitCheckBox = OmitCheckBox;
    TDoc::EmptyEditLabel = EmptyEditLabel;
    TDoc::EmptyEditBox = EmptyEditBox;
    TDoc::AutoPromptCheckBox = AutoPromptCheckBox;
    TDoc::SaveValueCheckBox = SaveValueCheckBox;
}

QORDocument::~QORDocument() {
    // The window holding the document may be going too, so the preview is freed here and now
    // rather than handed back to this widget for later.
    delete std::exchange(Preview, nullptr);
    RemovePreviewFile();
    // The pages are the document's children and go with it; the list only names them.
    Pages->Clear();
}

QStringList QORDocument::StreamClassNames() {
    return {"TDocPage", "TDoc", "TDocClip", "TDocBlock", "TDocArrowhead", "TDocHLine", "TDocVLine",
            "TDocShape", "TDocArc", "TDocDLine", "TDocCircle", "TDocText", "TDocLabeledBlank",
            "TDocUserText", "TDocRemark", "TDocTextBlock", "TDocDotLine", "TDocData", "TDocDbPic",
            "TDocDataList", "TDocDataDuoList", "TDocDataSurvivorList", "TDocXBox", "TDocMemo",
            "TDocDataOther"};
}

// Toolbar ------------------------------------------------------------------------------------

void QORDocument::BuildToolBar() {
    ToolBar = new TPanel(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->SetBevelOuter(TPanel::bvRaised);
    ToolBar->SetBevelInner(TPanel::bvRaised);
    ToolBar->setFixedHeight(kDocToolBarHeight);
    // The order matters because controls are placed relative to earlier ones: the page controls
    // start from ZoomInButton and PrintButton, the option controls from VerticalSpin.
    BuildButtons();
    BuildPageControls();
    BuildOptionControls();
}

void QORDocument::BuildButtons() {
    XmitButton = MakeDocButton(ToolBar, "XmitButton", QStringLiteral("Transmit"));
    // The first button has the only fixed position; the other buttons are placed from it, directly
    // or through a neighbour.
    XmitButton->move(8, 4);
    XmitButton->setEnabled(false);
    CloseButton = MakeDocButton(ToolBar, "CloseButton", QStringLiteral("Close"));
    PositionBelow(CloseButton, XmitButton, kDocGap);
    SetupButton = MakeDocButton(ToolBar, "SetupButton", QStringLiteral("Setup"));
    PositionRight(SetupButton, XmitButton, kDocGap);
    RemakeButton = MakeDocButton(ToolBar, "RemakeButton", QStringLiteral("Remake"));
    PositionBelow(RemakeButton, SetupButton, kDocGap);
    PrintButton = MakeDocButton(ToolBar, "PrintButton", QStringLiteral("Print"));
    PositionRight(PrintButton, SetupButton, kDocGap);
    PrintAllButton = MakeDocButton(ToolBar, "PrintAllButton", QStringLiteral("Print All"));
    PositionBelow(PrintAllButton, PrintButton, kDocGap);
    FontButton = MakeDocButton(ToolBar, "FontButton", QStringLiteral("Font"));
    PositionBelow(FontButton, PrintButton, kDocGap);
    SaveButton = MakeDocButton(ToolBar, "SaveButton", QStringLiteral("Save"));
    PositionRight(SaveButton, FontButton, kDocGap);
    // Hidden until a sheet is shown; both DesignPageOnShow and PreviewPageOnShow bring it back.
    SaveButton->hide();
    SaveButton->Allow(QorUserPassword);
    SaveButton->Allow(QorTechnicianPassword);
    SaveButton->Allow(PermitFormSetup);
    ZoomInButton = MakeDocButton(ToolBar, "ZoomInButton", QStringLiteral("Zoom In"));
    // The gap of 75 + 8 = 83 leaves room for SaveButton in the row below: a gap of 4, its width of
    // 75 and another gap of 4 before ZoomOutButton.
    PositionRight(ZoomInButton, PrintButton, ZoomInButton->width() + 8);
    ZoomOutButton = MakeDocButton(ToolBar, "ZoomOutButton", QStringLiteral("Zoom Out"));
    PositionBelow(ZoomOutButton, ZoomInButton, kDocGap);

    CloseButton->OnClick = [this] { CloseClickHandler(CloseButton); };
    SetupButton->OnClick = [this] { PreviewSetupHandler(SetupButton); };
    RemakeButton->OnClick = [this] { RefreshHandler(RemakeButton); };
    PrintButton->OnClick = [this] { PrintPage(PrintButton); };
    PrintAllButton->OnClick = [this] { PrintAll(PrintAllButton); };
    FontButton->OnClick = [this] { FontHandler(FontButton); };
    SaveButton->OnClick = [this] { SaveHandler(SaveButton); };
    ZoomInButton->OnClick = [this] { ZoomInHandler(ZoomInButton); };
    ZoomOutButton->OnClick = [this] { ZoomOutHandler(ZoomOutButton); };
}

void QORDocument::BuildPageControls() {
    PageNoLabel = MakeDocLabel(ToolBar, "PageNoLabel", QStringLiteral("Page No."));
    PositionRight(PageNoLabel, ZoomInButton, 8);
    PageNoLabel->move(PageNoLabel->x(), PrintButton->y());
    PageNoLabel->setAlignment(Qt::AlignCenter);
    // The upper limit follows the page count; CreatePage and RemovePageHandler set it.
    PageSpin = MakeDocSpin(ToolBar, "PageSpin", 1, 1, 0);
    PageSpin->setDecimals(0);
    PositionRight(PageSpin, PageNoLabel, 12);
    PageSpin->OnChange = [this](QObject* sender) { PageSpinChange(sender); };

    PrintDataCheckBox = MakeDocCheckBox(ToolBar, "PrintDataCheckBox", QStringLiteral("Print Data"), 90);
    // Puts the lower check box 2 pixels above the bar's lower edge: 68 - 2 - 17 = 49. The other
    // box is aligned from this one.
    PrintDataCheckBox->move(PageNoLabel->x(), kDocToolBarHeight - 2 - kDocCheckHeight);
    PrintBackgroundCheckBox = MakeDocCheckBox(ToolBar, "PrintBackgroundCheckBox", QStringLiteral("Print Background"),
                                              PrintDataCheckBox->width() + 80);
    QorAlign(PrintBackgroundCheckBox, PrintDataCheckBox, qaAbove, 2);
    for (QCheckBox* box : {PrintDataCheckBox, PrintBackgroundCheckBox}) {
        // Checked before the signal is connected, so building the toolbar does not start
        // PrintWhatChange and with it a preview.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this, box] { PrintWhatChange(box); });
    }

    VOffsetLabel = MakeDocLabel(ToolBar, "VOffsetLabel", QStringLiteral("V.Offset"));
    VOffsetLabel->resize(50, VOffsetLabel->height());
    PositionRight(VOffsetLabel, PageSpin, 20);
    // Offsets are entered in inches, in steps of a tenth, and converted to dots in the change
    // handlers.
    VerticalSpin = MakeDocSpin(ToolBar, "VerticalSpin", 0.1, -10, 10);
    PositionRight(VerticalSpin, VOffsetLabel, kDocGap);
    HOffsetLabel = MakeDocLabel(ToolBar, "HOffsetLabel", QStringLiteral("H.Offset"));
    HOffsetLabel->resize(50, HOffsetLabel->height());
    PositionBelow(HOffsetLabel, VOffsetLabel, 12);
    HorizontalSpin = MakeDocSpin(ToolBar, "HorizontalSpin", 0.1, -10, 10);
    PositionBelow(HorizontalSpin, VerticalSpin, kDocGap);
    VerticalSpin->OnChange = [this](QObject* sender) { VerticalSpinChange(sender); };
    HorizontalSpin->OnChange = [this](QObject* sender) { HorizontalSpinChange(sender); };
}

void QORDocument::BuildOptionControls() {
    AutoPromptCheckBox = MakeDocCheckBox(ToolBar, "AutoPromptCheckBox", QStringLiteral("Ask On Open"), 120);
    PositionRight(AutoPromptCheckBox, VerticalSpin, kDocGap);
    AutoPromptCheckBox->move(AutoPromptCheckBox->x(), 4);
    SaveValueCheckBox = MakeDocCheckBox(ToolBar, "SaveValueCheckBox", QStringLiteral("Keep This Value"), 120);
    PositionBelow(SaveValueCheckBox, AutoPromptCheckBox, 2);
    OmitCheckBox = MakeDocCheckBox(ToolBar, "OmitCheckBox", QStringLiteral("Omit Item"), 120);
    PositionBelow(OmitCheckBox, SaveValueCheckBox, 2);
    VetCheckBox = MakeDocCheckBox(ToolBar, "VetCheckBox", QStringLiteral("Vet Only"), 110);
    PositionRight(VetCheckBox, AutoPromptCheckBox, kDocGap);
    VetSpouseCheckBox = MakeDocCheckBox(ToolBar, "VetSpouseCheckBox", QStringLiteral("Spouse of Vet"), 110);
    PositionBelow(VetSpouseCheckBox, VetCheckBox, 2);
    EmptyEditLabel = MakeDocLabel(ToolBar, "EmptyEditLabel", QStringLiteral("Text if empty:"));
    PositionRight(EmptyEditLabel, VetSpouseCheckBox, kDocGap);
    EmptyEditBox = new QLineEdit(ToolBar);
    EmptyEditBox->setObjectName(QStringLiteral("EmptyEditBox"));
    EmptyEditBox->resize(100, 21);
    PositionRight(EmptyEditBox, EmptyEditLabel, kDocGap);
    DuplexCombo = new QComboBox(ToolBar);
    DuplexCombo->setObjectName(QStringLiteral("DuplexCombo"));
    // SetDuplex finds its entry by comparing these texts with Duplex2Text, and DuplexComboChange
    // passes them to Text2Duplex, so they must stay the same as the texts those functions use.
    DuplexCombo->addItems({QStringLiteral("Simplex"), QStringLiteral("Vert Duplex"), QStringLiteral("Horz Duplex")});
    PositionRight(DuplexCombo, EmptyEditBox, kDocGap);
    // The duplex choice appears only when the program runs under a debugger; Duplex is still set
    // through SetDuplex.
    DuplexCombo->setVisible(qor::ui().DebuggerAttached());
    RedLabel = MakeDocLabel(ToolBar, "RedLabel", QStringLiteral("Click On Red Boxes To Edit Data On Form"));
    RedLabel->setStyleSheet(QStringLiteral("color: red"));
    PositionRight(RedLabel, VetCheckBox, kDocGap);
    RedLabel->hide();
    FormNameLabel = MakeDocLabel(ToolBar, "FormNameLabel", QStringLiteral("Form Name"));
    PositionRight(FormNameLabel, RedLabel, kDocGap);
    XYLabel = MakeDocLabel(ToolBar, "XYLabel", QStringLiteral("x, y: "));
    PreviewComponentTypeLabel = MakeDocLabel(ToolBar, "PreviewComponentType", QStringLiteral("PreviewComponentType"));
    PreviewFieldNameLabel = MakeDocLabel(ToolBar, "PreviewFieldName", QStringLiteral("PreviewFieldName"));
    PositionBelow(XYLabel, FormNameLabel, 2);
    PositionRight(PreviewComponentTypeLabel, FormNameLabel, kDocGap);
    PositionBelow(PreviewFieldNameLabel, PreviewComponentTypeLabel, 2);
    for (QLabel* label : {XYLabel, PreviewComponentTypeLabel, PreviewFieldNameLabel}) label->hide();

    // The signals clicked, textEdited and activated come from user actions only, not from
    // setChecked, setText or setCurrentIndex. Code can therefore show an element's options in
    // these controls without writing them back to the selection.
    connect(VetCheckBox, &QCheckBox::clicked, this, [this] { VetOnlyChange(VetCheckBox); });
    connect(VetSpouseCheckBox, &QCheckBox::clicked, this, [this] { VetSpouseChange(VetSpouseCheckBox); });
    connect(OmitCheckBox, &QCheckBox::clicked, this, [this] { OmitChange(OmitCheckBox); });
    connect(AutoPromptCheckBox, &QCheckBox::clicked, this, [this] { AutoPromptChange(AutoPromptCheckBox); });
    connect(SaveValueCheckBox, &QCheckBox::clicked, this, [this] { SaveValueChange(SaveValueCheckBox); });
    connect(EmptyEditBox, &QLineEdit::textEdited, this, [this] { TextIfEmptyChange(EmptyEditBox); });
    connect(DuplexCombo, &QComboBox::activated, this, [this] { DuplexComboChange(DuplexCombo); });
}

void QORDocument::SetOptionControlsVisible(bool visible) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             VetCheckBox, VetSpouseCheckBox, OmitCheckBox, AutoPromptCheckBox, SaveValueCheckBox, EmptyEditLabel,
             EmptyEditBox, VOffsetLabel, VerticalSpin, HOffsetLabel, HorizontalSpin})
        control->setVisible(visible);
}

// Sheets and pages ---------------------------------------------------------------------------

void QORDocument::CreateSheets() {
    // Each sheet is made only when it is missing, so CreatePage can call this for every page, and
    // the sheets come back after Clear has deleted them.
    if (!DesignSheet) {
        DesignSheet = new ScrollingTabSheet(PageControl);
        DesignSheet->setObjectName(QStringLiteral("DesignPage"));
        DesignSheet->SetCaption(QStringLiteral("BMP"));
        // Created without a parent because the scroll box takes ownership in setWidget. It goes
        // when DesignSheet is deleted, which is why Clear also resets the pointer.
        designArea_ = new QWidget;
        designArea_->setObjectName(QStringLiteral("DesignArea"));
        DesignSheet->ScrollBox->setWidget(designArea_);
    }
    if (!PreviewSheet) {
        PreviewSheet = new ScrollingTabSheet(PageControl);
        PreviewSheet->setObjectName(QStringLiteral("PreviewPage"));
        PreviewSheet->SetCaption(QStringLiteral("Preview"));
        PreviewSheet->ScrollBox->setWidgetResizable(true);
    }
}

void QORDocument::ShowSheet(ScrollingTabSheet* sheet) {
    if (!sheet) return;
    // The handler runs after the switch because UpdateRedLabel looks at the current widget.
    PageControl->setCurrentWidget(sheet);
    if (sheet == DesignSheet) DesignPageOnShow();
    else PreviewPageOnShow();
}

void QORDocument::DesignPageOnShow() {
    // The caption is also the state: PreviewSetupHandler reads it to decide which sheet comes
    // next. Here the button offers the way back to the preview.
    SetupButton->SetCaption(QStringLiteral("Preview"));
    for (QWidget* control : {static_cast<QWidget*>(VOffsetLabel), static_cast<QWidget*>(VerticalSpin),
                             static_cast<QWidget*>(HOffsetLabel), static_cast<QWidget*>(HorizontalSpin)})
        control->show();
    ZoomInButton->hide();
    ZoomOutButton->hide();
    SaveButton->show();
    RedLabel->hide();
    for (QLabel* label : {XYLabel, PreviewComponentTypeLabel, PreviewFieldNameLabel}) label->hide();
}

void QORDocument::PreviewPageOnShow() {
    SetupButton->SetCaption(QStringLiteral("Setup"));
    for (QWidget* control : {static_cast<QWidget*>(VOffsetLabel), static_cast<QWidget*>(VerticalSpin),
                             static_cast<QWidget*>(HOffsetLabel), static_cast<QWidget*>(HorizontalSpin)})
        control->hide();
    ZoomInButton->show();
    ZoomOutButton->show();
    SaveButton->show();
    UpdateRedLabel();
    // The mouse position and element labels are an aid for debugging and stay hidden in normal
    // runs.
    const bool debugging = qor::ui().DebuggerAttached();
    for (QLabel* label : {XYLabel, PreviewComponentTypeLabel, PreviewFieldNameLabel}) label->setVisible(debugging);
}

void QORDocument::UpdateRedLabel() {
    // The hint shows only where a click can edit data: on the preview sheet, with editing allowed
    // and the designer off. Code that changes one of these conditions has to call this again.
    RedLabel->setVisible(PreviewSheet && PageControl->currentWidget() == PreviewSheet && TDoc::CanEditData
                         && !TDoc::DesignerMode);
}

int QORDocument::PageCount() const { return Pages->Count(); }

TDocPage* QORDocument::GetDocPage(int index) const {
    // The index counts from 0, unlike CurrentPage, so the current page is at CurrentPage - 1. An
    // index out of range gives null.
    if (index < 0 || index >= Pages->Count()) return nullptr;
    return qobject_cast<TDocPage*>(Pages->Objects(index));
}

TDocPage* QORDocument::CreatePage() {
    CreateSheets();
    auto* page = new TDocPage(this, QStringLiteral("untitled.page"));
    // The document owns the page as a component, but the widget lives in the design area. Clear
    // therefore has to delete the pages before it deletes the design sheet.
    page->setParent(designArea_);
    page->ScrollBox = DesignSheet->ScrollBox;
    page->StatusBar = StatusBar;
    Pages->AddObject(QStringLiteral("New Page"), page);
    // The limit is raised first so that the spin can take the new page number, which
    // SetCurrentPage puts into it.
    PageSpin->SetMaxValue(PageCount());
    SetCurrentPage(PageCount());
    ShowSheet(PreviewSheet);
    return page;
}

void QORDocument::AddNewPage() {
    CreatePage()->ModifyParams();
    PreviewStart();
}

bool QORDocument::AddExistingPage(const QString& fileName) {
    // The page joins the list before its file is read. After a failed read it still holds its
    // place, so the following pages keep their numbers.
    TDocPage* page = CreatePage();
    QString reason;
    if (page->Load(fileName, &reason)) return true;
    // A page read takes its name from its own record; this one keeps the name the form lists.
    page->SetFileName(qor::ExtractFileName(fileName));
    page->setEnabled(false);
    qor::ui().ShowMessage(QStringLiteral("Unable to read page: ") + fileName + QStringLiteral("\n") + reason +
                          QStringLiteral("\nThe page is left as it is and will not be saved."));
    return false;
}

void QORDocument::AddExistingPageHandler(QObject*) {
    const QString chosen = DoOpenDialog(QStringLiteral("Available Pages|*.page"), QStringLiteral("page"),
                                        InstalledDocsDir(), QString());
    if (!chosen.isEmpty()) AddExistingPage(chosen);
}

void QORDocument::RemovePageHandler(QObject*) {
    TDocPage* page = CurrentDocPage();
    if (!page) return;
    // Taken before SetCurrentPage can move CurrentPage, so it still points at the page to remove.
    const int index = CurrentPage - 1;
    // On the last page the one before it is shown first. Removing page 3 of 3 goes to page 2;
    // removing page 2 of 3 stays at 2, which is then the former page 3. With a single page the
    // call gets 0 and does nothing.
    if (CurrentPage == PageCount()) SetCurrentPage(PageCount() - 1);
    // Deleting the entry does not free the page, so the page is deleted separately, after the list
    // has stopped naming it.
    Pages->Delete(index);
    delete page;
    // Matters when the only page was removed: CurrentPage goes from 1 to 0, and the SetCurrentPage
    // call below ignores that value.
    if (CurrentPage > PageCount()) CurrentPage = PageCount();
    SetCurrentPage(CurrentPage);
    PageSpin->SetMaxValue(PageCount());
    SetDocSpinQuietly(PageSpin, CurrentPage);
    PreviewStart();
}

void QORDocument::SetCurrentPage(int number) {
    // Numbers out of range change nothing, which also covers a document without pages.
    if (number < 1 || number > PageCount()) return;
    if (TDocPage* old = CurrentDocPage()) old->hide();
    TDocPage* page = GetDocPage(number - 1);
    page->show();
    // The scroll box takes its range from this widget, so it has to follow the size of the page
    // shown.
    if (designArea_) designArea_->resize(page->size());
    CurrentPage = number;
    if (StatusBar && !StatusBar->SimplePanel() && StatusBar->PanelCount() > 0)
        StatusBar->SetPanelText(0, qor::ExtractFileName(page->FileName()));
    FormNameLabel->setText(page->ImageName());
    // With its handler running, the page spin would call back into this method, and the offset
    // spins would write their displayed values back into the page.
    SetDocSpinQuietly(PageSpin, number);
    SetDocSpinQuietly(VerticalSpin, page->YOffset() / TDoc::DotsPerInch);
    SetDocSpinQuietly(HorizontalSpin, page->XOffset() / TDoc::DotsPerInch);
    // The page's offsets, in dots, become the shared origin that elements read from TDoc.
    TDoc::OriginX = page->XOffset();
    TDoc::OriginY = page->YOffset();
    if (Preview) Preview->RenderPage(number);
}

void QORDocument::PageSpinChange(QObject*) { SetCurrentPage(int(PageSpin->Value())); }

void QORDocument::VerticalSpinChange(QObject*) {
    if (TDocPage* page = CurrentDocPage()) page->SetYOffset(DocOffsetDots(VerticalSpin->Value()));
}

void QORDocument::HorizontalSpinChange(QObject*) {
    if (TDocPage* page = CurrentDocPage()) page->SetXOffset(DocOffsetDots(HorizontalSpin->Value()));
}

void QORDocument::SetPrintWhat(PrintWhatStuff value) {
    // This check also ends the round trip with PrintWhatChange: the call below reads the boxes
    // just set, arrives at the same value and returns here.
    if (value == printWhat_) return;
    printWhat_ = value;
    {
        // Without the blockers, the first box to change would call PrintWhatChange while the
        // second still shows the old state, and a wrong value would be stored.
        const QSignalBlocker data(PrintDataCheckBox);
        const QSignalBlocker background(PrintBackgroundCheckBox);
        PrintDataCheckBox->setChecked(value == DataStuff || value == AllStuff);
        PrintBackgroundCheckBox->setChecked(value == BackgroundStuff || value == AllStuff);
    }
    PrintWhatChange(nullptr);
    PreviewStart();
}

void QORDocument::PrintWhatChange(QObject*) {
    const bool data = PrintDataCheckBox->isChecked();
    const bool background = PrintBackgroundCheckBox->isChecked();
    // Equal boxes mean everything, so there is no choice that prints nothing. If only the
    // background is checked and the user clears it too, the result is AllStuff, and SetPrintWhat
    // checks both boxes again.
    SetPrintWhat(data == background ? AllStuff : data ? DataStuff : BackgroundStuff);
}

void QORDocument::SetDuplex(TDuplex duplex) {
    Duplex = duplex;
    const QSignalBlocker quiet(DuplexCombo);
    // A text that the combo does not have gives index -1, which leaves the combo showing no
    // choice.
    DuplexCombo->setCurrentIndex(DuplexCombo->findText(Duplex2Text(duplex)));
}

void QORDocument::DuplexComboChange(QObject*) { Duplex = Text2Duplex(DuplexCombo->currentText()); }

// Element options ----------------------------------------------------------------------------

void QORDocument::ForSelected(const std::function<void(TDoc*)>& change) {
    // Only the current page's selection is touched, even if other pages have selected elements.
    // The loop reads the live list, so the change passed in must not add to it or remove from it.
    TDocPage* page = CurrentDocPage();
    if (!page) return;
    for (int i = 0; i < page->Selection->GetCount(); ++i) change(page->Selection->GetObjectA(i));
}

void QORDocument::VetOnlyChange(QObject*) {
    ForSelected([this](TDoc* element) { element->SetVet(VetCheckBox->isChecked()); });
}

void QORDocument::VetSpouseChange(QObject*) {
    ForSelected([this](TDoc* element) { element->SetVetSpouse(VetSpouseCheckBox->isChecked()); });
}

void QORDocument::OmitChange(QObject*) {
    // The box says what to leave out and the element stores what to print, hence the negation.
    ForSelected([this](TDoc* element) { element->SetToBePrinted(!OmitCheckBox->isChecked()); });
}

void QORDocument::TextIfEmptyChange(QObject*) {
    ForSelected([this](TDoc* element) { element->SetTextIfEmpty(EmptyEditBox->text()); });
}

void QORDocument::UserDataChange(QObject*) {
    ForSelected([](TDoc* element) {
        // A mixed selection is allowed: elements of other types are passed over. Each edit is
        // optional, and a missing one leaves its property alone.
        auto* user = qobject_cast<TDocUserText*>(element);
        if (!user) return;
        if (TDoc::UserDataEdit) user->SetText(TDoc::UserDataEdit->text());
        if (TDoc::UserPromptEdit) user->SetUserPrompt(TDoc::UserPromptEdit->text());
    });
}

void QORDocument::AutoPromptChange(QObject*) {
    ForSelected([this](TDoc* element) {
        if (auto* user = qobject_cast<TDocUserText*>(element)) user->SetAutoPrompt(AutoPromptCheckBox->isChecked());
    });
}

void QORDocument::SaveValueChange(QObject*) {
    ForSelected([this](TDoc* element) {
        if (auto* user = qobject_cast<TDocUserText*>(element)) user->SetSaveValue(SaveValueCheckBox->isChecked());
    });
}

void QORDocument::FontHandler(QObject*) {
    TDocPage* page = CurrentDocPage();
    if (!page) return;
    // Finds the text whose font the dialog starts with: the first selected element if it is data,
    // otherwise the first data element on the page. If neither yields a TDocText, the command ends
    // without a dialog.
    TDoc* sample = IsData(page->GetSelected(0));
    for (int i = 0; !sample && i < page->Elements->GetCount(); ++i) sample = IsData(page->Elements->GetObjectA(i));
    auto* text = qobject_cast<TDocText*>(sample);
    if (!text) return;
    TFontCustomColorDialog dialog(this);
    dialog.Font = text->TTFont()->Font();
    dialog.Color = text->TTFont()->Color();
    if (!dialog.Execute()) return;
    const TFont chosen(dialog.Font, dialog.Color);
    bool anySelected = false;
    // A selection on any page limits the change to selected elements on every page. With one
    // element selected on page 2, page 1 contributes its empty selection and stays as it is; with
    // nothing selected anywhere, all pages change in full.
    for (int i = 0; i < PageCount(); ++i) anySelected = anySelected || GetDocPage(i)->Selection->GetCount() > 0;
    for (int i = 0; i < PageCount(); ++i) {
        TDocPage* each = GetDocPage(i);
        (anySelected ? each->Selection : each->Elements)->ChangeDataFonts(chosen);
    }
    RefreshHandler(nullptr);
}

// Document commands --------------------------------------------------------------------------

void QORDocument::Clear() {
    // Pages are removed from the end, each taken out of the list before it is deleted, so the list
    // never names a freed page. This has to precede the deletion of DesignSheet, whose design area
    // is their parent widget.
    while (Pages->Count() > 0) {
        TDocPage* page = GetDocPage(Pages->Count() - 1);
        Pages->Delete(Pages->Count() - 1);
        delete page;
    }
    CurrentPage = 0;
    // Ends the preview while its sheet still exists.
    PreviewFinish();
    delete PreviewSheet;
    PreviewSheet = nullptr;
    delete DesignSheet;
    DesignSheet = nullptr;
    designArea_ = nullptr;
    FileName.clear();
    formName_.clear();
    TDoc::CanEditData = false;
    UpdateRedLabel();
    if (OnClearDocument) OnClearDocument(this);
}

void QORDocument::Assign(QObject* source) {
    auto* other = qobject_cast<QORDocument*>(source);
    if (!other) return;
    // Takes over the handlers, the print choice, the form name and the default extension. Pages,
    // FileName and Duplex are not copied.
    OnClearDocument = other->OnClearDocument;
    BeforeClose = other->BeforeClose;
    AfterClose = other->AfterClose;
    BeforePrint = other->BeforePrint;
    AfterPrint = other->AfterPrint;
    BeforeOpen = other->BeforeOpen;
    AfterOpen = other->AfterOpen;
    // Goes through the setter so that the check boxes and the preview follow the new value.
    SetPrintWhat(other->PrintWhat());
    formName_ = other->formName_;
    defaultExt_ = other->defaultExt_;
}

void QORDocument::XmitClickHandler(QObject*) {}

void QORDocument::TestClickHandler(QObject*) {}

void QORDocument::PreviewSetupHandler(QObject*) {
    // The caption tells which sheet is showing; DesignPageOnShow and PreviewPageOnShow set it.
    if (SetupButton->Caption() == QLatin1String("Setup")) ShowSheet(DesignSheet);
    else ShowSheet(PreviewSheet);
}

void QORDocument::SaveHandler(QObject*) {
    // The button stays disabled until the preview has been rebuilt, so a second click cannot start
    // another save in between.
    SaveButton->setEnabled(false);
    const bool saved = Save(QString());
    PreviewStart();
    SaveButton->setEnabled(true);
    // A page that was not written still differs from its file: Close must ask again.
    if (saved) TDoc::DocumentChanged = false;
}

void QORDocument::CancelHandler(QObject*) {
    SwapCursor busy(crHourGlass);
    // Drops the edits by reading the form again from its file.
    Load(FileName);
    PreviewStart();
}

void QORDocument::CloseClickHandler(QObject* sender) {
    // Runs before the question, so a handler can still change the document and have that change
    // saved.
    if (BeforeClose) BeforeClose(sender);
    if (TDoc::DocumentChanged && YesNoBox(kDocSaveQuestion, kDocCaption)) SaveHandler(sender);
    Clear();
    // The document is already empty here; a handler that needs the pages or the file name belongs
    // in BeforeClose.
    if (AfterClose) AfterClose(sender);
    // Reset last, so a change flagged while clearing or by the handler does not carry over to the
    // next form.
    TDoc::DocumentChanged = false;
    CloseShowingWindow();
}

QSize QORDocument::minimumSizeHint() const {
    int right = 0;
    for (const QWidget* control : ToolBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isHidden()) right = std::max(right, control->geometry().right() + 1);
    return QSize(ToolBar->x() + right + 2 * kDocGap, kDocToolBarHeight + TPanel::minimumSizeHint().height());
}

QSize QORDocument::sizeHint() const {
    const TDocPage* page = CurrentDocPage();
    const QSize least = minimumSizeHint();
    if (!page) return least;
    // Leaves room for a scroll bar and 16 pixels of margin. With a scroll bar of 16, a page 800
    // wide asks for 832, unless the toolbar needs more.
    const int bars = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * kDocGap;
    return QSize(std::max(least.width(), page->width() + bars), kDocToolBarHeight + page->height() + bars);
}

// A dialog made to show the document alone would stay open, empty, in front of the program;
// it closes with the document. A window that holds other things besides is left as it is.
void QORDocument::CloseShowingWindow() {
    auto* dialog = qobject_cast<QDialog*>(parentWidget());
    // A count of 1 means the document is the dialog's only direct child widget. A dialog with a
    // layout still qualifies, since a layout is not a widget.
    if (dialog && dialog->isVisible() && dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() == 1)
        dialog->close();
}

void QORDocument::ModifyParams(QObject*) {
    TModifyJobForm dialog(this);
    dialog.EditName->setText(formName_);
    dialog.EditFileName->setText(FileName);
    dialog.FormEditCheckBox->setChecked(TDoc::CanEditData);
    // Anything but OK leaves the name, the file name and the edit flag as they were.
    if (dialog.ShowModal() != mrOk) return;
    FileName = dialog.EditFileName->text();
    SetFormName(dialog.EditName->text());
    TDoc::CanEditData = dialog.FormEditCheckBox->isChecked();
    UpdateRedLabel();
}

QString DataFieldName(const TDoc* element) {
    // The cast gives null for a null element and for elements of other types, so both return an
    // empty name, as does data without a field.
    const auto* data = qobject_cast<const TDocData*>(element);
    return data && data->DataField() ? data->DataField()->FieldName() : QString();
}

namespace QORDocumentUnit {
void Register() { qor::RegisterComponents<QORDocument>(qor::palette::Qor); }
}  // namespace QORDocumentUnit
QOR_REGISTER_UNIT(QORDocumentUnit::Register);
