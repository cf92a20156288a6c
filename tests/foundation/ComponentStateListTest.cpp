// A stored list whose count does not match its items (a damaged or hand-edited file).
#include "foundation/QorComponentState.h"
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include "tests/support/FolderEvents.h"
#include "tests/support/TempFolder.h"
#include <gtest/gtest.h>

namespace {

TEST(ComponentStateList, AStoredCountBeyondTheItemsReadsOnlyTheItems) {
    qor::test::TempFolder folder;
    struct Case { QByteArray file; QStringList lines; };
    // The count and the number of stored items both limit the result, and reading starts at Item0.
    // In the second case one item is stored, so one line comes back, empty because Item0 is
    // missing. An empty item inside the range still keeps its place, and a negative count gives no
    // lines.
    const Case cases[] = {
        {"[List]\r\nCount=1000000000\r\nItem0=a\r\nItem1=b\r\n", {"a", "b"}},
        {"[List]\r\nCount=2147483647\r\nItem2147483646=x\r\n", {""}},
        {"[List]\r\nCount=3\r\nItem0=a\r\nItem1=\r\nItem2=c\r\n", {"a", "", "c"}},
        {"[List]\r\nCount=-5\r\nItem0=a\r\n", {}},
        {"[List]\r\nCount=1\r\nItem0=a\r\nItem1=b\r\n", {"a"}},
    };
    for (const Case& c : cases) {
        folder.Write("state.ini", c.file);
        QorComponentState state(nullptr, folder.File("state.ini"));
        TStringList list;
        state.ReadStrings("List", "ignored", &list);
        EXPECT_EQ(list.ToQStringList(), c.lines) << c.file.toStdString();
    }
}

// With 800 lines, saving after each item would show up as many file events instead of one.
TEST(ComponentStateList, WriteStringsAndWriteFontSaveOnce) {
    qor::test::TempFolder folder;
    QorComponentState state(nullptr, folder.File("state.ini"));
    TStringList list;
    for (int i = 0; i < 800; ++i) list.Add("line " + QString::number(i));
    qor::test::FolderEvents events(folder.Path());
    ASSERT_TRUE(events.Watching());
    state.WriteStrings("List", "ignored", &list);
    // Take must also discard what it returns, or the font check below would count this save again.
    EXPECT_EQ(qor::test::FolderEvents::Appearances(events.Take(), "state.ini"), 1);
    state.WriteFont("Fonts", "Body", QFont("Arial", 12), Qt::red);
    EXPECT_EQ(qor::test::FolderEvents::Appearances(events.Take(), "state.ini"), 1);

    TStringList back;
    // A new state object reads the list back, so the lines must come from the file and have
    // survived the font write.
    QorComponentState(nullptr, folder.File("state.ini")).ReadStrings("List", "ignored", &back);
    EXPECT_EQ(back.ToQStringList(), list.ToQStringList());
}

}  // namespace
