#pragma once
// "Survivor/Pallbearer List Options": which relatives a survivor list shows and what their
// names carry.
#include "foundation/QORRelativesOptions.h"
#include "platform/component/TForm.h"
#include <optional>
#include <vector>

class QCheckBox;
class QRadioButton;
class TBitBtn;

class TDocDataSurvivorListForm : public TForm {
    Q_OBJECT
public:
    explicit TDocDataSurvivorListForm(QObject* owner = nullptr);

    QRadioButton* AllNamesButton = nullptr;
    QRadioButton* AllRelativesButton = nullptr;
    QRadioButton* SurvivorsButton = nullptr;
    QRadioButton* PrecededButton = nullptr;
    QRadioButton* PallbearersButton = nullptr;
    QRadioButton* HonoraryButton = nullptr;
    QRadioButton* UshersButton = nullptr;
    QCheckBox* CityCheckBox = nullptr;
    QCheckBox* RelationshipCheckBox = nullptr;
    QCheckBox* DeceasedCheckBox = nullptr;
    TBitBtn* OkButton = nullptr;
    TBitBtn* CancelButton = nullptr;

    // Checks the option's button; an option without a button leaves none checked.
    void SetOption(QORRelativesOptions option);
    // The checked button's option; none when no button is checked.
    std::optional<QORRelativesOptions> CheckedOption() const;

private:
    struct OptionButton {
        QRadioButton* button;
        QORRelativesOptions option;
    };
    std::vector<OptionButton> buttons_;
};
