/*
 * Checks who frees a component and who is told that loading is done. An object has an owner, set
 * by qor::SetOwner, beside its Qt parent; one given no owner counts as owned by its parent.
 * Tracked counts its destructions in an int of the test and writes its name to a list when Loaded
 * runs, which lets the tests check both. Those variables are declared before the components that
 * point to them and so outlive them.
 */
#include "platform/component/TComponent.h"
#include "platform/component/TForm.h"
#include "platform/component/TPanel.h"
#include "tests/support/QtPrinters.h"
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Counts destructions, so that a double free or a leak shows.
struct Tracked : TComponent {
    int* destroyed;
    QStringList* loadedOrder;
    Tracked(QObject* owner, int* count, QStringList* order = nullptr)
        : TComponent(owner), destroyed(count), loadedOrder(order) {}
    ~Tracked() override { ++*destroyed; }
    void Loaded() override {
        if (loadedOrder) *loadedOrder << objectName();
    }
};

QStringList NamesOf(const QList<QObject*>& objects) {
    QStringList names;
    for (QObject* o : objects) names << o->objectName();
    return names;
}

}  // namespace

TEST(Ownership, FormOwnsControlsShownInsidePanels) {
    auto* form = new TForm;
    auto* panel = new TPanel(form);
    panel->setObjectName("Panel1");
    auto* label = new QLabel(panel);
    label->setObjectName("NameLabel");
    // Only the owner changes; the label stays a child of the panel, which is why it leaves the
    // panel's list and joins the form's.
    qor::SetOwner(label, form);
    auto* loose = new QLabel(panel);  // placed without an owner: the panel owns it
    loose->setObjectName("Loose");

    EXPECT_EQ(NamesOf(form->Components()), QStringList({"Panel1", "NameLabel"}));
    EXPECT_EQ(NamesOf(qor::OwnedComponents(panel)), QStringList({"Loose"}));
    EXPECT_EQ(qor::OwnerOf(label), form);
    EXPECT_EQ(label->parent(), panel);
    EXPECT_EQ(qor::OwnerOf(loose), panel);
    EXPECT_EQ(form->FindComponent("namelabel"), label);
    // FindComponent ignores case and looks only at what the form itself owns; Loose belongs to the
    // panel.
    EXPECT_EQ(form->FindComponent("Loose"), nullptr);

    QPointer<QLabel> watch(label);
    delete form;
    EXPECT_TRUE(watch.isNull());
}

TEST(Ownership, EachOwnedObjectIsFreedOnceWhoeverGoesFirst) {
    int destroyed = 0;
    {
        // The visual parent goes first: the owner must not free the object again.
        TComponent owner;
        auto* parent = new TComponent;
        auto* child = new Tracked(parent, &destroyed);
        qor::SetOwner(child, &owner);
        EXPECT_EQ(owner.ComponentCount(), 1);
        // Qt deletes the child with its parent, and the owner's list must lose it then, or the
        // owner's destructor would delete it a second time.
        delete parent;
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
    EXPECT_EQ(destroyed, 1);
    {
        // The owner goes first: it frees the object, which leaves its visual parent.
        TComponent parent;
        auto* owner = new TComponent;
        auto* child = new Tracked(&parent, &destroyed);
        qor::SetOwner(child, owner);
        delete owner;
        EXPECT_EQ(destroyed, 2);
        EXPECT_TRUE(parent.children().isEmpty());
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(Ownership, OwnerCanBeChangedOrDropped) {
    int destroyed = 0;
    TComponent first, second;
    auto* object = new Tracked(nullptr, &destroyed);
    object->setObjectName("Moved");
    qor::SetOwner(object, &first);
    qor::SetOwner(object, &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.FindComponent("moved"), object);
    // Without owner or parent nothing frees the object any more, so the test deletes it itself.
    qor::SetOwner(object, nullptr);
    EXPECT_EQ(qor::OwnerOf(object), nullptr);
    EXPECT_EQ(second.ComponentCount(), 0);
    delete object;
    EXPECT_EQ(destroyed, 1);
}

TEST(Ownership, LoadedRunsForOwnedComponentsBeforeTheirOwner) {
    int destroyed = 0;
    QStringList order;
    Tracked root(nullptr, &destroyed, &order);
    root.setObjectName("Root");
    auto* a = new Tracked(&root, &destroyed, &order);
    a->setObjectName("A");
    auto* b = new Tracked(a, &destroyed, &order);
    b->setObjectName("B");
    TComponent elsewhere;
    auto* c = new Tracked(&elsewhere, &destroyed, &order);
    c->setObjectName("C");
    qor::SetOwner(c, &root);
    qor::NotifyLoadedTree(&root);
    // Loaded goes depth first: B under A, then A, then C, which root owns although its parent is
    // elsewhere, and Root last.
    EXPECT_EQ(order, QStringList({"B", "A", "C", "Root"}));
}

// What lies on a page of a tab widget belongs to the form as much as what lies on the form.
TEST(Ownership, LoadedReachesWhatLiesOnTheTabsOfAPageControl) {
    int destroyed = 0;
    QStringList order;
    TForm form;
    auto* pages = new QTabWidget(&form);
    for (const char* name : {"First", "Second"}) {
        auto* page = new QWidget;
        pages->addTab(page, name);
        (new Tracked(page, &destroyed, &order))->setObjectName(QString::fromLatin1(name) + "Panel");
    }
    qor::NotifyLoadedTree(&form);
    // Sorted because the test requires both names, not an order between the pages.
    order.sort();
    EXPECT_EQ(order, QStringList({"FirstPanel", "SecondPanel"}));
}
