/*
 * Works out a report's margins and the printable area between them. Each margin starts from its
 * side's spin edit, or from the stored number when no edit is bound, and is raised to the
 * printer's waste while a report runs. Width and height subtract those raised margins from the
 * page size.
 */
#include "printing/Qorpagemargins.h"
#include "platform/component/ClassRegistry.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/report/TBaseReport.h"
#include "printing/Qorreportsystem.h"
#include <algorithm>

bool QORPageMargins::Running() const { return ReportSystem && ReportSystem->BaseReport(); }

// Nothing is written back: the stored value and the edit keep what the user set.
float QORPageMargins::Side(const TwwDBSpinEdit* edit, float stored, double waste) const
{
    const float value = edit ? float(edit->Value()) : stored;
    // With 0.1 in the edit and a waste of 0.25, a running report gets 0.25; otherwise the answer
    // is 0.1.
    return Running() ? std::max(value, float(waste)) : value;
}

float QORPageMargins::GetTop() const
{
    // Running must be tested first: the waste is read through BaseReport, which is null between
    // runs.
    return Side(TopEdit, top_, Running() ? ReportSystem->BaseReport()->GetTopWaste() : 0);
}

float QORPageMargins::GetLeft() const
{
    return Side(LeftEdit, left_, Running() ? ReportSystem->BaseReport()->GetLeftWaste() : 0);
}

float QORPageMargins::GetRight() const
{
    return Side(RightEdit, right_, Running() ? ReportSystem->BaseReport()->GetRightWaste() : 0);
}

float QORPageMargins::GetBottom() const
{
    return Side(BottomEdit, bottom_, Running() ? ReportSystem->BaseReport()->GetBottomWaste() : 0);
}

float QORPageMargins::GetWidth() const
{
    return Running() ? float(ReportSystem->BaseReport()->PageWidth()) - GetRight() - GetLeft() : 0.0f;
}

float QORPageMargins::GetHeight() const
{
    return Running() ? float(ReportSystem->BaseReport()->PageHeight()) - GetTop() - GetBottom() : 0.0f;
}

namespace Qorpagemargins {
void Register() { qor::RegisterClasses<QORPageMargins>(); }
}  // namespace Qorpagemargins
QOR_REGISTER_UNIT(Qorpagemargins::Register);
