// The ".form" file of a form document: reading by key and writing it back.
#include "designer/DocFormFile.h"
#include "tests/support/TempFolder.h"
#include <gtest/gtest.h>

using qor::test::TempFolder;

namespace {

// One row of the reading table: the bytes of a form file and the fields that must come out of
// them. The text is a QByteArray so that line ends and UTF-8 bytes reach the disk exactly as
// written here.
struct FormTextCase {
    const char* what;
    QByteArray text;
    QString name;
    // No value means the key is absent or has nothing after it. That differs from AllStuff, which
    // a present but unusable value such as "all" or 7 gives.
    std::optional<PrintWhatStuff> printWhat;
    TDuplex duplex;
    bool formEdit;
    QStringList pages;
};

}  // namespace

// A key counts only at the very start of a line and in its exact case, so " Name: not a key" is
// passed over and "Name: Death" further down supplies the name. FormEdit is true for "yes" but not
// for "Yes", and an unknown duplex falls back to dupSimplex. Pages keep their file order up to the
// first empty one: a.page, empty, c.page gives a.page alone.
TEST(FormFile, ReadsKeysAtLineStartsInAnyOrder) {
    const FormTextCase cases[] = {
        {"written order", "Name: Death\nPrintWhat: 1\nDuplex: Vert Duplex\nFormEdit: yes\nPage: a.page\nPage: b.page\n",
         "Death", DataStuff, dupVertical, true, {"a.page", "b.page"}},
        {"other order and extra lines, CR LF",
         "Page: a.page\r\nComment: x\r\nFormEdit: yes\r\n Name: not a key\r\nDuplex: Horz Duplex\r\n"
         "Name: Death\r\nPage: b.page\r\nPrintWhat: 0\r\n",
         "Death", BackgroundStuff, dupHorizontal, true, {"a.page", "b.page"}},
        {"non-numeric print option, capital Yes, unknown duplex",
         "Name: Death\nPrintWhat: all\nFormEdit: Yes\nDuplex: duplex\n", "Death", AllStuff, dupSimplex, false, {}},
        {"empty print option, pages stop at an empty value",
         "Name: Death\nPrintWhat: \nPage: a.page\nPage: \nPage: c.page\n", "Death", std::nullopt, dupSimplex,
         false, {"a.page"}},
        {"keys are case-sensitive", "name: Death\nprintWhat: 1\npage: a.page\n", "", std::nullopt, dupSimplex,
         false, {}},
        {"a print option out of range prints everything", "PrintWhat: 7\n", "", AllStuff, dupSimplex, false, {}},
        {"UTF-8 name", "Name: Décès\n", "Décès", std::nullopt, dupSimplex, false, {}},
    };
    for (const FormTextCase& c : cases) {
        // Each row gets its own folder, and the file must be written before the form is
        // constructed, because the constructor reads it.
        TempFolder folder;
        folder.Write("test.form", c.text);
        const DocFormFile form(folder.File("test.form"));
        EXPECT_EQ(form.Name, c.name) << c.what;
        EXPECT_EQ(form.PrintWhat, c.printWhat) << c.what;
        EXPECT_EQ(form.Duplex, c.duplex) << c.what;
        EXPECT_EQ(form.FormEdit, c.formEdit) << c.what;
        EXPECT_EQ(form.Pages, c.pages) << c.what;
    }
}

TEST(FormFile, AMissingFileReadsAsEmpty) {
    TempFolder folder;
    folder.Write("old.form", "Name: Old\nPage: a.page\n");
    DocFormFile form(folder.File("old.form"));
    // The form already holds "Old" and a.page here, so the empty fields below show that a failed
    // Read clears what an earlier one loaded.
    form.FileName = folder.File("missing.form");
    EXPECT_FALSE(form.Read());
    EXPECT_EQ(form.Name, "");
    EXPECT_TRUE(form.Pages.isEmpty());
}

TEST(FormFile, WritesUtf8LinesWithLfInKeyOrderAndReadsThemBack) {
    TempFolder folder;
    DocFormFile form;
    form.Name = "Décès";
    form.PrintWhat = DataStuff;
    form.Duplex = dupHorizontal;
    form.FormEdit = true;
    form.Pages = {"front.page", "back.page"};
    QString error;
    ASSERT_TRUE(form.Save(folder.File("out.form"), error)) << error.toStdString();
    // Comparing bytes rather than text pins the encoding, the key order and the bare LF; a CR
    // before it would fail here.
    EXPECT_EQ(folder.Read("out.form"),
              QString("Name: Décès\nPrintWhat: 1\nDuplex: Horz Duplex\nFormEdit: yes\nPage: front.page\n"
                      "Page: back.page\n").toUtf8());
    const DocFormFile back(folder.File("out.form"));
    EXPECT_EQ(back.Name, form.Name);
    EXPECT_EQ(back.PrintWhat, form.PrintWhat);
    EXPECT_EQ(back.Duplex, form.Duplex);
    EXPECT_EQ(back.FormEdit, form.FormEdit);
    EXPECT_EQ(back.Pages, form.Pages);

    // Save doesn't create the folders on the way: it returns false and puts the path it couldn't
    // write into error.
    EXPECT_FALSE(form.Save(folder.File("no/such/folder/out.form"), error));
    EXPECT_TRUE(error.contains("no/such/folder/out.form"));
}
