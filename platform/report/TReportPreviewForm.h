#pragma once
// The preview window of a report run: page navigation, zoom and printing on the printer
// device's selection. It is shown through the UI services, so tests can drive it.
#include "platform/report/TPrinterDevice.h"
#include <QDialog>

class QBoxLayout;
class QLabel;
class QPushButton;
class TRvRenderPreview;

namespace qor {
class PageSource;
}

class TReportPreviewForm : public QDialog {
    Q_OBJECT
public:
    TReportPreviewForm(const qor::PageSource& pages, const TPrintJob& job, const QString& caption,
                       QWidget* parent = nullptr);

    TRvRenderPreview* Preview = nullptr;
    QPushButton* FirstButton = nullptr;
    QPushButton* PrevButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* LastButton = nullptr;
    QPushButton* ZoomInButton = nullptr;
    QPushButton* ZoomOutButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* PageLabel = nullptr;

    // The file a PDF is proposed under when there is no printer to print on.
    QString PdfFileName;

    // Prints every page on the printer device; a failure is shown. Without any printer the
    // pages go into a PDF file the user names, as every print path offers then.
    bool PrintAll();

private:
    QPushButton* AddButton(QBoxLayout& bar, const QString& caption, const QString& name);
    void ConnectControls();
    void ShowPageState();
    bool SaveAllAsPdf();

    const qor::PageSource& pages_;
    TPrintJob job_;
};
