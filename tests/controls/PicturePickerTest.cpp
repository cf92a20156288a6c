/*
 * Tests the picture combo box, its selection dialog and the bitmap loading and choosing that go
 * with it. The dialog tests queue their scripted answers first and then call DropDown(), after
 * which the text and the picture name show what was stored. Files for these tests are small
 * pictures written into the fixture's temporary folder. The last test needs no files: it hands
 * over bitmap pointers and checks which one comes back.
 */
#include "controls/Pictureselector.h"
#include "controls/Qorpiccombo.h"
#include "controls/Qorradiogroup.h"
#include "data/Datapaths.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TBitBtn.h"
#include "platform/graphics/TBitmap.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <optional>

using qor::test::Script;

namespace {

// gtest builds a new fixture object for each test, so each test works with a folder object of its
// own.
class PicturePicker : public ::testing::Test {
protected:
    // A small picture of the given kind in the temporary folder.
    QString Picture(const QString& name, const char* format) {
        // Width and height differ, so a reader that swapped them would fail the checks for 4 and 3
        // in the format test.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = folder.File(name);
        // A fatal ASSERT cannot stand in a function that returns a value. A failed save is
        // therefore only recorded, and the path is returned all the same, so later checks in the
        // same test may fail as a consequence.
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }

    qor::test::TempFolder folder;
};

// One pass through the dialog: the stored state before it, what the form must show, the scripted
// answers, and the result.
struct Choice {
    // When false the form has five items instead of six, and a stored "Contract Location" is
    // preselected as item 2, just as a file name is.
    bool offerContractLocation;
    const char* stored;
    int items;                          // offered by the dialog
    int preselected;
    std::optional<int> chosen;          // none: the selection form is cancelled
    std::optional<QString> artFile;     // "Art": the clip-art file picked; none: cancelled
    const char* text;                   // afterwards
    // Differs from the text in one row only: an empty text is reported as the name "None".
    const char* picName;
};

}  // namespace

TEST_F(PicturePicker, NameIsNeverEmptyAndTheFullNameLiesInTheClipArtFolder) {
    QWidget form;
    QORPicCombo picker(&form);
    EXPECT_EQ(qor::ClassRegistry::Instance().Find("QORPicCombo")->page, "QOR");
    EXPECT_EQ(picker.Text(), "None");
    EXPECT_EQ(picker.GetPicName(), "None");
    EXPECT_TRUE(picker.ShowContractLocation());
    EXPECT_EQ(picker.PicSubdirectory(), "");
    EXPECT_EQ(picker.PicDirectory(), InClipartDir());

    // Blanks count as no name at all, and here the text itself is replaced by "None" too, not only
    // the name derived from it.
    picker.SetText("   ");
    EXPECT_EQ(picker.GetPicName(), "None");
    EXPECT_EQ(picker.Text(), "None");

    // Only the last part of the path is kept. The full name is then rebuilt from the clip-art
    // folder, so the folder given here is lost.
    picker.SetPicFullName("/somewhere/else/Dove.jpg");
    EXPECT_EQ(picker.Text(), "Dove.jpg");
    EXPECT_EQ(picker.GetPicFullName(), InClipartDir("Dove.jpg"));
}

TEST_F(PicturePicker, DialogPreselectsTheStoredChoiceAndStoresTheNewOne) {
    const QString dove = Picture("Dove.png", "png");
    // The rows fix the order of the items: 0 None, 1 Deceased, 2 Art, 3 FH Logo, 4 svc place logo,
    // 5 Contract Location. Leaving out the last one does not shift the others. A stored text that
    // matches no offered item, such as "Lilies.bmp", preselects 2, and "contract location" finds 5
    // although its case differs.
    const Choice choices[] = {
        {true, "None", 6, 0, 1, {}, "Deceased", "Deceased"},
        {true, "Deceased", 6, 1, 3, {}, "FH Logo", "FH Logo"},
        {true, "FH Logo", 6, 3, 4, {}, "svc place logo", "svc place logo"},
        {true, "svc place logo", 6, 4, 5, {}, "Contract Location", "Contract Location"},
        {true, "contract location", 6, 5, 0, {}, "None", "None"},
        {false, "Contract Location", 5, 2, 4, {}, "svc place logo", "svc place logo"},
        {true, "Lilies.bmp", 6, 2, 2, dove, "Dove.png", "Dove.png"},
        {false, "Lilies.bmp", 5, 2, 2, dove, "Dove.png", "Dove.png"},
        {true, "Deceased", 6, 1, 2, QString(), "", "None"},   // file dialog cancelled
        {true, "FH Logo", 6, 3, {}, {}, "FH Logo", "FH Logo"},  // selection cancelled
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + (c.chosen ? std::to_string(*c.chosen) : "cancel"));
        QWidget form;
        QORPicCombo picker(&form);
        picker.SetShowContractLocation(c.offerContractLocation);
        picker.SetText(c.stored);
        QStringList events;
        // Both handlers are expected once and in this order in every row, including those where
        // the form or the file dialog is cancelled.
        picker.BeforeCustomDlg = [&](QObject*) { events << "before"; };
        picker.OnCustomDlg = [&](QObject*) { events << "dialog"; };
        Script().ExpectForm([&](QDialog& shown) {
            auto& selection = static_cast<TPictureSelectionForm&>(shown);
            EXPECT_EQ(selection.Caption(), "Picture Selection");
            EXPECT_EQ(selection.PicRadioGroup->Items().size(), c.items);
            EXPECT_EQ(selection.PicRadioGroup->ItemIndex(), c.preselected);
            // Returning here keeps the empty optional from being dereferenced below.
            if (!c.chosen) {
                selection.CancelButton->click();
                return;
            }
            selection.PicRadioGroup->SetItemIndex(*c.chosen);
            selection.OkButton->click();
        }, "Picture Selection");
        // There are three cases: no value means that no file dialog is scripted, an empty string
        // cancels it, and a path answers it. The answer has to be queued before DropDown(),
        // because the results are checked as soon as that call returns.
        if (c.artFile && c.artFile->isEmpty()) Script().ExpectCancel(qor::DialogKind::OpenFile);
        else if (c.artFile) Script().ExpectOpenFile(*c.artFile);
        picker.DropDown();
        EXPECT_EQ(picker.Text(), c.text);
        EXPECT_EQ(picker.GetPicName(), c.picName);
        EXPECT_EQ(events, (QStringList{"before", "dialog"}));
    }
}

TEST_F(PicturePicker, ArtThatIsNoReadablePictureIsRefusedAndTheChoiceKept) {
    folder.Write("Notes.png", "this is text, not a picture");
    // Three ways to fail: text under a picture's name, a genuine picture of a kind that is not
    // accepted, and a file that was never written. The first shows that the file extension alone
    // does not decide.
    const QString refused[] = {folder.File("Notes.png"), Picture("Rose.ppm", "ppm"), folder.File("Gone.bmp")};
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        QWidget form;
        QORPicCombo picker(&form);
        // This is none of the fixed names, so OK on the untouched form leads straight on to the
        // file dialog.
        picker.SetText("Dove.png");
        Script().ExpectForm([](QDialog& shown) {
            static_cast<TPictureSelectionForm&>(shown).OkButton->click();  // "Art" is preselected
        });
        Script().ExpectOpenFile(path);
        Script().ExpectMessage(path.endsWith("Gone.bmp") ? "was not found" : "is not a picture that can be used");
        picker.DropDown();
        EXPECT_EQ(picker.Text(), "Dove.png");
        // For the missing file the second operand is true, so only the other two messages have to
        // list the kinds that can be read.
        EXPECT_TRUE(Script().ShownTexts().last().contains(TBitmap::ReadableKinds())
                    || path.endsWith("Gone.bmp"));
    }
}

TEST_F(PicturePicker, PicturesAreReadThroughQtsReadersOfTheUsualKinds) {
    for (const char* format : {"bmp", "jpeg", "png"}) {
        SCOPED_TRACE(format);
        TBitmap bitmap;
        QString message;
        EXPECT_TRUE(bitmap.LoadFromFile(Picture(QString("p.") + format, format), &message));
        EXPECT_EQ(bitmap.Width(), 4);
        EXPECT_EQ(bitmap.Height(), 3);
        EXPECT_TRUE(message.isEmpty());
    }
    // The rejected file is 4 wide and this bitmap is 7 wide, so the width afterwards tells whether
    // a failed load left the old picture in place.
    TBitmap kept(QImage(7, 7, QImage::Format_RGB32));
    QString message;
    EXPECT_FALSE(kept.LoadFromFile(Picture("p.ppm", "ppm"), &message));
    // The message quotes the bare file name, not the whole path in the temporary folder.
    EXPECT_EQ(message.toStdString(),
              "\"p.ppm\" is not a picture that can be used. Choose a " + TBitmap::ReadableKinds().toStdString()
                  + " picture.");
    EXPECT_EQ(kept.Width(), 7);
    // TIFF support depends on the Qt image plugins present. The writer is asked because the test
    // has to produce the TIFF file itself before it can load it.
    const bool tiff = QImageWriter::supportedImageFormats().contains("tiff");
    EXPECT_EQ(TBitmap::ReadableKinds(), tiff ? "BMP, GIF, JPEG, PNG or TIFF" : "BMP, GIF, JPEG or PNG");
    if (tiff) {
        // Loading also works without a place for the message.
        EXPECT_TRUE(kept.LoadFromFile(Picture("p.tif", "tiff")));
    }
}

// The text picks one of the four pointers passed in, whatever its case, and the answer is null
// when the choice has nothing to show.
TEST(PicturePickerBitmap, SelectedBitmapFollowsTheChoice) {
    TBitmap deceased, art, fhLogo, placeLogo;
    struct Case {
        const char* text;
        // A false flag passes null in place of that bitmap.
        bool withDeceased, withArt, withFh, withPlace;
        TBitmap* expected;
    };
    // A missing logo falls back to the art: "FH Logo" without its bitmap gives &art, and without
    // art as well gives null, even though the place logo is there. "Deceased" has no such
    // fallback. "Contract Location" and file names use the art directly.
    const Case cases[] = {
        {"Deceased", true, true, true, true, &deceased},
        {"DECEASED", false, true, true, true, nullptr},  // the photograph, even when there is none
        {"FH Logo", true, true, true, true, &fhLogo},
        {"FH Logo", true, true, false, true, &art},
        {"FH Logo", true, false, false, true, nullptr},
        {"svc place logo", true, true, true, true, &placeLogo},
        {"Svc Place Logo", true, true, true, false, &art},
        {"Contract Location", true, true, true, true, &art},
        {"Lilies.bmp", true, true, true, true, &art},
        {"Lilies.bmp", true, false, true, true, nullptr},
        {"None", true, true, true, true, nullptr},
        {"none", true, true, true, true, nullptr},
    };
    QWidget form;
    QORPicCombo picker(&form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        picker.SetText(c.text);
        // The comparison is of addresses, so the four bitmaps can stay empty and still be told
        // apart.
        EXPECT_EQ(picker.SelectedBitmap(c.withDeceased ? &deceased : nullptr, c.withArt ? &art : nullptr,
                                        c.withFh ? &fhLogo : nullptr, c.withPlace ? &placeLogo : nullptr),
                  c.expected);
    }
}
