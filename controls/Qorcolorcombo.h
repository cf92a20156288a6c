#pragma once
// A combo whose button opens the colour dialog; the chosen colour becomes the control's own
// colour. The text ends as it was, but it changes twice on the way (to the colour's number and
// back), so a form hears of the new colour through OnChange.
#include "controls/Qordbcombodlg.h"

class QorColorCombo : public QORDBComboDlg {
    Q_OBJECT
public:
    explicit QorColorCombo(QObject* owner = nullptr);

    void DropDown() override;
};

namespace qor {
// A colour as the number forms store: red + green * 256 + blue * 65536.
int ColorNumber(const QColor& color);
}  // namespace qor
