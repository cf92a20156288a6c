// Printing a design page on the report canvas.
#include "designer/TDocClip.h"
#include "designer/TDocListBox.h"
#include "designer/TDocPage.h"
#include "platform/component/TImage.h"
#include "platform/report/TBaseReport.h"
#include "platform/ui/UiServices.h"
#include <exception>

namespace {

// Prints one element; a failure is told and the page goes on with the next element.
void PrintPageElement(TDoc* element, TBaseReport* report, PrintWhatStuff what) {
    try {
        element->Print(report, what);
    } catch (const std::exception&) {
        qor::ui().ShowMessage(QStringLiteral("Print Failed"));
    }
}

}  // namespace

void TDocPage::Print(TBaseReport* report, PrintWhatStuff what) {
    if (!report) return;
    if (StatusBar) StatusBar->SetPanelText(2, QStringLiteral("Printing : ") + FileName());
    TDoc::ReferenceImage = BackgroundImage;
    TDoc::OriginX = XOffset();
    TDoc::OriginY = YOffset();
    const TOrientation saved = report->Orientation();
    // The canvas turns the page one way only: the reversed orientations print unreversed.
    report->SetOrientation(Orientation() % 2 == 1 ? poLandscape : poPortrait);
    // On the screen the blank form shows behind the data; paper already carries it.
    if (TDoc::PrintPreview == 0 && what == DataStuff && !ImageName().isEmpty()) {
        TDocClip background;
        background.SetBounds(0, 0, width(), height());
        PrintPageElement(&background, report, AllStuff);
    }
    QList<TDoc*> elements;
    for (int i = 0; i < Elements->GetCount(); ++i) elements.append(Elements->GetObjectA(i));
    for (TDoc* element : elements)
        if (qstrcmp(element->metaObject()->className(), "TDocBlock") == 0) PrintPageElement(element, report, what);
    for (TDoc* element : elements)
        if (qstrcmp(element->metaObject()->className(), "TDocBlock") != 0) PrintPageElement(element, report, what);
    report->NewPage();
    if (StatusBar) StatusBar->SetPanelText(2, QString());
    report->SetOrientation(saved);
}
