// A picture written in a format without transparency: what was transparent is the paper's
// white; formats that keep transparency keep it.
#include "platform/graphics/PictureStorage.h"
#include "platform/rtl/AtomicFile.h"
#include "tests/support/TempFolder.h"
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Transparent, holding a dark grey underneath.
QImage TransparentPicture() {
    QImage picture(8, 8, QImage::Format_ARGB32);
    // Dropping the alpha without blending would leave grey 64, far below the 245 and 240 asked for
    // further down, so such a result cannot pass as white.
    picture.fill(qRgba(64, 64, 64, 0));
    return picture;
}

TEST(PictureStorage, TransparentPartsAreWrittenAsThePaper) {
    const struct {
        const char* file;
        bool keepsTransparency;
    } cases[] = {{"logo.jpg", false}, {"logo.jpeg", false}, {"page.bmp", false}, {"logo.png", true}};
    qor::test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        // Only the file name differs from case to case, so its extension has to settle the format.
        // A failed ASSERT leaves the whole test, and the later cases then go unchecked.
        ASSERT_TRUE(qor::SaveImageWhole(TransparentPicture(), folder.File(c.file), nullptr, &error))
            << error.toStdString();
        const QImage reread(folder.File(c.file));
        ASSERT_FALSE(reread.isNull());
        if (c.keepsTransparency) {
            EXPECT_EQ(qAlpha(reread.pixel(0, 0)), 0);
        } else {
            // JPEG is lossy, so white may come back slightly below 255; the bound leaves room for
            // that.
            EXPECT_GE(qGray(reread.pixel(0, 0)), 245);
        }
    }
}

TEST(PictureStorage, StoredBytesOfAFormatWithoutTransparencyAreOnWhite) {
    const QImage stored = QImage::fromData(qor::PictureBytes(TransparentPicture(), "JPEG", 25));
    ASSERT_FALSE(stored.isNull());
    EXPECT_GE(qGray(stored.pixel(0, 7)), 240);
    // A null picture has no pixels to encode and must give empty bytes.
    EXPECT_TRUE(qor::PictureBytes(QImage(), "JPEG").isEmpty());
}

}  // namespace
