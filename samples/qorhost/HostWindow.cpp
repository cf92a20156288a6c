#include "HostWindow.h"
#include "HostVersion.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/UiServices.h"
#include <QMenuBar>
#include <QPlainTextEdit>

HostWindow::HostWindow(QString dataFolder, QWidget* parent)
    : QMainWindow(parent), dataFolder_(std::move(dataFolder)), log_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("%1 %2").arg(QLatin1String(kHostName), QLatin1String(kHostVersion)));
    log_->setReadOnly(true);
    setCentralWidget(log_);
    BuildMenus();
    resize(800, 500);
}

void HostWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("E&xit"), this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, &HostWindow::ShowAbout);
}

void HostWindow::ShowAbout() {
    qor::ui().MessageBox(tr("%1 %2\nProgram folder: %3\nData folder: %4")
                             .arg(QLatin1String(kHostName), QLatin1String(kHostVersion),
                                  qor::ProgramFolder(), dataFolder_),
                         tr("About"), MB_OK | MB_ICONINFORMATION);
}

void HostWindow::Log(const QString& line) {
    log_->appendPlainText(line);
    if (echo_) echo_(line);
}
