// Window state in FormState.ini and the named settings of QorComponentState.
#include "foundation/DesignMode.h"
#include "foundation/QorComponentState.h"
#include "foundation/QorFormStateIni.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TForm.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using qor::test::Script;
using qor::test::TempFolder;

namespace {

// A form as its stream builds it: designed size and position, the state component, Loaded.
std::unique_ptr<TForm> MakeForm(const QString& name) {
    // The name and the designed geometry are set before the state component is created. The name
    // selects the section of FormState.ini, and the geometry is what stays wherever that section
    // holds no usable number.
    auto form = std::make_unique<TForm>();
    form->SetName(name);
    form->setGeometry(10, 20, 200, 100);
    // The pointer is not kept because the component goes with the form. Resetting the form is
    // therefore what triggers the saving that the tests below look for.
    new QorFormStateIni(form.get());
    qor::NotifyLoadedTree(form.get());
    return form;
}

// Qt's pos() counts a window's frame while geometry() leaves it out, so the rectangle is put
// together from pos() and size(), the values that move() and resize() set.
QRect Geometry(const TForm& form) { return QRect(form.pos(), form.size()); }

class FormStateTest : public ::testing::Test {
protected:
    // A new folder for each test. FormStateIniPath() leads into it, so no section written by one
    // test is found by the next.
    TempFolder folder;
};

TEST_F(FormStateTest, SizeAndPositionRoundTripThroughFormStateIni) {
    auto form = MakeForm("TPersonEdit");
    EXPECT_EQ(Geometry(*form), QRect(10, 20, 200, 100));  // no section yet: designed values
    form->move(120, 80);
    form->resize(640, 480);
    // Destroying the form is the save; no test code calls SaveState here.
    form.reset();

    EXPECT_EQ(qor::FormStateIniPath(), folder.File("FormState.ini"));
    TIniFile ini(folder.File("FormState.ini"));
    // The comparison is ordered, so it also fixes the sequence in which the four keys are first
    // written.
    EXPECT_EQ(ini.Keys("TPersonEdit"), QStringList({"Height", "Width", "Top", "Left"}));
    EXPECT_EQ(ini.ReadInteger("TPersonEdit", "Height", 0), 480);
    EXPECT_EQ(ini.ReadInteger("TPersonEdit", "Left", 0), 120);

    // The same name finds the section again, and 120, 80, 640, 480 replaces the designed 10, 20,
    // 200, 100. TStockList has no section and keeps its design.
    form = MakeForm("TPersonEdit");
    EXPECT_EQ(Geometry(*form), QRect(120, 80, 640, 480));
    auto other = MakeForm("TStockList");
    EXPECT_EQ(Geometry(*other), QRect(10, 20, 200, 100));
}

TEST_F(FormStateTest, ValuesThatAreNotNumbersKeepTheDesign) {
    // Each value falls back on its own. "tall" and the empty Top leave the designed height 100 and
    // top 20, while Left=5 and Width=300 are taken, which gives 5, 20, 300, 100.
    folder.Write("FormState.ini", "[TLogon]\r\nHeight=tall\r\nWidth=300\r\nTop=\r\nLeft=5\r\n");
    auto form = MakeForm("TLogon");
    EXPECT_EQ(Geometry(*form), QRect(5, 20, 300, 100));
}

TEST_F(FormStateTest, InsideTheFormDesignerNothingIsReadOrWritten) {
    folder.Write("FormState.ini", "[TLogon]\r\nWidth=300\r\n");
    // The flag has to be set before the form is built and cleared only after it is destroyed,
    // because reading belongs to loading and writing to destruction. It is not part of the
    // fixture, so leaving it set would carry over into later tests.
    qor::SetInFormDesigner(true);
    auto form = MakeForm("TLogon");
    EXPECT_EQ(form->width(), 200);
    form->resize(50, 50);
    form.reset();
    qor::SetInFormDesigner(false);
    // The whole file is compared byte for byte, so an added key or a rewritten width of 50 would
    // both show.
    EXPECT_EQ(folder.Read("FormState.ini"), QByteArray("[TLogon]\r\nWidth=300\r\n"));
}

TEST_F(FormStateTest, WithoutAFormOwnerItSaysSoAndDoesNothing) {
    // The message is announced before the constructor runs, since the constructor itself shows it.
    Script().ExpectMessage("QorFormStateIni constructor: Form null");
    QObject notAForm;
    // An owner that is not a form leaves Form() and Ini() null. Loaded() and the destructor still
    // run on such an object and must get by without either, leaving no file behind.
    auto* state = new QorFormStateIni(&notAForm);
    EXPECT_EQ(state->Form(), nullptr);
    EXPECT_EQ(state->Ini(), nullptr);
    state->Loaded();
    delete state;
    EXPECT_FALSE(QFile::exists(folder.File("FormState.ini")));
}

TEST_F(FormStateTest, AWriteErrorOnDestructionIsLoggedNotThrown) {
    ASSERT_TRUE(QDir(folder.Path()).mkdir("FormState.ini"));  // cannot be written as a file
    auto form = MakeForm("TPrinterDialog");
    // Building the form raised nothing, so the message is expected only from the destruction that
    // follows. An exception leaving a destructor would normally end the program, which is why the
    // failure goes to a message and to the log, both naming the form.
    Script().ExpectMessage("TPrinterDialog");
    EXPECT_NO_THROW(form.reset());
    EXPECT_TRUE(folder.Read("Trevalin.log").contains("TPrinterDialog"));
}

TEST_F(FormStateTest, EventsFireOnlyThroughRestoreAndSaveState) {
    // The form is built by hand instead of with MakeForm because the handlers must be attached
    // before Loaded() runs.
    auto form = std::make_unique<TForm>();
    form->SetName("TEvents");
    auto* state = new QorFormStateIni(form.get());
    int restored = 0;
    int saved = 0;
    // The comparison adds 1 only when the sender is the component itself, so an event sent in
    // another object's name would leave the count at 0.
    state->OnRestoreState = [&](QObject* sender) { restored += sender == state; };
    state->OnSaveState = [&](QObject* sender) { saved += sender == state; };
    state->Loaded();
    EXPECT_EQ(restored, 0);
    EXPECT_TRUE(state->RestoreState());
    EXPECT_TRUE(state->SaveState());
    // Destruction saves without raising the event, as Loaded() restores without it. Both counts
    // stay at the 1 from the explicit calls.
    form.reset();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(saved, 1);
}

TEST_F(FormStateTest, BothComponentsSitOnTheQorPage) {
    for (const char* name : {"QorFormStateIni", "QorComponentState"}) {
        const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(name);
        // Stops the test before a null entry is dereferenced in the next check.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->page, "QOR") << name;
    }
}

// ---------------------------------------------------------------- QorComponentState

class ComponentStateTest : public FormStateTest {
protected:
    QString Path() const { return folder.File("Report.ini"); }
};

TEST_F(ComponentStateTest, FontsRoundTripWithColourAndStyle) {
    QorComponentState state(nullptr, Path());
    QFont font("Times New Roman", 14);
    font.setBold(true);
    font.setItalic(true);
    state.WriteFont("Envelope", "Address", font, QColor(0x12, 0x34, 0x56));
    // Writing a font also makes the section it was given the component's current one.
    EXPECT_EQ(state.Section(), "Envelope");

    TIniFile ini(Path());
    EXPECT_EQ(ini.Keys("Envelope"),
              QStringList({"Address.FontName", "Address.FontHeight", "Address.FontSize",
                           "Address.FontCharset", "Address.FontColor", "Address.FontStyle"}));
    EXPECT_EQ(ini.ReadString("Envelope", "Address.FontStyle", ""), "[fsBold, fsItalic]");
    EXPECT_EQ(ini.ReadInteger("Envelope", "Address.FontSize", 0), 14);
    // 14 points at 96 dots per inch are 14 * 96 / 72 = 18.67, rounded to 19. By the Windows
    // convention the minus sign marks a character height instead of a cell height.
    EXPECT_EQ(ini.ReadInteger("Envelope", "Address.FontHeight", 0), -19);
    // The colour is stored with red in the lowest byte: red 0x12, green 0x34 and blue 0x56 become
    // 0x563412.
    EXPECT_EQ(ini.ReadInteger("Envelope", "Address.FontColor", 0), 0x563412);

    // The receiving font and colour start out different from the stored ones, so a value that
    // ReadFont left alone would show. The strikeout must go because the stored style replaces the
    // whole set of styles.
    QFont back("Arial", 8);
    back.setStrikeOut(true);
    QColor color(Qt::black);
    state.ReadFont("Envelope", "Address", back, color);
    EXPECT_EQ(back.family(), "Times New Roman");
    EXPECT_EQ(back.pointSize(), 14);
    EXPECT_TRUE(back.bold());
    EXPECT_TRUE(back.italic());
    EXPECT_FALSE(back.strikeOut());
    EXPECT_EQ(color, QColor(0x12, 0x34, 0x56));
}

TEST_F(ComponentStateTest, ReadFontStyleNamesAndSizeRules) {
    struct Case { const char* styleText; bool bold; bool underline; };
    // Style names are found with or without the brackets and commas. The font starts out bold, so
    // a false in the bold column proves that the stored style took the boldness away.
    const Case cases[] = {{"[fsUnderline]", false, true},
                          {"[fsbold]", false, false},      // names are case-sensitive
                          {"fsBold fsUnderline", true, true},
                          {"[]", false, false}};
    for (const Case& c : cases) {
        // Both sizes are present and disagree: a height of -40 would be 30 points at 96 dots per
        // inch, yet the stored 9 must win.
        folder.Write("Report.ini", QByteArray("[S]\r\nF.FontStyle=") + c.styleText
                                       + "\r\nF.FontHeight=-40\r\nF.FontSize=9\r\n");
        QorComponentState state(nullptr, Path());
        QFont font("Arial", 10);
        font.setBold(true);
        QColor color(Qt::blue);
        state.ReadFont("S", "F", font, color);
        EXPECT_EQ(font.bold(), c.bold) << c.styleText;
        EXPECT_EQ(font.underline(), c.underline) << c.styleText;
        EXPECT_EQ(font.pointSize(), 9) << "a stored size wins over the height";
        EXPECT_EQ(font.family(), "Arial") << "missing keys keep the font's values";
        EXPECT_EQ(color, QColor(Qt::blue));
    }
}

// A window's own font stands where its settings hold nothing of it (a report never set up here,
// in a file that other reports' settings made); keys that are missing keep the font's size.
TEST_F(ComponentStateTest, ReadFontKeepsWhatTheSectionDoesNotHold) {
    struct Case { const char* file; const char* family; bool bold; };
    // The second row has the style key in another section and the third has the section without
    // any key of F, so the bold Arial stays. In the last row the name alone counts as a stored
    // font, and the missing style then means no style, which ends the boldness.
    const Case cases[] = {{"", "Arial", true},
                          {"[Envelope]\r\nF.FontStyle=[]\r\n", "Arial", true},
                          {"[S]\r\nPreviewButton.Checked=1\r\n", "Arial", true},
                          {"[S]\r\nF.FontName=Courier New\r\n", "Courier New", false}};
    for (const Case& c : cases) {
        folder.Write("Report.ini", c.file);
        QorComponentState state(nullptr, Path());
        QFont font("Arial", 8);
        font.setBold(true);
        QColor color(Qt::blue);
        state.ReadFont("S", "F", font, color);
        EXPECT_EQ(font.family(), c.family) << c.file;
        EXPECT_EQ(font.pointSize(), 8) << c.file;
        EXPECT_EQ(font.bold(), c.bold) << c.file;
        EXPECT_EQ(color, QColor(Qt::blue)) << c.file;
    }
}

TEST_F(ComponentStateTest, ReadBoolIsTolerant) {
    folder.Write("Report.ini",
                 "[Flags]\r\nA=TRUE\r\nB=yes\r\nC=0\r\nD=False\r\nE=1\r\n");
    QorComponentState state(nullptr, Path());
    struct Case { const char* key; bool fallback; bool expected; };
    // Except for B and Missing, each fallback is the opposite of the expected result, so only the
    // stored text can produce it. "yes" is not recognised here and gives the fallback, hence its
    // two rows; ParseBool would take it as true.
    const Case cases[] = {{"A", false, true}, {"B", false, false}, {"B", true, true},
                          {"C", true, false}, {"D", true, false}, {"E", false, true},
                          {"Missing", true, true}, {"Missing", false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(state.ReadBool("Flags", c.key, c.fallback), c.expected) << c.key;

    Script().ExpectMessage("Unspecified section name in ReadBool. ThisBool = A");
    EXPECT_FALSE(state.ReadBool("", "A", false));
}

TEST_F(ComponentStateTest, StringListsKeepCountAndLeaveOlderItems) {
    QorComponentState state(nullptr, Path());
    TStringList five;
    for (const char* line : {"a", "b", "c", "d", "e"}) five.Add(line);
    state.WriteStrings("Recent", "Files", &five);
    TStringList three;
    for (const char* line : {"x", "y", "z"}) three.Add(line);
    // Items count from 0, so this write replaces Item0 to Item2 and sets Count to 3. Item3 and
    // Item4 of the longer list stay in the file, and Count is what keeps a reader from picking
    // them up.
    state.WriteStrings("Recent", "Files", &three);
    // A null list must leave the file as it is; Count is still 3 afterwards.
    state.WriteStrings("Recent", "Files", nullptr);

    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("Recent", "Count", 0), 3);
    EXPECT_EQ(ini.ReadString("Recent", "Item4", ""), "e");

    TStringList existing;
    existing.Add("kept");
    // A given list is added to and returned, so "kept" stays in front. Passing null makes a new
    // list that belongs to the caller, hence the unique_ptr.
    EXPECT_EQ(state.ReadStrings("Recent", "Files", &existing), &existing);
    EXPECT_EQ(existing.ToQStringList(), QStringList({"kept", "x", "y", "z"}));
    std::unique_ptr<TStringList> made(state.ReadStrings("Recent", "Files", nullptr));
    EXPECT_EQ(made->ToQStringList(), QStringList({"x", "y", "z"}));
}

TEST_F(ComponentStateTest, WritesToAnUnwritableFileRaiseToTheCaller) {
    // A folder of that name makes the write fail. Unlike the saving on destruction, these calls
    // are made directly and let the exception reach their caller.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("Report.ini"));
    QorComponentState state(nullptr, Path());
    TStringList lines;
    lines.Add("a");
    EXPECT_THROW(state.WriteStrings("S", "L", &lines), EIniFileException);
    EXPECT_THROW(state.WriteFont("S", "F", QFont("Arial", 10), Qt::black), EIniFileException);
}

TEST_F(ComponentStateTest, OneArgumentConstructorNeedsAFormAndTakesItsFileLater) {
    // The text names QorFormStateIni although a QorComponentState is being built.
    Script().ExpectMessage("QorFormStateIni constructor: Form null");
    QorComponentState loose(nullptr);
    EXPECT_EQ(loose.Ini, nullptr);
    // With no ini object to ask, the fallback comes back.
    EXPECT_TRUE(loose.ReadBool("S", "K", true));

    TForm form;
    auto* onForm = new QorComponentState(&form);
    EXPECT_EQ(onForm->Form(), &form);
    ASSERT_NE(onForm->Ini, nullptr);
    // Ini already exists after construction; the file name has to be set before the write so that
    // the value lands in Report.ini.
    onForm->SetIniFileName(Path());
    onForm->Ini->WriteInteger("ContractDefaults", "Terms", 30);
    // A second ini object reads the file while the component is still alive, so the value must
    // have been written at once and not held until destruction.
    EXPECT_EQ(TIniFile(Path()).ReadInteger("ContractDefaults", "Terms", 0), 30);
}

}  // namespace
