/*
 * Checks enumeration sets, the class registry and the choice of properties to write. The test
 * classes carry Q_OBJECT in a .cpp file, which is why the moc output is included at the end.
 * QOR_REGISTER_UNIT passes on TestUnit::Register, so the tests can create the classes by name
 * without calling it. Sets and properties meet in GateComponent, whose Permissions set must appear
 * as text in the list of changed values.
 */
#include "platform/component/ClassRegistry.h"
#include "platform/component/EnumSet.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/component/TBitBtn.h"
#include "platform/component/TForm.h"
#include "tests/support/QtPrinters.h"
#include <QLabel>
#include <gtest/gtest.h>

// Enumerations as the system declares them: Q_ENUM inside a class, names used unqualified.
class PermissionHolder : public QObject {
    Q_OBJECT
public:
    // Each value is a bit number in the set, so the gaps are kept: PermitBooks is bit 10 and
    // PermitStd bit 16.
    enum QorPermissionTest { PermitSecurity, PermitAr, PermitMdse = 9, PermitBooks = 10,
                             PermitStd = 16 };
    Q_ENUM(QorPermissionTest)
};
using enum PermissionHolder::QorPermissionTest;
using Permissions = qor::EnumSet<PermissionHolder::QorPermissionTest>;

class GateComponent : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool RestorePath MEMBER restorePath)
    Q_PROPERTY(bool TestOnly MEMBER testOnly)
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(QString Message MEMBER message)
    Q_PROPERTY(Permissions Permissions MEMBER permissions)
    Q_PROPERTY(int Computed READ Computed STORED false)
public:
    using TComponent::TComponent;
    bool restorePath = true;  // set by the constructor, yet streamed: its default is false
    bool testOnly = true;     // declared default true: not streamed while true
    int count = 0;
    QString message;
    Permissions permissions;
    // Declared STORED false, so it is left out of the written properties although 7 differs from
    // 0.
    int Computed() const { return 7; }
};
QOR_PROPERTY_DEFAULT(GateComponent, TestOnly, true);

class PlainLabel : public QLabel {
    Q_OBJECT
public:
    // Takes a widget parent, not a QObject owner, so creating it by name for a plain TComponent
    // has to set the owner separately.
    explicit PlainLabel(QWidget* parent = nullptr) : QLabel(parent) {}
};

namespace TestUnit {
void Register() {
    qor::RegisterComponents<GateComponent>("QOR");
    qor::RegisterComponents<PlainLabel>(qor::palette::Samples);
}
}  // namespace TestUnit
QOR_REGISTER_UNIT(TestUnit::Register);

TEST(EnumSet, TextFormListsNamesInValueOrder) {
    EXPECT_EQ(Permissions({PermitMdse, PermitBooks}).ToText(), "[PermitMdse, PermitBooks]");
    EXPECT_EQ(Permissions({PermitStd, PermitSecurity}).ToText(), "[PermitSecurity, PermitStd]");
    EXPECT_EQ(Permissions().ToText(), "[]");

    struct Case { const char* text; std::optional<Permissions> set; };
    // Order, spaces and case do not matter; an unknown name, missing brackets or a trailing comma
    // refuse the whole text, which nullopt stands for.
    const Case cases[] = {
        {"[PermitBooks, PermitMdse]", Permissions{PermitBooks, PermitMdse}},
        {" [ permitbooks ,PERMITAR ] ", Permissions{PermitBooks, PermitAr}},
        {"[]", Permissions()},
        {"[PermitBooks, PermitNothing]", std::nullopt},
        {"PermitBooks", std::nullopt},
        {"[PermitBooks,]", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Permissions::FromText(c.text), c.set) << c.text;
}

TEST(EnumSet, SetOperations) {
    Permissions set{PermitAr};
    set.Include(PermitStd).Include(PermitAr);
    // PermitAr is 1 and PermitStd 16; including PermitAr a second time changes nothing.
    EXPECT_EQ(set.Bits(), (1u << 1) | (1u << 16));
    EXPECT_TRUE(set.Contains(PermitStd));
    EXPECT_EQ(set - Permissions({PermitAr}), Permissions({PermitStd}));
    EXPECT_EQ(set * Permissions({PermitAr, PermitBooks}), Permissions({PermitAr}));
    EXPECT_TRUE(Permissions{PermitAr}.IsSubsetOf(set));
    EXPECT_TRUE(set.Exclude(PermitAr).Exclude(PermitStd).IsEmpty());
}

TEST(ClassRegistry, CreatesByNameAndKnowsPages) {
    auto& registry = qor::ClassRegistry::Instance();
    TForm form;
    QObject* made = registry.Create("gatecomponent", &form);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(qobject_cast<GateComponent*>(made), nullptr);
    EXPECT_EQ(qor::OwnerOf(made), &form);

    TComponent owner;
    QObject* label = registry.Create("PlainLabel", &owner);  // a control with a widget constructor
    ASSERT_NE(qobject_cast<PlainLabel*>(label), nullptr);
    EXPECT_EQ(qor::OwnerOf(label), &owner);
    EXPECT_TRUE(owner.Components().contains(label));

    EXPECT_EQ(registry.Create("NoSuchClass", &owner), nullptr);
    EXPECT_TRUE(registry.ClassesOnPage("QOR").contains("GateComponent"));
    EXPECT_EQ(registry.Find("PlainLabel")->page, "Samples");
    EXPECT_TRUE(registry.Pages().contains("Samples"));
    EXPECT_NE(registry.Find("TBitBtn"), nullptr);  // the platform's own classes
    // A class can be known to the registry and stand on no page; its page is then empty.
    EXPECT_EQ(registry.Find("TForm")->page, "");
}

TEST(PropertyDefaults, OnlyValuesThatDifferFromTheDefaultAreWritten) {
    Permissions::RegisterTextConversion();
    GateComponent gate;
    auto names = [](const QList<qor::PropertyValue>& values) {
        QStringList list;
        for (const auto& v : values) list << v.name;
        return list;
    };
    gate.setObjectName("Gate1");
    // TestOnly is true, like its declared default, and the rest hold zero or empty values;
    // RestorePath has no declared default and is compared with false.
    EXPECT_EQ(names(qor::ChangedProperties(gate)), QStringList({"RestorePath"}));

    gate.testOnly = false;
    gate.count = 3;
    gate.message = "Sure?";
    gate.permissions = {PermitBooks, PermitMdse};
    gate.SetTag(5);
    const QList<qor::PropertyValue> changed = qor::ChangedProperties(gate);
    // The inherited Tag comes first, then the class's own properties in the order they are
    // declared, not the order they were set.
    EXPECT_EQ(names(changed),
              QStringList({"Tag", "RestorePath", "TestOnly", "Count", "Message", "Permissions"}));
    EXPECT_EQ(changed.last().value.toString(), "[PermitMdse, PermitBooks]");
}

TEST(PropertyDefaults, QtPropertiesAreNotPublished) {
    TBitBtn button;
    button.setObjectName("OkButton");
    button.setGeometry(10, 10, 80, 20);
    button.SetKind(bkOK);
    QStringList names;
    for (const auto& v : qor::ChangedProperties(button)) names << v.name;
    // One SetKind changes four values. Cancel stays false and is left out, as are the name and
    // geometry, which are Qt's own properties.
    EXPECT_EQ(names, QStringList({"Caption", "Kind", "ModalResult", "Default"}));
}

#include "RegistryTest.moc"
