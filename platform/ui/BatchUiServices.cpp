#include "platform/ui/BatchUiServices.h"
#include "platform/ui/DebuggerAttached.h"
#include "platform/ui/MessageButtons.h"
#include <QCoreApplication>
#include <QDialog>
#include <cstdio>

namespace qor {
namespace {

void WriteToStandardOutput(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const QString kBatchCancelled = QStringLiteral("cancelled");

}  // namespace

BatchUiServices::BatchUiServices(LogWriter writer)
    : writer_(writer ? std::move(writer) : LogWriter(WriteToStandardOutput)) {}

// "[message] Confirm: Delete this person? -> Yes": the caption as the window's title reads,
// then what the dialog said, then the answer taken.
void BatchUiServices::Log(const QString& kind, const QString& caption, const QString& text,
                          const QString& answer) {
    QString said = caption;
    if (!caption.isEmpty() && !text.isEmpty()) said += QStringLiteral(": ");
    said += text;
    writer_(QStringLiteral("[%1] %2 -> %3").arg(kind, said, answer));
}

int BatchUiServices::MessageBox(const QString& text, const QString& caption, int flags) {
    const int answer = DefaultMessageButton(flags);
    Log(QStringLiteral("message"), caption, text, MessageButtonName(answer));
    return answer;
}

bool BatchUiServices::InputQuery(const QString& caption, const QString& prompt, QString& value,
                                 bool password) {
    Log(QStringLiteral("input"), caption, prompt,
        password ? QStringLiteral("OK (unchanged)") : QStringLiteral("OK \"%1\"").arg(value));
    return true;
}

bool BatchUiServices::OpenFile(const FileDialogRequest& request, QString&) {
    Log(QStringLiteral("open file"), request.title, request.fileName, kBatchCancelled);
    return false;
}

bool BatchUiServices::SaveFile(const FileDialogRequest& request, QString&) {
    if (request.chosenFilter) *request.chosenFilter = request.filterIndex;
    Log(QStringLiteral("save file"), request.title, request.fileName, kBatchCancelled);
    return false;
}

bool BatchUiServices::SelectFolder(const QString& title, QString& folder) {
    Log(QStringLiteral("folder"), title, folder, kBatchCancelled);
    return false;
}

bool BatchUiServices::SelectFont(QFont& font, QColor&, const ColorChooser&) {
    Log(QStringLiteral("font"), QString(), font.family(), kBatchCancelled);
    return false;
}

bool BatchUiServices::SelectColor(QColor& color) {
    Log(QStringLiteral("colour"), QString(), color.name(), kBatchCancelled);
    return false;
}

bool BatchUiServices::PrintDialog(PrintDialogRequest&) {
    Log(QStringLiteral("print"), QString(), QString(), kBatchCancelled);
    return false;
}

// A form is named by its title, as the person at the screen would know it; by its class only
// when it has none.
int BatchUiServices::ExecModal(QDialog& form) {
    const QString title = form.windowTitle();
    Log(QStringLiteral("form"), QString(),
        title.isEmpty() ? QString::fromLatin1(form.metaObject()->className()) : title, kBatchCancelled);
    return mrCancel;
}

// Nobody reads the screen, so a pause does not wait; it runs no events either.
void BatchUiServices::Pause(int) {}

void BatchUiServices::ProcessMessages() { QCoreApplication::processEvents(); }

TDateTime BatchUiServices::Now() { return ::Now(); }

bool BatchUiServices::DebuggerAttached() { return IsDebuggerAttached(); }

void BatchUiServices::ShowEngineError(const QString& text) {
    Log(QStringLiteral("engine error"), QString(), text, QStringLiteral("OK"));
}

}  // namespace qor
