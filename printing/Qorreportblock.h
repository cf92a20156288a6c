#pragma once
// Lines of text printed in one cell across the block's margins, from the top margin down.
#include "platform/rtl/TStringList.h"
#include "printing/Qorreportcomponent.h"

class QORReportBlock : public QORReportComponent {
    Q_OBJECT
public:
    explicit QORReportBlock(QObject* owner = nullptr) : QORReportComponent(owner) {}

    // Appends the text as it stands unless it is blank.
    void AddLine(const QString& text);
    void Clear() override;
    void Print() override;

    TStringList Lines;
};
