// The element list: entry texts and their order, moving through it, the group operations and
// the output it drives; the Tab Order dialog.
#include "DesignSurface.h"
#include "designer/Taborderform.h"
#include "controls/BusyButton.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/TBitBtn.h"
#include "qorfiles/TPCLFile.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include <QBuffer>
#include <QFile>
#include <QTextStream>
#include <QToolButton>
#include <gtest/gtest.h>

using qor::test::DesignSurface;

// An element with a place in the tab order, as data elements and user texts have.
class ListedElement : public TDoc {
    Q_OBJECT
public:
    using TDoc::TDoc;
    QString Caption;
    // The answer GetIsData gives. GetData on a list returns null for an entry where this is false.
    bool Data = false;
    // Returning a value gives the element a numbered entry made of its tab order and caption; a
    // plain TDoc lists by its class name.
    std::optional<QString> TabListCaption() const override { return Caption; }
    bool GetIsData() const override { return Data; }
};

// Fixed content: lists by its class name.
class TDocRuleProbe : public TDoc {
    Q_OBJECT
public:
    using TDoc::TDoc;
    int LineWidth = 1;
    // Records the width, so a test can see that the list's ChangeWidth reached this entry.
    void ChangeWidth(int width) override { LineWidth = width; }
};

namespace {

// Places an element with the caption and tab order that make up its list text. Both are set before
// the caller adds it to a list, so the entry is right from the start.
ListedElement& PlaceListed(DesignSurface& surface, const QString& caption, int tabOrder, int left = 0,
                           int top = 0) {
    auto& element = surface.Place<ListedElement>(left, top);
    element.Caption = caption;
    element.SetTabOrder(tabOrder);
    return element;
}

QStringList ListTexts(const TDocListBox& list) {
    QStringList texts;
    for (int i = 0; i < list.GetCount(); ++i) texts << list.Item(i);
    return texts;
}

}  // namespace

TEST(ElementList, DisplayTextsAndTheirOrder) {
    DesignSurface surface;
    TDocListBox list;
    TDoc& plain = surface.Place(0, 0);
    auto& rule = surface.Place<TDocRuleProbe>(0, 0);
    ListedElement& death = PlaceListed(surface, QStringLiteral("Date of Death"), 12, 300, 120);
    ListedElement& unbound = PlaceListed(surface, QStringLiteral(" (mm/dd/yyyy)"), 7);
    EXPECT_EQ(TDocListBox::DisplayText(&plain), "TDoc");
    EXPECT_EQ(TDocListBox::DisplayText(&rule), "TDocRuleProbe");
    // The tab order is padded to three digits and followed by a space. This caption starts with a
    // space of its own, hence the two.
    EXPECT_EQ(TDocListBox::DisplayText(&unbound), "007  (mm/dd/yyyy)");
    // The top comes first, padded to four digits, then x and the left, so sorting these texts
    // sorts by row and then by column. An element without a caption keeps its class name here too.
    EXPECT_EQ(TDocListBox::ReadingOrderText(&death), "0120 x0300 Date of Death");
    EXPECT_EQ(TDocListBox::ReadingOrderText(&rule), "TDocRuleProbe");
    for (TDoc* element : std::initializer_list<TDoc*>{&rule, &death, &plain, &unbound}) list.Add(element);
    // Neither a second Add of the same element nor a null one makes an entry. The four that remain
    // are sorted as text: padding puts 007 before 012, and digits come ahead of the letters of
    // class names.
    list.Add(&death);
    list.Add(nullptr);
    EXPECT_EQ(ListTexts(list), (QStringList{"007  (mm/dd/yyyy)", "012 Date of Death", "TDoc", "TDocRuleProbe"}));
    EXPECT_EQ(list.GetObjectA(1), &death);
    EXPECT_EQ(list.GetObjectA(4), nullptr);
}

TEST(ElementList, TabAndReadingOrdersRewriteAndResort) {
    DesignSurface surface;
    TDocListBox list;
    ListedElement& a = PlaceListed(surface, QStringLiteral("A"), 1, 50, 300);
    ListedElement& b = PlaceListed(surface, QStringLiteral("B"), 2, 400, 20);
    ListedElement& c = PlaceListed(surface, QStringLiteral("C"), 3, 10, 20);
    for (TDoc* element : {&a, &b, &c}) list.Add(element);
    // The number changes after the entry was made, so MakeTabOrder has to rebuild the texts as
    // well as sort them: A goes from 001 to 009 and ends up last.
    a.SetTabOrder(9);
    list.MakeTabOrder();
    EXPECT_EQ(ListTexts(list), (QStringList{"002 B", "003 C", "009 A"}));
    list.MakeTtyOrder();
    // C and B share the top 20, so their left edges, 10 and 400, decide.
    EXPECT_EQ(ListTexts(list), (QStringList{"0020 x0010 C", "0020 x0400 B", "0300 x0050 A"}));
    EXPECT_TRUE(list.Sorted());
}

TEST(ElementList, MovingThroughTheListWraps) {
    DesignSurface surface;
    TDocListBox list;
    EXPECT_EQ(list.NextData(), nullptr);
    EXPECT_EQ(list.PrevData(), nullptr);
    EXPECT_EQ(list.CurrentObject(), nullptr);
    EXPECT_EQ(list.GotoObject(3), nullptr);
    ListedElement& first = PlaceListed(surface, QStringLiteral("first"), 1);
    ListedElement& second = PlaceListed(surface, QStringLiteral("second"), 2);
    ListedElement& last = PlaceListed(surface, QStringLiteral("last"), 3);
    for (TDoc* element : {&first, &second, &last}) list.Add(element);
    // An index out of range on either side goes to entry 0 and not to the nearest end, so 7 gives
    // the first entry and not the last.
    EXPECT_EQ(list.GotoObject(-5), &first);
    EXPECT_EQ(list.GotoObject(7), &first);
    EXPECT_EQ(list.PrevData(), &last);
    EXPECT_EQ(list.NextData(), &first);
    // No element has Data set yet, so NextData and PrevData step through entries whatever
    // GetIsData says. GetData, below, does take it into account.
    EXPECT_EQ(list.NextData(), &second);
    EXPECT_EQ(list.GotoObject(2), &last);
    EXPECT_EQ(list.NextData(), &first);
    first.Data = true;
    EXPECT_EQ(list.GetData(0), &first);
    EXPECT_EQ(list.GetData(1), nullptr);
}

TEST(ElementList, FindObjectAtTakesThePrintedBoxEdgesIncluded) {
    DesignSurface surface;
    TDocListBox list;
    TDoc& element = surface.Place(100, 50, 20, 10);
    list.Add(&element);
    EXPECT_EQ(list.FindObjectAt(100, 50), &element);
    // The box runs from 100 to 100 + 20 and from 50 to 50 + 10 with both ends inside, so 120, 60
    // still hits and 121 misses.
    EXPECT_EQ(list.FindObjectAt(120, 60), &element);
    EXPECT_EQ(list.FindObjectAt(121, 60), nullptr);
    // The search goes by the place on paper, shifted by the origin: x now runs from 130 to 150, so
    // 150 hits, and 110 misses although it is inside the element's own bounds.
    TDoc::OriginX = 30;
    EXPECT_EQ(list.FindObjectAt(150, 55), &element);
    EXPECT_EQ(list.FindObjectAt(110, 55), nullptr);
    TDoc::OriginX = 0;
}

TEST(ElementListSpacing, VerticalSpacingSpreadsTheSpareDotsFromTheTop) {
    // Tops and spaced are matched by index. In the first row the span of 350 less three heights of
    // 50 leaves 200, so the two gaps are 100 each and the middle element goes to 0 + 50 + 100 =
    // 150. The outermost elements stay where they are.
    struct SpacingCase {
        std::vector<int> tops;
        int height;
        std::vector<int> spaced;
    } const cases[] = {
        {{0, 100, 300}, 50, {0, 150, 300}},
        {{0, 25, 40, 70}, 20, {0, 24, 47, 70}},  // spare 10: gaps 4, 3, 3
        {{70, 0, 40, 25}, 20, {70, 0, 47, 24}},  // listed in any order
        {{40}, 20, {40}},
    };
    for (const SpacingCase& c : cases) {
        DesignSurface surface;
        TDocListBox list;
        std::vector<TDoc*> elements;
        for (size_t i = 0; i < c.tops.size(); ++i) {
            // The tab order follows the index and not the position, so in the third row the list
            // order differs from the order on the page, and the spacing has to go by the tops.
            elements.push_back(&PlaceListed(surface, QString::number(i), int(i), 10, c.tops[i]));
            elements.back()->SetHeight(c.height);
            list.Add(elements.back());
        }
        list.VerticalSpaceEqually();
        for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(elements[i]->Top(), c.spaced[i]) << i;
    }
}

TEST(ElementListSpacing, HorizontalSpacingIsTheSameAcross) {
    DesignSurface surface;
    TDocListBox list;
    std::vector<TDoc*> elements;
    for (int left : {0, 100, 300}) {
        elements.push_back(&PlaceListed(surface, QString::number(left), left, left, 0));
        elements.back()->SetWidth(50);
        list.Add(elements.back());
    }
    // The span of 350 less 150 of widths leaves two gaps of 100, so the middle element goes from
    // 100 to 150.
    list.HorizontalSpaceEqually();
    EXPECT_EQ(elements[1]->Left(), 150);
    EXPECT_EQ(elements[2]->Left(), 300);
}

TEST(ElementListGeometry, AlignmentsFollowEntryZero) {
    struct AlignCase {
        void (TDocListBox::*align)();
        // Where the second element ends up. The reference covers 100 to 160 across and 50 to 140
        // down, and the other is 20 by 10. Right: 160 - 20 = 140. Bottom: 140 - 10 = 130. The
        // centre lines at 95 down and 130 across give 95 - 5 = 90 and 130 - 10 = 120.
        QRect moved;
    } const cases[] = {
        {&TDocListBox::AlignLeft, {100, 200, 20, 10}},    {&TDocListBox::AlignRight, {140, 200, 20, 10}},
        {&TDocListBox::AlignTop, {300, 50, 20, 10}},      {&TDocListBox::AlignBottom, {300, 130, 20, 10}},
        {&TDocListBox::AlignVCenter, {300, 90, 20, 10}},  {&TDocListBox::AlignHCenter, {120, 200, 20, 10}},
    };
    for (const AlignCase& c : cases) {
        DesignSurface surface;
        TDocListBox list;
        // Tab order 0 starts the text with 000, which sorts this element to entry 0 and makes it
        // the reference.
        ListedElement& reference = PlaceListed(surface, QStringLiteral("a"), 0, 100, 50);
        reference.SetBounds(100, 50, 60, 90);
        ListedElement& other = PlaceListed(surface, QStringLiteral("b"), 1, 300, 200);
        other.SetBounds(300, 200, 20, 10);
        list.Add(&reference);
        list.Add(&other);
        (list.*c.align)();
        EXPECT_EQ(other.geometry(), c.moved);
        EXPECT_EQ(reference.geometry(), QRect(100, 50, 60, 90));
    }
}

TEST(ElementListGeometry, SingleEntryAlignmentsDragAllAndCentringOnThePage) {
    DesignSurface surface;
    surface.selection->setParent(&surface.page);
    TDoc& element = surface.Place(20, 30, 60, 40);
    surface.selection->Add(&element);
    // A single entry is its own reference, so it stays where it is.
    surface.selection->AlignLeft();
    EXPECT_EQ(element.Left(), 20);
    // 20 - 50 would give -30, but DragAll keeps the element on the page, at 0.
    surface.selection->DragAll(-50, 0, 0, 0);
    EXPECT_EQ(element.Left(), 0);
    TDoc& other = surface.Place(100, 100, 40, 40);
    surface.selection->Add(&other);
    EXPECT_EQ(surface.selection->GetTopMost(), 30);
    EXPECT_EQ(surface.selection->GetRightMost(), 140);
    // The two calls move the group as one block, 230 across and 115 down for both elements, so
    // their distance from each other is kept.
    surface.selection->VerticalCenterInParent();    // 200 - (140 + 30) / 2 = 115 down
    surface.selection->HorizontalCenterInParent();  // 300 - (140 + 0) / 2 = 230 across
    EXPECT_EQ(element.geometry(), QRect(230, 145, 60, 40));
    EXPECT_EQ(other.geometry(), QRect(330, 215, 40, 40));
    TDocListBox loose;
    EXPECT_EQ(loose.GetTopMost(), 0);
    EXPECT_EQ(loose.GetBottomMost(), 0);
}

TEST(ElementListGeometry, MatchesAndLineWidthReachEveryEntry) {
    DesignSurface surface;
    TDocListBox list;
    auto& rule = surface.Place<TDocRuleProbe>(10, 10, 100, 5);
    TDoc& box = surface.Place(50, 10, 30, 30);
    list.Add(&rule);
    list.Add(&box);
    // The near edges stay and the far edges go to the given page positions: 200 - 10 = 190 and 200
    // - 50 = 150 wide.
    list.MatchRight(200);
    list.MatchBottom(40);
    EXPECT_EQ(rule.Width(), 190);
    EXPECT_EQ(box.Width(), 150);
    EXPECT_EQ(rule.Height(), 30);
    // The width also goes into the static LastLineWidth, which is put back to 1 at the end so that
    // later tests don't see it.
    list.ChangeWidth(4);
    EXPECT_EQ(TDoc::LastLineWidth, 4);
    EXPECT_EQ(rule.LineWidth, 4);
    TDoc::LastLineWidth = 1;
}

TEST(ElementListOutput, SaveToWritesStreamRecordsAndLeavesAFileAloneForAnEmptyList) {
    const qor::test::TempFolder folder;
    folder.Write(QStringLiteral("page.page"), "kept");
    TDocListBox empty;
    // Saving an empty list reports success without touching the file, so a page saved earlier is
    // not wiped.
    EXPECT_TRUE(empty.SaveTo(folder.File(QStringLiteral("page.page"))));
    EXPECT_EQ(folder.Read(QStringLiteral("page.page")), "kept");

    DesignSurface surface;
    TDocListBox list;
    TDoc& box = surface.Place(40, 60, 30, 20);
    box.SetName(QStringLiteral("Box1"));
    box.SetToBePrinted(false);
    list.Add(&box);
    QString message;
    ASSERT_TRUE(list.SaveTo(folder.File(QStringLiteral("page.page")), &message)) << message.toStdString();
    QFile file(folder.File(QStringLiteral("page.page")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QObject owner;
    qor::ComponentReader reader(file);
    // Reading the record back proves that the file can be loaded again. The cast gives null for
    // another class, and the ASSERT stops the test before the pointer is used.
    auto* read = qobject_cast<TDoc*>(reader.ReadComponent(&owner));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name(), "Box1");
    EXPECT_EQ(read->geometry(), QRect(40, 60, 30, 20));
    EXPECT_FALSE(read->ToBePrinted());
    // The folder does not exist, so the file cannot be created; SaveTo has to return false and
    // fill in the message.
    EXPECT_FALSE(list.SaveTo(folder.File(QStringLiteral("missing/page.page")), &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST(ElementListOutput, ExportsRunInListOrderAndRestartTheLineCounter) {
    DesignSurface surface;
    TDocListBox list;
    ListedElement& second = PlaceListed(surface, QStringLiteral("second"), 2, 100, 200);
    ListedElement& first = PlaceListed(surface, QStringLiteral("first"), 1, 10, 20);
    list.Add(&second);
    list.Add(&first);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TPCLFile pcl(nullptr, &buffer);
    list.MakePCL(&pcl);
    // This compares positions in the output: the element at 10, 20 was added last, but its 001
    // sorts before 002, so it has to be written first.
    EXPECT_LT(bytes.indexOf("\x1b*p10x20Y"), bytes.indexOf("\x1b*p100x200Y"));
    // Starts from a value other than 0, as a counter already at 0 would hide a missing restart.
    TDoc::DDLineNo = 12;
    QString text;
    QTextStream out(&text);
    list.MakeDoc(out);
    EXPECT_EQ(TDoc::DDLineNo, 0);
    TDoc::DDLineNo = 5;
    list.MakeDat(out);
    EXPECT_EQ(TDoc::DDLineNo, 0);
    EXPECT_TRUE(text.isEmpty());
}

namespace {

struct TabOrderPage {
    DesignSurface surface;
    TDocListBox elements;
    std::vector<ListedElement*> listed;
    // Members are initialised in the order of declaration, so surface has to stay above this one.
    // The element has no caption, and the dialog is expected to leave it out.
    TDoc* fixed = &surface.Place(0, 0);

    TabOrderPage() {
        // Tab orders 4, 3, 2, 1, 0 from the top of the page down.
        const char* names[] = {"E", "D", "C", "B", "A"};
        for (int i = 0; i < 5; ++i)
            listed.push_back(&PlaceListed(surface, QString::fromLatin1(names[i]), 4 - i, 10, 20 + 30 * i));
        for (ListedElement* element : listed) elements.Add(element);
        elements.Add(fixed);
    }
    // Follows listed, which runs E, D, C, B, A from the top of the page, and not the sorted order
    // of the list.
    std::vector<int> TabOrders() const {
        std::vector<int> orders;
        for (const ListedElement* element : listed) orders.push_back(element->TabOrder());
        return orders;
    }
};

}  // namespace

TEST(TabOrderDialog, ListsTheEntryElementsAndRenumbersInListOrder) {
    TabOrderPage page;
    TTabOrderForm form;
    form.PageList = &page.elements;
    // Registered before ShowModal, because the handler works the dialog while it is open and ends
    // with the click on OkButton.
    qor::test::Script().ExpectForm(
        [](QDialog& shown) {
            auto& dialog = static_cast<TTabOrderForm&>(shown);
            EXPECT_EQ(ListTexts(*dialog.TabList), (QStringList{"000 A", "001 B", "002 C", "003 D", "004 E"}));
            // Entry 4 is E. Two moves take it to place 2, which works only if the selection goes
            // along with the moved entry. Renumbering by place then gives A 0, B 1, E 2, C 3 and D
            // 4.
            dialog.TabList->SetSelected(4, true);
            dialog.ArOriginalUpButton->click();
            dialog.ArOriginalUpButton->click();
            dialog.RenumberButton->click();
            EXPECT_EQ(ListTexts(*dialog.TabList), (QStringList{"000 A", "001 B", "002 E", "003 C", "004 D"}));
            dialog.OkButton->click();
        },
        QStringLiteral("Tab Order"));
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(page.TabOrders(), (std::vector<int>{2, 4, 3, 1, 0}));
    EXPECT_EQ(form.ArOriginalUpButton->toolTip(), "Move Selected Transaction Up");
    EXPECT_EQ(form.TTYOrder->Caption(), "TTY Order");
}

TEST(TabOrderDialog, TtyOrderNumbersTopToBottomAndResetPutsTheRememberedOrdersBack) {
    TabOrderPage page;
    TTabOrderForm form;
    form.PageList = &page.elements;
    // The form is not shown here: the list is filled and the click handlers are called directly.
    form.PopulateList(form.PageList);
    form.TTYOrderClick();
    // The tops run from 20 for E to 140 for A, so E gets 0 and A gets 4. The elements carry the
    // new numbers straight away, before any click on OK.
    EXPECT_EQ(page.TabOrders(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ListTexts(*form.TabList), (QStringList{"000 E", "001 D", "002 C", "003 B", "004 A"}));
    // Brings back the orders from before TTYOrderClick, in the elements and in the list alike.
    form.ResetButtonClick();
    EXPECT_EQ(page.TabOrders(), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(ListTexts(*form.TabList), (QStringList{"000 A", "001 B", "002 C", "003 D", "004 E"}));
}

#include "ElementListTest.moc"
