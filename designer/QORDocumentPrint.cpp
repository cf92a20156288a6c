// The document's preview and print runs: every page is written into a report file in the
// temporary folder, which the preview shows and the printer or a PDF file receives.
#include "data/Datapaths.h"
#include "designer/QORDocument.h"
#include "designer/ScrollingTabSheet.h"
#include "designer/TDoc.h"
#include "designer/TDocData.h"
#include "designer/TDocListBox.h"
#include "designer/TDocPage.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorini.h"
#include "foundation/Qorpaths.h"
#include "foundation/SwapCursor.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvNDRWriter.h"
#include "platform/report/TRvRenderPDF.h"
#include "platform/report/TRvRenderPreview.h"
#include "platform/report/TRvRenderPrinter.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportsystem.h"
#include "qorfiles/TPCLFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {

const QString kPreviewHint = QStringLiteral("Click here to Edit");

// The report canvas knows portrait and landscape; the reversed orientations print as those.
TOrientation ReportOrientationOf(const TDocPage* page) {
    // An orientation of 1 or 3 gives landscape, 0 or 2 portrait; a missing page counts as
    // portrait.
    return page && page->Orientation() % 2 == 1 ? poLandscape : poPortrait;
}

QString FormFileNameOrUntitled(const QString& formFile) {
    const QString name = qor::ExtractFileName(formFile);
    return name.isEmpty() ? QStringLiteral("untitled.form") : name;
}

// Walks the table up to its entry with an empty name, so a paper number past the end yields an
// empty string instead of a read beyond the table. PreviewStart takes an empty name as leaving the
// device's paper alone.
QString PaperNameOfPage(const TDocPage* page) {
    if (!page || page->PaperSize() < 0) return QString();
    for (int i = 0; TPCLFile::PaperSizeNames[i].Name[0] != '\0'; ++i)
        if (i == page->PaperSize()) return QString::fromLatin1(TPCLFile::PaperSizeNames[i].Name);
    return QString();
}

// Marks the report as written for paper while it runs.
class PaperRun {
public:
    // TDoc::MarkAsEditable draws its red frames only while this flag is 0. The destructor clears
    // the flag even when the report throws. It sets 0 rather than an earlier value, so two of
    // these must not be nested.
    PaperRun() { TDoc::PrintPreview = 1; }
    ~PaperRun() { TDoc::PrintPreview = 0; }
    PaperRun(const PaperRun&) = delete;
    PaperRun& operator=(const PaperRun&) = delete;
};

// A missing area counts as scrolled to 0, 0, and DocScrollTo ignores one, so callers need not
// check whether a view exists.
QPoint DocScrollOf(const QAbstractScrollArea* area) {
    if (!area) return {};
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

void DocScrollTo(QAbstractScrollArea* area, QPoint position) {
    if (!area) return;
    area->horizontalScrollBar()->setValue(position.x());
    area->verticalScrollBar()->setValue(position.y());
}

// Two runs of one user give their report files the same name: each holds the name from writing
// its file until it has read it back, so that neither shows or prints the other's pages. The
// hold of a run that died goes with it.
class ReportFileHold {
public:
    explicit ReportFileHold(const QString& reportFile) : lock_(reportFile + QStringLiteral(".lock")) {
        // A stale time of 0 turns off expiry by age, so a long run keeps its hold. lock() then
        // waits without a time limit, which is why one run must not take a second hold on the same
        // name: it would wait for itself.
        lock_.setStaleLockTime(0);
        lock_.lock();
    }

private:
    QLockFile lock_;
};

}  // namespace

struct QORDocument::ScrollPositions {
    QPoint preview;
    QPoint design;
};

// A document not saved yet has no file name; its report files are named as an untitled form's.
QString QORDocument::PreviewFileNameOf(const QString& formFile) {
    // order.form gives order.preview here and order.form.print as its print file, so a preview and
    // a print of one form share neither a file nor a hold.
    return InTempDir(ChangeExt(FormFileNameOrUntitled(formFile), QStringLiteral(".preview")));
}

QString QORDocument::PrintFileNameOf(const QString& formFile) {
    return InTempDir(FormFileNameOrUntitled(formFile) + QStringLiteral(".print"));
}

QORDocument::ScrollPositions QORDocument::RememberScroll() const {
    return {DocScrollOf(Preview), DesignSheet ? DocScrollOf(DesignSheet->ScrollBox) : QPoint()};
}

void QORDocument::RestoreScroll(const ScrollPositions& positions) {
    DocScrollTo(Preview, positions.preview);
    if (DesignSheet) DocScrollTo(DesignSheet->ScrollBox, positions.design);
}

void QORDocument::RebuildKeepingScroll() {
    // PreviewStart restores the positions too, but not when it catches an error on the way.
    // Setting them again here covers that case.
    const ScrollPositions positions = RememberScroll();
    PreviewStart();
    RestoreScroll(positions);
}

// Preview -----------------------------------------------------------------------------------

void QORDocument::PreviewStart() {
    // Takes down the old preview, writes the pages into the preview file and opens that file in a
    // new widget. An exception from any step is shown as a message and skips the steps after it.
    if (!PreviewSheet) return;
    // Must come before PreviewFinish, which sets Preview to null; after it the preview's position
    // would read as 0, 0.
    const ScrollPositions positions = RememberScroll();
    try {
        PreviewFinish();
        // The page and the print selection are noted before the report runs and put back at the
        // end, so the rebuilt preview opens where the user was.
        const int page = CurrentPage;
        const PrintWhatStuff what = printWhat_;
        ReportFileName = PreviewFileNameOf(FileName);
        // Lives to the end of the try block and so covers both writing the file and reading it
        // back.
        const ReportFileHold hold(ReportFileName);
        ++previewBuilds_;
        SelectPrinterForPreview();
        const QString paper = PaperNameOfPage(GetDocPage(0));
        if (!paper.isEmpty()) qor::PrinterDevice().SelectPaper(paper);
        WriteReportFile(ReportFileName, false, Duplex);
        // The presence of the file decides whether there is something to show. Without it Preview
        // stays null, while the page and the scroll positions are still put back.
        if (QFileInfo(ReportFileName).isFile()) {
            Preview = new TRvRenderPreview;
            Preview->setObjectName(QStringLiteral("Preview"));
            // The scroll area takes ownership of the widget here; PreviewFinish has to take it out
            // again before it can delete it later.
            PreviewSheet->ScrollBox->setWidget(Preview);
            Preview->SetZoomFactor(Zoom);
            QString error;
            // Noted before Open, so that the next PreviewFinish removes the file even if opening
            // it fails.
            previewFile_ = ReportFileName;
            if (!Preview->Open(ReportFileName, error)) throw std::runtime_error(error.toStdString());
            Preview->RenderPage(page);
            ShowSheet(PreviewSheet);
            // Mouse moves and presses on the page reach PreviewMouseMove and PreviewMouseDown
            // through this filter. It goes with the widget, so each new preview needs it again.
            Preview->PageArea()->installEventFilter(this);
            Preview->PageArea()->setToolTip(kPreviewHint);
        }
        printWhat_ = what;
        SetCurrentPage(page);
        RestoreScroll(positions);
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Error inside PreviewStart - ") + QString::fromUtf8(error.what()));
    }
}

// Without any printer installed the preview is laid out on the device's own paper, quietly.
bool QORDocument::SelectPrinterForPreview() {
    // Returns true only if the default printer could be selected. PreviewStart goes on either way,
    // so a printer problem costs a message but not the preview.
    TPrinterDevice& device = qor::PrinterDevice();
    if (!device.AnyPrinterInstalled()) return false;
    const QString name = device.DefaultPrinter();
    try {
        if (device.SelectPrinter(name)) return true;
        qor::ui().ShowMessage(QStringLiteral("Printer name not found in PreviewStart: ") + name);
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Error selecting printer inside PreviewStart - ") +
                              QString::fromUtf8(error.what()) + QStringLiteral("\nprinter -1 of ") +
                              QString::number(device.Printers().size()));
    }
    return false;
}

void QORDocument::PreviewFinish() {
    if (!Preview) return;
    // The preview may be finished from its own mouse handler: it goes once that has returned.
    TRvRenderPreview* old = Preview;
    // Cleared first, so that handlers called during the rest of the teardown find no preview and
    // return.
    Preview = nullptr;
    // A scroll area deletes its old widget as soon as another is set. Taking it out keeps it alive
    // until the deferred delete.
    if (PreviewSheet && PreviewSheet->ScrollBox->widget() == old) PreviewSheet->ScrollBox->takeWidget();
    old->hide();
    // With the document as parent the widget still goes if the document is destroyed before the
    // deferred delete runs.
    old->setParent(this);
    old->deleteLater();
    RemovePreviewFile();
}

// Works from previewFile_ and not from ReportFileName, because a print in between makes
// ReportFileName name the print file.
void QORDocument::RemovePreviewFile() {
    if (!previewFile_.isEmpty() && QFileInfo(previewFile_).isFile()) QFile::remove(previewFile_);
    previewFile_.clear();
}

// Execute calls back into ReportFilerPrint through OnPrint, and that draws the pages. The first
// page's orientation is used for the whole report. The callback refers to the writer on the stack,
// so it must not be kept beyond this call.
bool QORDocument::WriteReportFile(const QString& fileName, bool forPaper, TDuplex duplex) {
    TRvNDRWriter writer(this);
    writer.OutputFileName = fileName;
    writer.SystemPrinter.Title = formName_;
    writer.SystemPrinter.Orientation = ReportOrientationOf(GetDocPage(0));
    writer.SystemPrinter.Duplex = duplex;
    writer.OnPrint = [this, &writer](QObject*) { ReportFilerPrint(&writer); };
    if (!forPaper) return writer.Execute();
    // Stays in scope until Execute has returned, so the flag is set for all pages of the file.
    const PaperRun paper;
    return writer.Execute();
}

void QORDocument::ReportFilerPrint(TRvSystem* report) {
    // All pages go into the file whatever range was asked for; the range is applied when the file
    // is rendered to the printer or the PDF.
    for (int i = 0; i < PageCount(); ++i) GetDocPage(i)->Print(report->BaseReport(), printWhat_);
}

void QORDocument::RefreshHandler(QObject*) {
    if (!Preview) return;
    SwapCursor busy(crHourGlass);
    RebuildKeepingScroll();
}

void QORDocument::ZoomInHandler(QObject*) {
    if (!Preview) return;
    Preview->ZoomIn();
    // The widget is replaced at each rebuild, so the zoom is kept in the document and PreviewStart
    // hands it to the next one. A fraction is dropped: 112.5 is kept as 112.
    Zoom = int(Preview->ZoomFactor());
}

void QORDocument::ZoomOutHandler(QObject*) {
    if (!Preview) return;
    Preview->ZoomOut();
    Zoom = int(Preview->ZoomFactor());
}

// Preview mouse -------------------------------------------------------------------------------

double QORDocument::DocXinches(int x) const {
    // Divides the pixels by the screen resolution and takes the zoom percentage out. At 96 pixels
    // per inch and a zoom of 200, x = 192 is 2 inches on screen and 1 inch on the page. Without a
    // preview the document's own resolution and Zoom are used. The zoom must not be 0.
    const QWidget* area = Preview ? static_cast<QWidget*>(Preview->PageArea()) : this;
    return x / double(area->logicalDpiX()) * 100.0 / (Preview ? Preview->ZoomFactor() : Zoom);
}

double QORDocument::DocYinches(int y) const {
    const QWidget* area = Preview ? static_cast<QWidget*>(Preview->PageArea()) : this;
    return y / double(area->logicalDpiY()) * 100.0 / (Preview ? Preview->ZoomFactor() : Zoom);
}

// Cuts off the fraction of a dot. With DotsPerInch at 300, 1.5 inches give 450 dots.
int QORDocument::ScanXdots(int x) const { return int(DocXinches(x) * TDoc::DotsPerInch); }

int QORDocument::ScanYdots(int y) const { return int(DocYinches(y) * TDoc::DotsPerInch); }

TDoc* QORDocument::GetEditComponent(int x, int y) const {
    // Elements are looked up in dots, so the pixel position from the mouse is converted first.
    // Without a current page the result is null, which callers must expect.
    TDocPage* page = CurrentDocPage();
    return page ? page->Elements->FindObjectAt(ScanXdots(x), ScanYdots(y)) : nullptr;
}

TField* QORDocument::GetEditField(int x, int y) const {
    // The cast gives null both for no element and for one that is not a TDocData, so a single test
    // covers the two.
    auto* data = qobject_cast<TDocData*>(GetEditComponent(x, y));
    return data ? data->DataField() : nullptr;
}

void QORDocument::PreviewMouseMove(int x, int y) {
    if (!Preview || !Preview->PageArea()) return;
    QLabel* area = Preview->PageArea();
    TDoc* element = GetEditComponent(x, y);
    // The hand cursor and the hint appear only over an element that reports itself editable, and
    // are taken away again as the mouse leaves it.
    if (element && element->Editable()) {
        area->setCursor(Qt::PointingHandCursor);
        area->setToolTip(kPreviewHint);
    } else {
        area->unsetCursor();
        area->setToolTip(QString());
    }
    // What follows feeds position labels that matter only while debugging.
    if (!qor::ui().DebuggerAttached()) return;
    XYLabel->setText(QStringLiteral("x, y: %1, %2 dots %3, %4 offsets %5, %6")
                         .arg(x).arg(y).arg(ScanXdots(x)).arg(ScanYdots(y)).arg(TDoc::OriginX).arg(TDoc::OriginY));
    PreviewComponentTypeLabel->setText(element ? QString::fromLatin1(element->metaObject()->className()) : QString());
    PreviewFieldNameLabel->setText(DataFieldName(element));
}

void QORDocument::PreviewMouseDown(Qt::MouseButton, int x, int y) {
    if (!Preview) return;
    TDocPage* page = CurrentDocPage();
    // Only a true result costs a rebuild. It runs inside the page area's own mouse event, so the
    // widget replaced here is still in use until the handler returns.
    if (page && page->EditStoredData(ScanXdots(x), ScanYdots(y))) RebuildKeepingScroll();
}

bool QORDocument::eventFilter(QObject* watched, QEvent* event) {
    // Events from a page area already replaced fail this test and go to the base class.
    if (!Preview || watched != Preview->PageArea()) return TPanel::eventFilter(watched, event);
    // Exceptions must not travel through Qt's event dispatch, so they end here as a message.
    try {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            PreviewMouseMove(at.x(), at.y());
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            PreviewMouseDown(press->button(), press->position().toPoint().x(), press->position().toPoint().y());
            // The press is used up: PreviewMouseDown may have retired the widget, which should not
            // go on to handle it. Moves are passed on.
            return true;
        }
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QString::fromUtf8(error.what()));
    }
    return false;
}

// Printing ----------------------------------------------------------------------------------

void QORDocument::PrintPage(QObject* sender) { PrintPages(sender, CurrentPage, CurrentPage); }

void QORDocument::PrintAll(QObject* sender) { PrintPages(sender, 1, PageCount()); }

void QORDocument::PrintPages(QObject* sender, int first, int last) {
    SwapCursor busy(crHourGlass);
    // AfterPrint at the end is called also when the dialog was cancelled or the pages could not be
    // laid out, so the two callbacks stay paired for those cases.
    if (BeforePrint) BeforePrint(sender);
    // The preview's file may have gone since it was built (another run of this user lets its
    // own file of the same name go): the preview is built again rather than the click ignored.
    const auto laidOut = [this] { return !ReportFileName.isEmpty() && QFileInfo(ReportFileName).isFile(); };
    // The check looks at whatever ReportFileName names: the preview file after a build, the print
    // file after a print. A document without pages gets neither a rebuild nor a message.
    if (!laidOut() && PageCount() > 0) {
        RebuildKeepingScroll();
        if (!laidOut())
            qor::ui().ShowMessage(QStringLiteral("The form was not printed - its pages could not be laid out for "
                                                 "printing."));
    }
    if (laidOut()) {
        TQORPrinterDialog dialog(this);
        dialog.SetReportSystem(new QORReportSystem(&dialog));
        dialog.SetAllowPreview(false);
        // An unnamed form keeps the dialog's default settings rather than an empty section.
        if (!formName_.isEmpty()) dialog.SetReportName(formName_);
        // Both ends are limited to the page count before the range is filled in: PrintPage
        // proposes the current page twice, PrintAll 1 to PageCount.
        for (TwwDBSpinEdit* edit : {dialog.FromPageEdit, dialog.ToPageEdit}) edit->SetMaxValue(PageCount());
        dialog.FromPageEdit->SetValue(first);
        dialog.ToPageEdit->SetValue(last);
        // A proposal only; the print uses what the dialog returns from GetDuplex.
        dialog.SetDuplex(Duplex);
        if (dialog.ShowModal() == mrOk) PrintFromDialog(dialog);
    }
    if (AfterPrint) AfterPrint(sender);
}

bool QORDocument::WritePrintFile(TQORPrinterDialog& dialog) {
    ReportFileName = PrintFileNameOf(FileName);
    TPrinterDevice& device = qor::PrinterDevice();
    // The default printer is selected first and the dialog's choice after it. A choice that is not
    // found is reported if any printer is installed, and the file is written all the same. Paper
    // and tray follow the printer, as they are picked on the device as it then stands.
    device.SelectPrinter(device.DefaultPrinter());
    const QString printer = dialog.PrinterCombo->Text();
    if (!device.SelectPrinter(printer) && device.AnyPrinterInstalled())
        qor::ui().ShowMessage(QStringLiteral("Printer name not found in QORDocument::PrintPage: ") + printer);
    device.SelectPaper(dialog.PaperCombo->Text());
    device.SelectBin(dialog.TrayCombo->Text());
    return WriteReportFile(ReportFileName, true, dialog.GetDuplex());
}

// Renders the file ReportFileName names, so WritePrintFile must have succeeded and the hold on the
// file must still be in place.
void QORDocument::PrintOnPaper(TQORPrinterDialog& dialog) {
    TRvRenderPrinter renderer(this);
    renderer.Job.Title = formName_;
    renderer.Job.FirstPage = int(dialog.FromPageEdit->Value());
    renderer.Job.LastPage = int(dialog.ToPageEdit->Value());
    // A copy count of 0 or less prints one copy.
    renderer.Job.Copies = std::max(1, int(dialog.CopiesEdit->Value()));
    renderer.Job.Duplex = dialog.GetDuplex();
    qor::PrinterDevice().SetDuplex(renderer.Job.Duplex);
    if (!renderer.Render(ReportFileName))
        qor::ui().ShowMessage(QStringLiteral("The form was not printed - ") + renderer.Error());
}

QString QORDocument::AskPdfFileName() {
    qor::FileDialogRequest request;
    // The folder the user last chose, else the documents folder.
    const QString proposed = DocumentsPdfFile(PdfTitle.isEmpty() ? formName_ : PdfTitle);
    request.folder = IniReadString(qor::RoderavAvudIniPath(), QStringLiteral("Forms"), QStringLiteral("Pdf Path"),
                                   QorExtractDir(proposed));
    // A print never replaces one an earlier run left: the name proposed is one not taken there.
    request.fileName =
        QFileInfo(qor::UnusedFileName(QDir(request.folder).filePath(QFileInfo(proposed).fileName()))).fileName();
    request.filter = TRvRenderPDF::FileFilter();
    request.defaultExt = QStringLiteral("pdf");
    request.filterIndex = 1;
    QString chosen;
    // An empty result means cancelled. The folder is remembered only after a real choice.
    if (!qor::ui().SaveFile(request, chosen) || chosen.isEmpty()) return QString();
    IniWriteString(qor::RoderavAvudIniPath(), QStringLiteral("Forms"), QStringLiteral("Pdf Path"), QorExtractDir(chosen));
    return chosen;
}

// The PDF's name is asked before the print file is written, so that no question waits while the
// file's name is held.
void QORDocument::PrintFromDialog(TQORPrinterDialog& dialog) {
    const bool toPdf = dialog.PdfButton->isChecked();
    const QString pdfFile = toPdf ? AskPdfFileName() : QString();
    if (toPdf && pdfFile.isEmpty()) return;
    // The name is the one WritePrintFile is about to put into ReportFileName. The hold lasts until
    // the pages have been rendered.
    const ReportFileHold hold(PrintFileNameOf(FileName));
    if (!WritePrintFile(dialog)) return;
    if (!toPdf) {
        PrintOnPaper(dialog);
        return;
    }
    // A PDF gets the pages the dialog asked for, as the printer does.
    QString error;
    if (!RenderPdf(pdfFile, int(dialog.FromPageEdit->Value()), int(dialog.ToPageEdit->Value()), error))
        qor::ui().ShowMessage(error);
}

// Takes no hold itself: both callers hold the file while it is read. The error text is set only on
// failure.
bool QORDocument::RenderPdf(const QString& pdfFile, int first, int last, QString& error) {
    TRvRenderPDF pdf(this);
    if (pdf.RenderFile(ReportFileName, qor::ReportJob{formName_, pdfFile, first, last})) return true;
    error = QStringLiteral("The PDF was not written - ") + pdf.Error();
    return false;
}

bool QORDocument::WritePdf(const QString& pdfFile, QString& error) {
    // Selects no printer and asks nothing: the report uses the device as it stands and the
    // document's own Duplex.
    ReportFileName = PrintFileNameOf(FileName);
    const ReportFileHold hold(ReportFileName);
    if (!WriteReportFile(ReportFileName, true, Duplex)) {
        error = QStringLiteral("The form could not be printed into ") + ReportFileName;
        return false;
    }
    // The largest int as last page leaves the range open, so the PDF gets the whole document.
    return RenderPdf(pdfFile, 1, std::numeric_limits<int>::max(), error);
}

void QORDocument::PrintPageDebug(QObject* sender) {
    SwapCursor busy(crHourGlass);
    // The flag is shared by all elements. The preview is built once with it on and, after the
    // print, again with it off, so that nothing drawn for debugging stays on show.
    TDoc::DebugOn = true;
    PreviewStart();
    PrintPage(sender);
    TDoc::DebugOn = false;
    PreviewStart();
}
