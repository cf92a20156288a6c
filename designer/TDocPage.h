#pragma once
// One page of a form document: a white panel one pixel per printer dot (2550 x 3300 for a
// portrait letter page) whose children are the page's elements. The page lists every element
// and the selected ones, places the palette's waiting element where the user clicks, carries
// drags of its elements, shows an optional picture of the blank paper form behind them, fits
// elements to that picture, asks the fill-time questions, and reads and writes its elements as
// a page file or an element clipboard file.
#include "designer/DocEnums.h"
#include "designer/ElementPage.h"
#include "platform/component/TStatusBar.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/DragTarget.h"
#include "platform/component/TControlTypes.h"
#include "platform/component/TPanel.h"
#include <QColor>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QScrollArea;
class TBaseReport;
class TDoc;
class TDocListBox;
class TImage;
class TStatusBar;

class TDocPage : public TPanel, public qor::ElementPage, public qor::DragTarget {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString ImageName READ ImageName WRITE SetImageName)
    Q_PROPERTY(bool TestImage READ TestImage WRITE SetTestImage)
    Q_PROPERTY(bool MarginControls READ MarginControls WRITE SetMarginControls)
    Q_PROPERTY(bool OverlayMacro READ OverlayMacro WRITE SetOverlayMacro)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int PaperSize READ PaperSize WRITE SetPaperSize)
    Q_PROPERTY(int Feeder READ Feeder WRITE SetFeeder)
    Q_PROPERTY(QString Bin READ Bin WRITE SetBin)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    // The panel's own place, size and colour travel with the page file.
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
public:
    // A widget owner is also the visual parent. The page's elements are owned by the same
    // owner (the document).
    explicit TDocPage(QObject* owner = nullptr, const QString& fileName = QString());
    ~TDocPage() override;

    // The element waiting to be placed by the next plain left click on a page, and the
    // palette's pointer button, pressed again whenever the page takes an element.
    static inline QPointer<TDoc> NewComponent;
    static inline QPointer<QAbstractButton> PointerButton;

    // Every element, sorted by display text (tab order first), and the selected ones in the
    // order they were selected; both hidden.
    TDocListBox* Elements = nullptr;
    TDocListBox* Selection = nullptr;
    // The document's status bar: panel 0 the file name, 1 the mouse position, 2 the activity.
    QPointer<TStatusBar> StatusBar;
    QPointer<TImage> BackgroundImage;
    // Shows the title when set (a label, an edit or a button).
    QPointer<QWidget> TitleControl;
    QPointer<QScrollArea> ScrollBox;

    // Published properties.
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName);
    QString ImageName() const { return imageName_; }
    // A new name installs a missing picture from the master folder and shows it when it is a
    // ".bmp" found in the installed docs folder; any other name shows none.
    void SetImageName(const QString& name);
    bool TestImage() const { return testImage_; }
    void SetTestImage(bool test) { testImage_ = test; }
    bool MarginControls() const { return marginControls_; }
    void SetMarginControls(bool on) { marginControls_ = on; }
    bool OverlayMacro() const { return overlayMacro_; }
    void SetOverlayMacro(bool on) { overlayMacro_ = on; }
    // 0 Portrait, 1 Landscape, 2 Reverse Portrait, 3 Reverse Landscape.
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation) { orientation_ = orientation; }
    // An index into the PCL printer file's paper-size names.
    int PaperSize() const { return paperSize_; }
    void SetPaperSize(int size) { paperSize_ = size; }
    int Feeder() const { return feeder_; }
    void SetFeeder(int feeder) { feeder_ = feeder; }
    QString Bin() const { return bin_; }
    void SetBin(const QString& bin) { bin_ = bin; }
    // Print offsets in dots.
    int XOffset() const { return xOffset_; }
    void SetXOffset(int offset) { xOffset_ = offset; }
    int YOffset() const { return yOffset_; }
    void SetYOffset(int offset) { yOffset_ = offset; }
    int Left() const { return x(); }
    void SetLeft(int left) { move(left, y()); }
    int Top() const { return y(); }
    void SetTop(int top) { move(x(), top); }
    int Width() const { return width(); }
    void SetWidth(int width) { resize(width, height()); }
    int Height() const { return height(); }
    void SetHeight(int height) { resize(width(), height); }
    QColor Color() const;
    void SetColor(const QColor& color);

    TStatusBar* ElementStatusBar() const override { return StatusBar; }

    // Placing and removing elements.
    // Places the element at (x, y) and adds it selected; nothing for null.
    void Add(TDoc* element, int x, int y);
    // Moves the element into the page's owner and onto the page, gives it the status bar and
    // the selection list, and lists it; nothing for null.
    void Add(TDoc* element, bool selected);
    // Unlists the element and frees it.
    void Delete(TDoc* element);
    // The i-th selected element; null past the end.
    TDoc* GetSelected(int i) const;

    // Selection commands: each but DeSelectAll first deselects everything.
    void DeSelectAll();
    void SelectAll();
    void SelectData();
    void SelectXBoxes();
    void SelectText();
    // Everything but the data elements: user texts stay selected.
    void SelectNonData();
    void SelectShapes();

    // The drag of an element follows the mouse over the page; positions are page dots.
    void DragOver(QObject* source, int x, int y, bool& accept) override;
    void DragDrop(QObject* source, int x, int y) override;

    // Copies the picture's master into the installed docs folder; true when it was copied.
    bool InstallImage();
    // Runs "Modify Page" and takes its values on OK; returns the dialog's modal result.
    int ModifyParams();

    // Fill time.
    // Asks for the value of every user text that asks on open, in list order.
    void EditRuntimeData();
    // Sorts the list and adds every user text and every data element bound to a field; of the
    // lists of records, only the one clicked.
    void FillDataList(TDocListBox* list, const TDoc* clicked = nullptr) const;
    // Edits the entry element under the point (page dots): an X box toggles, a data element or
    // user text opens "Data Edit" on it. False when nothing was edited (empty paper, fixed
    // content).
    bool EditStoredData(int x, int y);

    // Fitting elements to the background picture (white paper is RGB 255, 255, 255).
    // True when every picture pixel of the rectangle is white.
    bool IsEmpty(int top, int left, int width, int height) const;
    // Shrinks a text or clip element to one pixel outside the printing under it.
    void Contract(TDoc* element);
    // Grows a data element down and right to the first printing of the form.
    void Expand(TDoc* element);
    // Centres a text element between the printing left and right of it.
    void CenterHorizontally(TDoc* element);
    // A vertical rule reaches the page's foot, a horizontal one its right edge (5 dots short).
    void Extend(TDoc* element);

    // Page files, in the installed docs folder. Save writes the page under the file name part
    // of the name (FileName when empty) and replaces the previous file only when every element
    // was written; otherwise the previous file stays, a message names the element and the
    // error, and the result is false. A page whose file could not be read is never written:
    // its file stays as it is.
    bool Save(const QString& name = QString());
    // Reads the page file (a non-empty name becomes FileName first): the page's own record,
    // then its elements. A damaged record asks whether to go on. False with the reason when the
    // file cannot be opened, is empty, is not a page file this program reads, or its page
    // record is damaged and the user stops; the page then keeps the reason (ReadFailure).
    bool Load(const QString& name = QString(), QString* message = nullptr);
    // Why the last Load could not read the page file; empty once it was read.
    const QString& ReadFailure() const { return readFailure_; }

    // The element clipboard: files of element records, in the current folder unless the name
    // holds one. Copy and Delete write the selection (an empty selection writes nothing);
    // Delete then frees the selected elements, but only once they were written. Paste adds the
    // file's elements selected, moved to 10 dots inside the visible corner. Clone duplicates
    // the selection through "Temp.cut" in the temporary folder. Each returns false with the
    // reason when a file cannot be written or read.
    bool Copy(const QString& fileName, QString* message = nullptr);
    bool Delete(const QString& fileName, QString* message = nullptr);
    bool Paste(const QString& fileName, QString* message = nullptr);
    bool Clone(QString* message = nullptr);

    // Resolves the names in page streams: the host's persistent fields, then its tables and
    // other components, of the type asked for.
    static QObject* ResolveHostComponent(const QMetaObject& type, const QString& name);

    // Prints the page on the running report (nothing for none): blocks first, then the other elements.
    void Print(TBaseReport* report, PrintWhatStuff what);

protected:
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SelectWhere(bool (*wanted)(const TDoc*));
    void ShowStatus(int panel, const QString& text) const;
    void ShowBackground();
    QList<TDoc*> AllElements() const;
    // The owner of the elements read from files: the page's owner, else the page.
    QObject* ElementOwner() const;
    // Adds an element read from a file; anything else read is dropped.
    void AddRead(QObject* read, bool selected);
    // Runs the reading of one record; a damaged record asks whether to go on. False when the
    // user stops; error then holds what was wrong with the record.
    bool ReadRecordOrAsk(const std::function<void()>& read, QString* error = nullptr);
    // Reads the page file into the page; the reason when it could not be read.
    QString ReadPageFile();
    // A master picture newer than the installed one: the installed one goes, so that the next
    // load installs the new one.
    void DropOutdatedImage();
    // Writes the page file through a temporary beside it; the reasons it was not written.
    QString WritePageFile(const QString& target);
    QStringList WriteRecords(QIODevice& file);

    QString title_;
    QString fileName_;
    QString imageName_;
    QString readFailure_;
    bool testImage_ = false;
    bool marginControls_ = true;
    bool overlayMacro_ = false;
    int orientation_ = 0;
    int paperSize_ = 0;
    int feeder_ = 0;
    QString bin_;
    int xOffset_ = 0;
    int yOffset_ = 0;
};
