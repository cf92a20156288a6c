// Run-time layout of controls and the scope guards that put a visual state back.
#include "foundation/QORSavePenAndBrush.h"
#include "foundation/Qorlayout.h"
#include "foundation/QorSaveParent.h"
#include "foundation/SaveRestoreVisible.h"
#include "foundation/SwapCursor.h"
#include "platform/db/Database.h"
#include "platform/db/TAdsTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using qor::test::Script;

namespace {

// A data-aware control as the control library publishes it.
class BoundEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    using QLineEdit::QLineEdit;
    // The functions under test reach this pair through Qt's property names, not through the class,
    // so the names in Q_PROPERTY must stay as they are.
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source) { source_ = source; }
    QString DataField() const { return field_; }
    void SetDataField(const QString& field) { field_ = field; }

private:
    // Borrowed, never deleted here; the source has to outlive its use by the control.
    TDataSource* source_ = nullptr;
    QString field_;
};

// The parent owns the new control and deletes it, so the tests keep plain pointers.
QWidget* Child(QWidget* parent, int left, int top, int width, int height) {
    auto* child = new QWidget(parent);
    child->setGeometry(left, top, width, height);
    return child;
}

// For a child this is relative to its parent, with no window frame involved.
QRect ControlGeometry(const QWidget* control) { return control->geometry(); }

// A parent of known size that is never shown, so its whole area is available for the placing sums.
struct Surface {
    QWidget parent;
    Surface(int width, int height) { parent.resize(width, height); }
};

// Records the order in which controls get a new parent.
class ParentChanges : public QObject {
public:
    std::vector<QString> order;
    // Qt sends ParentChange after a widget has been given another parent. Returning false lets the
    // event go on to the widget, so recording does not alter what is recorded.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ParentChange) order.push_back(watched->objectName());
        return false;
    }
};

// ---------------------------------------------------------------- measures

TEST(LayoutMeasures, NullControlsAndEmptyParentsMeasureZero) {
    EXPECT_EQ(Bottom(nullptr), 0);
    EXPECT_EQ(RightSide(nullptr), 0);
    EXPECT_EQ(BottomMost(nullptr, qvAll), 0);
    QWidget empty;
    EXPECT_EQ(BottomMost(&empty, qvAll), 0);
    EXPECT_EQ(RightMost(&empty, qvVisible), 0);
    QWidget control;
    // With one control missing there is no gap at all, and the extra 5 is not returned either.
    EXPECT_EQ(VerticalGap(&control, nullptr, 5), 0);
    EXPECT_EQ(HorizontalGap(nullptr, &control, 5), 0);
}

TEST(LayoutMeasures, ExtentsCountHiddenChildrenOnlyForAll) {
    Surface s(300, 300);
    QWidget* shown = Child(&s.parent, 10, 20, 30, 40);   // bottom 60, right 40
    QWidget* hidden = Child(&s.parent, 100, 150, 50, 25);  // bottom 175, right 150
    hidden->hide();
    // The edge is top plus height, 20 + 40 = 60, one more than QRect::bottom() would give.
    EXPECT_EQ(Bottom(shown), 60);
    EXPECT_EQ(RightSide(shown), 40);
    EXPECT_EQ(BottomMost(&s.parent, qvAll), 175);
    EXPECT_EQ(RightMost(&s.parent, qvAll), 150);
    // The window was never shown: its children still count as visible unless hidden.
    EXPECT_EQ(BottomMost(&s.parent, qvVisible), 60);
    EXPECT_EQ(RightMost(&s.parent, qvVisible), 40);
    // The gap runs from the first control's far edge to the second's near edge plus the extra: 92
    // downwards and 59 across. Hidden controls count here too.
    EXPECT_EQ(VerticalGap(shown, hidden, 2), 150 - 60 + 2);
    EXPECT_EQ(HorizontalGap(shown, hidden, -1), 100 - 40 - 1);
}

TEST(LayoutPlacing, MatchBottomAndRightSideKeepTheTopLeftCorner) {
    Surface s(300, 300);
    QWidget* control = Child(&s.parent, 10, 10, 20, 20);
    QWidget* reference = Child(&s.parent, 50, 5, 40, 60);
    // Only the size changes. The bottom moves to 5 + 60 = 65, so the height becomes 55; the right
    // side moves to 50 + 40 = 90, so the width becomes 80.
    MatchBottom(control, reference);
    MatchRightSide(control, reference);
    EXPECT_EQ(ControlGeometry(control), QRect(10, 10, 80, 55));
}

TEST(LayoutPlacing, CentringInsideTheParent) {
    struct Case { QSize size; QPoint expected; };
    const Case cases[] = {
        {{50, 20}, {75, 40}},    // (200-50)/2, (100-20)/2
        {{51, 21}, {74, 39}},    // odd differences truncate
        {{250, 20}, {1, 40}},    // wider than the client area: Left 1
        {{50, 150}, {75, 0}},    // taller than the client area: Top 0
    };
    for (const Case& c : cases) {
        Surface s(200, 100);
        QWidget* control = Child(&s.parent, 3, 3, c.size.width(), c.size.height());
        CenterHorizontal(control);
        CenterVertical(control);
        EXPECT_EQ(control->pos(), c.expected) << c.size.width() << "x" << c.size.height();
    }
    // Without a parent there is no area to centre in, so the control keeps its place.
    QWidget orphan;
    orphan.move(7, 8);
    CenterHorizontal(&orphan);
    EXPECT_EQ(orphan.pos(), QPoint(7, 8));
}

TEST(LayoutPlacing, AlignInsideParent) {
    struct Case { QorHorizontalAlignment h; QorVerticalAlignment v; QSize size; QPoint expected; };
    // In the 200 by 100 parent, haRight gives 200 - 50 = 150 and vaBottom gives 100 - 20 - 2 = 78.
    // haNone and vaNone keep the starting 5, 6, each for its own direction.
    const Case cases[] = {
        {haLeft, vaTop, {50, 20}, {0, 0}},
        {haCenter, vaCenter, {50, 20}, {75, 40}},
        {haRight, vaBottom, {50, 20}, {150, 78}},   // two pixels above the bottom, none right
        {haNone, vaNone, {50, 20}, {5, 6}},
        {haRight, vaBottom, {250, 20}, {0, 78}},    // a negative Left becomes 0
        {haNone, vaBottom, {50, 120}, {5, 0}},      // taller than the client area: Top 0
    };
    for (const Case& c : cases) {
        Surface s(200, 100);
        QWidget* control = Child(&s.parent, 5, 6, c.size.width(), c.size.height());
        AlignInsideParent(control, c.h, c.v);
        EXPECT_EQ(control->pos(), c.expected) << int(c.h) << "/" << int(c.v);
    }
}

TEST(LayoutPlacing, AlignInsideParentLeavesDockedControlsAlone) {
    Surface s(200, 100);
    QWidget* docked = Child(&s.parent, 5, 6, 50, 20);
    // A nonzero Align property marks the control as docked, so its position is not the function's
    // to change.
    docked->setProperty("Align", 1);
    AlignInsideParent(docked, haRight, vaBottom);
    EXPECT_EQ(docked->pos(), QPoint(5, 6));

    QWidget managedParent;
    // A control managed by a Qt layout is left alone for the same reason: the layout decides its
    // place.
    auto* layout = new QHBoxLayout(&managedParent);
    auto* managed = new QWidget;
    layout->addWidget(managed);
    managed->move(5, 6);
    AlignInsideParent(managed, haLeft, vaTop);
    EXPECT_EQ(managed->pos(), QPoint(5, 6));
}

// ---------------------------------------------------------------- placing beside a reference

TEST(LayoutPosition, FamilyMovesIntoTheReferenceParentAndPlaces) {
    using Place = void (*)(QWidget*, const QWidget*, int);
    // Left is 10 - 20 - 4 = -14 and stays negative. The centred places add half the difference in
    // size: BelowCentered has x = 10 + (40 - 20) / 2 = 20, and RightCentered has y = 20 + (30 -
    // 10) / 2 = 30.
    struct Case { const char* name; Place place; QPoint expected; };
    // Reference at 10,20 sized 40x30; control 20x10; gap or offset 4.
    const Case cases[] = {
        {"Same", PositionSame, {14, 20}},
        {"Below", PositionBelow, {10, 54}},
        {"Right", PositionRight, {54, 20}},
        {"Left", PositionLeft, {-14, 20}},
        {"LeftCentered", PositionLeftCentered, {-14, 30}},
        {"BelowCentered", PositionBelowCentered, {20, 54}},
        {"RightCentered", PositionRightCentered, {54, 30}},
    };
    for (const Case& c : cases) {
        // New windows for each row, because placing the control takes it out of its home.
        QWidget home;
        QWidget away;
        QWidget* reference = Child(&away, 10, 20, 40, 30);
        QWidget* control = Child(&home, 0, 0, 20, 10);
        c.place(control, reference, 4);
        EXPECT_EQ(control->parentWidget(), &away) << c.name;
        EXPECT_EQ(control->pos(), c.expected) << c.name;
        // Qt hides a widget that gets a new parent, so the placing has to put the visible state
        // back. The flag is asked for because isVisible() is false as long as the window itself is
        // not shown.
        EXPECT_TRUE(qor::VisibleFlag(control)) << c.name;
    }
}

TEST(LayoutPosition, CentredPlacesNeverGoBelowZero) {
    QWidget parent;
    QWidget* reference = Child(&parent, 2, 3, 10, 10);
    QWidget* wide = Child(&parent, 0, 0, 40, 40);
    // Centred, x would be 2 + (10 - 40) / 2 = -13, which becomes 0. The same happens to y in the
    // next placing.
    PositionBelowCentered(wide, reference, 0);
    EXPECT_EQ(wide->x(), 0);
    PositionRightCentered(wide, reference, 0);
    EXPECT_EQ(wide->y(), 0);
}

TEST(LayoutPosition, NullArgumentsChangeNothing) {
    QWidget parent;
    QWidget* control = Child(&parent, 1, 2, 3, 4);
    // A missing control, reference or parent makes the call do nothing: neither the parent nor the
    // geometry may change.
    PositionBelow(control, nullptr, 5);
    PositionOn(10, 10, control, nullptr);
    ReParent(nullptr, &parent, 1, 1);
    QorAlign(control, nullptr, qaBelow, 1);
    EXPECT_EQ(control->parentWidget(), &parent);
    EXPECT_EQ(ControlGeometry(control), QRect(1, 2, 3, 4));
}

TEST(LayoutPosition, PositionOnAndReParentKeepVisibility) {
    QWidget home;
    QWidget away;
    // The target window is on screen before the move, so that isVisible() can tell a control shown
    // again from one merely not hidden.
    away.show();
    QWidget* hidden = Child(&home, 0, 0, 5, 5);
    hidden->hide();
    QWidget* shown = Child(&home, 0, 0, 5, 5);
    // PositionOn takes top before left, while ReParent takes left before top. Both calls therefore
    // put their control at x 9, y 7, and swapping the numbers would go unnoticed by the compiler.
    PositionOn(7, 9, hidden, &away);
    ReParent(shown, &away, 9, 7);
    EXPECT_EQ(hidden->pos(), QPoint(9, 7));
    EXPECT_EQ(shown->pos(), QPoint(9, 7));
    EXPECT_FALSE(qor::VisibleFlag(hidden));
    EXPECT_TRUE(shown->isVisible());  // shown at once, as its new window is on screen
}

TEST(LayoutAlign, QorAlignPlacesAndAlignsEdges) {
    // The edge alignments change one coordinate and keep the other at 100. qaBottomEdges gives 5 +
    // 30 - 20 + 4 = 19, and qaRightEdges gives 10 + 40 - 15 + 4 = 39.
    struct Case { QorAlignment alignment; QPoint expected; };
    // Reference at 10,5 sized 40x30; control 15x20 starting at 100,100; gap 4.
    const Case cases[] = {
        {qaAbove, {10, 0}},          // 5 - 20 - 4 = -19 becomes 0
        {qaBelow, {10, 39}},
        {qaLeftOf, {0, 5}},          // 10 - 15 - 4 = -9 becomes 0
        {qaRightOf, {54, 5}},
        {qaTopEdges, {100, 9}},
        {qaBottomEdges, {100, 19}},
        {qaLeftEdges, {14, 100}},
        {qaRightEdges, {39, 100}},
        {qaNone, {100, 100}},
        {qaNoEdge, {100, 100}},
    };
    for (const Case& c : cases) {
        QWidget home;
        QWidget away;
        QWidget* reference = Child(&away, 10, 5, 40, 30);
        QWidget* control = Child(&home, 100, 100, 15, 20);
        QorAlign(control, reference, c.alignment, 4);
        // The control moves to the reference's parent even for qaNone and qaNoEdge, which leave
        // its coordinates alone.
        EXPECT_EQ(control->parentWidget(), &away) << int(c.alignment);
        EXPECT_EQ(control->pos(), c.expected) << int(c.alignment);
    }
}

TEST(LayoutAlign, QorAlignLeavesTheCoordinateItKeeps) {
    QWidget parent;
    QWidget* reference = Child(&parent, 10, 5, 40, 30);
    // Only a computed coordinate is raised to 0. qaTopEdges sets y to 5 + 4 = 9 and must leave the
    // control's own x of -8 negative.
    QWidget* control = Child(&parent, -8, -6, 15, 20);
    QorAlign(control, reference, qaTopEdges, 4);
    EXPECT_EQ(control->pos(), QPoint(-8, 9));
    QorAlign(control, reference, qaLeftEdges, -30);  // computed -20 is set as 0
    EXPECT_EQ(control->pos(), QPoint(0, 9));
}

TEST(LayoutAlign, EnumerationsStreamByName) {
    // The names come from Qt's enum information and work in both directions, from value to text
    // and back.
    EXPECT_EQ(QVariant::fromValue(haCenter).toString(), "haCenter");
    EXPECT_EQ(QVariant::fromValue(vaBottom).toString(), "vaBottom");
    EXPECT_EQ(QVariant(QStringLiteral("qaRightEdges")).value<QorAlignment>(), qaRightEdges);
    EXPECT_EQ(QMetaEnum::fromType<QorVisiblity>().valueToKey(qvVisible), QByteArray("qvVisible"));
    // Reordering the enumerators or changing their underlying type would show up in these two
    // checks.
    EXPECT_EQ(int(haRight), 3);
    EXPECT_EQ(sizeof(QorAlignment), 1u);
}

TEST(LayoutAlign, LabelsTakeTheReferenceAlignmentAndWidth) {
    QWidget parent;
    auto* reference = new QLabel("Name", &parent);
    reference->setGeometry(10, 10, 80, 16);
    reference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* label = new QLabel("City", &parent);
    label->setGeometry(0, 0, 30, 16);
    // Besides the place, 10 + 16 + 2 = 28 down, the label takes over the width: its 30 becomes 80,
    // so that right-aligned texts end at the same edge.
    QorAlignLabels(label, reference, qaBelow, 2);
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(ControlGeometry(label), QRect(10, 28, 80, 16));
}

TEST(LayoutAlign, AdjustSideMovesOneEdgeAndKeepsTheOpposite) {
    struct Case { QorAlignment side; int position; QRect expected; };
    // Control at 10,10 sized 30x20: right side 40, bottom 30.
    const Case cases[] = {
        {qaAbove, 5, {10, 5, 30, 25}},
        {qaTopEdges, 40, {10, 10, 30, 20}},      // below the bottom: nothing
        {qaBelow, 50, {10, 10, 30, 40}},
        {qaBottomEdges, 5, {10, 10, 30, 20}},    // above the top: nothing
        {qaLeftOf, 0, {0, 10, 40, 20}},
        {qaLeftEdges, 45, {10, 10, 30, 20}},     // right of the right side: nothing
        {qaRightOf, 60, {10, 10, 50, 20}},
        {qaRightEdges, 10, {10, 10, 30, 20}},    // on the left edge: nothing
        {qaNone, 0, {10, 10, 30, 20}},
        {qaNoEdge, 0, {10, 10, 30, 20}},
    };
    for (const Case& c : cases) {
        QWidget parent;
        QWidget* control = Child(&parent, 10, 10, 30, 20);
        QorAdjustSide(control, c.side, c.position);
        EXPECT_EQ(ControlGeometry(control), c.expected) << int(c.side) << " at " << c.position;
    }
}

TEST(LayoutAlign, CentringOnAReferenceNeverGoesBelowZero) {
    QWidget parent;
    QWidget* reference = Child(&parent, 20, 30, 40, 40);
    QWidget* control = Child(&parent, 0, 0, 10, 10);
    // The middle is found from the reference's own place: y = 30 + (40 - 10) / 2 = 45 and x = 20 +
    // 15 = 35. For the big control x would be 20 - 30 = -10, which becomes 0.
    QorCenterVertically(control, reference);
    QorCenterHorizontally(control, reference);
    EXPECT_EQ(control->pos(), QPoint(35, 45));
    QWidget* big = Child(&parent, 0, 0, 100, 100);
    QorCenterVertically(big, reference);
    QorCenterHorizontally(big, reference);
    EXPECT_EQ(big->pos(), QPoint(0, 0));
}

TEST(LayoutForms, ResizeFormCountsHiddenControls) {
    QWidget form;
    Child(&form, 10, 10, 100, 50);
    QWidget* hidden = Child(&form, 200, 150, 40, 30);
    hidden->hide();
    // The hidden control reaches furthest, to 200 + 40 = 240 and 150 + 30 = 180, and a margin of
    // 12 is added to each.
    ResizeForm(&form);
    EXPECT_EQ(form.size(), QSize(240 + 12, 180 + 12));
}

TEST(LayoutForms, UnMinimizeRestoresANarrowMinimizedForm) {
    QWidget form;
    form.resize(30, 200);
    // A minimized form of width 30 is restored and widened to 100. The second form is not
    // minimized and keeps its 300.
    form.setWindowState(Qt::WindowMinimized);
    UnMinimize(&form);
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(form.width(), 100);
    QWidget wide;
    wide.resize(300, 200);
    UnMinimize(&wide);
    EXPECT_EQ(wide.width(), 300);
}

// ---------------------------------------------------------------- data binding

class BoundControls : public ::testing::Test {
protected:
    void SetUp() override {
        qor::db::TableDef people;
        people.name = "People";
        qor::db::FieldDef id;
        id.name = "ID";
        id.type = aftAutoInc;
        qor::db::FieldDef name;
        name.name = "LastName";
        name.type = aftCharacter;
        name.length = 20;
        people.fields = {id, name};
        // The table is described in code and opened in the temporary folder, so the tests need no
        // database of their own on disk.
        database = qor::db::Database::Open(folder.Path(), {people});
        table = std::make_unique<TAdsTable>();
        // Database and table name have to be set before Open(), and the source is connected once
        // the table is open.
        table->SetDatabase(database);
        table->SetTableName("People");
        table->Open();
        source.SetDataSet(table.get());
    }
    // Undone in reverse: the source lets go of the table before it is destroyed, and the table
    // goes before the database it belongs to.
    void TearDown() override {
        source.SetDataSet(nullptr);
        table.reset();
        database.reset();
    }

    // Declared first and so destroyed last, after everything that may still have files open in the
    // folder.
    qor::test::TempFolder folder;
    std::shared_ptr<qor::db::Database> database;
    std::unique_ptr<TAdsTable> table;
    TDataSource source;
};

TEST_F(BoundControls, ControlFieldAndDataSetComeThroughThePublishedProperties) {
    BoundEdit edit;
    // The control is bound step by step. A source alone is enough for the data set, while the
    // field also needs a name that the table knows; the case of that name does not matter.
    EXPECT_EQ(GetControlDataSet(&edit), nullptr);
    edit.SetDataSource(&source);
    EXPECT_EQ(GetControlDataSet(&edit), table.get());
    EXPECT_EQ(GetControlField(&edit), nullptr);  // no field of an empty name
    edit.SetDataField("lastname");
    ASSERT_NE(GetControlField(&edit), nullptr);
    EXPECT_EQ(GetControlField(&edit)->FieldName(), "LastName");
    edit.SetDataField("Missing");
    EXPECT_EQ(GetControlField(&edit), nullptr);

    QLineEdit plain;  // publishes neither property
    EXPECT_EQ(GetControlField(&plain), nullptr);
    EXPECT_EQ(GetControlDataSet(&plain), nullptr);
    EXPECT_EQ(GetControlDataSet(nullptr), nullptr);
}

TEST_F(BoundControls, FlushDataPostsTheDataSetOfABorrowedControl) {
    QWidget home;
    QWidget away;
    auto* edit = new BoundEdit(&home);
    edit->SetDataSource(&source);
    edit->SetDataField("LastName");
    // Appending leaves the table with an unposted record. The later dsBrowse and the record count
    // of 1 show that FlushData posted it.
    table->Append();
    table->FieldByName("LastName")->SetAsString("Smith");
    {
        // The first control in the chain is a plain widget without data, so FlushData has to go on
        // to the next one to find the table.
        QorSaveParent borrowed(new QWidget(&home));
        borrowed.AddNextControl(edit);
        ReParent(edit, &away, 0, 0);
        borrowed.FlushData();
        EXPECT_EQ(table->State(), dsBrowse);
    }
    EXPECT_EQ(edit->parentWidget(), &home);
    EXPECT_EQ(table->RecordCount(), 1);
}

// ---------------------------------------------------------------- guards

TEST(LayoutGuards, SwapCursorNestsAndRestoresThroughAnException) {
    // The cursor is shared by the whole program, so the test is meaningful only if it starts from
    // the default.
    ASSERT_EQ(qor::ScreenCursor(), crDefault);
    {
        SwapCursor outer(crHourGlass);
        EXPECT_EQ(qor::ScreenCursor(), crHourGlass);
        EXPECT_EQ(Script().BusyDepth(), 1);
        {
            SwapCursor inner(crDefault);
            // The busy depth follows the cursor shown, not the number of guards: a default cursor
            // inside an hourglass brings it to 0, and the end of the inner guard brings it back to
            // 1.
            EXPECT_EQ(Script().BusyDepth(), 0);
        }
        EXPECT_EQ(Script().BusyDepth(), 1);
        try {
            // The guard is destroyed while the exception unwinds, before the handler is entered,
            // so the hourglass is back in the checks after it.
            SwapCursor crossing(crIBeam);
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(qor::ScreenCursor(), crHourGlass);
        EXPECT_EQ(Script().BusyDepth(), 1);
    }
    EXPECT_EQ(qor::ScreenCursor(), crDefault);
    EXPECT_EQ(Script().BusyDepth(), 0);
}

TEST(LayoutGuards, SaveRestoreVisibleOnAButton) {
    QWidget form;
    auto* button = new QPushButton("OK", &form);
    {
        // The arguments after the control are the visible and the enabled state for the scope.
        SaveRestoreVisible guard(button, false, false);
        EXPECT_FALSE(qor::VisibleFlag(button));
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_TRUE(qor::VisibleFlag(button));
    EXPECT_TRUE(button->isEnabled());

    button->hide();
    try {
        // The third argument is left out, and a button hidden beforehand must be hidden again even
        // when the scope is left by an exception.
        SaveRestoreVisible guard(button, true);
        EXPECT_TRUE(qor::VisibleFlag(button));
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(qor::VisibleFlag(button));
}

TEST(LayoutGuards, SaveRestoreVisibleMakesAnEditEditableForTheScope) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    try {
        // Enabling an edit for the scope also lifts its read-only state, which has to be saved and
        // put back along with the others.
        SaveRestoreVisible guard(edit, true, true);
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_TRUE(edit->isEnabled());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(edit->isEnabled());
    {
        // With the control alone, nothing changes at the start, but the state is still recorded.
        // Changes made inside the scope are therefore undone at its end.
        SaveRestoreVisible keepsAll(edit);
        edit->setReadOnly(false);
        edit->hide();
    }
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(qor::VisibleFlag(edit));
    SaveRestoreVisible nothing(nullptr, false, false);
}

TEST(LayoutGuards, PenAndBrushComeBackThroughAnException) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter canvas(&image);
    canvas.setPen(QPen(Qt::red, 2));
    canvas.setBrush(QBrush(Qt::blue));
    try {
        // The pen is compared whole, so colour and width must both return.
        QORSavePenAndBrush saved(&canvas);
        canvas.setPen(QPen(Qt::green, 5));
        canvas.setBrush(Qt::NoBrush);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(canvas.pen(), QPen(Qt::red, 2));
    EXPECT_EQ(canvas.brush(), QBrush(Qt::blue));
    {
        QORSavePenAndBrush saved(&canvas);
        canvas.setPen(Qt::NoPen);
        // Restoring by hand works before the scope ends, for code that goes on painting with the
        // old pen.
        saved.RestorePenAndBrush();
        EXPECT_EQ(canvas.pen(), QPen(Qt::red, 2));
    }
    // Without a canvas there is nothing to save, and both the restoring and the destructor must
    // accept that.
    QORSavePenAndBrush noCanvas(static_cast<QPainter*>(nullptr));
    noCanvas.RestorePenAndBrush();
}

TEST(LayoutGuards, SaveParentChainRestoresLastToFirst) {
    QWidget home;
    QWidget away;
    QWidget* first = Child(&home, 1, 1, 5, 5);
    QWidget* second = Child(&home, 2, 2, 5, 5);
    QWidget* third = Child(&home, 3, 3, 5, 5);
    first->setObjectName("first");
    second->setObjectName("second");
    third->setObjectName("third");
    // One control is hidden and another disabled, so giving all of them the same state at the end
    // would fail.
    second->hide();
    third->setEnabled(false);
    ParentChanges changes;
    {
        QorSaveParent borrowed(first);
        borrowed.AddNextControl(second);
        borrowed.AddNextControl(third);
        for (QWidget* control : {first, second, third}) {
            ReParent(control, &away, 50, 50);
            control->show();
            control->setEnabled(true);
            // The filter is installed after the control has moved away, so it records only the way
            // back.
            control->installEventFilter(&changes);
        }
    }
    // Last borrowed, first returned.
    EXPECT_EQ(changes.order, (std::vector<QString>{"third", "second", "first"}));
    EXPECT_EQ(first->parentWidget(), &home);
    EXPECT_EQ(first->pos(), QPoint(1, 1));
    EXPECT_EQ(second->pos(), QPoint(2, 2));
    EXPECT_FALSE(qor::VisibleFlag(second));
    EXPECT_TRUE(qor::VisibleFlag(third));
    EXPECT_FALSE(third->isEnabled());
}

TEST(LayoutGuards, SaveParentFreesOnRestoreAndUndoesThroughAnException) {
    QWidget home;
    QWidget away;
    // A QPointer turns null when its widget is deleted, which is how the test can see the deletion
    // afterwards.
    QPointer<QWidget> temporary = new QWidget(&away);
    QWidget* borrowedControl = Child(&home, 4, 4, 5, 5);
    try {
        QorSaveParent guard(borrowedControl);
        // The second argument asks for this control to be deleted at the end instead of being
        // given back to a parent.
        guard.AddNextControl(temporary, true);
        ReParent(borrowedControl, &away, 0, 0);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(temporary.isNull());
    EXPECT_EQ(borrowedControl->parentWidget(), &home);
    EXPECT_EQ(borrowedControl->pos(), QPoint(4, 4));
    // A guard may start with no control at all; flushing and destroying it then do nothing.
    QorSaveParent nothing(nullptr);
    nothing.FlushData();
}

}  // namespace

#include "LayoutTest.moc"
