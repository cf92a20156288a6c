#pragma once
// A form document in a temporary installation: master copies in Prog/Docs, working copies in
// the local data folder's Docs, report files in a temporary folder of its own, the fake printer
// device, and the designer switches put back after each test.
#include "data/Datapaths.h"
#include "designer/QORDocument.h"
#include "designer/TDoc.h"
#include "designer/TDocListBox.h"
#include "designer/TDocPage.h"
#include "foundation/Qorpaths.h"
#include "platform/report/ReportFileReader.h"
#include "platform/report/TRvRenderPreview.h"
#include "tests/data/InstallTree.h"
#include "tests/support/PrinterDeviceScope.h"
#include "tests/support/ScriptedUi.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace qor::test {

class FormDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.WriteAdsIni("[Databases]\r\nQorLocal=" + tree.File("Local") + ";A\r\n");
        for (const QString& folder : {Installed(), Master(), tree.File("Temp")}) QDir().mkpath(folder);
    }
    void TearDown() override {
        document.reset();
        TDoc::PrintPreview = 0;
        TDoc::DebugOn = false;
        TDoc::CanEditData = true;
        TDoc::DesignerMode = false;
        TDoc::DocumentChanged = false;
        TDoc::OriginX = TDoc::OriginY = 0;
    }

    QString Installed(const QString& name = {}) const { return PathSplice(tree.File("Local/Docs"), name); }
    QString Master(const QString& name = {}) const { return PathSplice(tree.Root() + "/Docs", name); }
    QORDocument& Doc() { return *document; }

    // A new page of the document holding the element, which is placed at (left, top) dots.
    template <class Element>
    Element* Place(TDocPage* page, int left, int top, int width = 300, int height = 60) {
        auto* element = new Element(document.get());
        element->SetBounds(left, top, width, height);
        page->Add(element, false);
        return element;
    }

    // The text runs of a recorded page, in drawing order.
    static QStringList Texts(const qor::ReportPage& page) {
        QStringList texts;
        for (const qor::ReportOp& op : page.ops)
            if (op.kind == qor::ReportOpKind::Text) texts << op.text;
        return texts;
    }
    static int Count(const qor::ReportPage& page, qor::ReportOpKind kind) {
        int count = 0;
        for (const qor::ReportOp& op : page.ops) count += op.kind == kind;
        return count;
    }
    // A page of the preview shown now.
    qor::ReportPage PreviewPage(int number) const { return document->Preview->Source()->Page(number); }
    // A page of a report file.
    static qor::ReportPage FilePage(const QString& file, int number) {
        qor::ReportFileReader reader;
        QString error;
        EXPECT_TRUE(reader.Open(file, error)) << error.toStdString();
        return reader.PageCount() >= number ? reader.Page(number) : qor::ReportPage();
    }

    InstallTree tree;
    EnvVar temp{"TEMP", tree.File("Temp")};
    PrinterDeviceScope device;
    std::unique_ptr<QORDocument> document = std::make_unique<QORDocument>();
};

}  // namespace qor::test
