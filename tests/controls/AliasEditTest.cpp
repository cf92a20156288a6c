// The alias editor offscreen, opened as alias objects open it: its fields, the rows each
// connection shows, the masked edits, the checks before saving, and what is saved.
#include "controls/Aliaseditform.h"
#include "controls/BusyButton.h"
#include "controls/Qordircombodlg.h"
#include "data/QorAlias.h"
#include "platform/rtl/TIniFile.h"
#include "tests/data/InstallTree.h"
#include "tests/support/ScriptedUi.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using qor::test::InstallTree;
using qor::test::Script;

namespace {

// Sends one key press per character, so that an input mask takes or drops each of them as it does
// for a user. The key code stays 0 because the character travels in the event's text.
void Type(QWidget& control, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&control, &press);
    }
}

// isVisibleTo asks whether the control would show if the form did, so the answer also holds for a
// form that is never opened.
bool PathRowShown(const TQorAliasEdit& form) {
    return form.DataPathLabel->isVisibleTo(&form) && form.DataPathCombo->isVisibleTo(&form);
}

// True only when all four controls show; a false result means at least one is hidden, not that all
// are.
bool ServerRowsShown(const TQorAliasEdit& form) {
    return form.LanIpLabel->isVisibleTo(&form) && form.LanIpEdit->isVisibleTo(&form) &&
           form.LanPortLabel->isVisibleTo(&form) && form.LanPortEdit->isVisibleTo(&form);
}

TEST(AliasEdit, FormEditFillsTheFormAndSavesOnYes) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "QOR";
    alias->SetConnection(stADS_LOCAL, tree.File("Old"), QString());
    // FormEdit runs the dialog to its end before it returns, so the handler and the answer to the
    // question are queued first. The cast in the handler relies on the form name given with it.
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& form = static_cast<TQorAliasEdit&>(dialog);
            EXPECT_EQ(form.Caption(), "Alias Edit");
            EXPECT_EQ(form.AliasCombo->currentText(), "QOR");
            // The alias name is fixed while editing. The connection type is open here because
            // FormEdit gets true; the next test passes false and finds it disabled.
            EXPECT_FALSE(form.AliasCombo->isEnabled());
            EXPECT_EQ(form.ConnectionCombo->currentText(), "Local");
            EXPECT_TRUE(form.ConnectionCombo->isEnabled());
            EXPECT_EQ(form.DataPathCombo->Text(), tree.File("Old"));
            EXPECT_TRUE(PathRowShown(form));
            EXPECT_FALSE(form.LanIpEdit->isVisibleTo(&form));
            form.DataPathCombo->SetText(tree.File("New"));
            form.SaveButton->click();
        },
        "TQorAliasEdit");
    Script().ExpectMessage("Save Any Changes?", IDYES);
    EXPECT_EQ(alias->FormEdit(true), mrOk);
    // The user picks a folder, but the file stores the dictionary inside it: New becomes
    // New/qor.add;D.
    EXPECT_EQ(TIniFile(tree.AdsIni()).ReadString("Databases", "QOR", ""), tree.File("New/qor.add;D"));
    EXPECT_EQ(Script().Shown().back().caption, "Trevalin");
}

TEST(AliasEdit, NoKeepsTheFormOpenWithItsEditsAndCloseSavesNothing) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "QorLocal";
    alias->SetConnection(stADS_LOCAL, tree.File("Local"), QString());
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& form = static_cast<TQorAliasEdit&>(dialog);
            EXPECT_FALSE(form.ConnectionCombo->isEnabled());  // the type may not change here
            form.DataPathCombo->SetText(tree.File("Elsewhere"));
            form.SaveButton->click();
            // Lets anything the click has queued run first, so that a delayed close would show up
            // in the checks below.
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(form.DataPathCombo->Text(), tree.File("Elsewhere"));
            // After the No the form is still waiting, so the handler has to close it or FormEdit
            // would not return.
            form.CloseButton->click();
        },
        "TQorAliasEdit");
    Script().ExpectMessage("Save Any Changes?", IDNO);
    EXPECT_EQ(alias->FormEdit(false), mrCancel);
    // Nothing was saved before, so a refused save must not even create the file, and the alias
    // object keeps its old path.
    EXPECT_FALSE(QFileInfo::exists(tree.AdsIni()));
    EXPECT_EQ(alias->Path, tree.File("Local"));
}

TEST(AliasEdit, EachConnectionShowsItsRows) {
    TQorAliasEdit form;
    form.resize(477, 251);
    // The last case shows that the match is case-sensitive: "local" is not "Local" and gets the
    // server rows. It also leaves those rows showing for the position checks after the loop.
    for (const auto& [text, local] : std::vector<std::pair<QString, bool>>{
             {"Local", true}, {"Remote", false}, {"Internet", false}, {"local", false}}) {
        SCOPED_TRACE(text.toStdString());
        form.ConnectionCombo->setEditText(text);
        // Calling the handler directly brings the rows up to date without relying on setEditText
        // to raise the change.
        form.ConnectionComboChange(form.ConnectionCombo);
        EXPECT_EQ(PathRowShown(form), local);
        EXPECT_EQ(ServerRowsShown(form), !local);
    }
    // The address row takes the path row's place and the port row follows it.
    EXPECT_EQ(form.LanIpEdit->pos(), form.DataPathCombo->pos());
    EXPECT_EQ(form.LanIpLabel->pos(), form.DataPathLabel->pos());
    // QRect's bottom() is the last pixel row inside the control, so + 1 gives the first row below
    // it and + 4 is the gap. The same holds for right() in the next check.
    EXPECT_EQ(form.LanPortEdit->y(), form.LanIpEdit->geometry().bottom() + 1 + 4);
    EXPECT_EQ(form.LanPortLabel->geometry().right() + 1 + 4, form.LanPortEdit->x());
    EXPECT_EQ(form.DataPathCombo->y(), form.ConnectionCombo->geometry().bottom() + 1 + 4);
}

TEST(AliasEdit, MaskedEditsTakeAddressesAndShortPorts) {
    TQorAliasEdit form;
    for (const QString address : {"192.168.1.5", "10.0.0.17"}) {
        form.LanIpEdit->clear();
        Type(*form.LanIpEdit, address);
        EXPECT_EQ(form.LanIpEdit->text(), address);
        EXPECT_TRUE(form.LanIpEdit->hasAcceptableInput());
    }
    form.LanIpEdit->clear();
    // Neither the letter nor the fourth digit of 1234 reaches the text, and each typed dot moves
    // on to the next group. The port likewise stops after four digits, so 626345 leaves 6263.
    Type(*form.LanIpEdit, "10.a0.1234.5");
    EXPECT_EQ(form.LanIpEdit->text(), "10.0.123.5");
    Type(*form.LanPortEdit, "626345");
    EXPECT_EQ(form.LanPortEdit->text(), "6263");
}

// Values the alias cannot use are refused before the question, and the form stays open.
TEST(AliasEdit, SaveRefusesAnIncompleteAddressOrAnEmptyPath) {
    InstallTree tree;
    auto alias = MakeAliasIni();
    alias->AliasName = "QOR";
    alias->SetConnection(stADS_REMOTE, "192.168.1.5", "6262");
    // One opening of the form covers three saves. The first two are stopped by a message and leave
    // the form open for the next attempt; the third gets as far as the question.
    Script().ExpectForm(
        [&](QDialog& dialog) {
            auto& form = static_cast<TQorAliasEdit&>(dialog);
            EXPECT_TRUE(ServerRowsShown(form));
            EXPECT_EQ(form.LanIpEdit->text(), "192.168.1.5");
            EXPECT_EQ(form.LanPortEdit->text(), "6262");
            form.LanIpEdit->setText("192.168");
            form.SaveButton->click();
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isVisible());
            // The connection text decides which check applies: with "Local" the bad address no
            // longer matters, and a path of blanks counts as empty.
            form.ConnectionCombo->setEditText("Local");
            form.DataPathCombo->SetText("  ");
            form.SaveButton->click();
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.isVisible());
            form.ConnectionCombo->setEditText("Internet");
            form.LanIpEdit->setText("10.0.0.17");
            form.SaveButton->click();
        },
        "TQorAliasEdit");
    Script().ExpectMessage("Enter the server's IP address");
    Script().ExpectMessage("Enter the dictionary path.");
    Script().ExpectMessage("Save Any Changes?", IDYES);
    EXPECT_EQ(alias->FormEdit(true), mrOk);
    const TIniFile ini(tree.AdsIni());
    // A server connection is stored as a network path built from the address. The type goes to the
    // alias's own section, and the port to a section named after the address; 6262 is still the
    // port the alias was opened with.
    EXPECT_EQ(ini.ReadString("Databases", "QOR", ""), "//10.0.0.17/qor/qor.add;D");
    EXPECT_EQ(ini.ReadString("QOR_info", "ServerType", ""), "Internet");
    EXPECT_EQ(ini.ReadString("10.0.0.17", "INTERNET_PORT", ""), "6262");
}

}  // namespace
