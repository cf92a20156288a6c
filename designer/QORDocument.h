#pragma once
// The form-document component the host drops on its forms: it opens a ".form" file with its
// pages, asks the fill-time questions, shows the filled form on an interactive preview, prints
// it or writes it as PDF, and lets the host lay the pages out on the design sheet. It builds its
// whole interface in code: a toolbar on top and a page control with the design sheet and the
// preview sheet, whose tabs are hidden.
#include "designer/DocEnums.h"
#include "platform/component/TPanel.h"
#include "platform/report/ReportTypes.h"
#include <QPointer>
#include <functional>
#include <memory>

class BusyButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class ScrollingTabSheet;
class TBaseReport;
class TDoc;
class TDocPage;
class TField;
class TQORPrinterDialog;
class TRvRenderPreview;
class TRvSystem;
class TStatusBar;
class TStringList;
class TwwDBSpinEdit;

class QORDocument : public TPanel {
    Q_OBJECT
    Q_PROPERTY(DocEnums::PrintWhatStuff PrintWhat READ PrintWhat WRITE SetPrintWhat)
    Q_PROPERTY(QString FormName READ FormName WRITE SetFormName)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // A widget owner becomes the parent as well.
    explicit QORDocument(QObject* owner = nullptr);
    ~QORDocument() override;

    // The stream classes the constructor makes sure of, in registration order.
    static QStringList StreamClassNames();

    // Published.
    PrintWhatStuff PrintWhat() const { return printWhat_; }
    void SetPrintWhat(PrintWhatStuff value);
    QString FormName() const { return formName_; }
    void SetFormName(const QString& name) { formName_ = name; }
    QString DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }
    // What a PDF of the document is proposed under, without ".pdf" ("Demo Case 2026-0001"):
    // the host names whose it is; empty, the form's name.
    QString PdfTitle;
    TNotifyEvent OnClearDocument;
    TNotifyEvent BeforeClose;
    TNotifyEvent AfterClose;
    TNotifyEvent BeforePrint;
    TNotifyEvent AfterPrint;
    TNotifyEvent BeforeOpen;
    TNotifyEvent AfterOpen;

    // Public fields.
    TStatusBar* StatusBar = nullptr;   // the host's; may be null
    QString FileName;
    TDuplex Duplex = dupSimplex;
    int CurrentPage = 0;
    // Text "New Page" and the page as object, in print order.
    std::unique_ptr<TStringList> Pages;
    ScrollingTabSheet* DesignSheet = nullptr;
    ScrollingTabSheet* PreviewSheet = nullptr;
    QString ReportFileName;
    TRvRenderPreview* Preview = nullptr;
    int Zoom = 100;
    bool InstallRequested = false;

    // Toolbar.
    TPanel* ToolBar = nullptr;
    QTabWidget* PageControl = nullptr;
    BusyButton* XmitButton = nullptr;
    BusyButton* CloseButton = nullptr;
    BusyButton* SetupButton = nullptr;
    BusyButton* RemakeButton = nullptr;
    BusyButton* PrintButton = nullptr;
    BusyButton* PrintAllButton = nullptr;
    BusyButton* FontButton = nullptr;
    BusyButton* SaveButton = nullptr;
    BusyButton* ZoomInButton = nullptr;
    BusyButton* ZoomOutButton = nullptr;
    QLabel* PageNoLabel = nullptr;
    TwwDBSpinEdit* PageSpin = nullptr;
    QCheckBox* PrintDataCheckBox = nullptr;
    QCheckBox* PrintBackgroundCheckBox = nullptr;
    QLabel* VOffsetLabel = nullptr;
    TwwDBSpinEdit* VerticalSpin = nullptr;
    QLabel* HOffsetLabel = nullptr;
    TwwDBSpinEdit* HorizontalSpin = nullptr;
    QCheckBox* AutoPromptCheckBox = nullptr;
    QCheckBox* SaveValueCheckBox = nullptr;
    QCheckBox* OmitCheckBox = nullptr;
    QCheckBox* VetCheckBox = nullptr;
    QCheckBox* VetSpouseCheckBox = nullptr;
    QLabel* EmptyEditLabel = nullptr;
    QLineEdit* EmptyEditBox = nullptr;
    QComboBox* DuplexCombo = nullptr;
    QLabel* RedLabel = nullptr;
    QLabel* FormNameLabel = nullptr;
    // Shown on the preview sheet only while a debugger is attached.
    QLabel* XYLabel = nullptr;
    QLabel* PreviewComponentTypeLabel = nullptr;
    QLabel* PreviewFieldNameLabel = nullptr;

    // Form files and installation.
    void Load(const QString& name);
    bool InstallForm();
    // False when a page or the form file could not be written (after saying so).
    bool Save(const QString& name);
    void SaveToDirectory(const QString& folder);

    // Pages.
    void Clear();
    void Assign(QObject* source);
    TDocPage* GetDocPage(int index) const;
    int PageCount() const;
    TDocPage* CreatePage();
    void AddNewPage();
    // A page file that cannot be read is reported with the reason; its page keeps its place
    // and name in the document, takes no new elements and is never written over the file.
    // False for such a page.
    bool AddExistingPage(const QString& fileName);
    void AddExistingPageHandler(QObject* sender);
    void RemovePageHandler(QObject* sender);
    void SetCurrentPage(int number);
    TDocPage* CurrentDocPage() const { return GetDocPage(CurrentPage - 1); }
    void SetDuplex(TDuplex duplex);

    // Toolbar and option handlers.
    void XmitClickHandler(QObject* sender);
    void TestClickHandler(QObject* sender);
    void CloseClickHandler(QObject* sender);
    void PreviewSetupHandler(QObject* sender);
    void PrintAll(QObject* sender);
    void FontHandler(QObject* sender);
    void SaveHandler(QObject* sender);
    void CancelHandler(QObject* sender);
    void ModifyParams(QObject* sender);
    void PageSpinChange(QObject* sender);
    void PrintWhatChange(QObject* sender);
    void VerticalSpinChange(QObject* sender);
    void HorizontalSpinChange(QObject* sender);
    void DuplexComboChange(QObject* sender);
    void VetOnlyChange(QObject* sender);
    void VetSpouseChange(QObject* sender);
    void OmitChange(QObject* sender);
    void TextIfEmptyChange(QObject* sender);
    void UserDataChange(QObject* sender);
    void AutoPromptChange(QObject* sender);
    void SaveValueChange(QObject* sender);
    void DesignPageOnShow();
    void PreviewPageOnShow();
    void UpdateRedLabel();

    // Preview and printing.
    void PreviewStart();
    void PreviewFinish();
    void RefreshHandler(QObject* sender);
    void ZoomInHandler(QObject* sender);
    void ZoomOutHandler(QObject* sender);
    void ReportFilerPrint(TRvSystem* report);
    void PreviewMouseMove(int x, int y);
    void PreviewMouseDown(Qt::MouseButton button, int x, int y);
    double DocXinches(int x) const;
    double DocYinches(int y) const;
    int ScanXdots(int x) const;
    int ScanYdots(int y) const;
    TDoc* GetEditComponent(int x, int y) const;
    TField* GetEditField(int x, int y) const;
    void PrintPage(QObject* sender);
    // PrintPage's run with the printer dialog's range starting at first to last.
    void PrintPages(QObject* sender, int first, int last);
    void PrintPageDebug(QObject* sender);
    // Writes the print file of every page (the preview must exist) into a PDF, without a
    // dialog: the batch host's way to a form's PDF. False with the reason in error.
    bool WritePdf(const QString& pdfFile, QString& error);

    // The report files of a form file: "<temp>/<name>.preview" and "<temp>/<name>.form.print".
    static QString PreviewFileNameOf(const QString& formFile);
    static QString PrintFileNameOf(const QString& formFile);
    // How many times the preview was built, for those who watch its cost.
    int PreviewBuilds() const { return previewBuilds_; }

    // Room for the toolbar and the current page at its full size on the design sheet, scroll
    // bars and frames included; a window takes as much of it as its screen gives.
    QSize sizeHint() const override;

protected:
    // Wide enough for every control its toolbar shows, so that a window laying the document
    // out never cuts the toolbar.
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseShowingWindow();
    void BuildToolBar();
    void BuildButtons();
    void BuildPageControls();
    void BuildOptionControls();
    void SetOptionControlsVisible(bool visible);
    void ShowSheet(ScrollingTabSheet* sheet);
    void CreateSheets();
    void ForSelected(const std::function<void(TDoc*)>& change);
    bool WriteReportFile(const QString& fileName, bool forPaper, TDuplex duplex);
    void RemovePreviewFile();
    bool SelectPrinterForPreview();
    bool InstallFormFile(const QString& master, const QString& installed);
    void OfferNewerCopy(const QString& master, const QString& installed, const QString& question);
    void LoadPages(const QStringList& pages);
    bool WritePrintFile(TQORPrinterDialog& dialog);
    void PrintOnPaper(TQORPrinterDialog& dialog);
    void PrintFromDialog(TQORPrinterDialog& dialog);
    QString AskPdfFileName();
    // The pages first to last of the print file into pdfFile.
    bool RenderPdf(const QString& pdfFile, int first, int last, QString& error);
    struct ScrollPositions;
    ScrollPositions RememberScroll() const;
    void RestoreScroll(const ScrollPositions& positions);
    void RebuildKeepingScroll();

    PrintWhatStuff printWhat_ = AllStuff;
    QString formName_;
    QString defaultExt_ = QStringLiteral("Forms|*.form");
    QWidget* designArea_ = nullptr;
    QString previewFile_;   // the file the preview shows; the print file is kept
    int previewBuilds_ = 0;
};

// The FieldName of a data element's field; empty when the element or its field is missing.
QString DataFieldName(const TDoc* element);
