#include "HostWindow.h"
#include "DemoCase.h"
#include "HostVersion.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/UiServices.h"
#include <QMenuBar>
#include <QTextDocument>

HostWindow::HostWindow(QString dataFolder, QWidget* parent)
    : QMainWindow(parent), dataFolder_(std::move(dataFolder)), log_(new QORDBRichEdit(this)) {
    setWindowTitle(QStringLiteral("%1 %2").arg(QLatin1String(kHostName), QLatin1String(kHostVersion)));
    log_->setObjectName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    setCentralWidget(log_);
    // Echoed as it is written, so that a line rewritten in place shows each of its states.
    connect(log_->document(), &QTextDocument::contentsChanged, this, &HostWindow::FlushEcho);
    BuildMenus();
    resize(800, 500);
}

void HostWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("Enter a demo &case"), this, [this] { RunDemoCase(log_, dataFolder_); });
    file->addSeparator();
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

void HostWindow::Log(const QString& line) { ShowText(log_, line, 0); }

void HostWindow::FlushEcho() {
    const int lines = log_->LineCount();
    if (!echo_) {
        echoedLines_ = lines;
        return;
    }
    // A status line rewritten in place is echoed again as it reads now.
    if (echoedLines_ > 0 && echoedLines_ <= lines && log_->Line(echoedLines_ - 1) != lastEchoed_)
        echo_(log_->Line(echoedLines_ - 1));
    for (int i = echoedLines_; i < lines; ++i) echo_(log_->Line(i));
    echoedLines_ = lines;
    if (lines > 0) lastEchoed_ = log_->Line(lines - 1);
}
