// Text objects: a picture in the text with its size in twips, the height of its line, a new
// picture in its place, and the click that hands it to the host.
#include "WordProcSupport.h"
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace qor::test {
namespace {

void ClickAt(QWidget& widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

QImage Picture(int width, int height, QColor color = Qt::darkBlue) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A picture paragraph as cards have it: the picture in a 1-point paragraph of its own.
std::unique_ptr<WPRichText> PictureParagraph(int widthTwips, int heightTwips) {
    auto control = MakeWordProc();
    control->InputString(QStringLiteral("Above\r"));
    control->CurrAttr.SetSize(1);
    control->GetTextObjects().InsertCopy(Picture(200, 100), widthTwips, heightTwips, {}, {});
    control->InputString(QStringLiteral("\r"));
    control->CurrAttr.SetSize(12);
    control->InputString(QStringLiteral("Below"));
    return control;
}

TEST(TextObject, KeepsItsTwipsSizeAndSetsItsLineHeight) {
    auto control = PictureParagraph(2880, 1440);
    control->SetCPPosition(6);
    TWPTextObj* picture = control->GetTextObjects().GetAtCP();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 2880);
    EXPECT_EQ(picture->Height(), 1440);
    const double inch = control->GetCurrentYPixelsPerInch();
    EXPECT_GE(ParagraphHeight(*control, 1), inch);
    EXPECT_LT(ParagraphHeight(*control, 1), inch + 2.0);  // the 1-point line adds next to nothing

    picture->SetHeight(720);
    picture->SetWidth(1440);
    EXPECT_EQ(picture->Height(), 720);
    EXPECT_EQ(picture->Width(), 1440);
    EXPECT_LT(ParagraphHeight(*control, 1), inch / 2 + 2.0);

    control->SetCPPosition(5);
    EXPECT_EQ(control->GetAtCP(), nullptr);
}

TEST(TextObject, FollowsItsCharacterAsTextChangesAndTakesANewPicture) {
    auto control = PictureParagraph(2880, 1440);
    control->SetCPPosition(6);
    TWPTextObj* picture = control->GetAtCP();
    ASSERT_NE(picture, nullptr);
    control->SetCPPosition(0);
    control->InputString(QStringLiteral("New "));
    EXPECT_EQ(picture->Position(), 10);

    picture->LoadObjFromGraphic(Picture(50, 100, Qt::red));
    EXPECT_EQ(picture->Graphic().size(), QSize(50, 100));
    EXPECT_EQ(picture->Width(), 2880);

    control->SelectText(10, 1);
    control->SetSelText(QString());
    EXPECT_FALSE(picture->IsValid());
    picture->SetHeight(100);  // no character any more: nothing happens
    EXPECT_EQ(picture->Height(), 0);
}

TEST(TextObject, NothingInsertedWithoutAPictureOrASize) {
    auto control = MakeWordProc();
    EXPECT_EQ(control->InsertCopy(QImage(), 100, 100), nullptr);
    EXPECT_EQ(control->InsertCopy(Picture(10, 10), 0, 100), nullptr);
    EXPECT_EQ(control->Text(), QString());
}

TEST(TextObject, AClickOnAPictureRaisesTheEventWithIt) {
    auto control = PictureParagraph(2880, 1440);
    control->SetZoom(100);
    control->resize(control->sizeHint());
    control->show();
    TWPTextObj* clicked = nullptr;
    control->OnClickTextObject = [&clicked](WPRichText&, TWPTextObj* object) { clicked = object; };

    control->ReformatAll();
    const QRectF line = control->Document().documentLayout()->blockBoundingRect(
        control->Document().findBlockByNumber(1));
    const QPoint onPicture(8 + 20, 8 + int(line.top() + line.height() / 2));
    ClickAt(*control, onPicture);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->Width(), 2880);

    clicked = nullptr;
    ClickAt(*control, QPoint(8 + 5, 8 + 5));
    EXPECT_EQ(clicked, nullptr);
}

}  // namespace
}  // namespace qor::test

namespace qor::test {
namespace {

TEST(TextObject, APictureFromRtfWithoutASizeHasThePicturesOwnSize) {
    auto source = MakeWordProc();
    source->InsertCopy(Picture(40, 20), 600, 300);
    QString rtf = source->AsString();
    // The same picture without the size it is shown at.
    rtf.remove(QRegularExpression(QStringLiteral("\\\\pic[wh]goal-?\\d+")));
    auto control = MakeWordProc();
    control->SetAsString(rtf);
    TWPTextObj* picture = control->GetAtCP();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 40 * 15);
    EXPECT_EQ(picture->Height(), 20 * 15);
    picture->SetHeight(600);  // the width it was shown at stays
    EXPECT_EQ(picture->Width(), 600);
}

// A picture stored with one side alone shows the other at the picture's proportions: a picture
// twice as wide as high, 720 twips high, is 1,440 wide, and 1,440 wide is 720 high.
TEST(TextObject, APictureWithOneSideGivenKeepsThePicturesProportions) {
    auto source = MakeWordProc();
    source->InsertCopy(Picture(200, 100), 2880, 1440);
    const QString rtf = source->AsString();
    ASSERT_TRUE(rtf.contains(QStringLiteral("\\pichgoal")) && rtf.contains(QStringLiteral("\\picwgoal")));
    const struct {
        const char* given;
        const char* dropped;
        int givenTwips;
    } cases[] = {{"pichgoal", "picwgoal", 720}, {"picwgoal", "pichgoal", 1440}};
    for (const auto& c : cases) {
        QString one = rtf;
        one.remove(QRegularExpression(QStringLiteral("\\\\%1-?\\d+").arg(QLatin1String(c.dropped))));
        const QRegularExpressionMatch given =
            QRegularExpression(QStringLiteral("\\\\%1-?\\d+").arg(QLatin1String(c.given))).match(one);
        ASSERT_TRUE(given.hasMatch());
        one.replace(given.capturedStart(), given.capturedLength(),
                    QStringLiteral("\\%1%2").arg(QLatin1String(c.given)).arg(c.givenTwips));
        auto control = MakeWordProc();
        control->SetAsString(one);
        const TWPTextObj* picture = control->GetAtCP();
        ASSERT_NE(picture, nullptr) << c.given;
        EXPECT_EQ(picture->Width(), 1440) << c.given;
        EXPECT_EQ(picture->Height(), 720) << c.given;
    }
}

}  // namespace
}  // namespace qor::test
