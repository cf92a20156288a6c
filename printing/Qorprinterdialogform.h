#pragma once
// The print settings shown before the print engine runs: destination, printer, tray, paper,
// media type, page range, copies and duplex, and in groups the caller shows, paper-feed
// justification with manual offsets, report margins, report fonts and label-sheet geometry.
//
// The choices are kept per computer in "<computer name>.ini" of the local data folder, one
// section per report name. OK saves them and copies them into the bound engine. Binding an
// engine remembers its printer, tray, paper, copies, duplex and destination, so that a caller
// that borrows the engine can put them back (RestoreOldSettingsTo). Tray, paper and media-type
// choices reach the engine and its printer device as soon as the user makes them.
#include "platform/component/TForm.h"
#include "platform/report/TPrinterDevice.h"
#include "platform/report/TRvSystem.h"
#include <QPointer>
#include <exception>
#include <memory>
#include <vector>

class BusyButton;
class QLabel;
class QORFontComboDlg;
class QORDBComboBox;
class QORGroupBox;
class QORRadioGroup;
class QORReportSystem;
class QGroupBox;
class QRadioButton;
class QorFormStateIni;
class TStringList;
class TwwDBComboBox;
class TwwDBSpinEdit;

class TQORPrinterDialog : public TForm {
    Q_OBJECT
public:
    explicit TQORPrinterDialog(QObject* owner = nullptr);
    ~TQORPrinterDialog() override;

    // Binds the engine and remembers its settings; nothing for none.
    void SetReportSystem(QORReportSystem* engine);
    // A non-empty name also shows in the caption.
    void SetReportName(const QString& name);
    // Not allowed: the Preview destination is disabled and Printer checked.
    void SetAllowPreview(bool allow);
    void SetDuplex(TDuplex duplex);
    TDuplex GetDuplex() const;
    // 0 manual (or nothing else checked), 1 left, 2 centre, 3 right.
    int GetFeedJustification() const;
    // 0 manual (or nothing else checked), 1 leading, 2 centred, 3 trailing.
    int GetVerticalJustification() const;

    // The controls from and into the section ReportName of the settings file.
    void ReadData();
    void SaveData();
    // Each does nothing for none.
    void CopySettingsFrom(QORReportSystem* engine);
    void CopySettingsTo(QORReportSystem* engine);
    void RestoreOldSettingsTo(QORReportSystem* engine);

    // The settings file's name for a computer: its name + ".ini", "Default.ini" without one.
    static QString SettingsFileNameFor(const QString& computer);
    // The settings file in the local data folder.
    QString SettingsFilePath() const;

    // Handlers.
    void FormShow(QObject* sender);
    void OkButtonClick(QObject* sender);
    void PrinterTestButtonClick(QObject* sender);
    void PrinterComboChange(QObject* sender);
    void TrayComboChange(QObject* sender);
    void PaperComboChange(QObject* sender);
    void MediaTypeComboChange(QObject* sender);
    void LabelComboChange(QObject* sender);
    void HorizontalManualClick(QObject* sender);
    void VerticalManualClick(QObject* sender);
    void PrinterStateRestoreState(QObject* sender);
    void PrinterTest2(QObject* sender);
    void PrinterTest3(QObject* sender);

    bool AllowPreview = true;
    QString ReportName = QStringLiteral("Default Settings");
    // The caller's engine, or the one showing the form made for itself.
    QPointer<QORReportSystem> ReportSystem;
    QString SettingsFileName;
    QString OldPrinterName;
    QString OldTrayName;
    QString OldPaperName;
    int OldCopies = 1;
    TDuplex OldDuplex = dupSimplex;
    TSystemSetups OldSystemSetups;
    TReportDest OldDefaultDest = rdPreview;

    // Controls.
    QORGroupBox* PrinterSettingsGroup = nullptr;
    QRadioButton* PreviewButton = nullptr;
    QRadioButton* PrinterButton = nullptr;
    QRadioButton* PdfButton = nullptr;
    QLabel* PrinterLabel = nullptr;
    TwwDBComboBox* PrinterCombo = nullptr;
    QLabel* TrayLabel = nullptr;
    TwwDBComboBox* TrayCombo = nullptr;
    QLabel* PaperLabel = nullptr;
    TwwDBComboBox* PaperCombo = nullptr;
    QLabel* MediaTypeLabel = nullptr;
    TwwDBComboBox* MediaTypeCombo = nullptr;
    QLabel* FromPageLabel = nullptr;
    TwwDBSpinEdit* FromPageEdit = nullptr;
    QLabel* ToPageLabel = nullptr;
    TwwDBSpinEdit* ToPageEdit = nullptr;
    QLabel* CopiesLabel = nullptr;
    TwwDBSpinEdit* CopiesEdit = nullptr;
    QORRadioGroup* DuplexGroup = nullptr;
    QGroupBox* FeedGroup = nullptr;
    QRadioButton* HorizontalManual = nullptr;
    QRadioButton* HorizontalLeft = nullptr;
    QRadioButton* HorizontalCenter = nullptr;
    QRadioButton* HorizontalRight = nullptr;
    QLabel* HorizontalOffsetLabel = nullptr;
    TwwDBSpinEdit* HorizontalManualOffset = nullptr;
    QORGroupBox* VerticalFeedBox = nullptr;
    QRadioButton* VerticalManual = nullptr;
    QRadioButton* VerticalLeading = nullptr;
    QRadioButton* VerticalCentered = nullptr;
    QRadioButton* VerticalTrailing = nullptr;
    QLabel* VerticalOffsetLabel = nullptr;
    TwwDBSpinEdit* VerticalManualOffset = nullptr;
    QLabel* IniTest = nullptr;
    // Shown in place of the printer rows on a machine that has no printer installed.
    QLabel* NoPrinterLabel = nullptr;

    QORGroupBox* MarginsGroup = nullptr;
    TwwDBSpinEdit* MarginTop = nullptr;
    TwwDBSpinEdit* MarginLeft = nullptr;
    TwwDBSpinEdit* MarginRight = nullptr;
    TwwDBSpinEdit* MarginBottom = nullptr;

    QGroupBox* FontsGroup = nullptr;
    QORFontComboDlg* TitleFontCombo = nullptr;
    QORFontComboDlg* ColumnHeaderCombo = nullptr;
    QORFontComboDlg* DataFontCombo = nullptr;

    QGroupBox* LabelGroup = nullptr;
    QORFontComboDlg* LabelFontCombo = nullptr;
    QORDBComboBox* LabelCombo = nullptr;
    TwwDBSpinEdit* LabelsWide = nullptr;
    TwwDBSpinEdit* LabelsHigh = nullptr;
    TwwDBSpinEdit* LabelXOffset = nullptr;
    TwwDBSpinEdit* LabelYOffset = nullptr;
    TwwDBSpinEdit* LabelXInterval = nullptr;
    TwwDBSpinEdit* LabelYInterval = nullptr;
    QLabel* LabelPaperSizeLabel = nullptr;
    TwwDBSpinEdit* LabelPaperWidth = nullptr;
    TwwDBSpinEdit* LabelPaperHeight = nullptr;

    QORGroupBox* ButtonGroup = nullptr;
    BusyButton* OkButton = nullptr;
    BusyButton* PrinterTestButton = nullptr;
    BusyButton* CancelButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;

    // One key of the settings file and how its control reads and writes it (the settings unit
    // defines it).
    struct SettingKey;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<SettingKey> SettingKeys();

    void BuildDestinationAndPrinter();
    void BuildPagesAndDuplex();
    void BuildFeedGroups();
    void BuildMarginsGroup();
    void BuildFontsGroup();
    void BuildLabelGroup();
    void BuildButtonGroup();
    void PlaceOptionalGroups();
    void ShowPrinterPresence();
    void ShowWithPrinters();
    void LockLabelEdits();
    void ShowSettingsFileCaption(bool withReportName);
    void FillMediaTypes();
    // The text of the media-type list when it names one of its items; empty otherwise.
    QString SelectedMediaType() const;
    // Shows the step's text and the failure.
    void ShowFailure(const QString& step, const std::exception& error);

    // What SetReportSystem remembered of the engine beyond the published members: putting them
    // back makes a borrowed engine print as it did before.
    TDuplex oldJobDuplex_ = dupSimplex;
    int oldOutputKind_ = 0;
    // The printer system's answers from binding the engine until the dialog has been shown: an
    // opening asks each question once.
    std::unique_ptr<TPrinterDevice::AnswersHeld> openingAnswers_;
};

// The media-type names the printer's driver offers, into the list (cleared first). A driver
// that offers only one, or 100 or more, gives none.
void GetMediaTypes(const QString& printer, TStringList* list);
