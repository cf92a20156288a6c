// Data elements on a small table with named fields: formatted values, the debug run, the
// veteran filter, the list-of-values element, check boxes, memos, pictures, and the two text
// exports of field positions.
#include "data/QORTable.h"
#include "designer/Editcontrols.h"
#include "designer/TDocData.h"
#include "controls/BusyButton.h"
#include "designer/TDocDataEdit.h"
#include "designer/TDocUserText.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorlayout.h"
#include "platform/dbcontrols/TwwDBComboDlg.h"
#include "platform/component/TForm.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TDBEdit.h"
#include "platform/dbcontrols/TDBText.h"
#include "tests/support/CaptionFit.h"
#include "platform/dbcontrols/TwwDBDateTimePicker.h"
#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "designer/TDocDataOther.h"
#include "designer/TDocDbPic.h"
#include "designer/TDocListBox.h"
#include "designer/TDocMemo.h"
#include "designer/TDocXBox.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/db/Database.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TStringField.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/TDateTime.h"
#include "qorfiles/TPCLFile.h"
#include "tests/report/ReportTestHelpers.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PclReader.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TableState.h"
#include "tests/support/TempFolder.h"
#include <QRect>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <optional>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

using qor::ReportOpKind;
using qor::test::OpsOf;
using qor::test::RecordingCanvas;
using qor::test::TextOps;

namespace {

// Only the two character columns pass a length; for the other types it stays 0.
qor::db::FieldDef DataColumn(const QString& name, TAdsFieldType type, int length = 0) {
    qor::db::FieldDef field;
    field.name = name;
    field.type = type;
    field.length = length;
    return field;
}

// One table "Cases" whose fields carry component names ("CasesLast" for "Last"), one row open
// in browse mode, and the designer switches put back after each test.
class DataElements : public ::testing::Test {
protected:
    // The steps depend on each other. The data folder and its ads.ini must exist before the
    // database opens, the row goes in before the table component opens so that Open stands on it,
    // and the fields can be named only once Open has given the table its field list.
    void SetUp() override {
        qor::db::TableDef cases;
        cases.name = "Cases";
        cases.fields = {DataColumn("ID", aftAutoInc),       DataColumn("Last", aftCharacter, 20),
                        DataColumn("Answer", aftCharacter, 10), DataColumn("Died", aftDate),
                        DataColumn("Arrived", aftTimestamp), DataColumn("Amount", aftMoney),
                        DataColumn("Veteran", aftLogical),   DataColumn("Photo", aftBinary),
                        DataColumn("Notes", aftMemo)};
        // Saved in an optional, so that a variable that was set but empty can be told from one
        // that was not set at all. It is then removed, so that a path from the outer environment
        // is not in force while the test runs.
        if (qEnvironmentVariableIsSet("adsini_path")) savedAdsIniPath = qgetenv("adsini_path");
        qunsetenv("adsini_path");
        const QString data = folder.File("Data");
        QDir().mkpath(data);
        folder.Write("ads.ini", "[Databases]\r\nQOR=" + data.toUtf8() + ";A\r\n");
        db = qor::db::Database::Open(data, {cases});
        // Photo and Notes are left out and start as null. Tests that need a picture or a memo
        // store one first, and others count on Notes reading as an empty string.
        db->ExecuteNative("INSERT INTO Cases (Last, Answer, Died, Arrived, Amount, Veteran) VALUES "
                          "('Smith', 'yes', '2007-03-03', '2007-03-03 14:30:00', 1234.5, 1)");
        table = std::make_unique<QORTable>();
        table->SetName("Cases");
        table->SetTableName("Cases");
        table->Open();
        for (int i = 0; i < table->Fields().Count(); ++i) {
            TField* field = table->Fields()[i];
            // The component name is the table name and the field name run together, so "Last"
            // becomes "CasesLast". Edit prompts, page streams and the pairs given to
            // SetEditControls use this longer name, while FieldByName takes the short one.
            field->SetName("Cases" + field->FieldName());
        }
    }
    // The table is closed while the database and the folder still exist. The TDoc switches are
    // static, so a value left by one test would reach the next one in the same process; a test may
    // therefore change them without putting them back itself.
    void TearDown() override {
        table.reset();
        TDoc::DebugOn = false;
        TDoc::PrintPreview = 0;
        TDoc::CanEditData = true;
        TDoc::OriginX = TDoc::OriginY = 0;
        TDoc::DDLineNo = 0;
        TDoc::LastLineWidth = 1;
        if (savedAdsIniPath) qputenv("adsini_path", *savedAdsIniPath);
    }
    TField* Field(const QString& name) { return table->FieldByName(name); }
    // Runs a whole edit and post, so the table is back in browse mode afterwards and the value is
    // stored in the row. An empty Variant makes the field null.
    void SetValue(const QString& name, const Variant& value) {
        table->Edit();
        Field(name)->SetValue(value);
        table->Post();
    }
    // A 2-inch element whose bottom edge is 1 inch down, bound to the field.
    template <class Element = TDocData>
    std::unique_ptr<Element> Bound(const QString& field, const QString& mask = {}) {
        auto element = std::make_unique<Element>();
        // Positions are in dots, 300 to the inch: left 300 is 1 inch, width 600 is 2 inches, and
        // top 258 plus height 42 puts the bottom edge at 300, 1 inch down.
        element->SetBounds(300, 258, 600, 42);
        // An empty field name gives an element bound to no field. The mask is set after the field,
        // so the caller's mask is the last one given.
        element->SetField(field.isEmpty() ? nullptr : Field(field));
        element->SetPrintMask(mask);
        return element;
    }

    // Members are destroyed in reverse order of declaration, so the table goes before the
    // database, the database before the folder that holds its files, and the state guard last.
    // Keep that order when adding members.
    qor::test::TableStateGuard state;
    qor::test::TempFolder folder;
    std::shared_ptr<qor::db::Database> db;
    std::unique_ptr<QORTable> table;
    std::optional<QByteArray> savedAdsIniPath;
};

QStringList PrintedTexts(TDoc& element, PrintWhatStuff what = AllStuff) {
    // Each call prints on a fresh canvas, so the result holds the texts of this one print, in the
    // order they were recorded. Rectangles, lines and images are not in it.
    RecordingCanvas canvas;
    element.Print(&canvas.report, what);
    QStringList texts;
    for (const auto* op : TextOps(canvas.Page())) texts << op->text;
    return texts;
}

TEST_F(DataElements, ValuesPrintFormattedOrAsTheEmptyText) {
    // Last is emptied first, because its two rows in the table below are about a null value: with
    // a text for empty it prints "Unknown", without one it gives an empty string.
    SetValue("Last", Variant());
    struct {
        const char* field;
        const char* mask;
        const char* ifEmpty;
        QString expected;
    } const cases[] = {
        {"Died", "mmmm d, yyyy", "", "March 3, 2007"},
        {"Died", "mm/dd/yy", "", "03/03/07"},
        {"Amount", "$#,##0.00", "", "$1,234.50"},
        {"Last", "", "Unknown", "Unknown"},
        {"Last", "", "", ""},
    };
    for (const auto& c : cases) {
        auto element = Bound(c.field, c.mask);
        element->SetTextIfEmpty(c.ifEmpty);
        // Printing without a report has to work as well. The text is compared after this print and
        // the one on the recording canvas, so neither may leave a different value behind.
        element->Print(nullptr, AllStuff);
        const QStringList texts = PrintedTexts(*element);
        EXPECT_EQ(element->Text(), c.expected) << c.field << " " << c.mask;
        // With an empty expected value only Text() is checked; whether an empty text is put on the
        // page is left open.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(texts, QStringList{c.expected}) << c.field;
        }
    }
}

TEST_F(DataElements, TheValuePrintsSixDotsHigherAndTheElementStaysPut) {
    auto element = Bound("Last");
    RecordingCanvas canvas;
    element->Print(&canvas.report, DataStuff);
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Smith");
    // The bottom edge lies at 258 + 42 = 300 dots. Six dots higher is 294, and 294 / 300 gives
    // 0.98 inch. Top() is read afterwards to show that the shift was for the print and did not
    // stay in the element.
    EXPECT_NEAR(texts[0]->rect.top(), (300 - 6) / 300.0, 1e-9);
    EXPECT_NEAR(texts[0]->rect.left(), 1.0, 1e-9);
    EXPECT_EQ(element->Top(), 258);
    EXPECT_TRUE(PrintedTexts(*element, BackgroundStuff).isEmpty()) << "data is not background";
}

// A value typed into the form and not yet posted is stored before it prints, so what is on
// paper is what the table holds.
TEST_F(DataElements, AnUnpostedValueIsStoredBeforeItPrints) {
    auto element = Bound("Last");
    table->Edit();
    Field("Last")->SetAsString("Jones");
    EXPECT_EQ(PrintedTexts(*element, DataStuff), QStringList{"Jones"});
    EXPECT_EQ(table->State(), dsBrowse);
    // The row is read by a native query, past the table component, so the value must have reached
    // the database and cannot come from the edit buffer.
    EXPECT_EQ(db->QueryNativeRows("SELECT Last FROM Cases").at(0).at(0).AsString(), "Jones");
}

TEST_F(DataElements, TheDebugRunFillsTheWidthEvenWhenNotPrinted) {
    // With the debug switch on, the element prints in the background pass although its value is
    // data, and although it is marked as not to be printed.
    TDoc::DebugOn = true;
    auto element = Bound("Last");
    element->SetToBePrinted(false);
    RecordingCanvas canvas;
    const double xWidth = canvas.report.TextWidth("X");
    element->Print(&canvas.report, BackgroundStuff);
    const auto texts = TextOps(canvas.Page());
    ASSERT_EQ(texts.size(), 1u);
    // The width of an X is in inches, so times 300 it is in dots, and the count is cut down to
    // whole letters. An X of 0.07 inch takes 21 dots, and 600 / 21 = 28.57 gives 28 of them.
    EXPECT_EQ(texts[0]->text, QString(int(600 / (xWidth * 300)), QLatin1Char('X')));
}

TEST_F(DataElements, AVeteranElementWithoutAStatusFieldPrintsNothingAndNoMark) {
    auto element = Bound("Last");
    element->SetVet(true);
    RecordingCanvas canvas;
    element->Print(&canvas.report, AllStuff);
    EXPECT_TRUE(canvas.Page().ops.empty());
    // The same element without the veteran setting serves as the counterpart: it draws one
    // rectangle, so the empty page above shows that the mark is held back together with the value.
    auto plain = Bound("Last");
    RecordingCanvas marked;
    plain->Print(&marked.report, AllStuff);
    EXPECT_EQ(OpsOf(marked.Page(), ReportOpKind::Rectangle).size(), 1u) << "an editable element is marked";
}

TEST_F(DataElements, AFieldWithoutADataSetIsReported) {
    // The field is declared before the element, so it is destroyed after it and the element's
    // pointer stays valid for as long as the element lives.
    TStringField loose;
    loose.SetName("LooseName");
    TDocData element;
    element.SetField(&loose);
    // The message comes up during Print, so it has to be announced before. The text is matched as
    // the code builds it, with no space after "dataset".
    qor::test::Script().ExpectMessage("Missing datasetfor LooseName");
    RecordingCanvas canvas;
    element.Print(&canvas.report, AllStuff);
    EXPECT_TRUE(canvas.Page().ops.empty());
}

TEST_F(DataElements, TheEditPromptAndTheTabCaptionNameTheField) {
    auto element = Bound("Died", "mm/dd/yy");
    // The prompt is the component name of the field, not its column name "Died". The tab caption
    // adds the print mask in brackets.
    EXPECT_EQ(element->GetEditPrompt(), "CasesDied");
    EXPECT_EQ(element->TabListCaption(), QString("CasesDied (mm/dd/yy)"));
    EXPECT_TRUE(element->GetIsData());
    TDocData unbound;
    EXPECT_EQ(unbound.GetEditPrompt(), "No Data Field");
}

// The mask is split at commas, and an entry is compared as a whole, without regard to case or
// surrounding spaces: " none " is listed. "A" is part of "n/a" and "no" is part of "none", yet
// neither is listed, and an empty value is not listed either.
TEST(DataOtherValues, OnlyWholeEntriesOfTheMaskAreLeftOut) {
    struct {
        const char* value;
        bool listed;
    } const cases[] = {{"N/A", true}, {"None", true}, {" none ", true}, {"Smith", false},
                       {"A", false},  {"no", false},  {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TDocDataOther::ListedIn(c.value, "none, n/a"), c.listed) << c.value;
}

TEST_F(DataElements, TheOtherElementPrintsUnlistedValuesUnformatted) {
    // Here the mask is a list of values to leave out and not a format, so "Smith" prints as it is
    // stored.
    auto element = Bound<TDocDataOther>("Last", "none, n/a");
    EXPECT_EQ(PrintedTexts(*element), QStringList{"Smith"});
    SetValue("Last", "N/A");
    EXPECT_TRUE(PrintedTexts(*element).isEmpty());
    SetValue("Last", "A");
    EXPECT_EQ(PrintedTexts(*element), QStringList{"A"});
    // The same setting keeps a plain TDocData on this table from printing; this kind of element
    // prints regardless of it.
    element->SetVet(true);
    EXPECT_EQ(PrintedTexts(*element), QStringList{"A"}) << "no veteran filter";
}

// Text is compared without regard to case, a flag against "True", and a time stamp against the
// half of the day. A date is a day number and the time a fraction of a day, so 14:30 adds about
// 0.604 and counts as PM, while 9:00 adds 0.375 and counts as AM.
TEST_F(DataElements, TheCheckBoxMarksAMatchingValue) {
    struct {
        const char* field;
        const char* mask;
        Variant value;
        bool marked;
    } const cases[] = {
        {"Answer", "Yes", Variant("yes"), true},
        {"Answer", "Yes", Variant("Yes"), true},
        {"Answer", "Yes", Variant("No"), false},
        {"Veteran", "True", Variant(true), true},
        {"Veteran", "True", Variant(false), false},
        {"Arrived", "PM", Variant(EncodeDate(2007, 3, 3) + EncodeTime(14, 30, 0, 0)), true},
        {"Arrived", "PM", Variant(EncodeDate(2007, 3, 3) + EncodeTime(9, 0, 0, 0)), false},
        {"Arrived", "am", Variant(EncodeDate(2007, 3, 3) + EncodeTime(9, 0, 0, 0)), true},
    };
    for (const auto& c : cases) {
        SetValue(c.field, c.value);
        // The value is stored before the box is made, and each case gets a new box, so nothing
        // from an earlier match can carry over.
        auto box = Bound<TDocXBox>(c.field, c.mask);
        EXPECT_EQ(box->ValueMatches(), c.marked) << c.field << " " << c.mask;
        EXPECT_EQ(PrintedTexts(*box, DataStuff), c.marked ? QStringList{"x"} : QStringList{}) << c.field;
    }
}

TEST_F(DataElements, TheCheckBoxDrawsItsOutlineWithTheBackground) {
    auto box = Bound<TDocXBox>("Answer", "Yes");
    // The box runs from 300 to 330 dots on both axes, which is 1.0 to 1.1 inches on paper. A
    // thickness of 3 dots is 0.01 inch.
    box->SetBounds(300, 300, 30, 30);
    box->SetThickness(3);
    RecordingCanvas canvas;
    TDoc::PrintPreview = 1;
    box->Print(&canvas.report, BackgroundStuff);
    const auto boxes = OpsOf(canvas.Page(), ReportOpKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->rect, QRectF(QPointF(1, 1), QPointF(1.1, 1.1)));
    EXPECT_TRUE(TextOps(canvas.Page()).empty()) << "the mark is data";
    box->SetXBoxType(QorXBoxUnderline);
    RecordingCanvas underline;
    box->Print(&underline.report, BackgroundStuff);
    const auto lines = OpsOf(underline.Page(), ReportOpKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The underline lies within the box: its top is one line thickness above the bottom edge, 1.1
    // - 0.01 = 1.09 inches.
    EXPECT_NEAR(lines[0]->rect.top(), 1.1 - 0.01, 1e-9);
}

TEST_F(DataElements, ClickingTheCheckBoxSetsAndClearsTheField) {
    auto box = Bound<TDocXBox>("Answer", "Yes");
    ASSERT_EQ(table->State(), dsBrowse);
    // The row starts with "yes" and the mask is "Yes". They match without regard to case, so the
    // first click empties the field, and the second writes the mask itself, with its capital.
    EXPECT_TRUE(box->Edit(QString()));
    EXPECT_TRUE(Field("Answer")->IsNull()) << "a matching value is cleared";
    EXPECT_EQ(table->State(), dsBrowse) << "a change from browse mode is posted";
    EXPECT_TRUE(box->Edit(QString()));
    EXPECT_EQ(Field("Answer")->AsString(), "Yes");
    // The test opens the edit itself this time. The box posts only a change for which it had to
    // leave browse mode, so the edit stays open and the test posts it afterwards.
    table->Edit();
    auto flag = Bound<TDocXBox>("Veteran", "Yes");
    EXPECT_TRUE(flag->Edit(QString()));
    EXPECT_FALSE(Field("Veteran")->AsBoolean()) << "a flag is inverted";
    EXPECT_EQ(table->State(), dsEdit) << "an edit under way stays";
    table->Post();
    // Without a field the box keeps its mark in its own text, which goes back and forth between
    // "x" and the empty string.
    TDocXBox loose;
    EXPECT_TRUE(loose.Edit(QString()));
    EXPECT_EQ(loose.Text(), "x");
    EXPECT_TRUE(loose.Edit(QString()));
    EXPECT_EQ(loose.Text(), "");
}

TEST_F(DataElements, TheCheckBoxIsEditableForStringsAndFlagsOnly) {
    struct {
        const char* field;
        bool editable;
    } const cases[] = {{"Answer", true}, {"Veteran", true}, {"Died", false}, {"Amount", false}, {"", true}};
    // The empty name stands for a box without a field, which can be edited. Dates and amounts
    // cannot, since a click has no value to write into them.
    for (const auto& c : cases) EXPECT_EQ(Bound<TDocXBox>(c.field)->Editable(), c.editable) << c.field;
    // The static switch overrules the kind of field: the box on Answer was editable a moment ago.
    // TearDown turns the switch on again.
    TDoc::CanEditData = false;
    EXPECT_FALSE(Bound<TDocXBox>("Answer")->Editable());
}

TEST_F(DataElements, TheCheckBoxWritesItsOutlineAsFourBlocks) {
    auto box = Bound<TDocXBox>("Answer", "Yes");
    box->SetBounds(300, 600, 30, 30);
    box->SetThickness(2);
    box->SetXBoxType(QorXBoxNone);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the life of the TPCLFile before the bytes are read, so output it
        // writes no later than its destruction is in the buffer.
        TPCLFile pcl(nullptr, &buffer);
        box->SavePCL(&pcl);
    }
    const auto fills = qor::test::ReadPcl(bytes).fills;
    ASSERT_EQ(fills.size(), 4);
    // The order is left, top, right, bottom. The right bar starts at 300 + 30 = 330, just past the
    // box, so the horizontal bars are 30 + 2 = 32 wide: they reach 332, the outer side of the
    // right bar, and the corners are filled.
    const QRect expected[] = {{300, 600, 2, 30}, {300, 600, 32, 2}, {330, 600, 2, 30}, {300, 630, 32, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QRect(fills[i].x, fills[i].y, fills[i].width, fills[i].height), expected[i]) << i;
        EXPECT_EQ(fills[i].fill, 0) << "black";
    }
}

TEST_F(DataElements, AMemoPrintsInsideTheElementsEdges) {
    // In RTF \fs counts half points, so \fs20 is 10 point type. The sentence is far too long for
    // one line of the narrow element below, which is what makes the wrapping visible.
    SetValue("Notes", "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 The family asks that flowers be "
                      "sent to the chapel, and that gifts in memory go to the library of the town.\\par}");
    auto memo = Bound<TDocMemo>("Notes");
    // From 300 to 750 dots across, so the text must stay between 1.0 and 2.5 inches. The small
    // margins in the comparisons below allow for rounding and nothing more.
    memo->SetBounds(300, 300, 450, 300);
    RecordingCanvas canvas;
    memo->Print(&canvas.report, AllStuff);
    const auto texts = TextOps(canvas.Page());
    ASSERT_GT(texts.size(), 1u) << "the memo wraps";
    for (const auto* op : texts) {
        EXPECT_GE(op->rect.left(), 1.0 - 1e-9) << op->text.toStdString();
        EXPECT_LE(op->rect.left() + canvas.report.TextWidth(op->text), 2.5 + 1e-6) << op->text.toStdString();
        EXPECT_GT(op->rect.top(), 1.0) << "below the top edge";
    }
    // The row's Last holds "Smith", so the empty result comes from the kind of field and not from
    // a missing value.
    EXPECT_TRUE(PrintedTexts(*Bound<TDocMemo>("Last")).isEmpty()) << "only memo fields";
}

TEST_F(DataElements, APictureKeepsItsProportionsAndTheStoredWidth) {
    struct {
        QSize picture;
        // The height of 300 dots decides the size, and the width follows from the picture: 640 /
        // 480 * 300 = 400, and 480 / 640 * 300 = 225. The element's own width of 50 has no part in
        // it.
        double printedWidth;
    } const cases[] = {{{640, 480}, 400}, {{480, 640}, 225}};
    for (const auto& c : cases) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        table->Edit();
        qobject_cast<TBlobField*>(Field("Photo"))->SetAsBytes(png);
        table->Post();
        auto picture = Bound<TDocDbPic>("Photo");
        picture->SetBounds(300, 300, 50, 300);
        RecordingCanvas canvas;
        // A picture belongs to the background pass, unlike the value of a text element, which is
        // data.
        picture->Print(&canvas.report, BackgroundStuff);
        const auto images = OpsOf(canvas.Page(), ReportOpKind::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(images[0]->rect.width(), c.printedWidth / 300, 1e-9);
        EXPECT_NEAR(images[0]->rect.height(), 1.0, 1e-9);
        // The wider printed size must not be written back into the element, or its stored layout
        // would change with each picture.
        EXPECT_EQ(picture->Width(), 50);
        EXPECT_EQ(picture->Bitmap().Width(), c.picture.width());
    }
    auto notBlob = Bound<TDocDbPic>("Last");
    // As with the missing data set, the message is matched as it is put together, with the field
    // name and "is" run into one word.
    qor::test::Script().ExpectMessage("fieldname: CasesLastis not a blob");
    RecordingCanvas canvas;
    notBlob->Print(&canvas.report, AllStuff);
    EXPECT_TRUE(canvas.Page().ops.empty());
}

TEST_F(DataElements, APageStreamNamesTheFieldAndKeepsNoValue) {
    QWidget page;
    auto* element = new TDocData(&page);
    element->SetParent(&page);
    element->SetName("DeathDate");
    element->SetField(Field("Died"));
    element->SetPrintMask("mm/dd/yy");
    // A text left over from an earlier print. It must not get into the stream, because a page
    // describes the layout while the value comes from the table.
    element->SetText("printed earlier");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(buffer);
    element->Save(writer);
    // The second element has no mask of its own. It is there to show that reading fills in the
    // default of the field when the stream names no mask.
    auto defaultMasked = Bound("Died");
    defaultMasked->Save(writer);
    const QString stream = QString::fromUtf8(buffer.data());
    EXPECT_TRUE(stream.contains("DataField = \"CasesDied\"")) << stream.toStdString();
    EXPECT_FALSE(stream.contains("printed earlier"));
    // The buffer was open for writing only. Opening it again for reading keeps its content and
    // starts at the beginning.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    qor::ComponentReader reader(buffer);
    QObject owner;
    // Components come back in the order they were saved. The first is created by the reader, the
    // second is read into an element that already exists; both belong to owner and go with it.
    auto* read = qobject_cast<TDocData*>(reader.ReadComponent(&owner));
    auto* unmasked = new TDocData(&owner);
    reader.ReadInto(*unmasked);
    // The stream holds only the name of the field, so the link to the real field is made in this
    // last step, by component name. DataField and the default mask are therefore checked only
    // after Finish.
    reader.Finish([](const QMetaObject&, const QString& name) { return TField::FindByName(name); });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->DataField(), Field("Died"));
    EXPECT_EQ(read->PrintMask(), "mm/dd/yy") << "the stored mask wins over the field's default";
    EXPECT_EQ(unmasked->PrintMask(), "mmmm d, yyyy") << "no stored mask: the field's default";
}

// Top-level widgets of a class: the controls an entry chain made for itself.
template <class Widget>
QList<Widget*> LooseWidgets() {
    // A control that sits on the host form has a parent and is not top level, so this finds what a
    // chain made and not what it borrowed. It looks at the whole process, so a widget left over
    // from an earlier test would be counted too.
    QList<Widget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<Widget*>(widget)) found << typed;
    return found;
}

QStringList LooseLabelTexts() {
    QStringList texts;
    for (QLabel* label : LooseWidgets<QLabel>()) texts << label->text();
    // Qt gives the top-level widgets in no fixed order, so the texts are sorted to make them
    // comparable.
    texts.sort();
    return texts;
}

TEST_F(DataElements, EntryBorrowsTheHostControlsAndGivesThemBack) {
    // Pairs of field name and control name, read up to the empty pair. A field may stand in
    // several pairs, and a pair may name a control the form does not have. The list is global, so
    // the test empties it at the end.
    qor::SetEditControls({{"CasesLast", "LastEdit"},
                          {"CasesDied", "MissingEdit"},
                          {"CasesLast", "LastCombo"},
                          {"", ""},
                          {"CasesAmount", "AmountEdit"}});
    auto* host = new TForm(QCoreApplication::instance());
    host->setObjectName("RoderavAvud");
    // Disabled and at a position of its own, so that it can be seen afterwards whether the chain
    // put both back.
    auto* lastEdit = new QLineEdit(host);
    lastEdit->setObjectName("LastEdit");
    lastEdit->setToolTip("Last name");
    lastEdit->setEnabled(false);
    lastEdit->move(5, 7);
    auto* lastCombo = new QComboBox(host);
    lastCombo->setObjectName("LastCombo");
    lastCombo->setToolTip("Family");
    auto* amountEdit = new QLineEdit(host);
    amountEdit->setObjectName("AmountEdit");
    EXPECT_EQ(Bound("Last")->GetEditComponentName(), "LastEdit");
    // The name comes from the list alone: it is given although the host has no such control. For a
    // field listed twice it is the first pair that counts.
    EXPECT_EQ(Bound("Died")->GetEditComponentName(), "MissingEdit");
    EXPECT_EQ(Bound("Amount")->GetEditComponentName(), "") << "pairs after the empty one do not count";
    {
        // The element is a temporary and is gone after this line, while the chain lives to the end
        // of the block. CasesLast is listed twice, so the chain has two controls, each with a
        // label that takes its text from the control's tool tip.
        auto chain = Bound("Last")->GetDataEntyList();
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(LooseLabelTexts(), (QStringList{"Family", "Last name"}));
        EXPECT_TRUE(lastEdit->isEnabled());
        // Stands in for an editor that takes the control over and moves it. When the chain ends it
        // has to restore the parent, the position and the disabled state.
        lastEdit->setParent(nullptr);
        lastEdit->move(100, 100);
    }
    EXPECT_TRUE(LooseLabelTexts().isEmpty()) << "the labels go with the chain";
    EXPECT_EQ(lastEdit->parentWidget(), host);
    EXPECT_EQ(lastEdit->pos(), QPoint(5, 7));
    EXPECT_FALSE(lastEdit->isEnabled());
    {
        auto picker = Bound("Died")->GetDataEntyList();
        EXPECT_EQ(LooseWidgets<TwwDBDateTimePicker>().size(), 1) << "no host control: a date picker of its own";
        // No host control was found, so there is no tool tip to show and the label falls back on
        // the component name of the field.
        EXPECT_EQ(LooseLabelTexts(), QStringList{"CasesDied"});
    }
    {
        auto flag = Bound("Veteran");
        // A check box carries its caption itself, so the prompt becomes its text and no separate
        // label is made.
        flag->SetUserPrompt("Served?");
        auto chain = flag->GetDataEntyList();
        const auto boxes = LooseWidgets<TDBCheckBox>();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->text(), "Served?");
        EXPECT_TRUE(LooseLabelTexts().isEmpty());
        auto plain = Bound("Answer")->GetDataEntyList();
        EXPECT_EQ(LooseWidgets<TDBEdit>().size(), 1);
    }
    EXPECT_TRUE(LooseWidgets<TDBEdit>().isEmpty());
    EXPECT_EQ(TDocData().GetDataEntyList(), nullptr);
    // The form is a child of the application object and would live on until the program ends. It
    // is deleted here so that the next test cannot come upon it.
    delete host;
    qor::SetEditControls({});
}

// A control of the host form bound to a field through its DataSource and DataField properties.
QLineEdit* BoundHostControl(TForm& form, const char* name, TDataSource* source, const char* field) {
    auto* control = new QLineEdit(&form);
    control->setObjectName(name);
    // A line edit has neither of these properties, so Qt adds them as dynamic ones. Without a
    // source the DataSource property is left out altogether, which makes a control that names a
    // field but is not bound.
    if (source) control->setProperty("DataSource", QVariant::fromValue<QObject*>(source));
    control->setProperty("DataField", QString::fromLatin1(field));
    return control;
}

TEST_F(DataElements, TheBoundControlsOfTheFormAreListed) {
    TForm form;
    form.setObjectName("RoderavAvud");
    TDataSource source;
    source.SetDataSet(table.get());
    BoundHostControl(form, "LastEdit", &source, "Last");
    BoundHostControl(form, "Loose", nullptr, "Last");
    BoundHostControl(form, "VetEdit", &source, "Veteran");
    auto* element = new TDocData(&form);
    // Expected are the two controls that have a data source, in the order they were made. "Loose"
    // names a field but has no source and is left out. The lines have the form of the pairs that
    // SetEditControls takes.
    ASSERT_TRUE(element->ListEditControlsToFile());
    QFile written(folder.File("controls.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "\"CasesLast\", \"LastEdit\",\n\"CasesVeteran\", \"VetEdit\",\n");
}

QString Exported(TDocListBox& list, bool doc) {
    QString text;
    QTextStream out(&text);
    if (doc)
        list.MakeDoc(out);
    else
        list.MakeDat(out);
    out.flush();
    return text;
}

TEST_F(DataElements, TheExportsGiveEachFieldItsPosition) {
    TDocListBox list;
    auto first = Bound("Last");
    first->SetBounds(300, 858, 600, 42);
    auto narrow = Bound("Died");
    narrow->SetBounds(600, 258, 100, 42);
    TDocData unbound;
    unbound.SetBounds(0, 0, 150, 30);
    // A plain TDoc gets no line in either export and uses up no number: the numbering runs from
    // X000 to 3 over the other four elements.
    TDoc fixed;
    auto box = Bound<TDocXBox>("Answer", "Yes");
    box->SetBounds(1200, 600, 40, 40);
    // Without sorting the elements stay in the order they are added, and that order gives the
    // numbers expected below.
    list.setSortingEnabled(false);
    for (TDoc* element : std::initializer_list<TDoc*>{first.get(), &fixed, narrow.get(), &unbound, box.get()})
        list.Add(element);
    // For the first element the bottom edge 858 + 42 = 900 is divided by 3 to give 300, the left
    // edge of 300 dots becomes 120 at 120 to the inch, and the width of 600 becomes 24 characters
    // at 12 to the inch. The sample text is filled with x up to that width: X000 and 20 more. An
    // element without a field has no heading line.
    EXPECT_EQ(Exported(list, true),
              ";     Cases.Last\n"
              "      X000xxxxxxxxxxxxxxxxxxxx\n"
              "box   @  300,  120,  24,\n"
              ";     Cases.Died\n"
              "      X001\n"
              "box   @  100,  240,   4,\n"
              "      X002xx\n"
              "box   @   10,    0,   6,\n"
              ";     Cases.Answer: Yes\n"
              "      x3\n"
              "box   @  210,  484,   1,\n");
    // The same elements, but across the page the unit is now a character, 12 to the inch: a left
    // edge of 300 dots gives 12 instead of 120. Down the page and in width the numbers equal those
    // of the other export.
    EXPECT_EQ(Exported(list, false),
              "0000:  300,  12,   1, literal,          24, print,          1, X000\n"
              "0001:  100,  24,   1, literal,           4, print,          1, X001\n"
              "0002:   10,   0,   1, literal,           6, print,          1, X002\n"
              "0003:  210,  48,   1, literal,           1, print,          1, x3\n");
}

}  // namespace

// The "Data Edit" dialog over a list of entry elements on the fixture table, with a host case
// form "RoderavAvud" whose controls are bound through the DataSource and DataField properties.
class DataEditDialog : public DataElements {
protected:
    // The base runs first because the data source needs the open table. Last has two host controls
    // and Answer has one, while Died names a control that does not exist; fields not listed here
    // get an editor made by the dialog.
    void SetUp() override {
        DataElements::SetUp();
        TDoc::DocumentChanged = false;
        source.SetDataSet(table.get());
        qor::SetEditControls({{"CasesLast", "LastEdit"},
                              {"CasesLast", "FamilyEdit"},
                              {"CasesAnswer", "AnswerEdit"},
                              {"CasesDied", "MissingEdit"},
                              {"", ""}});
        host = new TForm(QCoreApplication::instance());
        host->setObjectName("RoderavAvud");
        lastEdit = BoundHostControl(*host, "LastEdit", &source, "Last");
        lastEdit->setToolTip("Last name");
        lastEdit->move(5, 7);
        // One control starts disabled and the other hidden. The dialog has to make both usable and
        // then return each to exactly this state.
        lastEdit->setEnabled(false);
        familyEdit = BoundHostControl(*host, "FamilyEdit", &source, "Last");
        familyEdit->setToolTip("Family");
        familyEdit->hide();
        BoundHostControl(*host, "AnswerEdit", &source, "Answer")->setToolTip("Answer");
    }
    void TearDown() override {
        // The elements go first, while the fields they are bound to still exist, then the host
        // form with its bound controls, and the table last, in the base class.
        elements.clear();
        delete host;
        qor::SetEditControls({});
        TDoc::DocumentChanged = false;
        DataElements::TearDown();
    }
    // Lists the element in tab order.
    template <class Element>
    Element* Listed(std::unique_ptr<Element> element) {
        // The tab order equals the index in elements, so the index given to Run is also the place
        // of the element in the list. The vector owns the element; the returned pointer is valid
        // until elements is cleared.
        element->SetTabOrder(static_cast<int>(elements.size()));
        Element* kept = element.get();
        list.Add(kept);
        elements.push_back(std::move(element));
        return kept;
    }
    TDocData* ListedData(const QString& field) { return Listed(Bound(field)); }
    TDocUserText* ListedUserText(const QString& text) {
        auto user = std::make_unique<TDocUserText>();
        user->SetText(text);
        return Listed(std::move(user));
    }
    // Runs the dialog from the element at index; the script sees it shown and closes it.
    bool Run(int index, const std::function<void(TDocDataEdit&)>& script) {
        TDocDataEdit dialog;
        // EditElement does not return until the dialog is closed, so the script is handed over
        // beforehand and must close the dialog itself. The cast relies on the form with this title
        // being the dialog made above.
        qor::test::Script().ExpectForm([&script](QDialog& shown) { script(static_cast<TDocDataEdit&>(shown)); },
                                       QStringLiteral("Data Edit"));
        return dialog.EditElement(&list, index);
    }

    TDataSource source;
    TForm* host = nullptr;
    QLineEdit* lastEdit = nullptr;
    QLineEdit* familyEdit = nullptr;
    TDocListBox list;
    // Owns the elements, while the list only points to them. A test that starts over with new
    // elements clears the list first.
    std::vector<std::unique_ptr<TDoc>> elements;
};

TEST_F(DataEditDialog, AFieldListedTwiceShowsBothHostControlsAndGivesThemBack) {
    ListedData("Last");
    EXPECT_TRUE(Run(0, [this](TDocDataEdit& dialog) {
        EXPECT_EQ(lastEdit->parentWidget(), &dialog);
        EXPECT_EQ(familyEdit->parentWidget(), &dialog);
        EXPECT_TRUE(lastEdit->isEnabled());
        EXPECT_TRUE(qor::VisibleFlag(familyEdit));
        QList<QLabel*> hints;
        // The labels are recognised by the tool tips of the two controls, which serve as their
        // captions here too.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text() == "Last name" || label->text() == "Family") hints << label;
        ASSERT_EQ(hints.size(), 2);
        EXPECT_LT(lastEdit->y(), familyEdit->y()) << "one below the other";
        EXPECT_GE(familyEdit->y(), Bottom(lastEdit));
        EXPECT_TRUE(dialog.OmitCheckBox->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.FormatEdit->isVisibleTo(&dialog)) << "not a date field";
        EXPECT_FALSE(dialog.VetOnlyCheckBox->isVisibleTo(&dialog));
        dialog.OkButton->click();
    }));
    EXPECT_EQ(lastEdit->parentWidget(), host);
    EXPECT_EQ(lastEdit->pos(), QPoint(5, 7));
    EXPECT_FALSE(lastEdit->isEnabled());
    EXPECT_EQ(familyEdit->parentWidget(), host);
    // The host form is never shown, so isVisible would be false for its children in any case. The
    // control's own flag tells whether it was hidden again.
    EXPECT_FALSE(qor::VisibleFlag(familyEdit));
    EXPECT_TRUE(LooseLabelTexts().isEmpty());
}

TEST_F(DataEditDialog, TheCloseBoxAlsoGivesTheControlsBack) {
    ListedData("Last");
    Run(0, [](TDocDataEdit& dialog) { dialog.close(); });
    EXPECT_EQ(lastEdit->parentWidget(), host);
    EXPECT_EQ(familyEdit->parentWidget(), host);
}

TEST_F(DataEditDialog, NextAndPreviousWrapAndSkipElementsShowingTheSameEditor) {
    TDocData* last = ListedData("Last");
    ListedData("Last");
    TDocData* answer = ListedData("Answer");
    TDocData* amount = ListedData("Amount");  // no host control: editors of its own
    TDocData* veteran = ListedData("Veteran");  // none either, yet another editor
    TDocData* died = ListedData("Died");
    std::vector<TDoc*> shown;
    Run(0, [&](TDocDataEdit& dialog) {
        // From the first element, Next passes over the second Last, which would show the same
        // controls, and goes to Answer, Amount, Veteran and Died. The fifth click wraps round to
        // the start. Previous then wraps back to Died and goes on to Veteran.
        for (int i = 0; i < 5; ++i) {
            dialog.NextButton->click();
            shown.push_back(list.CurrentObject());
        }
        dialog.PreviousButton->click();
        shown.push_back(list.CurrentObject());
        dialog.PreviousButton->click();
        shown.push_back(list.CurrentObject());
        dialog.OkButton->click();
    });
    EXPECT_EQ(shown, (std::vector<TDoc*>{answer, amount, veteran, died, last, died, veteran}));
    EXPECT_EQ(lastEdit->parentWidget(), host);
}

TEST_F(DataEditDialog, FromAUserTextNextWrapsToTheFirstElement) {
    TDocData* first = ListedData("Answer");
    ListedUserText("typed");
    ListedData("Last");
    TDoc* after = nullptr;
    Run(1, [&](TDocDataEdit& dialog) {
        // Last follows the user text in the list, but Next from a user text goes to index 0.
        dialog.NextButton->click();
        after = list.CurrentObject();
        dialog.OkButton->click();
    });
    EXPECT_EQ(after, first);
}

TEST_F(DataEditDialog, ABorrowedControlPostsItsDataBeforeTheNextElement) {
    ListedData("Last");
    ListedData("Answer");
    Run(0, [this](TDocDataEdit& dialog) {
        // The change is made in the table directly, as a bound control would do it, and is left
        // unposted. Next has to post it, which the return to browse mode shows.
        table->Edit();
        Field("Last")->SetValue(Variant(QStringLiteral("Jones")));
        dialog.NextButton->click();
        EXPECT_EQ(table->State(), dsBrowse);
        dialog.OkButton->click();
    });
    EXPECT_EQ(Field("Last")->AsString(), "Jones");
}

// What is typed in the dialog reaches the case only through O&K (or Previous and Next): Escape
// and the close box leave the data, the element's text, its options and its font as they were,
// also for a borrowed data-aware control still holding what was typed when it loses the focus.
TEST_F(DataEditDialog, OnlyOkStoresWhatWasTyped) {
    // Replaces the pairs from SetUp, so that Amount is the one field with a borrowed control and
    // Notes gets an editor of the dialog's own.
    qor::SetEditControls({{"CasesAmount", "AmountEdit"}, {"", ""}});
    auto* amountEdit = new TDBEdit(host);
    amountEdit->setObjectName("AmountEdit");
    amountEdit->SetDataSource(&source);
    amountEdit->SetDataField("Amount");
    const struct {
        const char* way;
        std::function<void(TDocDataEdit&, QWidget&)> leave;
        bool stores;
    } ways[] = {
        {"Escape", [](TDocDataEdit&, QWidget& editor) { qor::test::PressKey(editor, Qt::Key_Escape); }, false},
        {"close box", [](TDocDataEdit& dialog, QWidget&) { dialog.close(); }, false},
        {"O&K", [](TDocDataEdit& dialog, QWidget&) { dialog.OkButton->click(); }, true},
    };
    const struct {
        const char* element;
        const char* field;  // empty: a user text
        const char* typed;
        const char* stored;
    } entries[] = {{"borrowed editor", "Amount", "99", "99"}, {"own editor", "Notes", "Oak", "Oak"},
                   {"user text", "", "Rev. Grey", "Rev. Grey"}};
    for (const auto& way : ways) {
        for (const auto& entry : entries) {
            SCOPED_TRACE(std::string(way.way) + ", " + entry.element);
            // Three ways out times three kinds of editor. Each round starts with a new element,
            // and the value before is read anew, because the O&K rounds really change the row.
            list.clear();
            elements.clear();
            const bool user = QString(entry.field).isEmpty();
            TDocText* element = user ? static_cast<TDocText*>(ListedUserText("old"))
                                     : static_cast<TDocText*>(ListedData(entry.field));
            const QString before = user ? element->Text() : Field(entry.field)->AsString();
            const int size = element->TTFont()->Size();
            TDoc::DocumentChanged = false;
            Run(0, [&](TDocDataEdit& dialog) {
                QWidget* editor = user ? static_cast<QWidget*>(dialog.UserTextEditor())
                                       : (QString(entry.field) == "Amount" ? amountEdit
                                                                           : dialog.findChild<TDBEdit*>());
                ASSERT_NE(editor, nullptr);
                // The focus moves only in an active window, so the window is activated and the
                // pending events are handled before the editor takes the focus.
                dialog.activateWindow();
                QCoreApplication::processEvents();
                editor->setFocus();
                // With the old text selected, the typed keys replace it instead of being added to
                // it.
                static_cast<QLineEdit*>(editor)->selectAll();
                qor::test::TypeKeys(*editor, entry.typed);
                dialog.OmitCheckBox->setChecked(!dialog.OmitCheckBox->isChecked());
                dialog.DefaultCheckBox->setChecked(!dialog.DefaultCheckBox->isChecked());
                // The font is changed on the element itself and not in a field of the dialog.
                // Leaving without O&K must therefore restore the old size, not merely refrain from
                // storing a new one.
                element->TTFont()->SetSize(size + 2);  // as the font button does
                way.leave(dialog, *editor);
            });
            QFocusEvent left(QEvent::FocusOut);
            // By now the dialog is gone and the control is back on its host. If it still held the
            // typed text, losing the focus would write it into the field, which the checks on
            // value and table state would show.
            QCoreApplication::sendEvent(amountEdit, &left);  // the borrowed control let go late
            const QString now = user ? element->Text() : Field(entry.field)->AsString();
            EXPECT_EQ(now, way.stores ? QString(entry.stored) : before);
            EXPECT_EQ(table->State(), dsBrowse);
            EXPECT_EQ(element->TTFont()->Size(), way.stores ? size + 2 : size);
            EXPECT_EQ(TDoc::DocumentChanged, way.stores);
            if (!user) {
                EXPECT_EQ(element->ToBePrinted(), !way.stores);
            }
        }
    }
}

// A change the table refuses (a line already sent to bookkeeping, say) is reported and dropped:
// nothing is left pending for the next print, or the next move, to post.
TEST_F(DataEditDialog, AChangeTheTableRefusesIsNotLeftPending) {
    // The hook runs before a post and throws, so no change can be stored while it is set. It is
    // removed before the results are read and before the table is closed.
    table->BeforePost = [](TDataSet*) { throw ERecordRefused("Not stored: correct it with a line of its own."); };
    ListedData("Notes");
    Run(0, [](TDocDataEdit& dialog) {
        auto* editor = dialog.findChild<TDBEdit*>();
        ASSERT_NE(editor, nullptr);
        dialog.activateWindow();
        QCoreApplication::processEvents();
        editor->setFocus();
        qor::test::TypeKeys(*editor, "Oak");
        // Only part of the sentence thrown above is given, which is enough for the match. It has
        // to be announced before the click that brings it up.
        qor::test::Script().ExpectMessage("correct it with a line of its own");
        dialog.OkButton->click();
    });
    table->BeforePost = nullptr;
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(Field("Notes")->AsString(), "");
}

// Answer holds 10 characters. A longer text is refused with a sentence at O&K and at Next, and the
// dialog stays on it with what was typed, to be shortened; nothing is ever cut to fit.
TEST_F(DataEditDialog, ATextLongerThanItsColumnIsRefusedAndTheDialogStays) {
    qor::SetEditControls({{"", ""}});  // the element's own editor
    ListedData("Answer");
    ListedData("Last");
    for (const bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "O&K" : "Next");
        // The first round ends with "always" in the row, so the second has to put "yes" back
        // before it can check that a refused text changes nothing.
        SetValue("Answer", Variant(QStringLiteral("yes")));
        Run(0, [&](TDocDataEdit& dialog) {
            auto* editor = dialog.findChild<TDBEdit*>();
            ASSERT_NE(editor, nullptr);
            dialog.activateWindow();
            QCoreApplication::processEvents();
            editor->setFocus();
            editor->selectAll();
            // Eleven characters, counting the comma and the space, so one more than the column
            // takes.
            qor::test::TypeKeys(*editor, "yes, always");
            qor::test::Script().ExpectMessage("Answer holds at most 10 characters; the 11 typed were not stored.");
            (byOk ? dialog.OkButton : dialog.NextButton)->click();
            // Handles whatever the click left in the event queue, so that a close still under way
            // would show in the next line.
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(list.CurrentObject(), list.GetObjectA(0)) << "still on the element";
            EXPECT_EQ(editor->text(), "yes, always");
            EXPECT_EQ(Field("Answer")->AsString(), "yes");
            // The same dialog then accepts a text that fits. Both rounds leave by O&K, whichever
            // button was refused before.
            editor->selectAll();
            qor::test::TypeKeys(*editor, "always");
            dialog.OkButton->click();
        });
        EXPECT_EQ(Field("Answer")->AsString(), "always");
    }
}

// A value worked out from others (a payment's dated description, say) cannot be stored: it is
// shown whole with why, and nothing is offered for typing into it.
TEST_F(DataEditDialog, ACalculatedFieldIsShownNotOfferedForTyping) {
    // A field is added by hand, so the table is closed while it is set up. The field belongs to
    // the table and goes with it.
    table->Close();
    auto* dated = new TStringField(table.get());
    dated->SetFieldName("Dated");
    // Wide enough for the whole value: the text worked out below has 34 characters for "Smith".
    dated->SetSize(40);
    dated->SetFieldKind(fkCalculated);
    dated->SetName("CasesDated");
    dated->SetDataSet(table.get());
    table->OnCalcFields = [](TDataSet* cases) {
        cases->FieldByName("Dated")->SetAsString("12/18/2026 payment by check, " + cases->FieldByName("Last")->AsString());
    };
    table->Open();
    ListedData("Dated");
    Run(0, [](TDocDataEdit& dialog) {
        // Neither kind of editor may be there, not even a disabled one. The value stands in a
        // plain text display instead, which must not be shortened.
        EXPECT_EQ(dialog.findChild<TDBEdit*>(), nullptr);
        EXPECT_EQ(dialog.findChild<TwwDBDateTimePicker*>(), nullptr);
        auto* shown = dialog.findChild<TDBText*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), "12/18/2026 payment by check, Smith");
        EXPECT_FALSE(shown->Elided());
        EXPECT_EQ(qor::test::CutCaptions(dialog), QStringList());
        QStringList said;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisibleTo(&dialog)) said << label->text();
        EXPECT_TRUE(said.contains("CasesDated is worked out from other entries; it cannot be typed here."))
            << said.join(" | ").toStdString();
        dialog.OkButton->click();
    });
    EXPECT_EQ(table->State(), dsBrowse);
}

// Only the size of an element's font changed with the font button, whatever the element and
// wherever the focus stands, then O&K: the document is marked changed and keeps the new size.
TEST_F(DataEditDialog, AFontSizeChangedWithTheFontButtonMarksTheDocumentChanged) {
    for (const char* field : {"Answer", "Notes", ""}) {
        for (const bool focusInEditor : {false, true}) {
            SCOPED_TRACE(std::string(*field ? field : "user text") + (focusInEditor ? ", focus in its editor" : ""));
            list.clear();
            elements.clear();
            TDocText* element = *field ? static_cast<TDocText*>(ListedData(field))
                                       : static_cast<TDocText*>(ListedUserText("old"));
            // Built from the element's own font with 4 points more, so the size is the only thing
            // that differs; the colour is passed on unchanged below.
            QFont bigger = element->TTFont()->Font();
            bigger.setPointSize(bigger.pointSize() + 4);
            TDoc::DocumentChanged = false;
            Run(0, [&](TDocDataEdit& dialog) {
                dialog.activateWindow();
                QCoreApplication::processEvents();
                if (focusInEditor) {
                    QWidget* editor = *field ? static_cast<QWidget*>(dialog.findChild<TDBEdit*>())
                                             : static_cast<QWidget*>(dialog.UserTextEditor());
                    // While the dialog is open, the borrowed AnswerEdit is a child of the dialog
                    // and not of the host. The first search then finds nothing and the next line
                    // finds the control in the dialog.
                    if (QString(field) == "Answer") editor = host->findChild<QWidget*>("AnswerEdit");
                    if (!editor) editor = dialog.findChild<QLineEdit*>("AnswerEdit");
                    ASSERT_NE(editor, nullptr);
                    editor->setFocus();
                }
                qor::test::Script().ExpectFont(bigger, element->TTFont()->Color());
                dialog.FontCombo->DropDown();
                dialog.OkButton->click();
            });
            EXPECT_EQ(element->TTFont()->Size(), bigger.pointSize());
            EXPECT_TRUE(TDoc::DocumentChanged);
        }
    }
}

// Stepping Next four times and Previous once from the first element comes back to its entry
// (itself, or the element after it of the same field): a font size changed there, then O&K, still
// marks the document changed and gives that element the new size.
TEST_F(DataEditDialog, AFontSizeChangedAfterSteppingBackToTheFirstEntryMarksTheDocumentChanged) {
    // landsOn is the index of the element reached after four steps forward and one back. For the
    // three fields that is Answer, Died, Last, Answer, then back to Last at 0. In the second list
    // it is the second Last at 1, which shows the same controls as the first.
    const struct {
        const char* what;
        std::vector<const char*> fields;  // "" for a user text
        int landsOn;
    } lists[] = {
        {"three fields", {"Last", "Answer", "Died"}, 0},
        {"a field twice and a user text", {"Last", "Last", "", "Answer", "Died"}, 1},
        {"fields with editors of their own", {"Amount", "Veteran", "Notes"}, 0},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        list.clear();
        elements.clear();
        std::vector<TDocText*> listed;
        for (const char* field : l.fields)
            listed.push_back(*field ? static_cast<TDocText*>(ListedData(field)) : ListedUserText("typed"));
        TDocText* again = listed.at(size_t(l.landsOn));
        QFont bigger = again->TTFont()->Font();
        bigger.setPointSize(bigger.pointSize() + 4);
        TDoc::DocumentChanged = false;
        Run(0, [&](TDocDataEdit& dialog) {
            dialog.activateWindow();
            QCoreApplication::processEvents();
            // Each click as a person makes it: what is clicked takes the focus first.
            const auto click = [](QWidget& clicked, const std::function<void()>& press) {
                // Calling click() on a button does not move the focus. Without this line the
                // editor would never lose it, and what happens when an editor is left would not be
                // part of the test.
                clicked.setFocus(Qt::MouseFocusReason);
                press();
            };
            for (int i = 0; i < 4; ++i) click(*dialog.NextButton, [&] { dialog.NextButton->click(); });
            click(*dialog.PreviousButton, [&] { dialog.PreviousButton->click(); });
            // Checked before the font is changed: on another element the size would be given to
            // the wrong one and the failure below would be hard to read.
            ASSERT_EQ(list.CurrentObject(), again);
            qor::test::Script().ExpectFont(bigger, again->TTFont()->Color());
            click(*dialog.FontCombo, [&] { dialog.FontCombo->DropDown(); });
            click(*dialog.OkButton, [&] { dialog.OkButton->click(); });
        });
        EXPECT_EQ(again->TTFont()->Size(), bigger.pointSize());
        EXPECT_TRUE(TDoc::DocumentChanged);
    }
}

TEST_F(DataEditDialog, StoringMarksTheDocumentChangedOnlyForRealChanges) {
    // Each case makes one change and then presses O&K. New text in a user text does not count as a
    // change of the document by itself; it does when the box for reusing the value is ticked,
    // because then the text is kept with the document.
    struct {
        const char* what;
        bool userText;
        std::function<void(TDocDataEdit&, TDocText&)> change;
        bool changed;
    } cases[] = {
        {"nothing", false, [](TDocDataEdit&, TDocText&) {}, false},
        {"omit box", false, [](TDocDataEdit& d, TDocText&) { d.OmitCheckBox->setChecked(true); }, true},
        {"veteran box", false, [](TDocDataEdit& d, TDocText&) { d.VetSpouseCheckBox->setChecked(true); }, true},
        {"font size only", false, [](TDocDataEdit&, TDocText& e) { e.TTFont()->SetSize(e.TTFont()->Size() + 2); },
         true},
        {"text if empty", false, [](TDocDataEdit& d, TDocText&) { d.EmptyEdit->setText("none"); }, true},
        {"format", false, [](TDocDataEdit& d, TDocText&) { d.FormatEdit->setText("mm/dd"); }, true},
        {"nothing", true, [](TDocDataEdit&, TDocText&) {}, false},
        {"ask on open", true, [](TDocDataEdit& d, TDocText&) { d.AutoPromptCheckBox->setChecked(true); }, true},
        {"reuse this value", true, [](TDocDataEdit& d, TDocText&) { d.DefaultCheckBox->setChecked(true); }, true},
        {"text, not reused", true, [](TDocDataEdit& d, TDocText&) { d.UserTextEditor()->setText("new"); }, false},
        {"text, reused", true,
         [](TDocDataEdit& d, TDocText&) {
             d.DefaultCheckBox->setChecked(true);
             d.UserTextEditor()->setText("new");
         },
         true},
    };
    for (const auto& c : cases) {
        list.clear();  // the list holds the elements it shows; they go first
        elements.clear();
        TDocText* element = c.userText ? static_cast<TDocText*>(ListedUserText("old"))
                                       : static_cast<TDocText*>(ListedData("Answer"));
        TDoc::DocumentChanged = false;
        Run(0, [&](TDocDataEdit& dialog) {
            c.change(dialog, *element);
            dialog.OkButton->click();
        });
        EXPECT_EQ(TDoc::DocumentChanged, c.changed) << c.what;
    }
}

TEST_F(DataEditDialog, TheDialogsValuesGoBackIntoTheElement) {
    TDocData* died = ListedData("Died");
    TDocUserText* user = ListedUserText("old");
    user->SetUserPrompt("Officiant");
    Run(0, [&](TDocDataEdit& dialog) {
        EXPECT_TRUE(dialog.FormatEdit->isVisibleTo(&dialog)) << "a date field shows its format";
        dialog.OmitCheckBox->setChecked(true);
        dialog.VetOnlyCheckBox->setChecked(true);
        dialog.EmptyEdit->setText("unknown");
        dialog.FormatEdit->setText("mm/dd/yy");
        // Previous stores the values of the element it leaves, so what was entered for Died is
        // checked at the end although O&K is pressed on the user text.
        dialog.PreviousButton->click();  // wraps to the last entry
        ASSERT_NE(dialog.UserTextEditor(), nullptr);
        EXPECT_EQ(dialog.UserTextEditor()->text(), "old");
        // The label shows the prompt given to the user text, where a field element would show one
        // for its field.
        EXPECT_EQ(dialog.EditLabel->text(), "Officiant");
        EXPECT_FALSE(dialog.FormatEdit->isVisibleTo(&dialog)) << "no field to format";
        dialog.UserTextEditor()->setText("Rev. Grey");
        dialog.AutoPromptCheckBox->setChecked(true);
        dialog.OkButton->click();
    });
    EXPECT_FALSE(died->ToBePrinted());
    EXPECT_TRUE(died->Vet());
    EXPECT_EQ(died->TextIfEmpty(), "unknown");
    EXPECT_EQ(died->PrintMask(), "mm/dd/yy");
    EXPECT_EQ(user->Text(), "Rev. Grey");
    EXPECT_TRUE(user->AutoPrompt());
}

// No form is announced to the script here: EditElement has to return false before it shows
// anything.
TEST_F(DataEditDialog, NoListOrAnEmptyOneShowsNothing) {
    TDocDataEdit dialog;
    EXPECT_FALSE(dialog.EditElement(nullptr, 0));
    EXPECT_FALSE(dialog.EditElement(&list, 0));
}

TEST_F(DataEditDialog, TheFontButtonGivesTheElementTheChosenFontAndColour) {
    TDocData* element = ListedData("Answer");
    QFont chosen("Liberation Serif");
    chosen.setPointSize(18);
    Run(0, [&](TDocDataEdit& dialog) {
        EXPECT_EQ(dialog.FontCombo->text(), TFontDescription(element->TTFont()->Font()));
        // The combo shows the description in the chosen typeface but at a fixed 11 points. At the
        // chosen 18 points the text would outgrow the control, so the size is compared again after
        // the choice.
        EXPECT_EQ(dialog.FontCombo->font().pointSize(), 11);
        qor::test::Script().ExpectFont(chosen, Qt::red);
        dialog.FontCombo->DropDown();
        EXPECT_EQ(dialog.FontCombo->text(), TFontDescription(chosen));
        EXPECT_EQ(dialog.FontCombo->font().pointSize(), 11) << "the combo keeps its own size";
        dialog.OkButton->click();
    });
    // Size and colour are read from the element after the dialog has closed, so they show what O&K
    // kept and not merely what the combo displayed.
    EXPECT_EQ(element->TTFont()->Size(), 18);
    EXPECT_EQ(element->TTFont()->Color(), QColor(Qt::red));
    EXPECT_TRUE(TDoc::DocumentChanged);
}
