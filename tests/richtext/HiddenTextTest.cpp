// Hidden text stays in the document (positions, finding, saving count it) but is never seen:
// not in the notes editor on screen, not on a printed letter, unless the debugging switch
// shows it.
#include "RichTextSupport.h"
#include "controls/Qorrichtexteditform.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/richtext/RichText.h"
#include "platform/ui/CurrentPrinter.h"
#include "support/TempFolder.h"
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A merge tag in red, hidden, between two visible words.
const QByteArray kLetter = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\pard\\f0\\fs28 Dear {\\cf1\\v <<Salutation>>}friends\\par}";

int RedPixels(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        }
    return red;
}

QImage GrabShown(QWidget& widget) {
    widget.resize(400, 120);
    widget.show();
    QApplication::processEvents();
    return widget.grab().toImage();
}

class HiddenText : public ::testing::Test {
protected:
    void TearDown() override { qor::SetShowHiddenText(false); }
};

TEST_F(HiddenText, NotesEditorDoesNotShowItButStillHoldsIt) {
    TQorRichTextEdit editor;
    editor.Memo->SetRtf(kLetter);
    EXPECT_EQ(RedPixels(GrabShown(*editor.Memo)), 0);
    EXPECT_GE(editor.Memo->FindText("<<Salutation>>", 0, editor.Memo->TextLength(), {}), 0);
    EXPECT_TRUE(editor.Memo->Rtf().contains("\\v <<Salutation>>"));

    qor::SetShowHiddenText(true);
    QORDBRichEdit debugging;
    debugging.SetRtf(kLetter);
    EXPECT_GT(RedPixels(GrabShown(debugging)), 0);
}

TEST_F(HiddenText, PrintedLetterLeavesItOut) {
    qor::test::TempFolder folder;
    QORDBRichEdit letter;
    letter.SetRtf(kLetter);
    qor::SetCurrentPrinter(QString(), folder.File("letter.pdf"));
    QString error;
    EXPECT_TRUE(letter.Print("Letter", error)) << error.toStdString();
    qor::SetCurrentPrinter(QString());
    QProcess text;
    text.start("pdftotext", {folder.File("letter.pdf"), "-"});
    text.waitForFinished(60000);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Dear")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("friends"));
    EXPECT_FALSE(printed.contains("Salutation"));
    // The document on screen keeps it.
    EXPECT_TRUE(letter.toPlainText().contains("<<Salutation>>"));
}

}  // namespace
