// The sample host's case form opened on a case as the host opens it: what its Case tab shows.
#include "CaseCard.h"
#include "CaseForm.h"
#include "controls/BusyButton.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/dbcontrols/TwwDBComboBox.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "stationery/QORCard.h"
#include "stationery/QORVespraGroup.h"
#include "stationery/QorRtfResizer.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include "tests/dbcontrols/BoxesTakeTheFocus.h"
#include "tests/editors/ContractEditFixture.h"
#include "tests/support/KeyEvents.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <iterator>
#include <tuple>

namespace {

// The question before what was typed on the case is lost.
constexpr const char* kLoseQuestion = "Close the case anyway and lose everything typed on it";

class CaseFormTest : public qor::test::ContractEditFixture {
protected:
    // A case: its funeral and its at-need contract, with the contract's amounts as stored.
    void AddCase(int deceased, const QString& number, const QString& charge, const QString& balance)
    {
        const QString id = QString::number(deceased);
        Exec("INSERT INTO Funeral (FuneralNo, DeceasedID) VALUES ('" + number + "', " + id + ")");
        Exec("INSERT INTO Atneed (ID, ContractNo, DeceasedID, OriginalCharge, CurrentBalance) VALUES ('C" + id +
             "', '" + number + "', " + id + ", " + charge + ", " + balance + ")");
    }

    // The text a user reads in the control beside a label of the Case tab.
    static QString ShownBeside(CaseForm& form, const QString& caption)
    {
        for (QFormLayout* rows : form.findChildren<QFormLayout*>())
            for (int row = 0; row < rows->rowCount(); ++row) {
                auto* label = qobject_cast<QLabel*>(rows->itemAt(row, QFormLayout::LabelRole)->widget());
                if (label && label->text() == caption)
                    return rows->itemAt(row, QFormLayout::FieldRole)->widget()->property("text").toString();
            }
        return "<no control labelled " + caption + ">";
    }

    // A case as the demo enters it: the deceased died at 2:35 PM in Cook county, buried in a
    // cemetery of the places book, the contract arranged by its director.
    void AddWholeCase(int directorId = 1)
    {
        AddPerson(77, "Doe", "John");
        Exec("UPDATE Person SET Hours = 14, Minutes = 35 WHERE PersonID = 77");
        AddCase(77, "2026-0041", "4760", "3760");
        Exec("UPDATE Funeral SET DeceasedName = 'Doe, John'");
        Exec("UPDATE Atneed SET DirectorID = " + QString::number(directorId));
        Exec("INSERT INTO Details (DeceasedID, DeathCounty) VALUES (77, 'Cook')");
        Exec("INSERT INTO Disposition (DeceasedID, Method) VALUES (77, 'Burial')");
        for (const auto& [id, bond, name] : {std::tuple{5, "Cemetery", "Oak Ridge Cemetery"},
                                            std::tuple{6, "Cemetery", "Greenlawn Cemetery"},
                                            std::tuple{7, "Church", "Grace Church"}})
            Exec("INSERT INTO Places (ID, Bond, Name, City, State) VALUES (?, ?, ?, 'Springfield', 'IL')",
                 {Variant(id), Variant(QString(bond)), Variant(QString(name))});
        Exec("INSERT INTO PersonEr (DeceasedID, DeceasedName, Bond, PersonID, PersonName) "
             "VALUES (77, 'Doe, John', 'Cemetery', 5, 'Oak Ridge Cemetery')");
        for (const auto& [id, first, last] : {std::tuple{1, "Alice", "Grant"}, std::tuple{2, "Ben", "Baker"}})
            Exec("INSERT INTO Professional (ID, Bond, FirstName, LastName, LastFirstMiddle) VALUES (?, 'Director', ?, ?, ?)",
                 {Variant(id), Variant(QString(first)), Variant(QString(last)), Variant(QString(last) + ", " + first)});
    }

    template <class Control>
    static Control& ControlOf(CaseForm& form, const QString& name)
    {
        auto* control = form.findChild<Control*>(name);
        EXPECT_TRUE(control) << name.toStdString();
        return *control;
    }

    // Typed as a person types it, and left with Tab.
    static void TypeAndLeave(QLineEdit& edit, const QString& text)
    {
        edit.setText(text);
        emit edit.textEdited(text);
        emit edit.editingFinished();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &out);
    }

    static QORTable& Module(CaseForm& form, const char* name) { return form.Module(name)->Table(); }

    // Every control on a page lies inside it, none cut at its edge; one inside a scrolling part
    // of the page is that part's to show.
    static void ExpectEveryControlWhole(QWidget& page)
    {
        for (QWidget* control : page.findChildren<QWidget*>()) {
            if (!control->isVisible() || InsideAScrollingPart(*control, page)) continue;
            const QRect placed(control->mapTo(&page, QPoint(0, 0)), control->size());
            EXPECT_TRUE(page.rect().contains(placed))
                << control->metaObject()->className() << " " << control->objectName().toStdString() << " cut";
        }
    }

    static bool InsideAScrollingPart(const QWidget& control, const QWidget& page)
    {
        for (QWidget* up = control.parentWidget(); up && up != &page; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(up)) return true;
        return false;
    }

    // Scrolled to its end, the page's far corner is in view.
    static void ExpectReachableThroughTheScrollBars(QScrollArea& area)
    {
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        QWidget& page = *area.widget();
        const QPoint farCorner = page.mapTo(area.viewport(), page.rect().bottomRight());
        EXPECT_TRUE(area.viewport()->rect().contains(farCorner))
            << "the page is " << page.width() << " x " << page.height() << ", its view "
            << area.viewport()->width() << " x " << area.viewport()->height();
        area.horizontalScrollBar()->setValue(0);
        area.verticalScrollBar()->setValue(0);
    }

    QString CaseCemeteryId() { return Text("SELECT PersonID FROM PersonEr WHERE DeceasedID = 77 AND Bond = 'Cemetery'"); }
};

// The contract's amounts read as money, as every printout writes them, a credit included, on
// each case the form is opened on.
TEST_F(CaseFormTest, TheCaseTabShowsTheContractsAmountsAsMoney)
{
    const struct {
        const char* number;
        const char* charge;
        const char* balance;
        QString chargeShown;
        QString balanceShown;
    } cases[] = {
        {"2026-0041", "4760", "3760", "$4,760.00", "$3,760.00"},
        {"2026-0042", "1250.5", "-249.5", "$1,250.50", "-$249.50"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        AddCase(77 + int(i), cases[i].number, cases[i].charge, cases[i].balance);

    CaseForm form(nullptr);
    QORDBRichEdit log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(form.OpenCase(&log, c.number)) << log.toPlainText().toStdString();
        EXPECT_EQ(ShownBeside(form, "Contract amount"), c.chargeShown);
        EXPECT_EQ(ShownBeside(form, "Balance due"), c.balanceShown);
    }
}

// The Case tab has no Save: what was typed is stored when its window closes, however it closes.
TEST_F(CaseFormTest, WhatWasTypedOnTheCaseTabIsStoredWhenTheWindowCloses)
{
    AddWholeCase();
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    qor::test::Script().ExpectForm([](QDialog& shown) {
        auto& caseForm = static_cast<CaseForm&>(shown);
        TypeAndLeave(ControlOf<TwwDBEdit>(caseForm, "DeathCountyEdit"), "Lake");
        ControlOf<TwwDBComboBox>(caseForm, "DispositionCombo").setFocus();
        ControlOf<TwwDBComboBox>(caseForm, "DispositionCombo").SetText("Cremation");
        caseForm.Close();
    }, "CaseForm");
    form.ShowModal();
    EXPECT_EQ(Text("SELECT DeathCounty FROM Details WHERE DeceasedID = 77"), "Lake");
    EXPECT_EQ(Text("SELECT Method FROM Disposition WHERE DeceasedID = 77"), "Cremation");
}

// A value that cannot be stored keeps the window open unless the user says to lose it: Enter on
// the question keeps what was typed, and the case's other edits are stored once it is corrected.
TEST_F(CaseFormTest, ClosingWithAValueThatCannotBeStoredKeepsTheCaseUnlessTheUserSaysToLoseIt)
{
    AddWholeCase();
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    qor::test::Script().ExpectForm([](QDialog& shown) {
        auto& caseForm = static_cast<CaseForm&>(shown);
        qor::test::Script().ExpectMessage("'25' is not a valid hour of death (0-23)");
        TypeAndLeave(ControlOf<TwwDBEdit>(caseForm, "DeathHoursEdit"), "25");
        TypeAndLeave(ControlOf<TwwDBEdit>(caseForm, "DeathCountyEdit"), "Lake");
        // Enter takes the question's default answer.
        qor::test::Script().SetAllowUnscriptedMessages(true);
        caseForm.Close();
        qor::test::Script().SetAllowUnscriptedMessages(false);
        const auto& question = qor::test::Script().Shown().back();
        EXPECT_TRUE(question.text.contains(kLoseQuestion)) << question.text.toStdString();
        EXPECT_TRUE(caseForm.isVisible());
        TypeAndLeave(ControlOf<TwwDBEdit>(caseForm, "DeathHoursEdit"), "15");
        caseForm.Close();
    }, "CaseForm");
    form.ShowModal();
    EXPECT_EQ(Text("SELECT DeathCounty FROM Details WHERE DeceasedID = 77"), "Lake");
    EXPECT_EQ(Text("SELECT Hours FROM Person WHERE PersonID = 77"), "15");
}

// Whichever module holds a value that cannot be stored, closing asks before losing it (Enter
// answering No) and keeps the window, also when a later change elsewhere could be stored; once
// corrected, everything typed is stored.
TEST_F(CaseFormTest, AnyModuleThatCannotBeStoredKeepsTheWindow)
{
    AddWholeCase();
    const struct {
        const char* name;
        const char* control;
        const char* typed;
        const char* refusal;
        const char* corrected;
        const char* query;
        const char* stored;
    } refused[] = {
        {"a burial date that is no date", "CemeteryDateEdit", "13/45/2026", "'13/45/2026' is not a valid date",
         "12/20/2026", "SELECT BurialDate FROM Disposition WHERE DeceasedID = 77", "2026-12-20"},
        {"an hour of death outside the day", "DeathHoursEdit", "25", "'25' is not a valid hour of death (0-23)", "15",
         "SELECT Hours FROM Person WHERE PersonID = 77", "15"},
    };
    const struct {
        const char* control;
        const char* hint;
        const char* typed;
        const char* query;
    } later[] = {
        {"FirstNameEdit", "First name", "Jonathan", "SELECT FirstName FROM Person WHERE PersonID = 77"},
        {"DeathCountyEdit", "County of death", "Lake", "SELECT DeathCounty FROM Details WHERE DeceasedID = 77"},
    };
    for (const auto& r : refused)
        for (const auto& l : later) {
            SCOPED_TRACE(std::string(r.name) + ", then " + l.control);
            CaseForm form(nullptr);
            QORDBRichEdit log;
            ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
            qor::test::Script().ExpectForm([&](QDialog& shown) {
                auto& caseForm = static_cast<CaseForm&>(shown);
                qor::test::Script().ExpectMessage(r.refusal);
                TypeAndLeave(ControlOf<QLineEdit>(caseForm, r.control), r.typed);
                TypeAndLeave(ControlOf<QLineEdit>(caseForm, l.control), l.typed);
                qor::test::Script().SetAllowUnscriptedMessages(true);
                caseForm.Close();
                qor::test::Script().SetAllowUnscriptedMessages(false);
                const auto& question = qor::test::Script().Shown().back();
                EXPECT_TRUE(question.text.contains(kLoseQuestion)) << question.text.toStdString();
                EXPECT_FALSE(question.text.contains(r.refusal)) << "the refusal said twice";
                // What was typed into the refused value's own record would be lost with it; the
                // other records were stored.
                const bool sameRecord = QString(r.control) == "DeathHoursEdit" && QString(l.control) == "FirstNameEdit";
                EXPECT_EQ(question.text.contains(QString(l.hint) + ": " + l.typed), sameRecord) << question.text.toStdString();
                EXPECT_TRUE(question.flags & MB_DEFBUTTON2) << "Enter keeps the window";
                ASSERT_TRUE(caseForm.isVisible());
                EXPECT_EQ(ControlOf<QLineEdit>(caseForm, r.control).text(), r.typed) << "what was typed is kept";
                TypeAndLeave(ControlOf<QLineEdit>(caseForm, r.control), r.corrected);
                caseForm.Close();
            }, "CaseForm");
            form.ShowModal();
            EXPECT_EQ(Text(r.query), r.stored);
            EXPECT_EQ(Text(l.query), l.typed);
            Exec("UPDATE Person SET FirstName = 'John', Hours = 14 WHERE PersonID = 77");
            Exec("UPDATE Details SET DeathCounty = 'Cook'");
            Exec("UPDATE Disposition SET BurialDate = NULL");
        }
}

// Escape with an hour of death outside the day still in its box says so once, then asks before
// losing what was typed, naming it (the name corrected with it too), Enter keeping the window.
// Corrected, Escape asks whether to save: Cancel keeps the window, Yes saves and says so in the log.
TEST_F(CaseFormTest, EscapeWithAValueThatCannotBeStoredSaysSoOnceThenAsks)
{
    AddWholeCase();
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    const qor::test::BoxesTakeTheFocus::Scope boxes(form);
    qor::test::Script().ExpectForm([](QDialog& shown) {
        auto& caseForm = static_cast<CaseForm&>(shown);
        TypeAndLeave(ControlOf<TwwDBEdit>(caseForm, "FirstNameEdit"), "Jonathan");
        auto& hours = ControlOf<TwwDBEdit>(caseForm, "DeathHoursEdit");
        hours.setFocus();
        hours.selectAll();
        qor::test::TypeKeys(hours, "25");
        const size_t before = qor::test::Script().Shown().size();
        qor::test::Script().ExpectMessage("'25' is not a valid hour of death (0-23)");
        qor::test::Script().ExpectMessage(kLoseQuestion, IDNO);
        qor::test::PressKey(hours, Qt::Key_Escape);
        const QStringList told = qor::test::Script().ShownTexts();
        EXPECT_EQ(qor::test::Script().Shown().size(), before + 2) << told.join("\n").toStdString();
        EXPECT_FALSE(told.last().contains("not a valid hour")) << "the refusal said twice";
        EXPECT_TRUE(told.last().contains("First name: Jonathan")) << told.last().toStdString();
        ASSERT_TRUE(caseForm.isVisible());
        EXPECT_EQ(caseForm.focusWidget(), &hours) << "back in the box to correct it";
        hours.selectAll();
        qor::test::TypeKeys(hours, "15");
        qor::test::Script().ExpectMessage("Save what was typed on the case?", IDCANCEL);
        qor::test::PressKey(hours, Qt::Key_Escape);
        ASSERT_TRUE(caseForm.isVisible());
        const QString asked = qor::test::Script().ShownTexts().last();
        EXPECT_TRUE(asked.contains("First name: Jonathan")) << asked.toStdString();
        EXPECT_TRUE(asked.contains("Hour of death (0-23): 15")) << asked.toStdString();
        qor::test::Script().ExpectMessage("Save what was typed on the case?", IDYES);
        qor::test::PressKey(hours, Qt::Key_Escape);
    }, "CaseForm");
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(Text("SELECT Hours || ' ' || FirstName FROM Person WHERE PersonID = 77"), "15 Jonathan");
    EXPECT_TRUE(log.toPlainText().contains("Case 2026-0041: what was typed on the Case window was saved"))
        << log.toPlainText().toStdString();
}

// Escape with nothing typed but a value the case cannot take never closes the window unasked:
// the refusal is said, then the question has nothing else to list. No keeps the window with the
// value in its box to correct (put back as it was, Escape then has nothing to ask about); Yes
// loses it, and the log says so.
TEST_F(CaseFormTest, EscapeWithOnlyARefusedValueAsksBeforeLosingIt)
{
    AddWholeCase();
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "kept" : "lost");
        CaseForm form(nullptr);
        QORDBRichEdit log;
        ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
        const qor::test::BoxesTakeTheFocus::Scope boxes(form);
        qor::test::Script().ExpectForm([answer](QDialog& shown) {
            auto& caseForm = static_cast<CaseForm&>(shown);
            auto& hours = ControlOf<TwwDBEdit>(caseForm, "DeathHoursEdit");
            hours.setFocus();
            hours.selectAll();
            qor::test::TypeKeys(hours, "25");
            qor::test::Script().ExpectMessage("'25' is not a valid hour of death (0-23)");
            qor::test::Script().ExpectMessage(kLoseQuestion, answer);
            qor::test::PressKey(hours, Qt::Key_Escape);
            const auto& asked = qor::test::Script().Shown().back();
            EXPECT_TRUE(asked.text.endsWith("since it was last saved?")) << asked.text.toStdString();
            EXPECT_TRUE(asked.flags & MB_DEFBUTTON2) << "Enter keeps the window";
            if (answer == IDYES) return;
            ASSERT_TRUE(caseForm.isVisible());
            EXPECT_EQ(caseForm.focusWidget(), &hours) << "back in the box to correct it";
            EXPECT_EQ(hours.text(), "25");
            hours.selectAll();
            qor::test::TypeKeys(hours, "14");
            qor::test::PressKey(hours, Qt::Key_Escape);
        }, "CaseForm");
        EXPECT_EQ(form.ShowModal(), mrCancel);
        EXPECT_EQ(Text("SELECT Hours FROM Person WHERE PersonID = 77"), "14");
        EXPECT_EQ(log.toPlainText().contains("Case 2026-0041: what was typed on the Case window was not saved"),
                  answer == IDYES)
            << log.toPlainText().toStdString();
    }
}

// Escape keeps nothing unasked: No loses what was typed, and the log says so; with nothing typed
// the window just closes.
TEST_F(CaseFormTest, EscapeLosesWhatWasTypedOnlyWhenThePersonSaysSo)
{
    AddWholeCase();
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    qor::test::Script().ExpectForm([](QDialog& shown) {
        auto& caseForm = static_cast<CaseForm&>(shown);
        auto& county = ControlOf<TwwDBEdit>(caseForm, "DeathCountyEdit");
        county.setFocus();
        county.selectAll();
        qor::test::TypeKeys(county, "Lake");
        qor::test::Script().ExpectMessage("County of death: Lake", IDNO);
        qor::test::PressKey(county, Qt::Key_Escape);
    }, "CaseForm");
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(Text("SELECT DeathCounty FROM Details WHERE DeceasedID = 77"), "Cook");
    EXPECT_TRUE(log.toPlainText().contains("Case 2026-0041: what was typed on the Case window was not saved"))
        << log.toPlainText().toStdString();

    qor::test::Script().ExpectForm([](QDialog& shown) {
        qor::test::PressKey(ControlOf<TwwDBEdit>(static_cast<CaseForm&>(shown), "DeathCountyEdit"), Qt::Key_Escape);
    }, "CaseForm");
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(ControlOf<TwwDBEdit>(form, "DeathCountyEdit").text(), "Cook");
}

// A birth or a death has happened: a year typed in two digits is never read as one to come,
// today being 12/16/2026; a burial may be.
TEST_F(CaseFormTest, ATwoDigitBirthOrDeathYearIsNeverAYearToCome)
{
    AddWholeCase();
    qor::test::Script().SetNow(EncodeDate(2026, 12, 16) + 0.4);
    const struct {
        const char* control;
        const char* typed;
        const char* query;
        const char* stored;
    } dates[] = {
        {"BirthDateEdit", "030340", "SELECT BirthDate FROM Person WHERE PersonID = 77", "1940-03-03"},
        {"DeathDateEdit", "121626", "SELECT DeathDate FROM Person WHERE PersonID = 77", "2026-12-16"},
        {"DeathDateEdit", "12/17/26", "SELECT DeathDate FROM Person WHERE PersonID = 77", "1926-12-17"},
        {"CemeteryDateEdit", "122026", "SELECT BurialDate FROM Disposition WHERE DeceasedID = 77", "2026-12-20"},
    };
    for (const auto& date : dates) {
        SCOPED_TRACE(std::string(date.control) + " " + date.typed);
        CaseForm form(nullptr);
        QORDBRichEdit log;
        ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
        TypeAndLeave(ControlOf<QLineEdit>(form, date.control), date.typed);
        ASSERT_TRUE(form.StoreEdits());
        EXPECT_EQ(Text(date.query), date.stored);
    }
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    EXPECT_EQ(ControlOf<QLineEdit>(form, "BirthDateEdit").text(), "03/03/1940");
}

// The deceased's name and date of death corrected on the Case tab reach every copy the case
// keeps of them: the funeral, the contract and the people of the case, as the people book's
// own corrections do.
TEST_F(CaseFormTest, ANameCorrectedOnTheCaseTabReachesTheCaseAndItsContract)
{
    AddWholeCase();
    Exec("UPDATE Atneed SET DeceasedName = 'Doe, John'");
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    TypeAndLeave(ControlOf<QLineEdit>(form, "FirstNameEdit"), "Jonathan");
    TypeAndLeave(ControlOf<QLineEdit>(form, "DeathDateEdit"), "12/10/2026");
    ASSERT_TRUE(form.StoreEdits());
    EXPECT_EQ(Text("SELECT LastFirstMiddle FROM Person WHERE PersonID = 77"), "Doe, Jonathan");
    EXPECT_EQ(Text("SELECT DeceasedName FROM Atneed WHERE DeceasedID = 77"), "Doe, Jonathan");
    EXPECT_EQ(Text("SELECT DeceasedName || ' ' || DeathDate FROM Funeral WHERE DeceasedID = 77"),
              "Doe, Jonathan 2026-12-10");
    EXPECT_EQ(Text("SELECT DeceasedName FROM PersonEr WHERE DeceasedID = 77 AND Bond = 'Cemetery'"), "Doe, Jonathan");
}

// The informant's name corrected on the Case tab reaches the copies the case keeps of it: the
// person's sorted name and the case's people row naming the informant.
TEST_F(CaseFormTest, TheInformantsNameCorrectedOnTheCaseTabReachesItsCopies)
{
    AddWholeCase();
    AddPerson(88, "Doe", "Jane");
    Exec("INSERT INTO PersonEr (DeceasedID, DeceasedName, Bond, PersonID, PersonName, SearchName) "
         "VALUES (77, 'Doe, John', 'Informant', 88, 'Jane Doe', 'Doe, Jane')");
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    ASSERT_EQ(ControlOf<QLineEdit>(form, "InformantFirstNameEdit").text(), "Jane");
    TypeAndLeave(ControlOf<QLineEdit>(form, "InformantFirstNameEdit"), "Janet");
    ASSERT_TRUE(form.StoreEdits());
    EXPECT_EQ(Text("SELECT LastFirstMiddle FROM Person WHERE PersonID = 88"), "Doe, Janet");
    EXPECT_EQ(Text("SELECT SearchName || ' / ' || PersonName FROM PersonEr WHERE DeceasedID = 77 AND Bond = 'Informant'"),
              "Doe, Janet / Janet Doe");
    EXPECT_EQ(Text("SELECT LastFirstMiddle FROM Person WHERE PersonID = 77"), "Doe, John");
}

// The cemetery box lists the places book's cemeteries; a cemetery picked or typed becomes the
// case's and stays when the case is opened again, and no place is renamed by it. A name the book
// does not hold is added to it as a cemetery only when the user says so.
TEST_F(CaseFormTest, TheCemeteryIsChosenFromThePlacesBookAndKept)
{
    AddWholeCase();
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    auto& box = ControlOf<TwwDBComboBox>(form, "CemeteryCombo");
    EXPECT_EQ(box.ItemTexts(), QStringList({"Greenlawn Cemetery", "Oak Ridge Cemetery"}));
    EXPECT_EQ(box.Text(), "Oak Ridge Cemetery");

    TypeAndLeave(*box.lineEdit(), "greenlawn cemetery");
    EXPECT_EQ(CaseCemeteryId(), "6");
    EXPECT_EQ(box.Text(), "Greenlawn Cemetery");
    EXPECT_EQ(form.Field("CemeteryNameCityState")->DisplayText(), "Greenlawn Cemetery, Springfield, IL");
    EXPECT_EQ(Text("SELECT Name FROM Places WHERE ID = 5"), "Oak Ridge Cemetery");

    qor::test::Script().ExpectMessage("\"Rosehill Cemetery\" is not a cemetery of the places book", IDNO);
    TypeAndLeave(*box.lineEdit(), "Rosehill Cemetery");
    EXPECT_EQ(CaseCemeteryId(), "6");
    EXPECT_EQ(box.Text(), "Greenlawn Cemetery");

    qor::test::Script().ExpectMessage("\"Rosehill Cemetery\" is not a cemetery of the places book", IDYES);
    TypeAndLeave(*box.lineEdit(), "Rosehill Cemetery");
    EXPECT_EQ(Text("SELECT Bond FROM Places WHERE Name = 'Rosehill Cemetery'"), "Cemetery");
    EXPECT_EQ(CaseCemeteryId(), Text("SELECT ID FROM Places WHERE Name = 'Rosehill Cemetery'"));
    EXPECT_TRUE(box.ItemTexts().contains("Rosehill Cemetery"));

    ASSERT_TRUE(form.OpenCase(&log, "2026-0041"));
    EXPECT_EQ(box.Text(), "Rosehill Cemetery");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM PersonEr WHERE DeceasedID = 77 AND Bond = 'Cemetery'"), 1);
}

// The hour of death is 0 to 23 and the minute 0 to 59: another number is refused where it is
// typed, and one stored before is never printed as another time.
TEST_F(CaseFormTest, AnHourOrMinuteOutsideTheDayIsRefusedAndNeverPrintedAsAnotherTime)
{
    AddWholeCase();
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    TField* deathTime = form.Field("DeceasedDeathTime");
    EXPECT_EQ(deathTime->DisplayText(), "2:35 PM");
    const struct {
        const char* control;
        const char* typed;
        const char* message;
    } refused[] = {
        {"DeathHoursEdit", "25", "'25' is not a valid hour of death (0-23)"},
        {"DeathHoursEdit", "-1", "'-1' is not a valid hour of death (0-23)"},
        {"DeathMinutesEdit", "60", "'60' is not a valid minute of death (0-59)"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        qor::test::Script().ExpectMessage(r.message);
        TypeAndLeave(ControlOf<TwwDBEdit>(form, r.control), r.typed);
        EXPECT_EQ(deathTime->DisplayText(), "2:35 PM");
        EXPECT_EQ(ControlOf<TwwDBEdit>(form, r.control).text(), r.typed);
        Module(form, "Deceased").Cancel();
    }
    TypeAndLeave(ControlOf<TwwDBEdit>(form, "DeathHoursEdit"), "23");
    EXPECT_EQ(deathTime->DisplayText(), "11:35 PM");
    Module(form, "Deceased").Cancel();

    for (const char* stored : {"Hours = 25", "Minutes = 75"}) {
        SCOPED_TRACE(stored);
        Exec(QString("UPDATE Person SET Hours = 14, Minutes = 35 WHERE PersonID = 77"));
        Exec(QString("UPDATE Person SET ") + stored + " WHERE PersonID = 77");
        ASSERT_TRUE(form.OpenCase(&log, "2026-0041"));
        EXPECT_EQ(form.Field("DeceasedDeathTime")->DisplayText(), "");
    }
}

// "Arranged by" is the contract's director, whoever the contract editor picked.
TEST_F(CaseFormTest, ArrangedByIsTheContractsDirector)
{
    AddWholeCase(2);
    CaseForm form(nullptr);
    QORDBRichEdit log;
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041")) << log.toPlainText().toStdString();
    EXPECT_EQ(ShownBeside(form, "Arranged by (the contract's director)"), "Ben Baker");
    Exec("UPDATE Atneed SET DirectorID = 1");
    ASSERT_TRUE(form.OpenCase(&log, "2026-0041"));
    EXPECT_EQ(ShownBeside(form, "Arranged by (the contract's director)"), "Alice Grant");

    // The shipped case form prints it, not a name of its own.
    QFile page(QStringLiteral(QORHOST_DOCS) + "/Demo Case 1.page");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString layout = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(layout.contains("DataField = \"DirectorFirstMiddleLast\""));
    EXPECT_FALSE(layout.contains("Alice Grant"));
}

// Every control of the prayer card panel that hands its work to the host is either served by the
// host or left off the panel: none does nothing when pressed. A row of buttons keeps no hole
// where one is left off.
TEST_F(CaseFormTest, ThePrayerCardPanelOffersOnlyWhatTheHostDoes)
{
    CaseForm form(nullptr);
    QORDBRichEdit log;
    CaseCard card(form, &log, DataFolder(), true);
    QORVespraGroup& panel = *form.PrayerCard;
    QorRtfResizer& resizer = *panel.Resizer;
    const struct {
        const char* control;
        QWidget* widget;
        bool served;
    } handedToTheHost[] = {
        {"Advanced", panel.AdvancedButton, bool(panel.OnAdvanced)},
        {"Verse Book", panel.VerseBookButton, bool(panel.OnVerseBook)},
        {"Swap Pic", resizer.SwapPicButton, bool(resizer.OnSwapPic)},
        {"Swap Art", resizer.SwapArtButton, bool(resizer.OnSwapArt)},
        {"picture selection", resizer.PicNavigator, resizer.PicSource() != nullptr},
        {"picture order", resizer.PicOrderText, resizer.PicSource() != nullptr},
    };
    for (const auto& control : handedToTheHost)
        EXPECT_TRUE(control.served || control.widget->isHidden()) << control.control << " does nothing";
    EXPECT_TRUE(bool(panel.OnRemake));
    EXPECT_TRUE(bool(panel.MasterPrint));
    for (BusyButton* button : {panel.PrintButton, panel.RemakeButton, panel.ClearPreviewButton, panel.CardStockButton})
        EXPECT_FALSE(button->isHidden()) << button->Caption().toStdString();
    if (panel.VerseBookButton->isHidden()) {
        EXPECT_EQ(panel.ClearPreviewButton->x(), panel.PrintButton->x()) << "the second row starts with Clear Previews";
    }
}

// The case window can be made smaller than its pages, as on a small screen: each page then
// scrolls, keeping every control whole and the prayer card's preview as wide as its page, and
// the scroll bars reach all of it.
TEST_F(CaseFormTest, TheWindowKeepsRoomForTheCardsPreview)
{
    CaseForm form(nullptr);
    form.show();
    form.resize(520, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.width(), 520) << "the window as narrow as a small screen needs";
    EXPECT_EQ(form.height(), 420) << "the window as low as a small screen needs";
    auto& tabs = *form.findChild<QTabWidget*>();
    for (int page = 0; page < tabs.count(); ++page) {
        SCOPED_TRACE(tabs.tabText(page).toStdString());
        tabs.setCurrentIndex(page);
        QCoreApplication::processEvents();
        auto* area = qobject_cast<QScrollArea*>(tabs.currentWidget());
        ASSERT_TRUE(area) << "the page does not scroll";
        QWidget& content = *area->widget();
        EXPECT_GE(content.width(), content.minimumSizeHint().width()) << "the page squeezed";
        EXPECT_GE(content.height(), content.minimumSizeHint().height()) << "the page squeezed";
        ExpectEveryControlWhole(content);
        ExpectReachableThroughTheScrollBars(*area);
    }
    tabs.setCurrentIndex(0);
    form.ShowCardPage();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabs.currentWidget()->isAncestorOf(form.PrayerCard)) << "the card's page not brought to the front";
    const QORCard& card = *form.PrayerCard->Card;
    EXPECT_GE(card.width(), card.sizeHint().width()) << "the card's page cut";
    const QWidget& column = *form.PrayerCard->ScrollBox;
    EXPECT_LE(column.x() + column.width(), form.PrayerCard->width()) << "the settings column whole";
    EXPECT_GE(column.height(), 400) << "the settings column squeezed";
    form.hide();
}

}  // namespace
