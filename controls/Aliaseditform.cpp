/*
 * Builds the dialog for one alias's connection settings and supplies the function that alias
 * objects call to open it. Register hands EditAlias to the alias hook; EditAlias fills a form from
 * the caller's fields, runs it modally and writes the values back only on mrOk. The text of
 * ConnectionCombo decides which rows show, and the visibility of the path row in turn decides
 * which values Refusal checks before a save. The layout code lays the address row over the path
 * row, so the two must not be visible together.
 */
#include "controls/Aliaseditform.h"
#include "controls/Alignedpanel.h"
#include "controls/BusyButton.h"
#include "controls/Qordircombodlg.h"
#include "data/AliasHooks.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "platform/component/ClassRegistry.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// The list item and the comparison in ConnectionComboChange share this constant, so the two
// spellings cannot drift apart.
const QString Local = QStringLiteral("Local");

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect place, Qt::Alignment align) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(align);
    return label;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, QRect place) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // Text typed into the box stays in its edit line and is not added to the list on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(place);
    return combo;
}

// A one-line edit that takes only text of the pattern's shape; the text is complete when the
// whole pattern matches.
QLineEdit* MakeMaskedEdit(QWidget* parent, const char* name, QRect place, const QString& pattern) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    // The edit is the validator's parent and frees it. A validator lets half-finished text stand
    // while typing, so completeness has to be asked for separately, as Refusal does.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

BusyButton* MakeAliasButton(QWidget* parent, const char* name, const QString& caption, int left, int result) {
    auto* button = new BusyButton(parent, caption);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 4, 75, 25);
    button->SetModalResult(result);
    button->SetCursorBusy(crHourGlass);
    button->SetRestorePath(true);
    return button;
}

}  // namespace

// The rows and buttons must exist before the last two calls, which use their pointers unchecked.
// ConnectionComboChange is called directly because the first list item is chosen before the signal
// is connected, so nothing has set the row visibility yet.
TQorAliasEdit::TQorAliasEdit(QObject* owner) : TForm(owner) {
    SetName(QStringLiteral("QorAliasEdit"));
    SetCaption(QStringLiteral("Alias Edit"));
    SetCenteredOnScreen(true);
    resize(477, 251);
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);
    BuildButtons();
    BuildRows();
    FormStateIni = new QorFormStateIni(this);
    FormStateIni->SetName(QStringLiteral("FormStateIni"));
    qor::NotifyLoadedTree(this);
    ConnectionComboChange(ConnectionCombo);
    FormResize(this);
}

void TQorAliasEdit::BuildButtons() {
    AlignedPanel1 = new TAlignedPanel(this);
    AlignedPanel1->SetName(QStringLiteral("AlignedPanel1"));
    ButtonPanel = new TAlignedPanel(AlignedPanel1);
    ButtonPanel->SetName(QStringLiteral("ButtonPanel"));
    // The panel's width of 213 fits two buttons 75 wide at 21 and 117: 21 pixels stay free before,
    // between and after them (21 + 75 + 21 + 75 + 21).
    ButtonPanel->setGeometry(132, 4, 213, 33);
    ButtonPanel->setFrameShape(QFrame::NoFrame);
    ButtonPanel->SetAlignHorz(haCenter);
    ButtonPanel->SetAlignVert(vaCenter);
    SaveButton = MakeAliasButton(ButtonPanel, "SaveButton", QStringLiteral("&Save"), 21, mrOk);
    SaveButton->SetDefault(true);
    // Only Save needs a handler, since it may have to withdraw its mrOk; Close carries mrCancel
    // and checks nothing.
    SaveButton->OnClick = [this] { SaveButtonClick(SaveButton); };
    CloseButton = MakeAliasButton(ButtonPanel, "CloseButton", QStringLiteral("&Close"), 117, mrCancel);
    CloseButton->SetCancel(true);
}

void TQorAliasEdit::BuildRows() {
    EditPanel = new TAlignedPanel(this);
    EditPanel->SetName(QStringLiteral("EditPanel"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Label1 = MakeLabel(EditPanel, "Label1", QStringLiteral("Data Location information"), {0, 0, 477, 25},
                       Qt::AlignCenter);
    AliasCombo = MakeCombo(EditPanel, "AliasCombo", {140, 42, 221, 26});
    ConnectionLabel = MakeLabel(EditPanel, "ConnectionLabel", QStringLiteral("Connection:"), {7, 71, 127, 21}, right);
    ConnectionCombo = MakeCombo(EditPanel, "ConnectionCombo", {140, 69, 221, 26});
    ConnectionCombo->addItems({Local, QStringLiteral("Remote"), QStringLiteral("Internet")});
    ConnectionCombo->setCurrentIndex(0);
    // The combo is editable, so this runs with each change of the text and not just on a choice
    // from the list: while "Loca" stands there, the server rows show.
    connect(ConnectionCombo, &QComboBox::currentTextChanged, this, [this] { ConnectionComboChange(ConnectionCombo); });
    DataPathLabel = MakeLabel(EditPanel, "DataPathLabel", QStringLiteral("Dictionary Path"), {1, 98, 135, 21}, right);
    DataPathCombo = new QORDirComboDlg(EditPanel);
    DataPathCombo->SetName(QStringLiteral("DataPathCombo"));
    DataPathCombo->setGeometry(140, 96, 325, 26);
    DataPathCombo->SetShowButton(true);
    LanIpLabel = MakeLabel(EditPanel, "LanIpLabel", QStringLiteral("IP"), {7, 125, 127, 21}, right);
    LanIpEdit = MakeMaskedEdit(EditPanel, "LanIpEdit", {140, 123, 254, 26},
                               QStringLiteral("\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}"));
    LanPortLabel = MakeLabel(EditPanel, "LanPortLabel", QStringLiteral("Port"), {7, 152, 127, 21}, right);
    LanPortEdit = MakeMaskedEdit(EditPanel, "LanPortEdit", {140, 150, 90, 26}, QStringLiteral("\\d{1,4}"));
    // The chain covers both kinds of row; Tab passes over hidden widgets, so it serves either
    // connection type.
    setTabOrder(AliasCombo, ConnectionCombo);
    setTabOrder(ConnectionCombo, DataPathCombo);
    setTabOrder(DataPathCombo, LanIpEdit);
    setTabOrder(LanIpEdit, LanPortEdit);
}

void TQorAliasEdit::ConnectionComboChange(QObject*) {
    // Only the word as the list spells it is local; any other text asks for a server.
    const bool local = ConnectionCombo->currentText() == Local;
    DataPathLabel->setVisible(local);
    // isVisibleTo asks whether the widget would show if the form did. isVisible would answer false
    // while the form is still closed, as it is in the constructor and in EditAlias. For "Remote"
    // the label is hidden, the path box follows it, and server becomes true for the four address
    // and port widgets.
    DataPathCombo->setVisible(DataPathLabel->isVisibleTo(this));
    const bool server = !DataPathCombo->isVisibleTo(this);
    for (QWidget* row : {static_cast<QWidget*>(LanIpLabel), static_cast<QWidget*>(LanIpEdit),
                         static_cast<QWidget*>(LanPortLabel), static_cast<QWidget*>(LanPortEdit)})
        row->setVisible(server);
}

// Only the rows in use are judged, so a half-typed address left behind does not block saving a
// local connection. A path of nothing but spaces counts as empty.
QString TQorAliasEdit::Refusal() const {
    if (DataPathCombo->isVisibleTo(this))
        return DataPathCombo->Text().trimmed().isEmpty() ? QStringLiteral("Enter the dictionary path.") : QString();
    // False for an empty edit and for "192.168.1.", whose last group lacks a digit. Text put in by
    // setText does not pass through the validator, so the check also covers values that came from
    // the alias.
    if (!LanIpEdit->hasAcceptableInput())
        return QStringLiteral("Enter the server's IP address as four numbers separated by dots, for example "
                              "192.168.1.5.");
    return QString();
}

// The handler never sets mrOk itself; it only resets the result to mrNone, which keeps the form
// open with its entries, after a refusal or when the question is not answered with Yes.
void TQorAliasEdit::SaveButtonClick(QObject*) {
    const QString refusal = Refusal();
    if (!refusal.isEmpty()) {
        qor::ui().ShowMessage(refusal);
        SetModalResult(mrNone);
        return;
    }
    if (!YesNoBox(QStringLiteral("Save Any Changes?"), QStringLiteral("Trevalin"))) SetModalResult(mrNone);
}

// The order matters: the panels get their size first because their contents are placed inside
// them, and each Position call relies on a place set before it. At a height of 251 the button
// strip starts at 210 and the rows get the 210 pixels above it.
void TQorAliasEdit::FormResize(QObject*) {
    AlignedPanel1->setGeometry(0, height() - 41, width(), 41);
    EditPanel->setGeometry(0, 0, width(), height() - 41);
    Label1->setGeometry(0, 0, EditPanel->width(), 25);
    AlignInsideParent(ButtonPanel, haCenter, vaCenter);
    PositionBelow(DataPathCombo, ConnectionCombo, 4);
    PositionLeft(DataPathLabel, DataPathCombo, 4);
    PositionSame(LanIpEdit, DataPathCombo, 0);
    PositionSame(LanIpLabel, DataPathLabel, 0);
    PositionBelow(LanPortEdit, LanIpEdit, 4);
    PositionLeft(LanPortLabel, LanPortEdit, 4);
}

void TQorAliasEdit::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    // A resize can arrive before BuildRows has made the panels, and then there is nothing to
    // place.
    if (EditPanel) FormResize(this);
}

namespace {

// The editor that alias objects open: the form on the fields, run modally, the fields taken
// back on OK.
int EditAlias(qor::AliasEditFields& fields) {
    TQorAliasEdit form;
    form.AliasCombo->setEditText(fields.aliasName);
    form.ConnectionCombo->setEditText(fields.connection);
    form.DataPathCombo->SetText(fields.path);
    form.LanIpEdit->setText(fields.ipAddress);
    form.LanPortEdit->setText(fields.port);
    form.AliasCombo->setEnabled(false);
    // setEditText signals only a real change, so the direct call settles the rows in any case. An
    // empty connection shows the server rows.
    form.ConnectionComboChange(form.ConnectionCombo);
    form.ConnectionCombo->setEnabled(fields.typeChangeAllowed);
    const int result = form.ShowModal();
    // Any other result leaves the caller's fields untouched. On OK the hidden rows are copied too,
    // so the path survives a change to a server connection. The name comes back as it was, its box
    // being disabled.
    if (result == mrOk) {
        fields.aliasName = form.AliasCombo->currentText();
        fields.connection = form.ConnectionCombo->currentText();
        fields.path = form.DataPathCombo->Text();
        fields.ipAddress = form.LanIpEdit->text();
        fields.port = form.LanPortEdit->text();
    }
    return result;
}

}  // namespace

namespace Aliaseditform {
void Register() {
    qor::RegisterClasses<TQorAliasEdit>();
    // The editor is passed as a plain function, so its callers need the hook but not this form
    // class.
    qor::SetAliasEditor(EditAlias);
}
}  // namespace Aliaseditform
QOR_REGISTER_UNIT(Aliaseditform::Register);
