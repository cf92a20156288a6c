// Saving and loading a page of 1,000 mixed elements as a component stream, as the designer's
// page files do: "PageSave" writes every element's record, "PageLoad" reads them back into new
// objects made by class name, fixes up their field references and runs their Loaded step.
// Raw is QDataStream writing and reading the same values directly through the same getters
// and setters, with the field looked up by name the same way. Goal: Ours within 3x of Raw.
#include "bench/BenchPeak.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentWriter.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/graphics/TFont.h"
#include "platform/graphics/TPen.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QGuiApplication>
#include <memory>

// One static page of 1,000 elements is saved and loaded through ComponentWriter and
// ComponentReader, and again through a hand-written QDataStream format. The save benchmarks walk
// the children of the page's document; the load benchmarks save once before timing, then read the
// bytes into a fresh owner on each pass. A link to a BenchField travels as the field's object name
// and is turned back into a pointer by the page's Resolve. WriteElementRaw and ReadElementRaw must
// keep the same order of values, as the raw format has no property names to go by.
class BenchField : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;
};

// The properties name plain members, so code that knows only the meta-object can read and set them
// without getters or setters.
class BenchElement : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER left)
    Q_PROPERTY(int Top MEMBER top)
    Q_PROPERTY(int Width MEMBER width)
    Q_PROPERTY(int Height MEMBER height)
    Q_PROPERTY(bool ToBePrinted MEMBER toBePrinted)
    Q_PROPERTY(TPen::TPenStyle PenStyle MEMBER penStyle)
public:
    using TComponent::TComponent;
    // The initial 65 for width and height, and true for toBePrinted, are repeated in the
    // QOR_PROPERTY_DEFAULT lines below; change them together.
    int left = 0, top = 0, width = 65, height = 65;
    bool toBePrinted = true;
    TPenStyle penStyle = psSolid;
};

class BenchBlock : public BenchElement {
    Q_OBJECT
    Q_PROPERTY(QColor BlockColor MEMBER blockColor)
    Q_PROPERTY(int Shading MEMBER shading)
public:
    using BenchElement::BenchElement;
    QColor blockColor = QColor(Qt::black);
    int shading = 0;
};

class BenchText : public BenchElement {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER text)
    Q_PROPERTY(TFont* TTFont READ TTFont WRITE SetTTFont)
    Q_PROPERTY(int Rotation MEMBER rotation)
public:
    using BenchElement::BenchElement;
    TFont* TTFont() const { return font_; }
    // Hands the given font to Assign on the element's own font; the pointer itself is not kept, so
    // TTFont() returns the same object for the element's whole life.
    void SetTTFont(TFont* font) { font_->Assign(font); }
    QString text;
    int rotation = 0;

private:
    TFont* font_ = new TFont(this);
};

class BenchData : public BenchText {
    Q_OBJECT
    Q_PROPERTY(QString PrintMask MEMBER printMask)
    Q_PROPERTY(BenchField* DataField MEMBER dataField)
public:
    using BenchText::BenchText;
    QString printMask;
    // Not owned: on the benchmark page it points to the one field held by BenchPage. Null means no
    // link, and the raw format writes that as an empty name.
    BenchField* dataField = nullptr;
};

QOR_PROPERTY_DEFAULT(BenchElement, Width, 65);
QOR_PROPERTY_DEFAULT(BenchElement, Height, 65);
QOR_PROPERTY_DEFAULT(BenchElement, ToBePrinted, true);
QOR_PROPERTY_DEFAULT(BenchBlock, BlockColor, QColor(Qt::black));

namespace {

// Only the classes that occur on the page are registered. BenchElement is just their base, and
// BenchField is referred to by name and not written as a record.
void RegisterBenchClasses() { qor::RegisterClasses<BenchBlock, BenchText, BenchData>(); }
QOR_REGISTER_UNIT(RegisterBenchClasses);

// The field hangs under host and not under document, so the document's children are exactly the
// elements. Members are destroyed in reverse order, so the elements go before the field they point
// to.
struct BenchPage {
    TComponent host;
    BenchField* field = new BenchField(&host);
    TComponent document;
    BenchPage() {
        field->setObjectName(QStringLiteral("PersonLastName"));
        for (int i = 0; i < 1000; ++i) Add(i);
    }
    // The remainder of i by 3 picks the class: 0 a block, 1 a text, 2 a data element, making 334,
    // 333 and 333 of them. For i = 5 it is a BenchData named Element5 with font size 11, at left
    // 105 and top 215.
    void Add(int i) {
        BenchElement* element = nullptr;
        if (i % 3 == 0) {
            auto* block = new BenchBlock(&document);
            block->shading = i % 10;
            element = block;
        } else {
            auto* text = i % 3 == 1 ? new BenchText(&document) : new BenchData(&document);
            text->text = QStringLiteral("Name of the deceased %1").arg(i);
            text->TTFont()->SetName(QStringLiteral("Times New Roman"));
            text->TTFont()->SetSize(10 + i % 4);
            // The variable is typed as BenchText for both classes, so the cast finds out which of
            // the two was made.
            if (auto* data = qobject_cast<BenchData*>(text)) {
                data->printMask = QStringLiteral("mmmm d, yyyy");
                data->dataField = field;
            }
            element = text;
        }
        element->setObjectName(QStringLiteral("Element%1").arg(i));
        element->left = 100 + i;
        element->top = 200 + 3 * i;
        element->width = 300;
        element->height = 42;
    }
    // Knows a single name; any other, the empty one included, gives null.
    QObject* Resolve(const QString& name) const { return name == field->objectName() ? field : nullptr; }
};

// Built on the first call and shared by all benchmarks, so whoever measures must cause that call
// before the timed loop.
const BenchPage& Page() {
    static const BenchPage page;
    return page;
}

QByteArray SaveOurs() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qor::ComponentWriter writer(buffer);
    // Children come in the order they were created, so the records follow the page's numbering.
    for (const QObject* element : Page().document.children()) writer.WriteComponent(*element);
    return bytes;
}

// The class name goes first because the reader must choose a constructor before it can read
// anything else. The common values follow, then a tail that differs by class.
void WriteElementRaw(QDataStream& out, const BenchElement& element) {
    out << QString::fromLatin1(element.metaObject()->className()) << element.objectName() << element.left
        << element.top << element.width << element.height << element.toBePrinted << int(element.penStyle);
    if (const auto* block = qobject_cast<const BenchBlock*>(&element)) {
        out << block->blockColor << block->shading;
        return;
    }
    // Whatever is not a block on this page is a BenchText or derived from it, so the static cast
    // holds.
    const auto& text = static_cast<const BenchText&>(element);
    out << text.text << text.TTFont()->Name() << text.TTFont()->Size() << text.TTFont()->Color()
        << text.TTFont()->StyleText() << text.rotation;
    if (const auto* data = qobject_cast<const BenchData*>(&element))
        out << data->printMask << (data->dataField ? data->dataField->objectName() : QString());
}

QByteArray SaveRaw() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const QObject* element : Page().document.children()) WriteElementRaw(out, *static_cast<const BenchElement*>(element));
    return bytes;
}

BenchElement* ReadElementRaw(QDataStream& in, QObject* owner) {
    QString className, name;
    in >> className >> name;
    // Any name other than the first two is taken as BenchData, which is enough for bytes written
    // by SaveRaw.
    BenchElement* element = className == QLatin1String("BenchBlock")  ? static_cast<BenchElement*>(new BenchBlock(owner))
                            : className == QLatin1String("BenchText") ? new BenchText(owner)
                                                                      : new BenchData(owner);
    element->setObjectName(name);
    // The style was written as an int, so it is read into one and cast afterwards.
    int penStyle = 0;
    in >> element->left >> element->top >> element->width >> element->height >> element->toBePrinted >> penStyle;
    element->penStyle = TPenStyle(penStyle);
    if (auto* block = qobject_cast<BenchBlock*>(element)) {
        in >> block->blockColor >> block->shading;
        return element;
    }
    auto* text = static_cast<BenchText*>(element);
    QString fontName, style;
    int size = 0;
    QColor colour;
    in >> text->text >> fontName >> size >> colour >> style >> text->rotation;
    text->TTFont()->SetName(fontName);
    text->TTFont()->SetSize(size);
    text->TTFont()->SetColor(colour);
    text->TTFont()->SetStyleText(style);
    if (auto* data = qobject_cast<BenchData*>(element)) {
        QString field;
        in >> data->printMask >> field;
        // The cast from QObject is valid because Resolve returns either the page's BenchField or
        // null. The link can be set at once, since the field belongs to the page and not to the
        // stream.
        data->dataField = static_cast<BenchField*>(Page().Resolve(field));
    }
    return element;
}

void PageSaveOurs(benchmark::State& state) {
    Page();  // made once, before the measure
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(SaveOurs());
    qor::bench::ReportPeak(state);
}
// The argument only labels the run; no function here reads it. The page size is the 1000 in
// BenchPage, repeated in the checks of both load benchmarks.
BENCHMARK(PageSaveOurs)->Name("PageSave/Ours")->Arg(1000)->Unit(benchmark::kMillisecond);

void PageSaveRaw(benchmark::State& state) {
    Page();  // made once, before the measure
    qor::bench::ResetPeak();
    for (auto _ : state) benchmark::DoNotOptimize(SaveRaw());
    qor::bench::ReportPeak(state);
}
BENCHMARK(PageSaveRaw)->Name("PageSave/Raw")->Arg(1000)->Unit(benchmark::kMillisecond);

void PageLoadOurs(benchmark::State& state) {
    const QByteArray bytes = SaveOurs();
    auto resolver = [](const QMetaObject&, const QString& name) { return Page().Resolve(name); };
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // A new owner on each pass takes the elements read and deletes them at the end of the
        // pass, so both load benchmarks also time the destruction of 1,000 elements.
        TComponent owner;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        qor::ComponentReader reader(buffer);
        while (!reader.AtEnd()) reader.ReadComponent(&owner);
        // Called once all records are read, with the resolver that turns the saved field names
        // into pointers.
        reader.Finish(resolver);
        if (owner.children().size() != 1000) state.SkipWithError("not every element was read");
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(PageLoadOurs)->Name("PageLoad/Ours")->Arg(1000)->Unit(benchmark::kMillisecond);

void PageLoadRaw(benchmark::State& state) {
    const QByteArray bytes = SaveRaw();
    qor::bench::ResetPeak();
    for (auto _ : state) {
        TComponent owner;
        QDataStream in(bytes);
        QList<BenchElement*> read;
        while (!in.atEnd()) read.append(ReadElementRaw(in, &owner));
        // A second pass over the list, so no element gets its Loaded step before the whole page
        // has been read, as a page load requires.
        for (BenchElement* element : read) qor::NotifyLoaded(element);
        if (read.size() != 1000) state.SkipWithError("not every element was read");
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(PageLoadRaw)->Name("PageLoad/Raw")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when constructed. A
    // platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reason for a hand-written main: BENCHMARK_MAIN would run the benchmarks without an
    // application object.
    QGuiApplication app(argc, argv);  // fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "platform_component_stream.moc"
