#pragma once
// The "Envelopes & Labels" dialog: prints the addressee's name and address, and optionally a
// return address, at positions in inches on a landscape page with its own print engine, after
// the printer dialog (settings kept under "Envelope"). Positions, font and check boxes are kept
// in section "Envelope" of a settings file in the program's write folder (Report.ini).
#include "platform/component/TForm.h"
#include <QPointer>
#include <vector>

class BusyButton;
class QCheckBox;
class QLabel;
class QORFontComboDlg;
class QORPicCombo;
class QORReportSystem;
class QORTable;
class QorFormStateIni;
class TDataSet;
class TwwDBSpinEdit;

class TEnvelopeSetup : public TForm {
    Q_OBJECT
public:
    explicit TEnvelopeSetup(QObject* owner = nullptr);
    ~TEnvelopeSetup() override;

    // The controls from and into section "Envelope" of the settings file, a name in the
    // program's write folder that becomes SettingsFileName; a missing file is created empty.
    bool ReadData(const QString& file);
    void SaveData(const QString& file);

    // Handlers.
    void EnvelopeButtonClick(QObject* sender);
    void CloseButtonClick(QObject* sender);
    void LabelButtonClick(QObject* sender);
    // Print handlers of RP: one run of envelopes over the addressee loop; a run per record of
    // the master loop; nothing.
    void PrintEnvelope(QObject* sender);
    void PrintEnvelopes(QObject* sender);
    void PrintLabels(QObject* sender);

    // Set by the opener; borrowed.
    QPointer<QORTable> AddresseeTable;
    QPointer<QORTable> AddresseeLoopTable;
    QPointer<TDataSet> AddresseeMasterLoop;
    QPointer<QORTable> ReturnAddressTable;
    QString SettingsFileName = QStringLiteral("Report.ini");

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    TwwDBSpinEdit* ReturnAddressTop = nullptr;
    TwwDBSpinEdit* ReturnAddressLeft = nullptr;
    TwwDBSpinEdit* AddressTop = nullptr;
    TwwDBSpinEdit* AddressLeft = nullptr;
    QORFontComboDlg* FontCombo = nullptr;
    QCheckBox* ReturnAddressCheckBox = nullptr;
    QCheckBox* AllAddressesCheckBox = nullptr;
    QCheckBox* AllServicesCheckBox = nullptr;
    QORPicCombo* Pic1Combo = nullptr;
    QLabel* Pic1ComboLabel = nullptr;
    TwwDBSpinEdit* Pic1Upper = nullptr;
    QLabel* Pic1UpperLabel = nullptr;
    TwwDBSpinEdit* Pic1Left = nullptr;
    QLabel* Pic1LeftLabel = nullptr;
    TwwDBSpinEdit* Pic1Height = nullptr;
    QLabel* Pic1HeightLabel = nullptr;
    BusyButton* EnvelopeButton = nullptr;
    BusyButton* LabelButton = nullptr;
    BusyButton* CancelButton = nullptr;
    BusyButton* CloseButton = nullptr;
    QORReportSystem* RP = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    // One key of section "Envelope" and its control (the unit defines it).
    struct SettingKey;

private:
    void BuildAddressControls();
    void BuildPictureControls();
    void BuildButtons();
    void BuildEngine();
    std::vector<SettingKey> SettingKeys() const;
    // The settings file's path; created empty when it is missing.
    QString PrepareSettingsFile(const QString& file);
    void PrintReturnAddress();
    QString EnvelopeTitle() const;
};
