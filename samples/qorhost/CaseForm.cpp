#include "CaseForm.h"
#include "CaseCemetery.h"
#include "CaseContract.h"
#include "data/QORTable.h"
#include "designer/TDoc.h"
#include "editors/MoneyFields.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorstrings.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorstatus.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TStringField.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "records/Qorpersontable.h"
#include "stationery/QORVespraGroup.h"
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

struct CaseModuleSpec {
    const char* name;
    const char* table;
};

// Two modules may share a table in different roles (the deceased and the informant); the
// funeral home is the main office of the system table, not one of its chapels. The cemetery and
// the informant are roles of the case, each found through its row of PersonEr; the director is
// the contract's.
const CaseModuleSpec kCaseModules[] = {
    {"Funeral", "Funeral"},         {"Deceased", "Person"},     {"Details", "Details"},
    {"Disposition", "Disposition"}, {"Military", "Military"},   {"CemeteryBond", "PersonEr"},
    {"Cemetery", "Places"},         {"FuneralHome", "System"},  {"InformantBond", "PersonEr"},
    {"Informant", "Person"},        {"Contract", "Atneed"},     {"Director", "Professional"},
    {"Transactions", "AnXactions"}, {"Vespra", "Vespra"},       {"PrayerVerses", "prayerverse"},
};

enum class CaseFieldKind { Text, Date, Integer, Money };

struct CaseFieldSpec {
    const char* module;
    const char* field;
    CaseFieldKind kind;
};

// The persistent fields; each is named module + field. A person's ID and sorted name are what
// the person table's post checks and copies into the cases and contracts that name the person.
const CaseFieldSpec kCaseFields[] = {
    {"Funeral", "FuneralNo", CaseFieldKind::Text},
    {"Deceased", "PersonID", CaseFieldKind::Integer},
    {"Deceased", "LastFirstMiddle", CaseFieldKind::Text},
    {"Deceased", "FirstName", CaseFieldKind::Text},
    {"Deceased", "MiddleName", CaseFieldKind::Text},
    {"Deceased", "LastName", CaseFieldKind::Text},
    {"Deceased", "BirthDate", CaseFieldKind::Date},
    {"Deceased", "DeathDate", CaseFieldKind::Date},
    {"Deceased", "Hours", CaseFieldKind::Integer},
    {"Deceased", "Minutes", CaseFieldKind::Integer},
    {"Details", "DeathCounty", CaseFieldKind::Text},
    {"Disposition", "Method", CaseFieldKind::Text},
    {"Disposition", "BurialDate", CaseFieldKind::Date},
    {"Military", "VetStatus", CaseFieldKind::Text},
    {"Cemetery", "Name", CaseFieldKind::Text},
    {"Cemetery", "City", CaseFieldKind::Text},
    {"Cemetery", "State", CaseFieldKind::Text},
    {"FuneralHome", "Registrant", CaseFieldKind::Text},
    {"FuneralHome", "Address1", CaseFieldKind::Text},
    {"FuneralHome", "City", CaseFieldKind::Text},
    {"FuneralHome", "State", CaseFieldKind::Text},
    {"FuneralHome", "Zip", CaseFieldKind::Text},
    {"Informant", "PersonID", CaseFieldKind::Integer},
    {"Informant", "LastFirstMiddle", CaseFieldKind::Text},
    {"Informant", "FirstName", CaseFieldKind::Text},
    {"Informant", "LastName", CaseFieldKind::Text},
    {"Informant", "Address1", CaseFieldKind::Text},
    {"Contract", "ContractNo", CaseFieldKind::Text},
    {"Contract", "OriginalCharge", CaseFieldKind::Money},
    {"Contract", "CurrentBalance", CaseFieldKind::Money},
    {"Transactions", "Date", CaseFieldKind::Date},
    {"Transactions", "Description1", CaseFieldKind::Text},
    {"Transactions", "Amount", CaseFieldKind::Money},
    {"Transactions", "SaleCode", CaseFieldKind::Text},
};

// Some values are shown, not typed: the contract's amounts follow from its transactions, and its
// director is the one the contract editor picked. The cemetery is chosen from the places book,
// never typed over a place's name. A birth or a death has happened: its date is never read as a
// day still to come.
enum class CaseControlKind { Edit, Date, PastDate, Combo, Shown, Cemetery };

struct CaseControlSpec {
    const char* control;
    const char* field;  // the persistent field's component name
    CaseControlKind kind;
    const char* hint;   // also the label a borrowing form document shows
    const char* items;  // a combo's choices, separated by "|"
};

const CaseControlSpec kCaseControls[] = {
    {"FirstNameEdit", "DeceasedFirstName", CaseControlKind::Edit, "First name", ""},
    {"MiddleNameEdit", "DeceasedMiddleName", CaseControlKind::Edit, "Middle name", ""},
    {"LastNameEdit", "DeceasedLastName", CaseControlKind::Edit, "Last name", ""},
    {"BirthDateEdit", "DeceasedBirthDate", CaseControlKind::PastDate, "Date of birth", ""},
    {"DeathDateEdit", "DeceasedDeathDate", CaseControlKind::PastDate, "Date of death", ""},
    {"DeathHoursEdit", "DeceasedHours", CaseControlKind::Edit, "Hour of death (0-23)", ""},
    {"DeathMinutesEdit", "DeceasedMinutes", CaseControlKind::Edit, "Minute of death", ""},
    {"DeathCountyEdit", "DetailsDeathCounty", CaseControlKind::Edit, "County of death", ""},
    {"DispositionCombo", "DispositionMethod", CaseControlKind::Combo, "Disposition",
     "Burial|Cremation|Entombment|Donation"},
    {"CemeteryCombo", "CemeteryName", CaseControlKind::Cemetery, "Cemetery", ""},
    {"CemeteryCityEdit", "CemeteryCity", CaseControlKind::Edit, "Cemetery city", ""},
    {"CemeteryStateEdit", "CemeteryState", CaseControlKind::Edit, "Cemetery state", ""},
    {"CemeteryDateEdit", "DispositionBurialDate", CaseControlKind::Date, "Date of burial", ""},
    {"InformantFirstNameEdit", "InformantFirstName", CaseControlKind::Edit, "Informant's first name", ""},
    {"InformantLastNameEdit", "InformantLastName", CaseControlKind::Edit, "Informant's last name", ""},
    {"InformantAddressEdit", "InformantAddress1", CaseControlKind::Edit, "Informant's address", ""},
    {"FuneralHomeEdit", "FuneralHomeRegistrant", CaseControlKind::Edit, "Funeral home", ""},
    {"FuneralHomeAddressEdit", "FuneralHomeAddress1", CaseControlKind::Edit, "Funeral home address", ""},
    {"FuneralHomeCityEdit", "FuneralHomeCity", CaseControlKind::Edit, "Funeral home city", ""},
    {"FuneralHomeStateEdit", "FuneralHomeState", CaseControlKind::Edit, "Funeral home state", ""},
    {"FuneralHomeZipEdit", "FuneralHomeZip", CaseControlKind::Edit, "Funeral home ZIP", ""},
    {"VetCombo", "MilitaryVetStatus", CaseControlKind::Combo, "Veteran", "Yes|No|Spouse of Veteran"},
    {"TodayEdit", "SystemToday", CaseControlKind::Date, "Today's date", ""},
    {"ContractNoEdit", "ContractContractNo", CaseControlKind::Edit, "Contract number", ""},
    {"ContractChargeEdit", "ContractOriginalCharge", CaseControlKind::Shown, "Contract amount", ""},
    {"ContractBalanceEdit", "ContractCurrentBalance", CaseControlKind::Shown, "Balance due", ""},
    {"DirectorText", "DirectorFirstMiddleLast", CaseControlKind::Shown, "Arranged by (the contract's director)", ""},
};

TField* NewCaseField(CaseFieldKind kind, QObject* owner) {
    switch (kind) {
    case CaseFieldKind::Date: return new TDateField(owner);
    case CaseFieldKind::Integer: return new TIntegerField(owner);
    case CaseFieldKind::Money: return new TFloatField(owner);
    case CaseFieldKind::Text: break;
    }
    return new TStringField(owner);
}

constexpr int kHoursOfDay = 24;
constexpr int kMinutesOfHour = 60;

bool InRange(int value, int count) { return value >= 0 && value < count; }

// An hour or minute of death outside the day is refused where it is typed.
void RefuseOutside(TField* field, int count, const char* what) {
    field->OnValidate = [count, what](TField* sender) {
        if (sender->IsNull() || InRange(sender->AsInteger(), count)) return;
        throw EConvertError(QStringLiteral("'%1' is not a valid %2 of death (0-%3)")
                                .arg(sender->AsInteger()).arg(QLatin1String(what)).arg(count - 1));
    };
}

// "2:35 PM" from the hour (0-23) and minute of death; empty without an hour, and for a time
// outside the day (stored before it was refused), which would print as another time.
QString DeathTimeText(TField* hours, TField* minutes) {
    if (!hours || hours->IsNull()) return QString();
    const int hour = hours->AsInteger();
    const int minute = minutes && !minutes->IsNull() ? minutes->AsInteger() : 0;
    if (!InRange(hour, kHoursOfDay) || !InRange(minute, kMinutesOfHour)) return QString();
    return QStringLiteral("%1:%2 %3")
        .arg((hour + 11) % 12 + 1)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

template <class Control>
Control* BoundCaseControl(QObject* form, TDataSource* source, const QString& field) {
    auto* control = new Control(form);
    control->SetDataSource(source);
    control->SetDataField(field);
    return control;
}

void SayCaseForm(QORDBRichEdit* log, const QString& line) { ShowText(log, line, 0); }

// Small enough for a laptop's screen with room to spare, large enough to keep the tabs and a few
// of a page's controls in sight.
constexpr QSize kCaseFormMinimumSize(480, 360);

// A page keeps the room its controls and the card's preview need: a window made smaller scrolls
// the page rather than squeezing or cutting what is on it.
QScrollArea* ScrollingPage(QWidget* page) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

}  // namespace

CaseDataModule::CaseDataModule(const QString& name, const QString& tableName, QORTable* table, QObject* owner)
    : TComponent(owner), table_(table) {
    table_->setParent(this);
    SetName(name + QStringLiteral("Module"));
    table_->SetName(name);
    table_->SetTableName(tableName);
    source_ = table_->MakeDataSource();
    source_->setParent(this);
    // Named as on a form, so that what a control is bound to can be told by name.
    source_->setObjectName(name + QStringLiteral("Source"));
}

CaseDataModule::~CaseDataModule() {
    // The source and the persistent fields go before their table.
    delete source_;
    table_->Close();
    const QObjectList owned = children();
    for (QObject* child : owned)
        if (qobject_cast<TField*>(child)) delete child;
    delete table_;
}

CaseForm::CaseForm(QObject* owner) : TForm(owner) {
    setObjectName(qor::HostCaseFormName);
    SetCaption(QStringLiteral("Case"));
    MakeModules();
    MakeFields();
    MakeCalculatedFields();
    auto* tabs = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* casePage = new QWidget;
    MakeControls(casePage);
    tabs->addTab(ScrollingPage(casePage), QStringLiteral("Case"));
    auto* cardPage = new QWidget;
    MakeCardPanel(cardPage);
    tabs->addTab(ScrollingPage(cardPage), QStringLiteral("Prayer Card"));
    setMinimumSize(kCaseFormMinimumSize);
    resize(900, 600);
    qor::SetEditControls(CaseFormEditControls());
    TDoc::VetStatusField = Field(QStringLiteral("MilitaryVetStatus"));
}

CaseForm::~CaseForm() {
    qor::SetEditControls({});
    // Its box may still report a last edit while the modules go.
    cemetery_.reset();
    // The panel's card is bound to a module's source: it goes first.
    delete PrayerCard;
    PrayerCard = nullptr;
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) delete *it;
}

void CaseForm::MakeModules() {
    for (const CaseModuleSpec& spec : kCaseModules) {
        const QString name = QString::fromLatin1(spec.name);
        QORTable* table = nullptr;
        // The transaction lists of the form documents want the receivables' own table.
        if (name == QLatin1String("Transactions")) {
            auto* lines = new QORArXactionTable;
            lines->SetContractType(IsAtneed);
            table = lines;
        } else if (QLatin1String(spec.table) == QLatin1String("Person")) {
            // A name corrected here reaches the cases and contracts that carry a copy of it.
            table = new QORPersonTable;
        } else {
            table = new QORTable;
        }
        modules_.push_back(new CaseDataModule(name, QString::fromLatin1(spec.table), table, this));
    }
}

CaseDataModule* CaseForm::Module(const QString& name) const {
    for (CaseDataModule* module : modules_)
        if (module->Table().Name() == name) return module;
    return nullptr;
}

TField* CaseForm::Field(const QString& componentName) const {
    for (CaseDataModule* module : modules_)
        for (QObject* child : module->children())
            if (auto* field = qobject_cast<TField*>(child); field && field->Name() == componentName) return field;
    return nullptr;
}

void CaseForm::MakeFields() {
    for (const CaseFieldSpec& spec : kCaseFields) {
        CaseDataModule* module = Module(QString::fromLatin1(spec.module));
        TField* field = NewCaseField(spec.kind, module);
        field->SetName(QString::fromLatin1(spec.module) + QString::fromLatin1(spec.field));
        field->SetFieldName(QString::fromLatin1(spec.field));
        field->SetDataSet(&module->Table());
    }
}

// Today's date for the forms, the time of death and the home's address as the forms print them.
void CaseForm::MakeCalculatedFields() {
    CaseDataModule* funeral = Module(QStringLiteral("Funeral"));
    TField* today = new TDateField(funeral);
    today->SetName(QStringLiteral("SystemToday"));
    today->SetFieldName(QStringLiteral("Today"));
    today->SetFieldKind(fkCalculated);
    today->SetDataSet(&funeral->Table());
    funeral->Table().OnCalcFields = [today](TDataSet*) { today->SetAsDateTime(std::floor(qor::ui().Now())); };

    CaseDataModule* deceased = Module(QStringLiteral("Deceased"));
    TField* deathTime = NewCalculatedText(deceased, QStringLiteral("DeathTime"), 8);
    TField* hours = Field(QStringLiteral("DeceasedHours"));
    TField* minutes = Field(QStringLiteral("DeceasedMinutes"));
    RefuseOutside(hours, kHoursOfDay, "hour");
    RefuseOutside(minutes, kMinutesOfHour, "minute");
    deceased->Table().OnCalcFields = [deathTime, hours, minutes](TDataSet*) {
        deathTime->SetAsString(DeathTimeText(hours, minutes));
    };

    // The table gives a field of this name its text, in one line as the contract and the envelope
    // give it over three: "1 Chapel Road, Springfield, IL 62704".
    NewCalculatedText(Module(QStringLiteral("FuneralHome")), QStringLiteral("FullAddress"), 100);
    // A person's name reads as one name, "John Henry Doe", as the contract and the card write it;
    // the table gives a field of this name its text too.
    for (const char* person : {"Deceased", "Informant", "Director"})
        NewCalculatedText(Module(QString::fromLatin1(person)), QStringLiteral("FirstMiddleLast"), 40);
    // A place reads as an address: "Oak Ridge Cemetery, Springfield, IL".
    QORTable& cemetery = Module(QStringLiteral("Cemetery"))->Table();
    NewCalculatedText(Module(QStringLiteral("Cemetery")), QStringLiteral("NameCityState"), 100)->OnGetText =
        [&cemetery](TField*, QString& text, bool) {
            text = CommaSplice(cemetery.FieldByName("Name")->AsString(), cemetery.MakeCityState());
        };
    // A payment reads as on the contract, dated and worded as the family entered it.
    auto& transactions = static_cast<QORArXactionTable&>(Module(QStringLiteral("Transactions"))->Table());
    NewCalculatedText(Module(QStringLiteral("Transactions")), QStringLiteral("DatedDescription"), 80)->OnGetText =
        [&transactions](TField*, QString& text, bool) { text = CaseContractPaymentLabel(transactions); };
}

// A calculated text field of the module, named as the persistent fields are (module + field).
TField* CaseForm::NewCalculatedText(CaseDataModule* module, const QString& fieldName, int size) {
    TField* field = new TStringField(module);
    field->SetName(module->Table().Name() + fieldName);
    field->SetFieldName(fieldName);
    field->SetSize(size);
    field->SetFieldKind(fkCalculated);
    field->SetDataSet(&module->Table());
    return field;
}

void CaseForm::MakeControls(QWidget* page) {
    auto* layout = new QFormLayout(page);
    for (const CaseControlSpec& spec : kCaseControls) {
        TField* field = Field(QString::fromLatin1(spec.field));
        TDataSource* source = nullptr;
        for (CaseDataModule* module : modules_)
            if (&module->Table() == field->DataSet()) source = module->Source();
        QWidget* control = nullptr;
        const QString fieldName = field->FieldName();
        switch (spec.kind) {
        case CaseControlKind::Edit: control = BoundCaseControl<TwwDBEdit>(this, source, fieldName); break;
        case CaseControlKind::Date: control = BoundCaseControl<TwwDBDateTimePicker>(this, source, fieldName); break;
        case CaseControlKind::PastDate: {
            auto* picker = BoundCaseControl<TwwDBDateTimePicker>(this, source, fieldName);
            picker->SetDatesInPast(true);
            control = picker;
            break;
        }
        case CaseControlKind::Shown: control = BoundCaseControl<TDBText>(this, source, fieldName); break;
        case CaseControlKind::Cemetery: control = MakeCemeteryCombo(); break;
        case CaseControlKind::Combo: {
            auto* combo = BoundCaseControl<TwwDBComboBox>(this, source, fieldName);
            combo->setEditable(true);
            const QString items = QString::fromLatin1(spec.items);
            if (!items.isEmpty()) combo->addItems(items.split(QLatin1Char('|')));
            control = combo;
            break;
        }
        }
        control->setObjectName(QString::fromLatin1(spec.control));
        control->setToolTip(QString::fromLatin1(spec.hint));
        layout->addRow(QString::fromLatin1(spec.hint), control);
        // The designer looks for the controls among the form's own components.
        qor::SetOwner(control, this);
    }
}

TwwDBComboBox* CaseForm::MakeCemeteryCombo() {
    auto* combo = new TwwDBComboBox(this);
    combo->setEditable(true);
    cemetery_ = std::make_unique<CaseCemetery>(*combo, Module(QStringLiteral("CemeteryBond"))->Table(),
                                               Module(QStringLiteral("Cemetery"))->Table());
    // A pick from the list, or a name typed and left.
    const auto choose = [this, combo] {
        if (cemetery_ && Module(QStringLiteral("CemeteryBond"))->Table().Active()) cemetery_->Choose(combo->Text());
    };
    connect(combo, &QComboBox::activated, this, choose);
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, choose);
    return combo;
}

void CaseForm::MakeCardPanel(QWidget* page) {
    PrayerCard = new QORVespraGroup(this);
    PrayerCard->SetName(QStringLiteral("PrayerCard"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PrayerCard);
    qor::SetOwner(PrayerCard, this);
}

void CaseForm::ShowCardPage() {
    auto* tabs = findChild<QTabWidget*>();
    if (!tabs) return;
    for (int page = 0; page < tabs->count(); ++page)
        if (tabs->widget(page)->isAncestorOf(PrayerCard)) tabs->setCurrentIndex(page);
}

void CaseForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    if (!event->spontaneous()) WidenToItsPages();
}

// The window opens wide enough for its widest page, the card beside its settings, where the
// screen has the room: a wide screen needs no scroll bar, a small one scrolls.
void CaseForm::WidenToItsPages() {
    auto* tabs = findChild<QTabWidget*>();
    if (!tabs) return;
    int missing = 0;
    for (int page = 0; page < tabs->count(); ++page)
        if (auto* area = qobject_cast<QScrollArea*>(tabs->widget(page)))
            missing = std::max(missing, area->widget()->minimumSizeHint().width() - area->maximumViewportSize().width());
    if (missing <= 0) return;
    const int room = screen() ? screen()->availableGeometry().width() : width() + missing;
    resize(std::max(width(), std::min(width() + missing, room)), height());
}

std::vector<EditControlPair> CaseFormEditControls() {
    std::vector<EditControlPair> pairs;
    for (const CaseControlSpec& spec : kCaseControls)
        pairs.push_back({QString::fromLatin1(spec.field), QString::fromLatin1(spec.control)});
    pairs.push_back({QStringLiteral("DeceasedDeathTime"), QStringLiteral("DeathHoursEdit")});
    pairs.push_back({QStringLiteral("DeceasedDeathTime"), QStringLiteral("DeathMinutesEdit")});
    for (const char* control : {"FuneralHomeAddressEdit", "FuneralHomeCityEdit", "FuneralHomeStateEdit", "FuneralHomeZipEdit"})
        pairs.push_back({QStringLiteral("FuneralHomeFullAddress"), QString::fromLatin1(control)});
    for (const char* control : {"FirstNameEdit", "MiddleNameEdit", "LastNameEdit"})
        pairs.push_back({QStringLiteral("DeceasedFirstMiddleLast"), QString::fromLatin1(control)});
    for (const char* control : {"InformantFirstNameEdit", "InformantLastNameEdit"})
        pairs.push_back({QStringLiteral("InformantFirstMiddleLast"), QString::fromLatin1(control)});
    for (const char* control : {"CemeteryCombo", "CemeteryCityEdit", "CemeteryStateEdit"})
        pairs.push_back({QStringLiteral("CemeteryNameCityState"), QString::fromLatin1(control)});
    pairs.push_back({QString(), QString()});
    return pairs;
}

bool CaseForm::OpenCase(QORDBRichEdit* log, const QString& caseNumber) {
    log_ = log;
    for (CaseDataModule* module : modules_) module->Table().Close();
    QORArContractTable contracts;
    if (!OpenCaseContractAlone(contracts, caseNumber)) {
        SayCaseForm(log, caseNumber.isEmpty() ? QStringLiteral("No at-need case to open")
                                              : QStringLiteral("No at-need case %1 to open").arg(caseNumber));
        return false;
    }
    return OpenCase(log, contracts.FieldByName("ContractNo")->AsString(), contracts.FieldByName("DeceasedID")->AsInteger());
}

bool CaseForm::OpenCase(QORDBRichEdit* log, const QString& caseNumber, int deceasedId) {
    log_ = log;
    for (CaseDataModule* module : modules_) module->Table().Close();
    deceasedId_ = deceasedId;
    caseNumber_ = caseNumber;
    return OpenModules(log);
}

bool CaseForm::OpenModules(QORDBRichEdit* log) {
    const auto filter = [this](const char* module, const QString& text) {
        Module(QString::fromLatin1(module))->Table().SetFilterText(text);
        Module(QString::fromLatin1(module))->Table().SetFiltered(true);
    };
    const auto follow = [this](const char* module, const char* index, const char* master, const char* fields) {
        Module(QString::fromLatin1(module))
            ->Table()
            .SetMaster(QString::fromLatin1(index), Module(QString::fromLatin1(master))->Source(),
                       QString::fromLatin1(fields));
    };
    const QString deceased = QString::number(deceasedId_);
    filter("Funeral", QStringLiteral("DeceasedID = ") + deceased);
    follow("Deceased", "PERSONID", "Funeral", "DeceasedID");
    for (const char* module : {"Details", "Disposition", "Military", "Contract"})
        follow(module, "DECEASEDID", "Funeral", "DeceasedID");
    const auto role = [&deceased](const char* bond) {
        return QStringLiteral("DeceasedID = %1 and Bond = %2").arg(deceased, qor::db::QuoteSqlText(QLatin1String(bond)));
    };
    filter("CemeteryBond", role("Cemetery"));
    filter("InformantBond", role("Informant"));
    follow("Cemetery", "ID", "CemeteryBond", "PersonID");
    follow("Informant", "PERSONID", "InformantBond", "PersonID");
    follow("Director", "ID", "Contract", "DirectorID");
    // Each of the form's lists then prints its lines as the contract orders them: by day, and
    // within a day by their sale codes' sort order, not as they were entered.
    follow("Transactions", "IDDATEORDER", "Contract", "ID");
    // Followed, not filtered: the card reads the layout kept with it only from its master's
    // record, so that another person's card never lends it a layout.
    follow("Vespra", "PERSONID", "Funeral", "DeceasedID");
    for (CaseDataModule* module : modules_) {
        if (!module->Table().Open()) {
            SayCaseForm(log, QStringLiteral("The case's %1 table did not open").arg(module->Table().Name()));
            return false;
        }
        // Amounts read as money on the case's own pages, as they do in the editors.
        qor::ShowAmountsAsMoney(&module->Table());
        // The table gives its name fields ("FirstMiddleLast") their text once open, after the
        // controls on them first read it: they read it again.
        module->Table().DataEvent(deLayoutChange);
    }
    cemetery_->Show(deceasedId_, Module(QStringLiteral("Funeral"))->Table().FieldByName("DeceasedName")->AsString());
    return EnsureCardRow() ||
           (SayCaseForm(log, QStringLiteral("The case's prayer card record could not be made")), false);
}

void CaseForm::done(int result) {
    if (StoreEdits()) TForm::done(result);
}

void CaseForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return TForm::keyPressEvent(event);
    event->accept();
    CloseOnEscape();
}

// Nothing typed: the window closes. Else the person chooses: saved (as the close box saves),
// lost, or kept open to go on.
void CaseForm::CloseOnEscape() {
    QPointer<QWidget> typing = LeaveTypedControl();
    if (!Editing()) return TForm::done(mrCancel);
    bool refused = false;
    for (CaseDataModule* module : modules_)
        if (module->Table().IsPostable() && ControlRefusal(module->Table())) refused = true;
    const QStringList changes = TypedChanges();
    if (!refused && changes.isEmpty()) {
        // A record put into edit without a value changed holds nothing to keep.
        for (CaseDataModule* module : modules_)
            if (module->Table().IsPostable()) module->Table().Cancel();
        return TForm::done(mrCancel);
    }
    int answer = IDNO;
    if (refused) {
        answer = YesNoBoxDefaultNo(LoseEditsQuestion(true), QStringLiteral("Case")) ? IDNO : IDCANCEL;
    } else {
        answer = qor::ui().MessageBox(QStringLiteral("Save what was typed on the case?\n") + changes.join(QLatin1Char('\n')),
                                      QStringLiteral("Case"), MB_YESNOCANCEL | MB_DEFBUTTON3);
    }
    if (answer == IDYES) {
        if (StoreEdits()) TForm::done(mrCancel);
        return;
    }
    if (answer == IDNO) {
        LoseEdits();
        TForm::done(mrCancel);
        return;
    }
    if (typing) typing->setFocus();
}

bool CaseForm::Editing() const {
    for (CaseDataModule* module : modules_)
        if (module->Table().IsPostable()) return true;
    return false;
}

// The window has no Save: what was typed is stored as it closes. A change that cannot be stored
// keeps the window, whichever module holds it, unless the user chooses to lose it knowingly.
bool CaseForm::StoreEdits() {
    QPointer<QWidget> typing = LeaveTypedControl();
    const bool editing = Editing();
    bool refusedBefore = false;
    bool stored = true;
    // Details before their masters, whose post could otherwise move them off their edits.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        QORTable& table = (*it)->Table();
        if (!table.IsPostable()) continue;
        // A control's refusal was said when it was left; the post would say it again.
        if (ControlRefusal(table)) {
            stored = false;
            refusedBefore = true;
            continue;
        }
        table.Post();
        stored = stored && !table.PostFailed();
        refusedBefore = refusedBefore || table.PostFailed();
    }
    if (stored) {
        if (editing) SayCase(QStringLiteral("what was typed on the Case window was saved"));
        return true;
    }
    if (!YesNoBoxDefaultNo(LoseEditsQuestion(refusedBefore), QStringLiteral("Case"))) {
        if (typing) typing->setFocus();
        return false;
    }
    LoseEdits();
    return true;
}

void CaseForm::LoseEdits() {
    const bool editing = Editing();
    for (CaseDataModule* module : modules_)
        if (module->Table().IsPostable()) module->Table().Cancel();
    if (editing) SayCase(QStringLiteral("what was typed on the Case window was not saved"));
}

void CaseForm::SayCase(const QString& what) { SayCaseForm(log_, QStringLiteral("Case %1: %2").arg(caseNumber_, what)); }

// The control being typed in writes its change first, as leaving it would, and says itself what
// it cannot take. It is left for good: a box shown later takes the focus from the window, and
// would have it write and say so once more.
QWidget* CaseForm::LeaveTypedControl() {
    QWidget* typing = focusWidget();
    if (!typing) return nullptr;
    const bool focused = typing->hasFocus();
    typing->clearFocus();
    if (!focused) {
        QFocusEvent leaving(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(typing, &leaving);
    }
    return typing;
}

// What a control of the table holds that its field cannot take, as the control words it; none
// when every control's value is taken. Asked before the post, which would only report the same
// refusal again under the table's name.
std::optional<QString> CaseForm::ControlRefusal(QORTable& table) {
    try {
        table.UpdateRecord();
    } catch (const Exception& refusal) {
        return refusal.Message;
    }
    return std::nullopt;
}

// The question names everything that would be lost with what could not be stored: all that was
// typed since the case was opened goes, not only the value refused (said when it was typed).
QString CaseForm::LoseEditsQuestion(bool refusedBefore) const {
    QString question = refusedBefore ? QStringLiteral("Some of what was typed on the case could not be saved, as said before.")
                                     : QStringLiteral("What was typed on the case could not be saved.");
    const QStringList changes = TypedChanges();
    question += QStringLiteral("\n\nClose the case anyway and lose everything typed on it since it was last saved");
    if (changes.isEmpty()) return question + QLatin1Char('?');
    return question + QStringLiteral(", with:\n") + changes.join(QLatin1Char('\n')) + QStringLiteral("\n?");
}

QStringList CaseForm::TypedChanges() const {
    QStringList changes;
    for (const CaseControlSpec& spec : kCaseControls) {
        const TField* field = Field(QString::fromLatin1(spec.field));
        const TDataSet* table = field ? field->DataSet() : nullptr;
        if (!table || (table->State() != dsEdit && table->State() != dsInsert) || field->Value() == field->OldValue())
            continue;
        changes << QStringLiteral("%1: %2").arg(QString::fromLatin1(spec.hint), field->DisplayText());
    }
    return changes;
}

// The card keeps its text in the deceased's stationery record, made on first use.
bool CaseForm::EnsureCardRow() {
    QORTable& cards = Module(QStringLiteral("Vespra"))->Table();
    if (!cards.NoRecords()) return true;
    cards.Insert();
    cards.FieldByName("PersonID")->SetAsInteger(deceasedId_);
    cards.Post();
    return !cards.PostFailed();
}
