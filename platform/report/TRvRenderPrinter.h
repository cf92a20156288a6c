#pragma once
// Prints a report file on the printer device's selection: a page range and copies, as the
// print dialog chose them.
#include "platform/component/TComponent.h"
#include "platform/report/TPrinterDevice.h"

class TRvRenderPrinter : public TComponent {
    Q_OBJECT
public:
    explicit TRvRenderPrinter(QObject* owner = nullptr) : TComponent(owner) {}

    TPrintJob Job;
    // False with Error() set when the file cannot be read or the printer refused the job.
    bool Render(const QString& reportFile);
    QString Error() const { return error_; }

private:
    QString error_;
};
