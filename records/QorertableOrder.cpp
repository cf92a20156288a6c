// The link table's obituary order, the tests of a relative's relationship and its filters.
#include "records/Qorertable.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "platform/db/TStringField.h"
#include "records/Bondlist.h"
#include <cstdlib>

namespace {

const QString OrderField = QStringLiteral("ObitOrder");
// A step of 10 leaves room for the midpoint that MoveOrder gives a neighbour for a moment.
constexpr int OrderStep = 10;
// Has to lie above every number Reorder hands out, so that rows still waiting for theirs stay
// behind those already numbered.
constexpr double ReorderOffset = 10000000;

}  // namespace

// ---- obituary order

void QORErTable::SetOrder(TField* order, double value) {
    // A failed post leaves the row in edit state; the callers test IsPostable after each call to
    // notice that and cancel.
    Edit();
    order->SetAsFloat(value);
    Post();
}

// The moves give the neighbour the midpoint of the two orders for a moment, so they need a
// gap of at least 2 between them; closer orders are renumbered first.
bool QORErTable::OrdersTooClose(int direction) {
    // The caller has already made sure that the field exists. The same field object gives the
    // neighbour's value once the cursor has moved.
    const TField* order = FindField(OrderField);
    const int current = order->AsInteger();
    // No movement means the row is first or last in view: it has no neighbour to swap with, so
    // nothing needs renumbering.
    if (MoveBy(direction) == 0) return false;
    const int neighbour = order->AsInteger();
    MoveBy(-direction);
    // Orders 10 and 11 would give the midpoint 10, a tie with the first; 10 and 12 give 11, which
    // lies strictly between.
    return std::abs(current - neighbour) < 2;
}

// Up (-1) or down (+1): the neighbour takes the midpoint, the current row the neighbour's
// order, and the neighbour the current row's; each post moves the row to its new place, and
// the cursor follows it.
void QORErTable::MoveOrder(int direction) {
    TField* order = FindFieldMsg(OrderField);
    if (!order || IsEmpty()) return;
    CheckBrowseMode();
    if (OrdersTooClose(direction)) {
        // Reorder leaves the cursor on the last row, so the bookmark brings it back to the row
        // being moved.
        const TBookmark moved = GetBookmark();
        Reorder();
        GotoBookmark(moved);
    }
    // Read only now, because the renumbering may have changed both orders.
    const int current = order->AsInteger();
    if (MoveBy(direction) == 0) return;
    const int neighbour = order->AsInteger();
    // Moving 30 up past 20: the neighbour becomes 25, the current row takes 20, then the neighbour
    // takes 30. No two rows share an order at any point, so each MoveBy lands on the row expected.
    SetOrder(order, (current + neighbour) / 2);
    if (IsPostable()) return Cancel();  // the post failed and was reported
    MoveBy(-direction);
    SetOrder(order, neighbour);
    if (IsPostable()) return Cancel();
    MoveBy(-direction);
    SetOrder(order, current);
    if (IsPostable()) return Cancel();
    MoveBy(direction);
}

void QORErTable::MoveOrderUp() { MoveOrder(-1); }

void QORErTable::MoveOrderDown() { MoveOrder(1); }

// Out of the way first, from the last row back, so that no row passes another on its way to
// its new number.
void QORErTable::Reorder() {
    TField* order = FindFieldMsg(OrderField);
    if (!order || IsEmpty()) return;
    CheckBrowseMode();
    Last();
    do {
        // Orders 10, 11, 12 become 10000012 first, then 10000011 and 10000010. Each raised row
        // stays behind those not yet raised, so stepping back one row reaches the next to raise.
        SetOrder(order, order->AsFloat() + ReorderOffset);
        if (IsPostable()) return Cancel();
    } while (MoveBy(-1) != 0);
    First();
    int next = OrderStep;
    do {
        // The row just numbered sorts before all the raised ones, so one step forward finds the
        // next row to number.
        SetOrder(order, next);
        if (IsPostable()) return Cancel();
        next += OrderStep;
    } while (MoveBy(1) != 0);
}

float QORErTable::HighestObitOrder() {
    Last();
    const TField* order = FindField(OrderField);
    if (IsEmpty() || !order) return 0;
    return static_cast<float>(order->AsFloat());
}

void QORErTable::ObitAppend(int step) {
    // Taken before Append, because HighestObitOrder moves the cursor to the last row. With a step
    // of 10, a last order of 30 gives 40, and an empty view gives 10.
    const double value = HighestObitOrder() + step;
    Append();
    if (TField* order = FindField(OrderField)) order->SetAsFloat(value);
}

// ---- relationships

TField* QORErTable::GetRelationshipField() {
    // The guarded pointer turns null when the field object is destroyed, and the field is then
    // looked up again.
    if (!relationshipField_) relationshipField_ = FindFieldMsg(QStringLiteral("Relationship"));
    return relationshipField_;
}

QString QORErTable::GetRelationship() {
    const TField* field = GetRelationshipField();
    return field ? field->AsString() : QString();
}

void QORErTable::SetRelationship(const QString& relationship) {
    if (TField* field = GetRelationshipField()) field->SetAsString(relationship);
}

// Matches parts of words, so "Stepfather" passes a test for "father". A missing field reads as
// empty text and matches nothing.
bool QORErTable::RelationshipHas(std::initializer_list<const char*> words) {
    const QString text = GetRelationship().toLower();
    for (const char* word : words)
        if (text.contains(QLatin1String(word))) return true;
    return false;
}

// "Grandfather" contains "father", so the "grand" test has to keep grandparents out.
bool QORErTable::IsParent() { return RelationshipHas({"father", "mother"}) && !RelationshipHas({"grand"}); }
bool QORErTable::IsGrandparent() {
    return RelationshipHas({"grand"}) && RelationshipHas({"father", "mother", "parent"});
}
bool QORErTable::IsSpouse() { return RelationshipHas({"husband", "wife", "spouse"}); }
bool QORErTable::IsSibling() { return RelationshipHas({"brother", "sister"}); }
bool QORErTable::IsChildren() { return RelationshipHas({"son", "daughter"}) && !RelationshipHas({"grand"}); }
bool QORErTable::IsGrandchildren() {
    return RelationshipHas({"grand"}) && RelationshipHas({"son", "daughter", "child"});
}

// ---- filters

void QORErTable::MakeFilter() {
    // "Spouse" is not looked up as a bond of its own: it selects the "Relative" rows and narrows
    // them by SpouseFilter, whose parentheses keep it one operand of the "and".
    QString bondFilter = MakeBondFilter(GetBond());
    if (GetBond().compare(QLatin1String("spouse"), Qt::CaseInsensitive) == 0)
        bondFilter = MakeBondFilter(QStringLiteral("Relative")) + " and " + Parens(SpouseFilter);
    QORTable::ApplyFilter(AndParens(bondFilter, SqlDateRange(QStringLiteral("DeathDate"), fromDate_, toDate_)));
}

void QORErTable::SetFromDate(TDateTime date) {
    fromDate_ = date;
    MakeFilter();
}

void QORErTable::SetToDate(TDateTime date) {
    toDate_ = date;
    MakeFilter();
}

bool QORErTable::ApplyFilter(const QString& bond, TDateTime from, TDateTime to) {
    // Both dates are stored before SetBond, so the filter is rebuilt once, with the new range;
    // SetFromDate and SetToDate each rebuild it.
    fromDate_ = from;
    toDate_ = to;
    SetBond(bond);  // stores the bond and rebuilds the filter
    return Filtered();
}

void QORErTable::KindOnly(const QString& kind) {
    const QORBondList bonds(kind);
    // This text takes the place of the one MakeFilter built, so the stored dates play no part
    // until MakeFilter runs again.
    SetFilterText(bonds.MakeFilterString());
    SetFiltered(true);
}

void QORErTable::PlacesOnly() { KindOnly(QStringLiteral("place")); }
void QORErTable::ProfessionalsOnly() { KindOnly(QStringLiteral("professional")); }
void QORErTable::PersonsOnly() { KindOnly(QStringLiteral("person")); }

void QORErTable::Trace(const QString& what, const QString& value) {
    // Nothing is counted or noted unless table tracing is on.
    if (!DebugTableOpen) return;
    DebugNote(GetFullName() + " " + what + " " + value + (Active() ? " open, " : " closed, ") +
              QString::number(Active() ? RecordCount() : 0) + " records");
}

void QORErTable::SetFiltered(bool filtered) {
    Trace(QStringLiteral("SetFiltered before"), filtered ? QStringLiteral("on") : QStringLiteral("off"));
    QORBondTable::SetFiltered(filtered);
    Trace(QStringLiteral("SetFiltered after"), filtered ? QStringLiteral("on") : QStringLiteral("off"));
}

void QORErTable::SetFilterText(const QString& text) {
    Trace(QStringLiteral("SetFilterText before"), text);
    QORBondTable::SetFilterText(text);
    Trace(QStringLiteral("SetFilterText after"), text);
}

// ---- calculated names

void QORErTable::NameHandler(TField*, QString& text, std::initializer_list<const char*> parts) {
    QString joined;
    for (const char* part : parts) {
        const auto* field = qobject_cast<const TStringField*>(FindField(QString::fromLatin1(part)));
        // One missing or non-string part leaves the caller's text as it was, rather than showing a
        // partial name.
        if (!field) return;
        joined = CommaSplice(joined, field->AsString());
    }
    text = joined;
}

void QORErTable::DoAfterOpen() {
    QORBondTable::DoAfterOpen();
    Trace(QStringLiteral("AfterOpen before"), QString());
    // These fields show text joined from other fields of the current row each time they are read,
    // so it follows changes to those fields.
    SetOnGetText(QStringLiteral("NameRelation"), [this](TField* sender, QString& text, bool) {
        NameHandler(sender, text, {"PersonName", "Relationship"});
    });
    SetOnGetText(QStringLiteral("NameCity"), [this](TField* sender, QString& text, bool) {
        NameHandler(sender, text, {"PersonName", "CityState"});
    });
    SetOnGetText(QStringLiteral("NameRelationCity"), [this](TField* sender, QString& text, bool) {
        NameHandler(sender, text, {"PersonName", "Relationship", "CityState"});
    });
    Trace(QStringLiteral("AfterOpen after"), QString());
}
