#pragma once
// A card document bound to the memo of a Cards table in the test's own folder, with a Verses
// table of titles and verses to append, and helpers that describe the card's paragraphs.
#include "controls/Qordbcombobox.h"
#include "platform/db/TDataSource.h"
#include "platform/graphics/TFont.h"
#include "stationery/QORCard.h"
#include "stationery/QORDBWPRichText.h"
#include "tests/db/DataSetFixture.h"
#include <QTextBlock>
#include <QTextCursor>

namespace qor::test {

inline std::vector<db::TableDef> CardTables() {
    db::TableDef cards;
    cards.name = "Cards";
    cards.fields = {Field("ID", aftAutoInc), Field("Card", aftMemo), Field("Notes", aftMemo), Field("Name", aftCharacter, 30)};
    cards.indexes = {Index("ID", "ID", false, false, true)};
    cards.primaryIndex = "ID";
    db::TableDef verses;
    verses.name = "Verses";
    verses.fields = {Field("ID", aftAutoInc), Field("Title", aftMemo), Field("Verse", aftMemo)};
    verses.indexes = {Index("ID", "ID", false, false, true)};
    verses.primaryIndex = "ID";
    return {cards, verses};
}

// Plain text as a memo holds it: one line of RTF.
inline QString MemoRtf(const QString& body) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 " + body + "}";
}

// Card is the document class under test: the plain card document or the printing card.
template <class Card>
class CardFixtureOf : public ::testing::Test {
protected:
    void SetUp() override {
        db = db::Database::Open(folder.Path(), CardTables());
        db->ExecuteNative("INSERT INTO Cards (Card, Notes, Name) VALUES ('', ?, 'Smith')",
                          {Variant(MemoRtf("In loving memory\\par"))});
        cards = OpenTable("Cards");
        verses = OpenTable("Verses");
        cardSource.SetDataSet(cards.get());
        verseSource.SetDataSet(verses.get());
        card.setObjectName("Card1");
        card.SetDataSource(&cardSource);
        card.SetDataField("Card");
        card.Loaded();
        card.SetSheetWidth(8.5);  // the page is the text area of the panel
    }
    std::unique_ptr<TAdsTable> OpenTable(const QString& name) {
        auto table = std::make_unique<TAdsTable>();
        table->SetDatabase(db);
        table->SetTableName(name);
        table->SetIndexName("ID");
        table->Open();
        return table;
    }
    void SetNotes(const QString& notes) {
        db->ExecuteNative("UPDATE Cards SET Notes = ? WHERE ID = 1", {Variant(notes)});
        cards->Refresh();
    }
    void AddVerse(const QString& title, const QString& verse) {
        db->ExecuteNative("INSERT INTO Verses (Title, Verse) VALUES (?, ?)", {Variant(title), Variant(verse)});
        verses->Refresh();
        verses->Last();
    }
    // Each paragraph as its text with hidden text in braces: "{[space]}", "Text{[end verse]}".
    QStringList Paragraphs() {
        QStringList paragraphs;
        for (QTextBlock block = card.Document().begin(); block.isValid(); block = block.next()) {
            QString line;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString text = it.fragment().text();
                line += IsHiddenFormat(it.fragment().charFormat()) ? "{" + text + "}" : text;
            }
            paragraphs << line;
        }
        return paragraphs;
    }
    QTextBlock Block(int number) { return card.Document().findBlockByNumber(number); }
    QTextCharFormat FormatAt(int position) {
        QTextCursor cursor(&card.Document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    static std::unique_ptr<TFont> Font(const QString& name, int size, TFontStyles styles = {},
                                       QColor color = Qt::black) {
        auto font = std::make_unique<TFont>();
        font->SetName(name);
        font->SetSize(size);
        font->SetStyle(styles);
        font->SetColor(color);
        return font;
    }

    TempFolder folder;
    std::shared_ptr<db::Database> db;
    std::unique_ptr<TAdsTable> cards;
    std::unique_ptr<TAdsTable> verses;
    TDataSource cardSource;
    TDataSource verseSource;
    Card card;
};

using CardFixture = CardFixtureOf<QORDBWPRichText>;

}  // namespace qor::test
