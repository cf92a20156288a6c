/*
 * Holds the elements of one designed page, lets the user select, place, edit and fit them, and
 * reads and writes them as a stream of component records. Two lists carry the shared state:
 * Elements names what is on the page, Selection what the user has picked, and Add ties an element
 * to both. Saving writes the page's own record first and the elements after it, and loading relies
 * on that order. The clipboard calls send the selection through a file and bring it back along the
 * same reading path. Fitting works on the pixels of the background picture, so without a picture
 * it does nothing.
 */
#include "designer/TDocPage.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "designer/ModifyPage.h"
#include "designer/TDoc.h"
#include "designer/TDocBlock.h"
#include "designer/TDocClip.h"
#include "designer/TDocData.h"
#include "designer/TDocDataEdit.h"
#include "designer/TDocHLine.h"
#include "designer/TDocListBox.h"
#include "designer/TDocShape.h"
#include "designer/TDocText.h"
#include "designer/TDocUserText.h"
#include "designer/TDocVLine.h"
#include "designer/TDocXBox.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorsystem.h"
#include "foundation/SaveRestoreDir.h"
#include "platform/component/ClassRegistry.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/TImage.h"
#include "platform/component/TStatusBar.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/ui/UiServices.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <algorithm>
#include <memory>

namespace {

const QRgb kPageWhitePaper = qRgb(255, 255, 255);
constexpr int kPagePortraitLetterWidth = 2550;
constexpr int kPagePortraitLetterHeight = 3300;
constexpr int kPagePasteInset = 10;
constexpr int kPageExtendMargin = 5;

// User text is no TDocData but is filled in by the user as well, so selection by kind and editing
// on the filled page treat both alike.
bool PageIsDataEntry(const TDoc* element) {
    return qobject_cast<const TDocData*>(element) || qobject_cast<const TDocUserText*>(element);
}

// The scroll box a page stands in: its viewport is the page's parent.
QScrollArea* PageScrollArea(const QWidget* page) {
    const QWidget* viewport = page->parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

// Holds the "FormatEdit" of the property panel back while elements are pasted, so that
// pasting does not write their masks into it.
class PageFormatEditDetach {
public:
    // The destructor puts the pointer back on every way out of Paste, including an early return or
    // an exception.
    PageFormatEditDetach() : saved_(TDoc::FormatEdit) { TDoc::FormatEdit = nullptr; }
    ~PageFormatEditDetach() { TDoc::FormatEdit = saved_; }
    PageFormatEditDetach(const PageFormatEditDetach&) = delete;
    PageFormatEditDetach& operator=(const PageFormatEditDetach&) = delete;

private:
    QPointer<QLineEdit> saved_;
};

// The scroll box at its origin and the page at the box's corner while the page is written,
// so that the page record holds no position; the scroll positions come back afterwards.
class PageScrollOrigin {
public:
    // The scroll values are read before they are zeroed. The scroll bars go first because moving
    // them also moves the page inside the viewport; the page is then set to the corner, which
    // happens even without a scroll box.
    PageScrollOrigin(TDocPage& page, QScrollArea* box) : box_(box) {
        if (box_) {
            horizontal_ = box_->horizontalScrollBar()->value();
            vertical_ = box_->verticalScrollBar()->value();
            box_->horizontalScrollBar()->setValue(0);
            box_->verticalScrollBar()->setValue(0);
        }
        page.SetLeft(0);
        page.SetTop(0);
    }
    ~PageScrollOrigin() {
        if (!box_) return;
        box_->horizontalScrollBar()->setValue(horizontal_);
        box_->verticalScrollBar()->setValue(vertical_);
    }
    PageScrollOrigin(const PageScrollOrigin&) = delete;
    PageScrollOrigin& operator=(const PageScrollOrigin&) = delete;

private:
    QPointer<QScrollArea> box_;
    int horizontal_ = 0;
    int vertical_ = 0;
};

// Names an element in a failure message: the class and the object name, or the class alone when
// the element has no name.
QString PageElementLabel(const TDoc& element) {
    const QString name = element.objectName();
    return name.isEmpty() ? element.ClassName() : element.ClassName() + QLatin1Char(' ') + name;
}

}  // namespace

TDocPage::TDocPage(QObject* owner, const QString& fileName) : TPanel(owner) {
    resize(kPagePortraitLetterWidth, kPagePortraitLetterHeight);
    SetBevelOuter(bvNone);
    SetColor(Qt::white);
    setMouseTracking(true);
    Elements = new TDocListBox(this);
    Elements->setObjectName(QStringLiteral("Elements"));
    Elements->hide();
    Selection = new TDocListBox(this);
    Selection->setObjectName(QStringLiteral("Selection"));
    Selection->SetSorted(false);
    Selection->hide();
    SetFileName(fileName);
}

TDocPage::~TDocPage() {
    // The lists hold plain pointers; they must not outlive the elements they list.
    delete Selection;
    // Elements is the context of the destroyed connections made in Add, so deleting it ends them.
    // Elements that go later, with the page's other children, then no longer call into a freed
    // list.
    delete Elements;
    delete BackgroundImage.data();
}

// --- Properties -----------------------------------------------------------------------------

void TDocPage::SetTitle(const QString& title) {
    title_ = title;
    if (TitleControl) TitleControl->setProperty("text", title);
}

void TDocPage::SetFileName(const QString& fileName) {
    fileName_ = fileName;
    ShowStatus(0, fileName);
}

// Setting the same name again does nothing, not even a reload. The picture is copied in only when
// the installed folder lacks it, and ShowBackground runs whether or not that copy worked.
void TDocPage::SetImageName(const QString& name) {
    if (name == imageName_) return;
    imageName_ = name;
    if (!name.isEmpty() && !QFile::exists(qor::FileAnyCase(InstalledDocsDir(), qor::ExtractFileName(name))))
        InstallImage();
    ShowBackground();
}

void TDocPage::ShowBackground() {
    // The old picture goes before the new name is checked, so an empty name, a missing file or a
    // file that is no .bmp leaves the page without a background.
    delete BackgroundImage.data();
    const QString path = qor::FileAnyCase(InstalledDocsDir(), qor::ExtractFileName(imageName_));
    if (imageName_.isEmpty() || !QFile::exists(path)
        || qor::ExtractFileExt(path).compare(QLatin1String(".bmp"), Qt::CaseInsensitive) != 0)
        return;
    // The unique_ptr frees the image when loading fails; after release it belongs to the page as
    // its child widget.
    auto image = std::make_unique<TImage>(qor::OwnerOf(this));
    if (!image->LoadFromFile(path)) return;
    image->SetParent(this);
    // Disabled and lowered, the picture stays beneath the elements and does not take the mouse
    // clicks meant for the page.
    image->setEnabled(false);
    image->SetTransparent(true);
    image->SetBounds(0, 0, image->Picture().Width(), image->Picture().Height());
    image->lower();
    BackgroundImage = image.release();
}

bool TDocPage::InstallImage() {
    if (imageName_.isEmpty()) return false;
    const QString master = qor::FileAnyCase(UninstalledDocsDir(), qor::ExtractFileName(imageName_));
    if (!QFile::exists(master)) return false;
    return CopyFiles(master, InstalledDocsDir(), qfoReplace, StatusBar, false);
}

QColor TDocPage::Color() const { return palette().color(QPalette::Window); }

void TDocPage::SetColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    // Without this a child widget does not paint its palette's window colour by itself.
    setAutoFillBackground(true);
}

// Panel 0 shows the file name, panel 1 the pointer position and panel 2 a save in progress.
// Without a status bar the text is dropped.
void TDocPage::ShowStatus(int panel, const QString& text) const {
    if (StatusBar) StatusBar->SetPanelText(panel, text);
}

// --- Elements and selection -----------------------------------------------------------------

void TDocPage::Add(TDoc* element, int x, int y) {
    // MouseDown passes its pending component unchecked and relies on this test when there is none.
    if (!element) return;
    element->SetTop(y);
    element->SetLeft(x);
    Add(element, true);
}

// The one way onto the page for placed, loaded and pasted elements alike. Adding an element that
// is already listed neither lists nor connects it twice, but still applies the selected state.
void TDocPage::Add(TDoc* element, bool selected) {
    if (!element) return;
    element->SetParent(this);
    qor::SetOwner(element, qor::OwnerOf(this));
    element->SetStatusBar(StatusBar);
    element->SetSelectionList(Selection);
    if (Elements->IndexOf(element) < 0) {
        Elements->Add(element);
        // Freed elsewhere (by the document), the element must not stay listed.
        connect(element, &QObject::destroyed, Elements,
                [list = Elements, element] { list->Remove(element); });
    }
    element->SetSelected(selected);
    // Placing an element switches the tool buttons back to the pointer; a button that cannot be
    // checked is shown pressed instead.
    if (PointerButton) {
        if (PointerButton->isCheckable())
            PointerButton->setChecked(true);
        else
            PointerButton->setDown(true);
    }
}

// Both lists let go of the element before it is freed; the destroyed connection from Add serves
// Elements alone.
void TDocPage::Delete(TDoc* element) {
    if (!element) return;
    Selection->Remove(element);
    Elements->Remove(element);
    delete element;
}

TDoc* TDocPage::GetSelected(int i) const { return Selection->GetObjectA(i); }

// Returns a copy of the list, so callers may change the selection or the page's list while they
// loop over it. Empty entries are left out.
QList<TDoc*> TDocPage::AllElements() const {
    QList<TDoc*> elements;
    for (int i = 0; i < Elements->GetCount(); ++i)
        if (TDoc* element = Elements->GetObjectA(i)) elements.append(element);
    return elements;
}

void TDocPage::DeSelectAll() { Selection->DeSelectAll(); }

// The result replaces the old selection rather than adding to it.
void TDocPage::SelectWhere(bool (*wanted)(const TDoc*)) {
    DeSelectAll();
    for (TDoc* element : AllElements())
        if (wanted(element)) element->SetSelected(true);
}

void TDocPage::SelectAll() {
    SelectWhere([](const TDoc*) { return true; });
}

void TDocPage::SelectData() { SelectWhere(PageIsDataEntry); }

void TDocPage::SelectXBoxes() {
    SelectWhere([](const TDoc* element) { return qobject_cast<const TDocXBox*>(element) != nullptr; });
}

void TDocPage::SelectText() {
    SelectWhere([](const TDoc* element) {
        return qobject_cast<const TDocText*>(element) && !PageIsDataEntry(element);
    });
}

// Takes away only TDocData elements, so user text stays selected here although SelectData picks it
// too.
void TDocPage::SelectNonData() {
    SelectAll();
    for (TDoc* element : AllElements())
        if (qobject_cast<TDocData*>(element)) element->SetSelected(false);
}

void TDocPage::SelectShapes() {
    SelectWhere([](const TDoc* element) {
        return qobject_cast<const TDocShape*>(element) || qobject_cast<const TDocBlock*>(element)
               || qobject_cast<const TDocClip*>(element) || qobject_cast<const TDocXBox*>(element);
    });
}

// --- Mouse and drag -------------------------------------------------------------------------

void TDocPage::mousePressEvent(QMouseEvent* event) {
    // A button that is neither right nor middle counts as left.
    const TMouseButton button = event->button() == Qt::RightButton    ? mbRight
                                : event->button() == Qt::MiddleButton ? mbMiddle
                                                                      : mbLeft;
    const QPoint at = event->position().toPoint();
    MouseDown(button, qor::ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
    TPanel::mousePressEvent(event);
}

void TDocPage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    MouseMove(qor::ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
    TPanel::mouseMoveEvent(event);
}

// A plain left click clears the selection and places the pending component, which is used up: the
// next click places nothing until another is chosen. With Shift held, both the selection and the
// pending component stay as they are.
void TDocPage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbRight) {
        ModifyParams();
    } else if (button == mbLeft && !shift.Contains(ssShift)) {
        DeSelectAll();
        Add(NewComponent.data(), x, y);
        NewComponent = nullptr;
    }
}

void TDocPage::MouseMove(TShiftState, int x, int y) {
    ShowStatus(1, QStringLiteral("Panel: %1, %2").arg(x).arg(y));
    ShowStatus(2, QString());
}

// Each move of the drag is handled like a drop, so the element follows the pointer instead of
// jumping at the end.
void TDocPage::DragOver(QObject* source, int x, int y, bool& accept) {
    accept = true;
    DragDrop(source, x, y);
}

void TDocPage::DragDrop(QObject* source, int x, int y) {
    ShowStatus(1, QStringLiteral("Over: %1, %2").arg(x).arg(y));
    if (auto* element = qobject_cast<TDoc*>(source)) element->NewDragSpot(x, y);
}

// --- Page dialog ----------------------------------------------------------------------------

int TDocPage::ModifyParams() {
    TModifyPageForm form(this);
    form.NameEdit->setText(title_);
    form.FileNameEdit->setText(fileName_);
    form.HeightEdit->setValue(Height());
    form.WidthEdit->setValue(Width());
    form.PaperSizeCombo->setCurrentIndex(paperSize_);
    form.OrientationCombo->setCurrentIndex(orientation_);
    form.ImageCombo->SetText(imageName_);
    form.OverlayMacro->setChecked(overlayMacro_);
    form.MarginControls->setChecked(marginControls_);
    const int result = form.ShowModal();
    // Nothing on the page has changed up to here, so leaving the dialog in another way than OK
    // keeps every setting.
    if (result != mrOk) return result;
    SetTitle(form.NameEdit->text());
    SetFileName(form.FileNameEdit->text());
    SetHeight(form.HeightEdit->value());
    SetWidth(form.WidthEdit->value());
    paperSize_ = form.PaperSizeCombo->currentIndex();
    orientation_ = form.OrientationCombo->currentIndex();
    overlayMacro_ = form.OverlayMacro->isChecked();
    marginControls_ = form.MarginControls->isChecked();
    SetImageName(form.ImageCombo->Text());
    return result;
}

// --- Fill time ------------------------------------------------------------------------------

void TDocPage::EditRuntimeData() {
    for (TDoc* element : AllElements())
        if (qobject_cast<TDocUserText*>(element)) element->Edit(QString());
}

// Elements without a field have nothing to edit and are left out. With two record lists on a page,
// a click on the second offers the second but not the first.
void TDocPage::FillDataList(TDocListBox* list, const TDoc* clicked) const {
    if (!list) return;
    list->SetSorted(true);
    for (TDoc* element : AllElements()) {
        const auto* data = qobject_cast<const TDocData*>(element);
        // Another list's table stands on whichever record its last print left it.
        const bool offered = data && data->DataField() && (!data->ListsRecords() || element == clicked);
        if (qobject_cast<TDocUserText*>(element) || offered) list->Add(element);
    }
}

// Returns false when the click hits nothing that can be edited. An X box is edited directly,
// without the dialog. For other data TakeRecordAt has to accept the click before the dialog list
// is filled, because a record list can only be edited on a line that stands for one record.
bool TDocPage::EditStoredData(int x, int y) {
    TDoc* element = Elements->FindObjectAt(x, y);
    if (!element) return false;
    if (qobject_cast<TDocXBox*>(element)) return element->Edit(QString());
    if (!PageIsDataEntry(element)) return false;
    if (auto* data = qobject_cast<TDocData*>(element); data && !data->TakeRecordAt(y)) return false;
    TDocListBox entries(this);
    entries.hide();
    FillDataList(&entries, element);
    TDocDataEdit dialog(this);
    return dialog.EditElement(&entries, entries.IndexOf(element));
}

// --- Fitting to the background picture ------------------------------------------------------

bool TDocPage::IsEmpty(int top, int left, int width, int height) const {
    if (!BackgroundImage) return false;
    const QImage& picture = BackgroundImage->Picture().Image;
    const int x0 = left - BackgroundImage->Left();
    const int y0 = top - BackgroundImage->Top();
    // Beyond the picture there is no paper to fit to.
    if (x0 < 0 || y0 < 0 || x0 + width > picture.width() || y0 + height > picture.height()) return false;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if ((picture.pixel(x, y) & RGB_MASK) != (kPageWhitePaper & RGB_MASK)) return false;
    return true;
}

// Shrinks a text or clip element to the ink beneath it, one column or row at a time. An element on
// columns 10 to 29 over ink on columns 13 to 24 first moves to left 13, steps back to 12, and then
// loses columns on the right until it has width 13, covering columns 12 to 24. The limits of 1
// stop the loops over blank paper.
void TDocPage::Contract(TDoc* element) {
    if (!BackgroundImage || !(qobject_cast<TDocText*>(element) || qobject_cast<TDocClip*>(element))) return;
    int left = element->Left();
    int top = element->Top();
    int width = element->Width();
    int height = element->Height();
    while (width > 1 && IsEmpty(top, left, 1, height)) {
        ++left;
        --width;
    }
    // The loop stopped on the first column with ink; one step back keeps a white column beside it.
    // The top edge does the same.
    --left;
    ++width;
    while (height > 1 && IsEmpty(top, left, width, 1)) {
        ++top;
        --height;
    }
    --top;
    ++height;
    while (width > 1 && IsEmpty(top, left + width, 1, height)) --width;
    // The right loop tests the column just beyond the edge, left + width, so one more column takes
    // the ink it stopped at inside the element. The bottom edge works the same way.
    ++width;
    while (height > 1 && IsEmpty(top + height, left, width, 1)) --height;
    ++height;
    element->SetBounds(left, top, width, height);
}

// Measures a white field from the element's top left corner with two single-pixel runs, one down
// the left column and one along the top row. With the corner at left 100 and top 50, ink at row 80
// and at column 300 gives width 200 and height 30. Ink inside the rectangle but off these two runs
// is not noticed.
void TDocPage::Expand(TDoc* element) {
    if (!BackgroundImage || !qobject_cast<TDocData*>(element)) return;
    const int left = element->Left();
    const int top = element->Top();
    int bottom = top;
    while (IsEmpty(bottom, left, 1, 1)) ++bottom;
    int right = left;
    while (IsEmpty(top, right, 1, 1)) ++right;
    // Printing right at the corner would leave nothing to click; the element keeps a dot.
    element->SetBounds(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

// Widens a text element to the ink on either side, so that its centred text stands in the middle
// of the printed space. Starting at left 100 with width 50, between ink at columns 90 and 200, the
// left run ends at left 91 and width 59, the right run at width 109, and the last step gives 108,
// covering columns 91 to 198. Columns the element already covers are not tested.
void TDocPage::CenterHorizontally(TDoc* element) {
    auto* text = qobject_cast<TDocText*>(element);
    if (!BackgroundImage || !text) return;
    text->SetJustify(JustifiedCenter);
    const int pictureLeft = BackgroundImage->Left();
    const int pictureRight = BackgroundImage->Left() + BackgroundImage->Width();
    int left = text->Left();
    int width = text->Width();
    const int top = text->Top();
    const int height = text->Height();
    while (left >= pictureLeft && IsEmpty(top, left, 1, height)) {
        --left;
        ++width;
    }
    // The left run ended on a column it could not take, so that column is given back.
    ++left;
    --width;
    while (left + width <= pictureRight && IsEmpty(top, left + width, 1, height)) ++width;
    --width;
    text->SetBounds(left, top, std::max(1, width), height);
}

// Lengthens a line to just short of the page edge: on a page 3300 high, a vertical line with its
// top at 1000 gets height 2295. Other elements are left alone.
void TDocPage::Extend(TDoc* element) {
    if (qobject_cast<TDocVLine*>(element))
        element->SetHeight(Height() - element->Top() - kPageExtendMargin);
    else if (qobject_cast<TDocHLine*>(element))
        element->SetWidth(Width() - element->Left() - kPageExtendMargin);
}

// --- Page files -----------------------------------------------------------------------------

QObject* TDocPage::ResolveHostComponent(const QMetaObject& type, const QString& name) {
    QObject* found = TField::FindByName(name);
    if (!found || !found->metaObject()->inherits(&type)) found = FindComponentGlobal(nullptr, name);
    return found && found->metaObject()->inherits(&type) ? found : nullptr;
}

bool TDocPage::Save(const QString& name) {
    // Writing a page that was never read would put an empty page over its file.
    if (!readFailure_.isEmpty()) return true;
    const SaveRestoreDir inDocs(InstalledDocsDir());
    ShowStatus(2, QStringLiteral("Saving : ") + name);
    // A folder in the name is dropped, so the page always goes to the installed folder. Saving
    // under another name leaves fileName_ unchanged.
    const QString fileName = qor::ExtractFileName(name.isEmpty() ? fileName_ : name);
    QString failure;
    {
        // The inner block ends before any message is shown, so the user sees the page scrolled
        // back to where it was.
        const PageScrollOrigin origin(*this, ScrollBox ? ScrollBox.data() : PageScrollArea(this));
        failure = fileName.isEmpty() ? QStringLiteral("The page has no file name.")
                                     : WritePageFile(qor::FileAnyCase(InstalledDocsDir(), fileName));
    }
    ShowStatus(2, QString());
    if (failure.isEmpty()) return true;
    qor::ui().ShowMessage(QStringLiteral("The page was not saved; \"%1\" is unchanged.\n").arg(fileName) + failure);
    return false;
}

// Returns an empty string on success and otherwise the reasons, one to a line. The backup is
// removed only after the commit, so it remains beside the page file when a save fails.
QString TDocPage::WritePageFile(const QString& target) {
    const QString backup = ChangeExt(target, QStringLiteral(".bak"));
    if (QFile::exists(target)) qor::CopyFileWhole(target, backup, true);
    // The page file is replaced only once every element is written, so that a failing element
    // never costs the page.
    qor::AtomicFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write \"%1\": %2").arg(target, file.Reason());
    QStringList failures = WriteRecords(file);
    if (failures.isEmpty() && !file.Commit())
        failures << QStringLiteral("Cannot write \"%1\": %2").arg(target, file.Reason());
    if (!failures.isEmpty()) {
        file.Cancel();
        return failures.join(QLatin1Char('\n'));
    }
    QFile::remove(backup);
    return QString();
}

// Writes the page record first, as ReadPageFile expects. A failing record does not stop the loop,
// so one attempt reports every element that cannot be written; the caller commits nothing if the
// list has an entry.
QStringList TDocPage::WriteRecords(QIODevice& file) {
    QStringList failures;
    qor::ComponentWriter writer(file);
    try {
        writer.WriteComponent(*this);
    } catch (const Exception& e) {
        failures << QStringLiteral("Page: ") + e.Message;
    }
    for (TDoc* element : AllElements()) {
        element->SetFontName(element->FontName());
        try {
            element->Save(writer);
        } catch (const Exception& e) {
            failures << PageElementLabel(*element) + QStringLiteral(": ") + e.Message;
        }
    }
    return failures;
}

// A page without an owner takes the role itself, so elements being read get an owner in either
// case.
QObject* TDocPage::ElementOwner() const {
    QObject* owner = qor::OwnerOf(this);
    return owner ? owner : const_cast<TDocPage*>(this);
}

// Takes over the object just read: an element goes onto the page, while a component of another
// class is freed.
void TDocPage::AddRead(QObject* read, bool selected) {
    if (auto* element = qobject_cast<TDoc*>(read))
        Add(element, selected);
    else
        delete read;
}

// True means reading may go on, even when this record failed and the user chose to continue; false
// means the user stopped. Only record errors are asked about; a damaged stream format passes
// through to the caller.
bool TDocPage::ReadRecordOrAsk(const std::function<void()>& read, QString* error) {
    try {
        read();
        return true;
    } catch (const qor::EComponentRecordError& e) {
        if (!YesNoBox(QStringLiteral("Continue?"), QStringLiteral("Error reading component in ") + fileName_)) {
            if (error) *error = e.Message;
            return false;
        }
        qor::ui().ShowMessage(e.Message);
        return true;
    }
}

// The installed copy is dropped only when the master is strictly newer; equal times count as up to
// date, and if either file is missing nothing happens.
void TDocPage::DropOutdatedImage() {
    if (imageName_.isEmpty()) return;
    const QString name = qor::ExtractFileName(imageName_);
    const QString master = qor::FileAnyCase(UninstalledDocsDir(), name);
    const QString installed = qor::FileAnyCase(InstalledDocsDir(), name);
    if (!QFile::exists(master) || !QFile::exists(installed)
        || GetFileDateTime(master) <= GetFileDateTime(installed))
        return;
    qor::ui().ShowMessage(QStringLiteral("uninstalled newer"));
    QFile::remove(installed);
}

// An empty name reads the current file again. The failure is kept as well as returned, because
// Save refuses to write until a later Load succeeds.
bool TDocPage::Load(const QString& name, QString* message) {
    if (!name.isEmpty()) SetFileName(name);
    readFailure_ = ReadPageFile();
    if (readFailure_.isEmpty()) return true;
    if (message) *message = readFailure_;
    return false;
}

// Stopping at the page record fails the load, but stopping at a later element keeps what was read
// so far and counts as success. After a format error the elements already added stay on the page.
QString TDocPage::ReadPageFile() {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open \"%1\": %2").arg(fileName_, file.errorString());
    qor::ComponentReader reader(file);
    try {
        // Every page file starts with the page's own record; a file without one is no page.
        if (reader.AtEnd()) return QStringLiteral("\"%1\" holds no page record.").arg(fileName_);
        QString error;
        if (!ReadRecordOrAsk([&] { reader.ReadInto(*this); }, &error))
            return QStringLiteral("The page record of \"%1\" cannot be read: %2").arg(fileName_, error);
        DropOutdatedImage();
        while (!reader.AtEnd() && ReadRecordOrAsk([&] { AddRead(reader.ReadComponent(ElementOwner()), false); })) {
        }
    } catch (const qor::EStreamFormatError& e) {
        return e.Message;
    }
    // References are resolved once, after the last record, since a record may name a component
    // that is read after it.
    reader.Finish(ResolveHostComponent);
    return QString();
}

// --- Element clipboard ----------------------------------------------------------------------

bool TDocPage::Copy(const QString& fileName, QString* message) { return Selection->SaveTo(fileName, message); }

// The selection is deleted only after it has been saved, so a failed write loses nothing. Each
// Delete takes its element off Selection, which moves the next one to index 0 until none is left.
bool TDocPage::Delete(const QString& fileName, QString* message) {
    if (!Selection->SaveTo(fileName, message)) return false;
    while (TDoc* element = GetSelected(0)) Delete(element);
    return true;
}

bool TDocPage::Paste(const QString& fileName, QString* message) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (message) *message = QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    const PageFormatEditDetach detached;
    // Pasted elements are added as selected, so the old selection must go first, or DragAll below
    // would move it along with them.
    DeSelectAll();
    qor::ComponentReader reader(file);
    bool read = true;
    try {
        while (!reader.AtEnd()) AddRead(reader.ReadComponent(ElementOwner()), true);
    } catch (const Exception& e) {
        if (message) *message = e.Message;
        read = false;
    }
    reader.Finish(ResolveHostComponent);
    // Moves the pasted group to the corner of the visible part of the page. With the box scrolled
    // to 400 and the leftmost element at 120, the shift is 400 + 10 - 120 = 290, which puts that
    // element at 410. Elements read before a failure are moved too.
    if (QScrollArea* box = ScrollBox ? ScrollBox.data() : PageScrollArea(this); box && Selection->GetCount() > 0)
        Selection->DragAll(box->horizontalScrollBar()->value() + kPagePasteInset - Selection->GetLeftMost(),
                           box->verticalScrollBar()->value() + kPagePasteInset - Selection->GetTopMost(), 0, 0);
    return read;
}

// An empty selection counts as success and leaves the file alone. The copies become the new
// selection and, as after any paste, land in the visible corner rather than beside their
// originals.
bool TDocPage::Clone(QString* message) {
    if (Selection->GetCount() == 0) return true;
    const QString clipboard = InTempDir(QStringLiteral("Temp.cut"));
    return Selection->SaveTo(clipboard, message) && Paste(clipboard, message);
}

namespace TDocPageUnit {
void Register() { qor::RegisterComponents<TDocPage>(qor::palette::Extra); }
}  // namespace TDocPageUnit
QOR_REGISTER_UNIT(TDocPageUnit::Register);
