#pragma once
// Lines of text printed in one cell across the block's margins, from the top margin down.
#include "platform/rtl/TStringList.h"
#include "printing/Qorreportcomponent.h"

class QORReportBlock : public QORReportComponent {
    Q_OBJECT
    Q_PROPERTY(QORReportSystem* ReportSystem READ GetReportSystem WRITE SetReportSystem)
    Q_PROPERTY(QORPageMargins* Margins READ GetMargins WRITE SetMargins)
    Q_PROPERTY(QORFont* DataFont READ GetDataFont WRITE SetDataFont)
public:
    explicit QORReportBlock(QObject* owner = nullptr) : QORReportComponent(owner) {}

    // Appends the text as it stands unless it is blank.
    void AddLine(const QString& text);
    void Clear() override;
    void Print() override;

    TStringList Lines;
};
