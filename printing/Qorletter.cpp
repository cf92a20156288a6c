/*
 * Merges letter templates with data from the bound tables, shows the result in Body and prints it,
 * once or for the records of the loop tables. Load and Save refresh templateText_, the RTF that a
 * preview starts from, so edits have to be saved before a preview takes them up. The preview
 * collects the token values, finds the tokens in the document and replaces them from the back;
 * Print All runs that same preview for a record before printing it. A change in the file combo
 * runs the Edit path, so code here that only wants to show a name sets the text quietly.
 */
#include "printing/Qorletter.h"
#include "controls/BusyButton.h"
#include "controls/Qorfilecombo.h"
#include "data/Datapaths.h"
#include "data/QORSystemTable.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordates.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorfieldformat.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorpaths.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorenvelopebutton.h"
#include "records/Qorcontracttable.h"
#include "records/Qorpersontable.h"
#include "records/Qorplacestable.h"
#include "records/Qorprofessionaltable.h"
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <list>

namespace {

// Sizes in pixels, except for the two counts below; the button width is a minimum that
// RowButtonWidth may exceed.
constexpr int kLetterButtonWidth = 60;
constexpr int kLetterButtonHeight = 25;
constexpr int kLetterGap = 4;
constexpr int kLetterLoopGap = 60;     // from the file combo to the navigators
constexpr int kLetterNameChars = 24;   // the room a field text is given for a name
constexpr int kLetterFileComboButtons = 4;   // the file combo's width, in buttons
const QString kLetterDefaultsSection = QStringLiteral("Ar Letter");
const QString kLetterNameKey = QStringLiteral("Letter Name");

// The row's width, or more where a caption needs it: the style's margins stay clear on both
// sides of the text, so that no caption touches the button's edges.
int RowButtonWidth(const QPushButton& button)
{
    // The "&" that marks the shortcut key takes no room on screen, so it is removed before
    // measuring. With margins and frames of 12 in total, a text of 30 needs 42 and gets the
    // minimum of 60, while a text of 70 gets 82.
    const QStyle& style = *button.style();
    const int chrome = 2 * (style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                            style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
    const QString shown = QString(button.text()).remove(QLatin1Char('&'));
    return std::max(kLetterButtonWidth, button.fontMetrics().horizontalAdvance(shown) + chrome);
}

// A table has a current record when it is set and not at its end.
bool LetterHasRecord(const QORTable* table) { return table && table->Active() && !table->Eof(); }

// The name as the table displays it, or empty text when the table offers no name field.
QString LetterName(QORTable& table)
{
    const TField* name = table.GetFirstMiddleLast();
    return name ? name->DisplayText() : QString();
}

// The address lines, each followed by a line break; the name is not part of it.
QString LetterAddress(QORTable& table)
{
    // Two address lines "A" and "B" become "A\nB\n"; a table that adds no lines gives empty text,
    // which lets a token's line be removed in the merge.
    TStringList lines;
    table.AddAddress(lines);
    QString text;
    for (int i = 0; i < lines.Count(); ++i)
        text += lines.Strings(i) + QLatin1Char('\n');
    return text;
}

// The defaults are what a letter shows when the system table does not open or is empty: a visible
// notice as the name, and no address.
struct MainOffice {
    QString name = QStringLiteral("No Main Office Found");
    QString address;
};

// Runs anew for each merge with a table object of its own, so it moves no cursor of the bound
// tables. Only the first record is read.
MainOffice ReadMainOffice()
{
    MainOffice office;
    QORSystemTable system;
    // The table keeps city, state and ZIP apart: without its city-state-zip line the address
    // would end in the bare city.
    system.AddAddressFields();
    system.Open();
    if (system.Active() && !system.IsEmpty()) {
        system.First();
        office.name = LetterName(system);
        office.address = LetterAddress(system);
    }
    return office;
}

// One token found in the text. The value points into the vector given to FindTokens, so that
// vector must outlive the tokens and must not change while they are in use.
struct TokenAt {
    int position = 0;
    int length = 0;
    const QString* value = nullptr;
};

// The merge value whose token starts at `at`, case ignored; null when none does.
const std::pair<QString, QString>* TokenStartingAt(QStringView text, qsizetype at,
                                                   const std::vector<std::pair<QString, QString>>& values)
{
    // The order of the values does not matter: the closing ">" is part of each token, so
    // "<addressee>" cannot match at "<addressee name>".
    for (const auto& entry : values) {
        if (text.mid(at).startsWith(entry.first, Qt::CaseInsensitive))
            return &entry;
    }
    return nullptr;
}

// Every token of the text, from the start on; the search goes on after each token found.
std::vector<TokenAt> FindTokens(const QString& text, const std::vector<std::pair<QString, QString>>& values)
{
    // In "Hi <x> <today>" the "<" at 3 starts no token, so the search goes on from 4 and finds the
    // one at 7; its length of 7 moves the search on to 14. Text in angle brackets that is no known
    // token is passed over and stays in the letter.
    std::vector<TokenAt> found;
    for (qsizetype at = text.indexOf(QLatin1Char('<')); at >= 0; at = text.indexOf(QLatin1Char('<'), at)) {
        const auto* entry = TokenStartingAt(text, at, values);
        if (!entry) {
            ++at;
            continue;
        }
        found.push_back({int(at), int(entry->first.size()), &entry->second});
        at += entry->first.size();
    }
    return found;
}

// A token alone on its line that merges to nothing takes the line with it, as an address leaves
// out its empty lines: a letter to someone without an address keeps no blank line for it.
bool RemoveEmptyTokenLine(QTextDocument& document, const TokenAt& token)
{
    // The line is judged as it stands now, after the tokens behind this one were replaced. With
    // two empty tokens on one line, the second is replaced by nothing first; the first is then
    // alone, and the line goes. Blanks around the token do not count.
    const QTextBlock block = document.findBlock(token.position);
    if (!token.value->isEmpty() || block.text().trimmed().size() != token.length)
        return false;
    QTextCursor line(&document);
    // A paragraph goes together with one separator, or an empty line would remain. The selection
    // runs up to the start of the next paragraph and so takes the separator in between.
    if (block.next().isValid()) {
        line.setPosition(block.position());
        line.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The last paragraph has no separator after it to take, so the one before it is selected
        // instead. The block's length counts its end, hence the - 1.
        line.setPosition(block.position() - 1);
        line.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        // The only paragraph of the document cannot be taken out; the caller then replaces the
        // token with its empty value.
        return false;
    }
    line.removeSelectedText();
    return true;
}

}  // namespace

// The values are read from the records the tables stand on at the time of the call, so a caller
// that prints several letters moves the table first and calls this again for each letter.
std::vector<std::pair<QString, QString>> LetterMergeValues(QORPersonTable* deceased, QORTable* address,
                                                           QORPlacesTable* funeralHome,
                                                           QORProfessionalTable* director,
                                                           QORContractTable* contract, const QString& dateFormat)
{
    // Each table is read open and left as it was found.
    std::list<SaveActive> opened;
    // The guards last until the function returns, so every read below finds the tables as opened
    // here. A list builds each guard in place and does not move it when more are added.
    for (QORTable* table : std::initializer_list<QORTable*>{deceased, address, funeralHome, director, contract})
        opened.emplace_back(table, QorOpen);
    std::vector<std::pair<QString, QString>> values;
    const auto add = [&values](const char* token, const QString& value) {
        values.emplace_back(QString::fromLatin1(token), value);
    };
    add("<deceased name>", LetterHasRecord(deceased) ? LetterName(*deceased) : QString());
    add("<addressee name>", address ? LetterName(*address) : QString());
    add("<addressee>", address ? LetterAddress(*address) : QString());
    const MainOffice office = ReadMainOffice();
    add("<main office name>", office.name);
    add("<main office address>", office.address);
    const bool homeHasRecord = LetterHasRecord(funeralHome);
    // Without a funeral home table the main office stands in for it, in name and address. A table
    // that is set but has no current record gives an empty name.
    const QString homeName = homeHasRecord ? LetterName(*funeralHome) : funeralHome ? QString() : office.name;
    const QString homeAddress = homeHasRecord ? LetterAddress(*funeralHome) : office.address;
    add("<funeral home name>", homeName);
    add("<funeral home address>", homeAddress);
    const bool directorHasRecord = LetterHasRecord(director);
    add("<director name>", directorHasRecord ? LetterName(*director) : QString());
    // The director is written to at the funeral home: the address is the home's name on a line of
    // its own, then the home's address lines, and not an address of the director's record.
    add("<director address>", directorHasRecord ? homeName + QLatin1Char('\n') + homeAddress : QString());
    // The whole part is the day and the fraction the time, so 45000.75 becomes 45000 and the
    // letter carries the date alone.
    add("<today>", FormatDate(std::floor(qor::ui().Now()), dateFormat));
    const bool contractHasRecord = LetterHasRecord(contract);
    add("<funeral cost>", contractHasRecord ? FormatCurrency(contract->GetContractAmount()) : QString());
    add("<balance due>", contractHasRecord ? FormatCurrency(contract->GetContractDue()) : QString());
    // Without a contract table the tokens below are not in the list and stay in the letter as
    // typed. With a table that has no current record they are in the list with empty text and so
    // vanish. The cost and the balance above are listed in both cases.
    if (!contract)
        return values;
    if (const TField* rate = contract->FindField(QStringLiteral("InterestRate")))
        add("<interest rate>", contractHasRecord ? FormatPct(Currency(rate->AsFloat())) : QString());
    if (const TField* grace = contract->FindField(QStringLiteral("EndOfGrace")))
        add("<grace date>", contractHasRecord ? FormatDate(grace, dateFormat) : QString());
    if (const TField* sale = contract->GetSaleDate())
        add("<sale date>", contractHasRecord ? FormatDate(sale, dateFormat) : QString());
    return values;
}

// Construction ------------------------------------------------------------------------------

QORLetter::QORLetter(QObject* owner) : TAlignedPanel(owner)
{
    // The order matters: the buttons and loop controls are children of the top panel, the loop
    // controls are placed beside the file combo, and the body's layout takes in the finished top
    // panel.
    setProperty("HelpContext", 260);
    SetCaption(QString());
    BuildTopPanel();
    BuildButtons();
    BuildLoopControls();
    BuildBody();
    DisappearButtons();
    ShowButtonRow({{PreviewButton, 0}, {EditButton, kLetterGap}, {DoneButton, kLetterGap}});
    ReadDefaults();
    // Connected last, so that setting up the combo opens no file. From here on, choosing another
    // file loads it and shows the editing buttons.
    FileCombo->OnChange = [this](QObject* sender) { EditHandler(sender); };
}

QORLetter::~QORLetter()
{
    // The callbacks hold this panel's pointer, while the child controls are deleted only after
    // this body has run. They are cut first so that a late change cannot call into a panel already
    // half gone. WriteDefaults still needs the combo, which exists until then.
    FileCombo->OnChange = nullptr;
    for (Loop& loop : loops_)
        if (loop.fieldSource)
            loop.fieldSource->OnDataChange = nullptr;
    WriteDefaults();
}

void QORLetter::BuildTopPanel()
{
    TopPanel = new TAlignedPanel(this);
    TopPanel->SetName(QStringLiteral("TopPanel"));
    TopPanel->SetBevelOuter(bvRaised);
    TopPanel->SetBevelInner(bvRaised);
    TopPanel->setFixedHeight(60);
    NameLabel = new QLabel(QStringLiteral("Letter Name:"), TopPanel);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    NameLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    NameLabel->setGeometry(8, 4, 92, 21);
    FileCombo = new QORFileCombo(TopPanel);
    FileCombo->setObjectName(QStringLiteral("FileCombo"));
    FileCombo->SetMask(QStringLiteral("*.ltr"));
    FileCombo->SetPath(InLocalDataDir(QString()));
    FileCombo->resize(kLetterFileComboButtons * kLetterButtonWidth, 21);
    PositionRight(FileCombo, NameLabel, 20);
}

// Makes a button that calls the given handler with itself as the sender. The width set here is a
// first one; ShowButtonRow measures again for the buttons it places.
BusyButton* QORLetter::RowButton(const char* name, const QString& caption, void (QORLetter::*handler)(QObject*))
{
    auto* button = new BusyButton(TopPanel, caption);
    button->SetName(QLatin1String(name));
    button->resize(RowButtonWidth(*button), kLetterButtonHeight);
    button->OnClick = [this, button, handler] { (this->*handler)(button); };
    return button;
}

void QORLetter::BuildButtons()
{
    PreviewButton = RowButton("PreviewButton", QStringLiteral("Pre&view"), &QORLetter::PreviewHandler);
    EditButton = RowButton("EditButton", QStringLiteral("&Edit"), &QORLetter::EditHandler);
    DoneButton = RowButton("DoneButton", QStringLiteral("&Done"), &QORLetter::DoneHandler);
    SaveButton = RowButton("SaveButton", QStringLiteral("&Save As"), &QORLetter::SaveHandler);
    ClearButton = RowButton("ClearButton", QStringLiteral("&Clear"), &QORLetter::ClearHandler);
    PrintButton = RowButton("PrintButton", QStringLiteral("&Print"), &QORLetter::PrintHandler);
    DebugButton = RowButton("DebugButton", QStringLiteral("&Debug"), &QORLetter::DebugHandler);
    // Built by hand, since RowButton makes plain BusyButtons.
    EnvelopeButton = new QOREnvelopeButton(TopPanel);
    EnvelopeButton->SetName(QStringLiteral("EnvelopeButton"));
    EnvelopeButton->SetCaption(QStringLiteral("&Envelope"));
    EnvelopeButton->resize(RowButtonWidth(*EnvelopeButton), kLetterButtonHeight);
    // The button raises its click event before it opens its dialog, so the tables bound in
    // EnvelopeHandler are in place when the dialog needs them.
    EnvelopeButton->OnClick = [this] { EnvelopeHandler(EnvelopeButton); };
}

void QORLetter::BuildLoopControls()
{
    // Both loops get the same set of controls, hidden at first; SetLoopTable shows the navigator
    // and the Print All button, and SetLoopField shows the field text.
    for (int loop = 0; loop < 2; ++loop) {
        Loop& entry = loops_[loop];
        const QString number = QString::number(loop + 1);
        entry.navigator = new TDBNavigator(TopPanel);
        entry.navigator->SetName(QStringLiteral("Navigator") + number);
        entry.navigator->resize(TDBNavigator::DefaultWidth() / 2, kLetterButtonHeight);
        entry.navigator->OnClick = [this, loop](QObject* sender, TNavigateBtn button) {
            loop == 0 ? Loop1NavigatorClick(sender, button) : Loop2NavigatorClick(sender, button);
        };
        entry.printAll = RowButton(loop == 0 ? "PrintAll1" : "PrintAll2", QStringLiteral("Print All"),
                                   loop == 0 ? &QORLetter::PrintLoop1Handler : &QORLetter::PrintLoop2Handler);
        entry.fieldText = new TDBText(TopPanel);
        entry.fieldText->SetName(QStringLiteral("FieldText") + number);
        entry.fieldText->resize(2 * TDBText::DefaultWidth(), kLetterButtonHeight);
        for (QWidget* control : std::initializer_list<QWidget*>{entry.navigator, entry.printAll, entry.fieldText})
            qor::SetVisibleFlag(control, false);
    }
    // The public members are second names for the controls in loops_; both must point to the same
    // objects.
    Navigator1 = loops_[0].navigator;
    Navigator2 = loops_[1].navigator;
    FieldText1 = loops_[0].fieldText;
    FieldText2 = loops_[1].fieldText;
    PrintAll1 = loops_[0].printAll;
    PrintAll2 = loops_[1].printAll;
    PlaceLoopControls();
    // The controls are placed by hand and not by a layout, so the top panel's resize events are
    // watched to place them again.
    TopPanel->installEventFilter(this);
}

// The navigators stand 60 pixels right of the file combo where the panel is wide enough, closer
// where that would leave the field texts less room than the names they show (at least a short
// name's), and the file combo gives up width too, down to what shows its letters' names; each
// field text then takes the room to the panel's edge, and a name longer still ends in "…" with
// the whole name as its tip.
void QORLetter::PlaceLoopControls()
{
    // The fixed part of a loop row: the navigator, the button, the gap between them and the gap
    // before the field text.
    const int beside = Navigator1->width() + PrintAll1->width() + 2 * kLetterGap;
    // Both rows share one column, so the longer of the two names sets the room for both, with the
    // margin and frame of the text control added.
    int nameRoom = kLetterNameChars * FieldText1->fontMetrics().averageCharWidth();
    for (const Loop& loop : loops_) {
        const TDBText& name = *loop.fieldText;
        nameRoom = std::max(nameRoom, name.fontMetrics().horizontalAdvance(name.text()) + 2 * name.margin() +
                                          2 * name.frameWidth());
    }
    // The calculation starts from the full combo width each time, so a combo made narrower gets
    // its width back when the panel grows.
    const int comboWidth = kLetterFileComboButtons * kLetterButtonWidth;
    // How far the row overshoots the panel. With the combo at 120 and 240 wide, beside 200,
    // nameRoom 150 and a panel of 700, it is 120 + 240 + 4 + 200 + 150 + 4 - 700 = 18, and the
    // combo shrinks to 222 if its floor allows. A negative result leaves it at full width.
    const int shortBy = FileCombo->x() + comboWidth + kLetterGap + beside + nameRoom + kLetterGap - TopPanel->width();
    const int comboFloor = std::min(comboWidth, FileCombo->sizeHint().width());
    FileCombo->resize(std::max(comboFloor, comboWidth - std::max(0, shortBy)), FileCombo->height());
    // What is left for the gap before the navigators. In the same example 700 - (342 + 200 + 150 +
    // 4) = 4, the smallest gap; a panel of 800 keeps the combo at 240 and leaves 86, which is cut
    // to 60.
    const int spare = TopPanel->width() - (FileCombo->geometry().right() + 1 + beside + nameRoom + kLetterGap);
    PositionRight(Navigator1, FileCombo, std::clamp(spare, kLetterGap, kLetterLoopGap));
    PositionRight(PrintAll1, Navigator1, kLetterGap);
    PositionRight(FieldText1, PrintAll1, kLetterGap);
    Navigator2->move(Navigator1->x(), Bottom(Navigator1) + kLetterGap);
    PositionRight(PrintAll2, Navigator2, kLetterGap);
    PositionRight(FieldText2, PrintAll2, kLetterGap);
    for (Loop& loop : loops_) {
        // On a very narrow panel the minimum width wins, and the text then runs past the panel's
        // edge.
        const int room = TopPanel->width() - loop.fieldText->x() - kLetterGap;
        loop.fieldText->resize(std::max(2 * TDBText::DefaultWidth(), room), loop.fieldText->height());
    }
}

bool QORLetter::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event goes on to the base class and to the panel as usual.
    if (watched == TopPanel && event->type() == QEvent::Resize)
        PlaceLoopControls();
    return TAlignedPanel::eventFilter(watched, event);
}

// Two options of the rich edit: automatic bullet lists and tabs typed into the text.
void QORLetter::BuildBody()
{
    Body = new QORDBRichEdit(this);
    Body->setObjectName(QStringLiteral("Body"));
    Body->setAutoFormatting(QTextEdit::AutoBulletList);
    Body->setTabChangesFocus(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    // The body takes all the height that the fixed top panel leaves.
    layout->addWidget(Body, 1);
}

void QORLetter::Loaded()
{
    // Runs after the form's properties are set. The captions wait until here because their setters
    // only store the text in the loop entry.
    TAlignedPanel::Loaded();
    SetBodyFont(QStringLiteral("Times New Roman"), 10);
    for (Loop& loop : loops_) {
        loop.printAll->SetCaption(loop.caption);
        loop.printAll->setToolTip(QStringLiteral("Print All ") + loop.caption);
    }
    // The panel's own last file replaces the shared name that the constructor put in; with no
    // entry in the section the combo becomes empty. The file is named but not opened.
    SetComboTextQuietly(TIniFile(qor::RoderavAvudIniPath()).ReadString(SectionName(), QStringLiteral("FileName"), QString()));
}

// The body's own font is the letter's default: a font the form sets later reaches the body only in
// what the body's font leaves unset, so nothing is left unset.
void QORLetter::SetBodyFont(const QString& family, int pointSize)
{
    // The font is set in three places: on the widget, as the document's default for text without a
    // font of its own, and in the current format, which covers the selection and what is typed
    // next.
    QFont font(family);
    font.setPointSize(pointSize);
    font.setResolveMask(QFont::AllPropertiesResolved);
    Body->setFont(font);
    Body->document()->setDefaultFont(font);
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(pointSize);
    Body->mergeCurrentCharFormat(format);
}

// Properties --------------------------------------------------------------------------------

TPanel::TBevelCut QORLetter::TopPanelBevelOuter() const { return TopPanel ? TopPanel->BevelOuter() : BevelOuter(); }
void QORLetter::SetTopPanelBevelOuter(TBevelCut bevel) { TopPanel->SetBevelOuter(bevel); }
TPanel::TBevelCut QORLetter::TopPanelBevelInner() const { return TopPanel ? TopPanel->BevelInner() : BevelInner(); }
void QORLetter::SetTopPanelBevelInner(TBevelCut bevel) { TopPanel->SetBevelInner(bevel); }

QString QORLetter::FileName() const { return FileCombo->Text(); }
// OnChange stays connected here, so a change that the combo reports opens the file through
// EditHandler, unlike with SetComboTextQuietly.
void QORLetter::SetFileName(const QString& name) { FileCombo->SetText(name); }

// The component's name, so that panels with different names remember different files; panels with
// the same name share the entry.
QString QORLetter::SectionName() const { return Name(); }

void QORLetter::SetLoopTable(int loop, QORTable* table)
{
    Loop& entry = loops_[loop];
    entry.table = table;
    // A data source is made only where the navigator has none; later calls just give the existing
    // source another table.
    if (!entry.navigator->DataSource()) {
        entry.tableSource = new TDataSource(this);
        entry.navigator->SetDataSource(entry.tableSource);
    }
    entry.navigator->DataSource()->SetDataSet(table);
    qor::SetVisibleFlag(entry.navigator, true);
    qor::SetVisibleFlag(entry.printAll, true);
}

void QORLetter::SetLoopField(int loop, TField* field)
{
    Loop& entry = loops_[loop];
    entry.field = field;
    // The old field name is cleared before the data set changes, so that it is not looked up in
    // the new one. With a null field the text stays unbound.
    entry.fieldText->SetDataField(QString());
    if (!entry.fieldText->DataSource()) {
        entry.fieldSource = new TDataSource(this);
        entry.fieldText->SetDataSource(entry.fieldSource);
    }
    if (!field)
        return;
    entry.fieldText->DataSource()->SetDataSet(field->DataSet());
    entry.fieldText->SetDataField(field->FieldName());
    qor::SetVisibleFlag(entry.fieldText, true);
    // Each name shown gets its room again.
    if (entry.fieldSource && entry.fieldText->DataSource() == entry.fieldSource)
        entry.fieldSource->OnDataChange = [this](QObject*, TField*) { PlaceLoopControls(); };
    PlaceLoopControls();
}

// Settings and files ------------------------------------------------------------------------

void QORLetter::ReadDefaults()
{
    SetComboTextQuietly(TIniFile(qor::RoderavAvudIniPath())
                            .ReadString(kLetterDefaultsSection, kLetterNameKey, QStringLiteral("Sample.ltr")));
}

void QORLetter::WriteDefaults()
{
    try {
        TIniFile(qor::RoderavAvudIniPath()).WriteString(kLetterDefaultsSection, kLetterNameKey, FileCombo->Text());
    } catch (const std::exception& error) {
        // Called from the destructor: reported, never thrown.
        qor::ui().ShowMessage(QStringLiteral("Unable to save the letter name - ") + QString::fromUtf8(error.what()));
    }
}

void QORLetter::SetComboTextQuietly(const QString& text)
{
    // Moving the handler out does not promise to leave it empty, so it is cleared explicitly
    // before the text changes and put back afterwards. With the handler in place, Load would set
    // the name, which would run EditHandler and so Load again.
    const auto change = std::move(FileCombo->OnChange);
    FileCombo->OnChange = nullptr;
    FileCombo->SetText(text);
    FileCombo->OnChange = change;
}

void QORLetter::Load(const QString& name)
{
    // With no name and nothing chosen in the combo this returns silently; a file that is missing
    // or unreadable is reported. In these cases the template and the combo's text stay as they
    // were.
    const QString chosen = name.isEmpty() ? FileCombo->GetFullName() : name;
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isFile()) {
        qor::ui().ShowMessage(QStringLiteral("Unable to find ") + QFileInfo(chosen).absoluteFilePath());
        return;
    }
    if (!Body->LoadFromFile(chosen)) {
        qor::ui().ShowMessage(QStringLiteral("Unable to read ") + QFileInfo(chosen).absoluteFilePath());
        return;
    }
    // Read back from the body rather than from the file, so that a later preview sets exactly what
    // the editor made of the file.
    templateText_ = Body->Rtf();
    Body->SetModified(false);
    SetComboTextQuietly(qor::ExtractFileName(chosen));
}

void QORLetter::Save(const QString& name)
{
    const QString chosen = name.isEmpty() ? FileCombo->GetFullName() : name;
    QString error;
    // After a failure the body still counts as modified and the old template stays, so the changes
    // are offered for saving again.
    if (!Body->SaveToFile(chosen, &error)) {
        qor::ui().ShowMessage(QStringLiteral("Unable to save ") + QFileInfo(chosen).absoluteFilePath() +
                              QStringLiteral(" - ") + error);
        return;
    }
    templateText_ = Body->Rtf();
    Body->SetModified(false);
    SetComboTextQuietly(qor::ExtractFileName(chosen));
}

// Button rows -------------------------------------------------------------------------------

void QORLetter::DisappearButtons()
{
    // The loop controls are not in this list and keep their state when the button row changes.
    for (QWidget* button : std::initializer_list<QWidget*>{PreviewButton, EditButton, ClearButton, DoneButton,
                                                           SaveButton, PrintButton, EnvelopeButton})
        qor::SetVisibleFlag(button, false);
    qor::SetVisibleFlag(DebugButton, qor::ui().DebuggerAttached());
}

void QORLetter::ShowButtonRow(std::initializer_list<std::pair<QWidget*, int>> buttons)
{
    // With the label at 8, a first button 60 wide and without a gap covers 8 to 68, and the next
    // with a gap of 4 starts at 72. This only shows buttons, so callers run DisappearButtons first
    // to remove the previous row.
    const int top = Bottom(NameLabel) + 12;
    int left = NameLabel->x();
    for (const auto& [button, gap] : buttons) {
        left += gap;
        // Sized again here: the form's font reaches the buttons after the panel is built.
        if (const auto* push = qobject_cast<QPushButton*>(button))
            button->resize(RowButtonWidth(*push), button->height());
        button->move(left, top);
        qor::SetVisibleFlag(button, true);
        left += button->width();
    }
    DebugButton->move(left + kLetterGap, top);
}

void QORLetter::Fire(const NotifyEvent& event)
{
    if (event)
        event(this);
}

void QORLetter::OfferToSaveChanges()
{
    // The question is asked only for a modified body. Answering No, or leaving the save dialog
    // without a file, does not stop the caller, which goes on either way.
    if (Body->Modified() && YesNoBox(QStringLiteral("Save the changes?"), QStringLiteral("Changes Made")))
        SaveHandler(this);
}

// Handlers ----------------------------------------------------------------------------------

void QORLetter::EditHandler(QObject*)
{
    // Serves the Edit button and a change in the combo. Loading the file again is what takes a
    // merged letter out of the body and brings the tokens back.
    Fire(BeforeOpen);
    Load(QString());
    DisappearButtons();
    ShowButtonRow({{PreviewButton, 0}, {SaveButton, kLetterGap}, {ClearButton, kLetterGap}, {DoneButton, kLetterGap}});
    Fire(AfterOpen);
}

void QORLetter::SaveHandler(QObject*)
{
    qor::FileDialogRequest request;
    request.defaultExt = QStringLiteral("ltr");
    request.filter = qor::QtFileFilter(QStringLiteral("Letter|*.ltr"));
    request.folder = InLocalDataDir(QString());
    request.fileName = FileCombo->Text();
    QString chosen;
    // Leaving the dialog without a file saves nothing, but OnSave is fired all the same.
    if (qor::ui().SaveFile(request, chosen))
        Save(chosen);
    Fire(OnSave);
}

void QORLetter::DoneHandler(QObject*)
{
    Fire(BeforeClose);
    // The offer comes before the name is written, since Save As may put another name into the
    // combo. Loaded reads this entry the next time.
    OfferToSaveChanges();
    try {
        TIniFile(qor::RoderavAvudIniPath()).WriteString(SectionName(), QStringLiteral("FileName"), FileCombo->Text());
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QStringLiteral("Unable to save the letter name - ") + QString::fromUtf8(error.what()));
    }
    Fire(AfterClose);
}

void QORLetter::ClearHandler(QObject*)
{
    Fire(BeforeNew);
    Body->clear();
    // Set quietly, or the emptied combo would run EditHandler and with it the Edit events and
    // button row.
    SetComboTextQuietly(QString());
    Body->SetModified(false);
    SaveButton->setEnabled(true);
    PreviewButton->setEnabled(true);
    Fire(AfterNew);
}

void QORLetter::PreviewHandler(QObject*)
{
    Fire(BeforeMake);
    // The merge below starts from the saved template, so edits the user declines to save do not
    // appear in the letter.
    OfferToSaveChanges();
    Body->selectAll();
    // The template is still empty when no file has been loaded or saved, and then the combo's file
    // is loaded. Otherwise the stored RTF replaces the last merged letter, so the tokens are there
    // again for the next record.
    if (templateText_.isEmpty())
        Load(QString());
    else
        Body->SetRtf(templateText_);
    MergeTokens();
    Body->SetSelStart(0);
    Body->setFocus();
    // The merged text must not count as an edit, or the next preview would offer to save it, and a
    // Yes could put one person's letter in place of the template.
    Body->SetModified(false);
    DisappearButtons();
    ShowButtonRow({{EditButton, 0}, {PrintButton, 12}, {EnvelopeButton, kLetterGap}, {DoneButton, kLetterGap}});
    Fire(AfterMake);
}

// The tokens are all found in the template first and replaced from the last one back, in the
// document: no merged value is searched again, so a name such as "<today>" stays as written.
void QORLetter::MergeTokens()
{
    const auto values =
        LetterMergeValues(tableDeceased_, tableAddress_, tableFH_, tableDirector_, tableContract_, DateFormat());
    // The raw text has one character for each position in the document, so an index found in it
    // can be used directly as a cursor position.
    const std::vector<TokenAt> tokens = FindTokens(Body->document()->toRawText(), values);
    // With tokens at 0 and 20, replacing the one at 20 leaves the position 0 valid; from the
    // front, the first value's length would shift the second token.
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        if (RemoveEmptyTokenLine(*Body->document(), *token))
            continue;
        Body->SetSelStart(token->position);
        Body->SetSelLength(token->length);
        Body->SetSelText(*token->value);
    }
}

void QORLetter::PrintHandler(QObject*)
{
    Fire(BeforePrint);
    // BeforePrint and AfterPrint are fired even when the dialog is cancelled; the Print All
    // handlers fire neither in that case.
    if (ShowPrinterDialog())
        Body->PrintDialog(QString());
    Fire(AfterPrint);
}

// One letter of a Print All: merged, shown, printed as a job of its own. Only the panel is
// repainted; no other event runs between letters.
void QORLetter::MergeAndPrint()
{
    // The full preview runs for each letter, so BeforeMake and AfterMake fire once per record too.
    // The printer is chosen beforehand by the Print All handler, not here.
    PreviewHandler(this);
    repaint();
    Body->PrintDialog(QString());
}

void QORLetter::PrintLoop1Handler(QObject*)
{
    QORTable* outer = loops_[0].table;
    QORTable* inner = loops_[1].table;
    if (!outer || !ShowPrinterDialog())
        return;
    Fire(BeforePrint);
    for (outer->First(); !outer->Eof(); outer->Next()) {
        if (!inner) {
            MergeAndPrint();
            continue;
        }
        // The second loop starts over for each record of the first: three outer records with two
        // inner ones each give six letters. An outer record that finds the second table empty
        // gives none.
        for (inner->First(); !inner->Eof(); inner->Next())
            MergeAndPrint();
    }
    Fire(AfterPrint);
}

void QORLetter::PrintLoop2Handler(QObject*)
{
    // Prints for the second loop alone; the first loop's table is not moved, so its values come
    // from the record it stands on.
    QORTable* loop = loops_[1].table;
    if (!loop || !ShowPrinterDialog())
        return;
    Fire(BeforePrint);
    for (loop->First(); !loop->Eof(); loop->Next())
        MergeAndPrint();
    Fire(AfterPrint);
}

void QORLetter::NavigatorClick(TDBNavigator* navigator)
{
    TDataSet* data = navigator->DataSource() ? navigator->DataSource()->DataSet() : nullptr;
    if (!data)
        return;
    // The navigator has moved the table by now. A click that leaves it at either end makes no new
    // preview; the cursor is put on the last or first record instead. An empty table is at both
    // ends, so both calls run.
    if (!data->Bof() && !data->Eof())
        PreviewHandler(this);
    if (data->Eof())
        data->Last();
    if (data->Bof())
        data->First();
}

void QORLetter::Loop1NavigatorClick(QObject*, TNavigateBtn) { NavigatorClick(Navigator1); }
void QORLetter::Loop2NavigatorClick(QObject*, TNavigateBtn) { NavigatorClick(Navigator2); }

void QORLetter::EnvelopeHandler(QObject*)
{
    // The envelope is for the current addressee, so the choice of all records is switched off. The
    // loop table is set as well because SetAddresseeTable fills it only while none is set, and a
    // table from an earlier click would remain. The funeral home gives the return address.
    EnvelopeButton->SetAllRecords(false);
    EnvelopeButton->SetAllRecordsOption(false);
    EnvelopeButton->SetAddresseeTable(tableAddress_);
    EnvelopeButton->SetAddresseeLoopTable(tableAddress_);
    EnvelopeButton->SetReturnAddressTable(tableFH_);
}

// The developer's view: word wrap and overwrite mode.
void QORLetter::DebugHandler(QObject*)
{
    // Each click switches both modes, so a second click restores them.
    Body->setLineWrapMode(Body->lineWrapMode() == QTextEdit::NoWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    Body->setOverwriteMode(!Body->overwriteMode());
    Body->update();
}

namespace Qorletter {
// Makes the panel known to the class registry as a component of the Qor palette.
void Register() { qor::RegisterComponents<QORLetter>(qor::palette::Qor); }
}  // namespace Qorletter
QOR_REGISTER_UNIT(Qorletter::Register);
