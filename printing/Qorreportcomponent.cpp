/*
 * Gives each component its own title, data font and margins, and reaches the running report
 * through ReportSystem. Subclasses ask CanPrint first, since Report and SelectFont dereference the
 * engine and its report untested; then they bind the margins and fire the events around their
 * output.
 */
#include "printing/Qorreportcomponent.h"
#include "controls/Qorfont.h"
#include "controls/Qorfontstring.h"
#include "platform/graphics/TFont.h"
#include "platform/report/TBaseReport.h"
#include "printing/Qorpagemargins.h"
#include "printing/Qorreportsystem.h"

QORReportComponent::QORReportComponent(QObject* owner)
    : TComponent(owner), Title(new QORFontString(this)), DataFont(new QORFont(this)),
      Margins(std::make_unique<QORPageMargins>())
{
}

QORReportComponent::~QORReportComponent() = default;

void QORReportComponent::SetTitle(QORFontString* title)
{
    if (title && title != Title) {
        Title->Assign(title);
        Title->SetText(title->GetText());
    }
}

void QORReportComponent::SetDataFont(QORFont* font)
{
    if (font && font != DataFont)
        DataFont->Assign(font);
}

void QORReportComponent::SetMargins(QORPageMargins* margins)
{
    if (!margins || margins == Margins.get())
        return;
    // The values are copied one by one and the passed object is not kept, so later changes to it
    // do not show here. Its ReportSystem is not taken over; BindMargins sets that.
    Margins->SetTop(margins->GetTop());
    Margins->SetLeft(margins->GetLeft());
    Margins->SetRight(margins->GetRight());
    Margins->SetBottom(margins->GetBottom());
    Margins->TopEdit = margins->TopEdit;
    Margins->LeftEdit = margins->LeftEdit;
    Margins->RightEdit = margins->RightEdit;
    Margins->BottomEdit = margins->BottomEdit;
}

void QORReportComponent::Print() { BindMargins(); }

void QORReportComponent::PrintTitle() { BindMargins(); }

bool QORReportComponent::CanPrint() const { return ReportSystem && ReportSystem->BaseReport(); }

TBaseReport& QORReportComponent::Report() const { return *ReportSystem->BaseReport(); }

void QORReportComponent::BindMargins()
{
    // Repeated at each print because ReportSystem can be set at any time; a null engine leaves the
    // last binding in place.
    if (ReportSystem)
        Margins->ReportSystem = ReportSystem;
}

void QORReportComponent::FireBeforePrint()
{
    if (BeforePrint)
        BeforePrint(this);
}

void QORReportComponent::FireAfterPrint()
{
    if (AfterPrint)
        AfterPrint(this);
}

void QORReportComponent::SelectFont(const QORFont* font)
{
    const TFont* active = font->GetActiveFont();
    ReportSystem->SetFont(&active->Font());
    Report().SetFontColor(active->Color());
}
