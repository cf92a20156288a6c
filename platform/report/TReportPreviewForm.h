#pragma once
// The preview window of a report run: page navigation, zoom and printing on the printer
// device's selection. It is shown through the UI services, so tests can drive it.
#include "platform/report/TPrinterDevice.h"
#include <QDialog>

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

    // Prints every page on the printer device; a failure is shown.
    bool PrintAll();

private:
    QPushButton* AddButton(const QString& caption, const QString& name);
    void ShowPageState();

    const qor::PageSource& pages_;
    TPrintJob job_;
};
