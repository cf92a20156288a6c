// Letters merge their tokens in the text of the log control, never in the RTF: values that
// hold RTF's own characters or the token itself cannot damage the letter or loop.
#include "RichTextSupport.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/richtext/RichText.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

const QByteArray kTemplate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
    "{\\colortbl;\\red192\\green0\\blue0;}\r\n"
    "\\pard\\f0\\fs20 Dear \\b <Addressee Name>\\b0 ,\\par\r\n"
    "\\pard\\qc In memory of {\\cf1\\i <deceased name>} (<DECEASED NAME>).\\par\r\n"
    "\\pard <addressee>\\par\r\n"
    "{\\f1 <today>}\\par\r\n}";

struct Token {
    QString token;
    QString value;
};

const Token kValues[] = {
    {"<deceased name>", "José \\ {Ñúñez} \"Joe\" <deceased name>"},
    {"<addressee name>", "Zoë O'Brien-李 \\par {\\b}"},
    {"<addressee>", "1 Elm St, Apt {2}\r\nSalem, OR 97301\r\n"},
    {"<today>", "March 5, 2026"},
};

const QString kMerged =
    "Dear Zoë O'Brien-李 \\par {\\b},\n"
    "In memory of José \\ {Ñúñez} \"Joe\" <deceased name> (José \\ {Ñúñez} \"Joe\" <deceased name>).\n"
    "1 Elm St, Apt {2}\nSalem, OR 97301\n\n"
    "March 5, 2026\n";

void Merge(QORDBRichEdit& body) {
    for (const Token& value : kValues) EXPECT_TRUE(body.ReplaceAll(value.token, value.value)) << qPrintable(value.token);
}

QTextCharFormat FormatOf(const QTextDocument& document, const QString& text) {
    QTextCursor at(document.find(text));
    at.setPosition(at.selectionStart() + 1);
    return at.charFormat();
}

TEST(LetterMerge, ValuesAreMergedAsTextKeepingTheTokensFormat) {
    QORDBRichEdit body;
    body.SetRtf(kTemplate);
    Merge(body);
    EXPECT_EQ(body.toPlainText(), kMerged);
    EXPECT_EQ(body.toPlainText().count("<deceased name>", Qt::CaseInsensitive), 2);

    const QTextDocument& document = *body.document();
    EXPECT_EQ(FormatOf(document, "Zoë").fontWeight(), QFont::Bold);
    EXPECT_NE(FormatOf(document, "Dear").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(document, "Ñúñez").foreground().color(), QColor(192, 0, 0));
    EXPECT_TRUE(FormatOf(document, "Ñúñez").fontItalic());
    EXPECT_EQ(FormatOf(document, "March").fontFamilies().toStringList().value(0), "Arial");
    EXPECT_EQ(document.find("Ñúñez").block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// The merged letter saved as RTF reads back as the same letter: the values' backslashes,
// braces and quotes were escaped by the writer, not spliced into RTF source.
TEST(LetterMerge, MergedLetterSavesAndReadsBackUnchanged) {
    QORDBRichEdit body;
    body.SetRtf(kTemplate);
    Merge(body);
    const QByteArray merged = body.Rtf();
    QTextDocument copy;
    qor::SetDocumentRtf(copy, merged);
    EXPECT_EQ(copy.toPlainText(), kMerged);
    EXPECT_EQ(qor::test::DescribeDocument(copy), qor::test::DescribeDocument(*body.document()));
}

// Each preview starts from the template: merging again gives the same letter, and the
// template's tokens are still there to merge.
TEST(LetterMerge, MergingTheTemplateAgainGivesTheSameLetter) {
    QORDBRichEdit body;
    body.SetRtf(kTemplate);
    const QByteArray templateRtf = body.Rtf();
    Merge(body);
    const QString first = body.toPlainText();
    body.SetRtf(templateRtf);
    EXPECT_TRUE(body.toPlainText().contains("<Addressee Name>"));
    Merge(body);
    EXPECT_EQ(body.toPlainText(), first);
    EXPECT_FALSE(body.ReplaceAll("<no such token>", "value"));
}

}  // namespace
