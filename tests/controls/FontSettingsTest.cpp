/*
 * Checks a font setting with justification and box lines, its variant with a text, and the combo
 * that picks a font through a dialog. The helpers imitate a form stream through Qt's meta-object
 * system: one turns published properties into lines, the other applies such lines to a fresh
 * object, so a round trip can be compared. The remaining tests cover copying between settings,
 * linking a setting to a picker, and what a confirmed or cancelled dialog does to the picker.
 * Dialog answers are scripted before the drop-down opens.
 */
#include "controls/Qorfont.h"
#include "controls/Qorfontcombodlg.h"
#include "controls/Qorfontstring.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Exception.h"
#include "tests/support/ScriptedUi.h"
#include <QMetaProperty>
#include <gtest/gtest.h>

using qor::test::Script;

namespace {

// Writes the published properties that differ from their defaults as "Name = value" lines,
// a persistent sub-object's as "Font.Name = value", the way a form stream carries them.
void WriteProperties(const QObject& object, const QString& prefix, QStringList& lines) {
    for (const QMetaProperty& property : qor::PublishedProperties(*object.metaObject())) {
        const QVariant value = property.read(&object);
        if (auto* child = qobject_cast<TPersistent*>(value.value<QObject*>())) {
            WriteProperties(*child, prefix + property.name() + '.', lines);
            continue;
        }
        // The default is looked up on the class of the object at hand, so inside Font it is the
        // font's own default. That is why a new QORFont still writes Font.Name = Arial.
        if (value == qor::PropertyDefault(*object.metaObject(), property)) continue;
        lines << prefix + property.name() + " = " + value.toString();
    }
}

// Returns void because the ASSERT macros need it. A failed one leaves this function at that line,
// and the calling test carries on with what was read so far.
void ReadProperties(QObject& object, const QStringList& lines) {
    for (const QString& line : lines) {
        const QString path = line.section(" = ", 0, 0);
        QObject* target = &object;
        // Font.Size splits into Font and Size: the loop follows the leading names to the
        // sub-object and leaves the last one as the property to write.
        QStringList names = path.split('.');
        while (names.size() > 1) target = target->property(names.takeFirst().toLatin1()).value<QObject*>();
        ASSERT_NE(target, nullptr) << line.toStdString();
        // Takes everything after the first separator, so a text that contains the separator itself
        // survives.
        QVariant value(line.section(" = ", 1));
        const QMetaProperty property =
            target->metaObject()->property(target->metaObject()->indexOfProperty(names[0].toLatin1()));
        // Converts in place from text to the property's type, for example [fsBold, fsItalic] to a
        // style set, before the write.
        ASSERT_TRUE(value.convert(property.metaType())) << line.toStdString();
        ASSERT_TRUE(property.write(target, value)) << line.toStdString();
    }
}

QStringList Stream(const QObject& object) {
    QStringList lines;
    WriteProperties(object, QString(), lines);
    return lines;
}

TFont MakeFont(const QString& name, int size, TFontStyles styles, const QColor& color) {
    QFont font(name);
    font.setPointSize(size);
    qor::SetFontStyles(font, styles);
    return TFont(font, color);
}

}  // namespace

TEST(QorFont, NewSettingIsArialLeftTopWithoutBoxOrPicker) {
    QORFont setting;
    EXPECT_EQ(setting.Font()->Name(), "Arial");
    EXPECT_EQ(setting.Justify(), pjLeft);
    // The number matters as well as the name, since a stream carries it: pjRight goes out as
    // Justify = 2.
    EXPECT_EQ(int(setting.Justify()), 1);
    EXPECT_EQ(setting.JustifyVert(), pjTop);
    EXPECT_EQ(setting.BoxLines(), 0);
    EXPECT_EQ(setting.FontCombo(), nullptr);
    EXPECT_EQ(setting.GetActiveFont(), setting.Font());
    // The defaults are what a stream leaves out.
    EXPECT_EQ(Stream(setting), QStringList{"Font.Name = Arial"});
    for (const char* name : {"QORFont", "QORFontString"}) {
        const qor::RegisteredClass* entry = qor::ClassRegistry::Instance().Find(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->page.isEmpty()) << name;
    }
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QORFontComboDlg")->page, "QOR Combos");
}

TEST(QorFont, StreamsRoundTrip) {
    QORFontString setting;
    const TFont times = MakeFont("Times New Roman", 14, {fsBold, fsItalic}, QColor(0, 0, 128));
    setting.Font()->Assign(&times);
    setting.SetJustify(pjRight);
    setting.SetJustifyVert(pjBottom);
    setting.SetBoxLines(blLeft | blBottom);
    setting.SetText("Aged Receivables");
    const QStringList lines = Stream(setting);
    EXPECT_TRUE(lines.contains("Font.Style = [fsBold, fsItalic]")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Justify = 2"));
    EXPECT_TRUE(lines.contains("BoxLines = 9"));

    QORFontString read;
    ReadProperties(read, lines);
    EXPECT_EQ(*read.Font(), *setting.Font());
    EXPECT_EQ(read.Font()->Size(), 14);
    EXPECT_EQ(read.Font()->Color(), QColor(0, 0, 128));
    EXPECT_EQ(read.Justify(), pjRight);
    EXPECT_EQ(read.JustifyVert(), pjBottom);
    EXPECT_EQ(read.BoxLines(), blLeft | blBottom);
    EXPECT_EQ(read.GetText(), "Aged Receivables");
    // Writing the second object must reproduce the same lines, which shows that reading neither
    // lost a value nor set an extra one.
    EXPECT_EQ(Stream(read), lines);
}

// Assigning a setting copies font, justification and box lines but leaves the target's text and
// picker link alone. A bare font replaces just the font, and a null or unrelated source changes
// nothing.
TEST(QorFont, AssignTakesSettingsOrAFontAndIgnoresOtherSources) {
    QORFontComboDlg picker;
    QORFontString source;
    const TFont courier = MakeFont("Courier New", 10, {fsUnderline}, Qt::red);
    source.Font()->Assign(&courier);
    source.SetJustify(pjCenter);
    source.SetJustifyVert(pjMiddle);
    source.SetBoxLines(blAll);
    source.SetFontCombo(&picker);
    source.SetText("Title");

    QORFontString target;
    target.SetText("Own");
    target.Assign(&source);
    EXPECT_EQ(*target.Font(), *source.Font());
    // Equal in value but a separate object, so the two settings do not share one font.
    EXPECT_NE(target.Font(), source.Font());
    EXPECT_EQ(target.Justify(), pjCenter);
    EXPECT_EQ(target.JustifyVert(), pjMiddle);
    EXPECT_EQ(target.BoxLines(), blAll);
    EXPECT_EQ(target.FontCombo(), nullptr);
    EXPECT_EQ(target.GetText(), "Own");

    const TFont plain = MakeFont("Arial", 20, {}, Qt::green);
    target.Assign(&plain);
    EXPECT_EQ(*target.Font(), plain);
    EXPECT_EQ(target.Justify(), pjCenter);

    TPersistent other;
    EXPECT_NO_THROW(target.Assign(&other));
    EXPECT_NO_THROW(target.Assign(nullptr));
    EXPECT_EQ(*target.Font(), plain);
    target.SetFont(nullptr);
    EXPECT_EQ(*target.Font(), plain);
    // A plain font knows only fonts.
    TFont font;
    // The object that the setting just ignored makes a TFont throw, so the two classes differ in
    // how they treat a foreign source.
    EXPECT_THROW(font.Assign(&other), EConvertError);
}

// While linked, the picker supplies the active font and the text, read live: a size of 30 set on
// it later shows through the setting. The setting's own values stay underneath and return once the
// picker is gone.
TEST(QorFont, LinkedPickerIsInForceAndItsLossIsNoticed) {
    QORFontString setting;
    setting.SetText("Own Text");
    {
        // The inner block destroys the picker while the setting lives on; the link has to be
        // cleared by then, or the checks after the block would use a dangling pointer.
        QORFontComboDlg picker;
        picker.SetText("Title Font");
        setting.SetFontCombo(&picker);
        EXPECT_EQ(setting.GetActiveFont(), picker.Font());
        picker.Font()->SetSize(30);
        EXPECT_EQ(setting.GetActiveFont()->Size(), 30);
        EXPECT_EQ(setting.GetText(), "Title Font");
        EXPECT_EQ(setting.Font()->Name(), "Arial");
    }
    EXPECT_EQ(setting.FontCombo(), nullptr);
    EXPECT_EQ(setting.GetActiveFont(), setting.Font());
    EXPECT_EQ(setting.GetText(), "Own Text");
}

TEST(FontComboDlg, ChoiceTakesFontAndColourAndTextAsAsked) {
    struct Case {
        bool showName;
        bool showSize;
        const char* text;  // after the choice
        int size;
    };
    // The two switches act independently: showSize decides whether the combo takes the size,
    // showName whether its text becomes the chosen name and size. With the name alone, Arial 24 is
    // displayed while the font stays at 9; with neither, Title Font and 9 both remain. Name, style
    // and colour are taken in each case.
    const Case cases[] = {
        {false, true, "Title Font", 24},
        {true, true, "Arial 24", 24},
        {true, false, "Arial 24", 9},  // the text tells the chosen size; the combo keeps its own
        {false, false, "Title Font", 9},
    };
    QFont chosen("Arial");
    chosen.setPointSize(24);
    chosen.setBold(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.showName ? "name " : "") + (c.showSize ? "size" : ""));
        QORFontComboDlg picker;
        picker.SetShowFontName(c.showName);
        picker.SetShowFontSize(c.showSize);
        picker.SetText("Title Font");
        picker.Font()->SetName("Courier New");
        picker.Font()->SetSize(9);
        int raised = 0;
        picker.OnCustomDlg = [&](QObject* sender) {
            EXPECT_EQ(sender, &picker);
            ++raised;
        };
        Script().ExpectFont(chosen, Qt::blue);
        picker.DropDown();
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(picker.Text(), c.text);
        EXPECT_EQ(picker.Font()->Name(), "Arial");
        EXPECT_TRUE(picker.Font()->Style().Contains(fsBold));
        EXPECT_EQ(picker.Font()->Color(), QColor(Qt::blue));
        EXPECT_EQ(picker.Font()->Size(), c.size);
        EXPECT_EQ(picker.font().pointSize(), c.size);
        EXPECT_EQ(picker.palette().color(QPalette::Text), QColor(Qt::blue));
    }
}

TEST(FontComboDlg, CancelledDialogChangesNothingAndRaisesNothing) {
    QORFontComboDlg picker;
    picker.SetShowFontName(true);
    picker.SetText("Body");
    picker.Font()->SetName("Times New Roman");
    picker.Font()->SetSize(11);
    picker.Font()->SetColor(Qt::darkGreen);
    // A copy by value, because picker.Font() points at the live font and comparing that with
    // itself would prove nothing.
    const TFont before(picker.Font()->Font(), picker.Font()->Color());
    int raised = 0;
    picker.OnCustomDlg = [&](QObject*) { ++raised; };
    Script().ExpectCancel(qor::DialogKind::Font);
    picker.DropDown();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(picker.Text(), "Body");
    EXPECT_EQ(*picker.Font(), before);
    // Stops here if no dialog was recorded, as back() on an empty list is undefined.
    ASSERT_FALSE(Script().Shown().empty());
    EXPECT_EQ(Script().Shown().back().text, "Times New Roman") << "the dialog starts on the combo's font";
    picker.AssignFont(nullptr);
    EXPECT_EQ(*picker.Font(), before);
}
