#pragma once
// Writes a report as one HTML file: each page a box of the paper's size in inches, holding its
// text as absolutely placed spans, its lines and shapes as an SVG layer and its pictures as
// placed SVG boxes that use a picture defined once in the file, however often it is drawn.
// Pages are written as they arrive.
#include "platform/report/ImageCatalog.h"
#include "platform/report/TRvRender.h"
#include <QTextStream>
#include <memory>

namespace qor {
class AtomicFile;
}

class TRvRenderHTML : public TRvRender {
    Q_OBJECT
public:
    explicit TRvRenderHTML(QObject* owner = nullptr);
    ~TRvRenderHTML() override;

    bool BeginJob(const qor::ReportJob& job) override;
    bool AddPage(qor::ReportPage&& page) override;
    bool EndJob() override;

private:
    bool Failed();
    QString ImageTag(const qor::ReportOp& op);

    std::unique_ptr<qor::AtomicFile> file_;
    std::unique_ptr<QTextStream> out_;
    qor::ImageCatalog images_;
};
