#pragma once
// The root of a report put together from components: five lists of child components, of which
// lists 0, 2 and 3 print, in that order.
#include "printing/QORReportComponentList.h"
#include "printing/Qorreportcomponent.h"
#include "platform/report/ReportTypes.h"
#include <array>

class QORReport : public QORReportComponent {
    Q_OBJECT
    Q_PROPERTY(QORReportSystem* ReportSystem READ GetReportSystem WRITE SetReportSystem)
    Q_PROPERTY(QORPageMargins* Margins READ GetMargins WRITE SetMargins)
    Q_PROPERTY(int Orientation READ OrientationNumber WRITE SetOrientationNumber)
public:
    static constexpr int ListCount = 5;
    explicit QORReport(QObject* owner = nullptr) : QORReportComponent(owner) {}

    // Clears the running report's tabs, then every list.
    void Clear() override;
    void Print() override;

    std::array<QORReportComponentList, ListCount> ComponentLists;
    // Kept with the report; printing does not apply it.
    TOrientation Orientation = poPortrait;

private:
    int OrientationNumber() const { return Orientation; }
    void SetOrientationNumber(int value) { Orientation = TOrientation(value); }
};
