/*
 * Builds the options dialog in code and ties its radio buttons to QORRelativesOptions values. The
 * constructor walks one table of seven rows; each row fills a button member and adds a button and
 * option pair to buttons_. SetOption and CheckedOption work on buttons_ alone, so they need no
 * knowledge of the single members. The check boxes have no such mapping and are reached through
 * their public members.
 */
#include "designer/DocDataSurvivorListForm.h"
#include "platform/component/TBitBtn.h"
#include <QCheckBox>
#include <QRadioButton>

namespace {
template <class Control>
Control* MakeSurvivorFormControl(QWidget* form, const char* name, const QString& caption, int left, int top) {
    auto* control = new Control(caption, form);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, 180, 22);
    return control;
}
}  // namespace

TDocDataSurvivorListForm::TDocDataSurvivorListForm(QObject* owner) : TForm(owner) {
    setObjectName(QStringLiteral("DocDataSurvivorListForm"));
    SetCaption(QStringLiteral("Survivor/Pallbearer List Options"));
    setFixedSize(420, 250);
    // Each row holds the address of the member to fill, so a new choice needs a member in the
    // class and a row here; the loop does the rest.
    const struct {
        QRadioButton** member;
        const char* name;
        const char* caption;
        QORRelativesOptions option;
    } radios[] = {
        {&AllNamesButton, "AllNamesButton", "All Names", AllRecords},
        {&AllRelativesButton, "AllRelativesButton", "All Relatives", AllRelatives},
        {&SurvivorsButton, "SurvivorsButton", "Survivors Only", LivingRelatives},
        {&PrecededButton, "PrecededButton", "Preceded Only", DeceasedRelatives},
        {&PallbearersButton, "PallbearersButton", "Pallbearers", Pallbearers},
        {&HonoraryButton, "HonoraryButton", "Honorary Pallbearers", Honorary},
        {&UshersButton, "UshersButton", "Ushers", Ushers},
    };
    // Rows are 26 pixels apart: the first button sits at 12 and the seventh at 12 + 6 * 26 = 168.
    // The check boxes at 12, 38 and 64 line up with the first three.
    int top = 12;
    for (const auto& r : radios) {
        *r.member = MakeSurvivorFormControl<QRadioButton>(this, r.name, QString::fromLatin1(r.caption), 16, top);
        buttons_.push_back({*r.member, r.option});
        top += 26;
    }
    CityCheckBox = MakeSurvivorFormControl<QCheckBox>(this, "CityCheckBox", QStringLiteral("Include City"), 220, 12);
    RelationshipCheckBox = MakeSurvivorFormControl<QCheckBox>(this, "RelationshipCheckBox",
                                                              QStringLiteral("Include Relationship"), 220, 38);
    DeceasedCheckBox =
        MakeSurvivorFormControl<QCheckBox>(this, "DeceasedCheckBox", QStringLiteral("Indicated Deceased"), 220, 64);
    OkButton = new TBitBtn(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->SetKind(bkOK);
    OkButton->setText(QStringLiteral("O&K"));
    OkButton->setGeometry(220, 200, 82, 28);
    CancelButton = new TBitBtn(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(bkCancel);
    CancelButton->setText(QStringLiteral("&Cancel"));
    CancelButton->setGeometry(312, 200, 82, 28);
}

void TDocDataSurvivorListForm::SetOption(QORRelativesOptions option) {
    for (const OptionButton& b : buttons_) {
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is off
        // while the state is set. Otherwise an option without a button would leave the old choice
        // checked.
        b.button->setAutoExclusive(false);
        b.button->setChecked(b.option == option);
        b.button->setAutoExclusive(true);
    }
}

std::optional<QORRelativesOptions> TDocDataSurvivorListForm::CheckedOption() const {
    for (const OptionButton& b : buttons_)
        if (b.button->isChecked()) return b.option;
    return std::nullopt;
}
