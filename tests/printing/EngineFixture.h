#pragma once
// Runs the print engine in tests: the pages go to memory, the canvas has the fake printer's
// unprintable edges (a quarter inch all round on "Office Laser"), and each test gets the
// engine's OnPrint body as a function.
#include "platform/report/PageStore.h"
#include "platform/report/TBaseReport.h"
#include "platform/report/TRvRender.h"
#include "printing/Qorreportsystem.h"
#include "support/PrinterDeviceScope.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include <QProcess>
#include <gtest/gtest.h>
#include <vector>

namespace qor::test {

// A renderer that keeps the pages.
class RecordingRender : public TRvRender {
public:
    bool BeginJob(const ReportJob& job) override { return store.BeginJob(job); }
    bool AddPage(ReportPage&& page) override { return store.AddPage(std::move(page)); }
    bool EndJob() override { return store.EndJob(); }
    PageStore store;
};

// The engine with the printer's edges on its canvas although it renders into memory.
class PrinterEngine : public QORReportSystem {
public:
    using QORReportSystem::QORReportSystem;

protected:
    void PrepareSetup(TReportSetup& setup, bool) override { QORReportSystem::PrepareSetup(setup, true); }
};

class EngineFixture : public ::testing::Test {
protected:
    // Runs body as the report and returns whether the run succeeded.
    bool Run(const std::function<void(TBaseReport&)>& body)
    {
        render.store = PageStore();
        engine.RenderObject = &render;
        engine.DoNativeOutput = false;
        engine.OnPrint = [this, body](QObject*) { body(*engine.BaseReport()); };
        return engine.Execute();
    }
    const ReportPage& Page(int number = 1) const { return render.store.Pages().at(size_t(number - 1)); }
    int PageCount() const { return render.store.PageCount(); }

    PrinterDeviceScope device;
    PrinterEngine engine;
    RecordingRender render;
};

inline std::vector<const ReportOp*> Ops(const ReportPage& page, ReportOpKind kind)
{
    std::vector<const ReportOp*> found;
    for (const ReportOp& op : page.ops)
        if (op.kind == kind)
            found.push_back(&op);
    return found;
}

inline QStringList Texts(const ReportPage& page)
{
    QStringList texts;
    for (const ReportOp* op : Ops(page, ReportOpKind::Text))
        texts << op->text;
    return texts;
}

// Runs the engine's report into memory, on a page without unprintable edges.
inline std::vector<ReportPage> RunIntoMemory(QORReportSystem& engine)
{
    RecordingRender render;
    engine.RenderObject = &render;
    engine.DoNativeOutput = false;
    EXPECT_TRUE(engine.Execute());
    return render.store.Pages();
}

inline QString PdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace qor::test
