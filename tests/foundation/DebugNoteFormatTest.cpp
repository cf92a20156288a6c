// The printf form of DebugNote takes only formats that fit their arguments; the check runs when
// the program is built, so the cases below are compile-time assertions.
#include "foundation/Qorstatus.h"
#include "tests/support/TempFolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

using qor::detail::PrintfFormatFits;

static_assert(PrintfFormatFits<int, const char*>("%d records in %s"));
static_assert(PrintfFormatFits<double>("%8.2f%%"));
static_assert(PrintfFormatFits<int, int, double>("%*.*f"));
static_assert(PrintfFormatFits<long long, unsigned long, char>("%lld %zu %c"));
static_assert(PrintfFormatFits<long double>("%Lg"));
static_assert(PrintfFormatFits<bool, short>("%d %hd"));
static_assert(!PrintfFormatFits<int>("%s"));            // a number read as text
static_assert(!PrintfFormatFits<const char*>("%d"));
static_assert(!PrintfFormatFits<int>("%d %d"));         // too few arguments
static_assert(!PrintfFormatFits<int, int>("%d"));       // too many
static_assert(!PrintfFormatFits<int>("%lld"));          // a wider integer than given
static_assert(!PrintfFormatFits<double>("%Lf"));
static_assert(!PrintfFormatFits<int>("%n"));            // writes through a pointer
static_assert(!PrintfFormatFits<int>("%d %"));          // a stray "%"
static_assert(!PrintfFormatFits<const char*>("%p"));

TEST(DebugNoteFormat, CheckedFormatsStillFormat) {
    qor::test::TempFolder folder;
    DebugNote("%5.1f%% of %s", 12.5, "books");
    DebugNote("%03d|%-3s|%lld", 7, "ab", 1234567890123LL);
    EXPECT_EQ(folder.Read("debug.txt"), QByteArray(" 12.5% of books\r\n007|ab |1234567890123\r\n"));
}

}  // namespace
