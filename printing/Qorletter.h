#pragma once
// The letter panel: writes letters from RTF templates (".ltr" files of the local data folder).
// The user picks a template, edits and saves it, and previews it: previewing merges the
// template, replacing each merge token ("<deceased name>", ...) with a value from the bound
// tables. The merged letter prints through the print dialog and the body's own printing; an
// envelope for the addressee prints from the panel's envelope button. One or two loop tables
// add a navigator each and a "Print All" that prints one letter per record.
#include "controls/Alignedpanel.h"
#include "data/QORTable.h"
#include "records/Qorcontracttable.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class BusyButton;
class QLabel;
class QORDBRichEdit;
class QOREnvelopeButton;
class QORFileCombo;
class TDBNavigator;
class TDBText;
class TDataSource;
class TField;
Q_MOC_INCLUDE("platform/db/TField.h")

enum TNavigateBtn : int;

class QORLetter : public TAlignedPanel {
    Q_OBJECT
    Q_PROPERTY(TPanel::TBevelCut TopPanelBevelOuter READ TopPanelBevelOuter WRITE SetTopPanelBevelOuter)
    Q_PROPERTY(TPanel::TBevelCut TopPanelBevelInner READ TopPanelBevelInner WRITE SetTopPanelBevelInner)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString LetterFilter READ LetterFilter WRITE SetLetterFilter)
    Q_PROPERTY(QString DateFormat READ DateFormat WRITE SetDateFormat)
    Q_PROPERTY(QORPersonTable* TableDeceased READ TableDeceased WRITE SetTableDeceased)
    Q_PROPERTY(QORTable* TableAddress READ TableAddress WRITE SetTableAddress)
    Q_PROPERTY(QORTable* Loop1Table READ Loop1Table WRITE SetLoop1Table)
    Q_PROPERTY(TField* Loop1Field READ Loop1Field WRITE SetLoop1Field)
    Q_PROPERTY(QString Loop1ButtonCaption READ Loop1ButtonCaption WRITE SetLoop1ButtonCaption)
    Q_PROPERTY(QORTable* Loop2Table READ Loop2Table WRITE SetLoop2Table)
    Q_PROPERTY(QString Loop2ButtonCaption READ Loop2ButtonCaption WRITE SetLoop2ButtonCaption)
    Q_PROPERTY(TField* Loop2Field READ Loop2Field WRITE SetLoop2Field)
    Q_PROPERTY(QORPlacesTable* TableFH READ TableFH WRITE SetTableFH)
    Q_PROPERTY(QORProfessionalTable* TableDirector READ TableDirector WRITE SetTableDirector)
    Q_PROPERTY(QORContractTable* TableContract READ TableContract WRITE SetTableContract)
public:
    using NotifyEvent = std::function<void(QObject* sender)>;

    explicit QORLetter(QObject* owner = nullptr);
    // Writes the "Letter Name" default.
    ~QORLetter() override;

    void Loaded() override;

    // Published events, each with the panel as sender.
    NotifyEvent BeforeClose, AfterClose;
    NotifyEvent BeforeOpen, AfterOpen;
    NotifyEvent OnSave;
    NotifyEvent BeforePrint, AfterPrint;
    NotifyEvent BeforeMake, AfterMake;
    NotifyEvent BeforeNew, AfterNew;

    TBevelCut TopPanelBevelOuter() const;
    void SetTopPanelBevelOuter(TBevelCut bevel);
    TBevelCut TopPanelBevelInner() const;
    void SetTopPanelBevelInner(TBevelCut bevel);
    // The template name in the file combo.
    QString FileName() const;
    void SetFileName(const QString& name);
    QString LetterFilter() const { return letterFilter_; }
    void SetLetterFilter(const QString& filter) { letterFilter_ = filter; }
    // Always "mmmm d, yyyy"; a written value is not kept.
    QString DateFormat() const { return QStringLiteral("mmmm d, yyyy"); }
    void SetDateFormat(const QString&) {}

    // The bound tables; none is owned.
    QORPersonTable* TableDeceased() const { return tableDeceased_; }
    void SetTableDeceased(QORPersonTable* table) { tableDeceased_ = table; }
    QORTable* TableAddress() const { return tableAddress_; }
    void SetTableAddress(QORTable* table) { tableAddress_ = table; }
    QORPlacesTable* TableFH() const { return tableFH_; }
    void SetTableFH(QORPlacesTable* table) { tableFH_ = table; }
    QORProfessionalTable* TableDirector() const { return tableDirector_; }
    void SetTableDirector(QORProfessionalTable* table) { tableDirector_ = table; }
    QORContractTable* TableContract() const { return tableContract_; }
    void SetTableContract(QORContractTable* table) { tableContract_ = table; }

    QORTable* Loop1Table() const { return loops_[0].table; }
    void SetLoop1Table(QORTable* table) { SetLoopTable(0, table); }
    TField* Loop1Field() const { return loops_[0].field; }
    void SetLoop1Field(TField* field) { SetLoopField(0, field); }
    QString Loop1ButtonCaption() const { return loops_[0].caption; }
    void SetLoop1ButtonCaption(const QString& caption) { loops_[0].caption = caption; }
    QORTable* Loop2Table() const { return loops_[1].table; }
    void SetLoop2Table(QORTable* table) { SetLoopTable(1, table); }
    TField* Loop2Field() const { return loops_[1].field; }
    void SetLoop2Field(TField* field) { SetLoopField(1, field); }
    QString Loop2ButtonCaption() const { return loops_[1].caption; }
    void SetLoop2ButtonCaption(const QString& caption) { loops_[1].caption = caption; }

    // "Letter Name" of section "Ar Letter" in RoderavAvud.ini, shared by every panel.
    void ReadDefaults();
    void WriteDefaults();
    // An empty name is the chosen file (the combo's folder joined with its text).
    void Load(const QString& name);
    void Save(const QString& name);
    // The merge is part of Preview.
    void Merge() {}
    void DisappearButtons();
    // The body's default text attributes and those of its selection. The font is whole, so that
    // the form's font (a bold one) never shows in a letter whose file does not set it.
    void SetBodyFont(const QString& family, int pointSize);

    // Handlers.
    void PreviewHandler(QObject* sender);
    void EditHandler(QObject* sender);
    void DoneHandler(QObject* sender);
    void SaveHandler(QObject* sender);
    void ClearHandler(QObject* sender);
    void PrintHandler(QObject* sender);
    void PrintLoop1Handler(QObject* sender);
    void PrintLoop2Handler(QObject* sender);
    void EnvelopeHandler(QObject* sender);
    void DebugHandler(QObject* sender);
    void RichEditDblClick(QObject* sender) {}
    void Loop1NavigatorClick(QObject* sender, TNavigateBtn button);
    void Loop2NavigatorClick(QObject* sender, TNavigateBtn button);

    // The child controls, owned by the panel.
    TAlignedPanel* TopPanel = nullptr;
    QLabel* NameLabel = nullptr;
    QORFileCombo* FileCombo = nullptr;
    BusyButton* PreviewButton = nullptr;
    BusyButton* EditButton = nullptr;
    BusyButton* DoneButton = nullptr;
    BusyButton* SaveButton = nullptr;
    BusyButton* ClearButton = nullptr;
    BusyButton* PrintButton = nullptr;
    BusyButton* DebugButton = nullptr;
    QOREnvelopeButton* EnvelopeButton = nullptr;
    TDBNavigator* Navigator1 = nullptr;
    TDBNavigator* Navigator2 = nullptr;
    TDBText* FieldText1 = nullptr;
    TDBText* FieldText2 = nullptr;
    BusyButton* PrintAll1 = nullptr;
    BusyButton* PrintAll2 = nullptr;
    QORDBRichEdit* Body = nullptr;

    // The RTF every merge starts from: the template as last loaded or saved.
    QByteArray TemplateText() const { return templateText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Loop {
        QPointer<QORTable> table;
        QPointer<TField> field;
        QString caption;
        TDBNavigator* navigator = nullptr;
        TDBText* fieldText = nullptr;
        BusyButton* printAll = nullptr;
        TDataSource* tableSource = nullptr;
        TDataSource* fieldSource = nullptr;
    };

    void BuildTopPanel();
    void BuildButtons();
    void BuildLoopControls();
    void BuildBody();
    BusyButton* RowButton(const char* name, const QString& caption, void (QORLetter::*handler)(QObject*));
    void SetLoopTable(int loop, QORTable* table);
    void SetLoopField(int loop, TField* field);
    // Each loop's field text gets room for a name: one cut short ("Oak Ridge Cem") does not say
    // which record the letter goes to.
    void PlaceLoopControls();
    // Shows the buttons from below the name label, left to right, each a gap right of the one
    // before; Debug follows when a debugger is attached.
    void ShowButtonRow(std::initializer_list<std::pair<QWidget*, int>> buttons);
    // The combo's text as the panel sets it, without opening the file.
    void SetComboTextQuietly(const QString& text);
    void Fire(const NotifyEvent& event);
    // "Save the changes?" for a modified body; Yes runs Save As.
    void OfferToSaveChanges();
    void MergeTokens();
    void MergeAndPrint();
    void NavigatorClick(TDBNavigator* navigator);
    QString SectionName() const;

    Loop loops_[2];
    QPointer<QORPersonTable> tableDeceased_;
    QPointer<QORTable> tableAddress_;
    QPointer<QORPlacesTable> tableFH_;
    QPointer<QORProfessionalTable> tableDirector_;
    QPointer<QORContractTable> tableContract_;
    QString letterFilter_ = QStringLiteral("Letters|*.ltr");
    QByteArray templateText_;
};

// The merge tokens and the text each is replaced by; a token whose table lacks its field is left
// out and so stays in the letter.
std::vector<std::pair<QString, QString>> LetterMergeValues(QORPersonTable* deceased, QORTable* address,
                                                           QORPlacesTable* funeralHome,
                                                           QORProfessionalTable* director,
                                                           QORContractTable* contract, const QString& dateFormat);
