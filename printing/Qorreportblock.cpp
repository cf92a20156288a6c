/*
 * Collects lines of text and prints them one under another through a single tab, set afresh for
 * each print. The lines stay until Clear, so a block can print more than once.
 */
#include "printing/Qorreportblock.h"
#include "controls/Qorfont.h"
#include "platform/component/ClassRegistry.h"
#include "platform/report/TBaseReport.h"
#include "printing/Qorpagemargins.h"

void QORReportBlock::AddLine(const QString& text)
{
    if (!text.trimmed().isEmpty())
        Lines.Add(text);
}

void QORReportBlock::Clear() { Lines.Clear(); }

// The top margin is a position on the page, not a distance from the current line.
void QORReportBlock::Print()
{
    if (Suppress || !CanPrint())
        return;
    BindMargins();
    FireBeforePrint();
    TBaseReport& report = Report();
    // Margins, font and lines are read after BeforePrint, so a handler can still change them. Tabs
    // set earlier are dropped and not put back.
    report.ClearTabs();
    report.SetTab(Margins->GetLeft(), DataFont->Justify(), Margins->GetWidth(), 5, DataFont->BoxLines(), 0);
    report.SetYPos(Margins->GetTop());
    SelectFont(DataFont);
    for (int i = 0; i < Lines.Count(); ++i) {
        report.PrintTab(Lines[i]);
        report.NewLine();
    }
    FireAfterPrint();
}

namespace Qorreportblock {
void Register() { qor::RegisterComponents<QORReportBlock>(qor::palette::Extra); }
}  // namespace Qorreportblock
QOR_REGISTER_UNIT(Qorreportblock::Register);
