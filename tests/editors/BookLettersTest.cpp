// The letters the sample host ships, merged in the places and professionals books bound as the
// host binds them to its case: every token is filled and no name is left empty, and the letter
// shows in the font its file gives, as it prints.
#include "CaseLetters.h"
#include "editors/Placeeditform.h"
#include "editors/Professionaleditform.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/report/ReportRichText.h"
#include "printing/Qorletter.h"
#include "tests/editors/ContractEditFixture.h"
#include <QDir>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Each run of the letter's text in the font it is drawn with, and where it starts.
std::vector<std::pair<int, QFont>> ShownFonts(const QTextDocument& document)
{
    std::vector<std::pair<int, QFont>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.emplace_back(it.fragment().position(), it.fragment().charFormat().font());
    return runs;
}

class BookLettersTest : public qor::test::ContractEditFixture {
protected:
    void SetUp() override
    {
        ContractEditFixture::SetUp();
        Exec("UPDATE System SET Registrant = 'Lincoln Park Funeral Home', Address1 = '1 Chapel Road', "
             "City = 'Springfield', State = 'IL', Zip = '62704'");
        Exec("INSERT INTO Places (ID, Name, Bond, Address1, City, State, Zip) "
             "VALUES (3, 'Oak Ridge Cemetery', 'Cemetery', '1441 Monument Avenue', 'Springfield', 'IL', '62702')");
        Exec("INSERT INTO Professional (ID, Bond, LastName, FirstName, LastFirstMiddle) "
             "VALUES (9, 'Director', 'Grant', 'Alice', 'Grant, Alice')");
        AddPerson(77, "Doe", "John", "1950-01-02", "2026-03-10");
        Exec("INSERT INTO Atneed (ID, ContractNo, DeceasedID, DeceasedName, DirectorID, Director) "
             "VALUES ('C1', '2026-0042', 77, 'Doe, John', 9, 'Grant, Alice')");
    }

    // The two books whose letters the host binds to its case, each made and bound as the host does,
    // with the addressee of its letters in the test's data.
    struct Book {
        const char* name;
        const char* addressee;
        std::function<std::unique_ptr<TAddressBookForm>()> make;
    };
    static std::vector<Book> BooksBoundTo(CaseLetterTables& tables)
    {
        return {
            {"places", "Oak Ridge Cemetery", [&tables] {
                 auto book = std::make_unique<TPlaceEdit>();
                 tables.Bind(*book->Letter, *book->Places);
                 return std::unique_ptr<TAddressBookForm>(std::move(book));
             }},
            {"professionals", "Alice Grant", [&tables] {
                 auto book = std::make_unique<TProfessionalEdit>();
                 tables.Bind(*book->Letter, *book->Professional);
                 return std::unique_ptr<TAddressBookForm>(std::move(book));
             }},
        };
    }

    // Each shipped letter merged in the panel, checked for what a family or a colleague would
    // find missing.
    void ExpectEveryLetterWhole(QORLetter& letter, const QString& addressee)
    {
        const QStringList letters = QDir(QStringLiteral(QORHOST_DOCS)).entryList({"*.ltr"}, QDir::Files);
        EXPECT_TRUE(letters.contains("Sample.ltr")) << "the letter the panel starts on";
        for (const QString& name : letters) {
            SCOPED_TRACE(name.toStdString());
            letter.Load(QStringLiteral(QORHOST_DOCS "/") + name);
            letter.PreviewHandler(nullptr);
            const QString text = letter.Body->toPlainText();
            const QRegularExpression token("<[^<>\n]*>");
            EXPECT_FALSE(token.match(text).hasMatch()) << text.toStdString();
            EXPECT_TRUE(text.contains("Dear " + addressee + ",")) << text.toStdString();
            for (const char* empty : {" ,", " .", "\n\n\n\n"})
                EXPECT_FALSE(text.contains(QLatin1String(empty))) << "a name left empty: " << text.toStdString();
            EXPECT_FALSE(text.contains(addressee + "\n\n")) << "a blank line for an address: " << text.toStdString();
            EXPECT_TRUE(text.contains("Lincoln Park Funeral Home\n1 Chapel Road\nSpringfield, IL 62704"))
                << text.toStdString();
            if (text.contains("services for")) {
                EXPECT_TRUE(text.contains("services for John Doe.") && text.contains("Alice Grant\n"))
                    << text.toStdString();
            }
        }
    }
};

TEST_F(BookLettersTest, EachLetterMergesWholeInEachBook)
{
    CaseLetterTables tables;
    ASSERT_TRUE(tables.Open(QString()));
    for (const Book& entry : BooksBoundTo(tables)) {
        SCOPED_TRACE(entry.name);
        ExpectEveryLetterWhole(*entry.make()->Letter, entry.addressee);
    }
}

// The shipped letter sets Times New Roman, 12 points, and no bold: each book shows it so on the
// screen, whatever the form's own font, and its printed page takes the same font.
TEST_F(BookLettersTest, EachBookShowsTheLetterInTheFontOfItsFile)
{
    CaseLetterTables tables;
    ASSERT_TRUE(tables.Open(QString()));
    for (const Book& entry : BooksBoundTo(tables)) {
        SCOPED_TRACE(entry.name);
        const auto book = entry.make();
        ASSERT_TRUE(book->font().bold()) << "the form's own font is bold";
        book->show();
        // A font given to the form later reaches its controls again.
        QFont italic = book->font();
        italic.setItalic(true);
        book->setFont(italic);
        QORLetter& letter = *book->Letter;
        letter.Load(QStringLiteral(QORHOST_DOCS "/Thank You.ltr"));
        letter.PreviewHandler(nullptr);
        const QTextDocument& body = *letter.Body->document();
        for (const auto& [position, font] : ShownFonts(body)) {
            SCOPED_TRACE(position);
            EXPECT_EQ(font.family(), "Times New Roman");
            EXPECT_EQ(font.pointSize(), 12);
            EXPECT_EQ(font.weight(), QFont::Normal);
            EXPECT_FALSE(font.italic());
        }
        const qor::ReportPage page = qor::RichTextPage(body, QSizeF(8.5, 11), QMarginsF(1, 1, 1, 1), 0);
        ASSERT_FALSE(page.fonts.empty());
        for (const QFont& font : page.fonts) {
            EXPECT_EQ(font.family(), "Liberation Serif");
            EXPECT_EQ(font.weight(), QFont::Normal);
        }
    }
}

}  // namespace
