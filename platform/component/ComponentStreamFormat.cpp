/*
 * Converts property values to and from the text that follows the equals sign in a component
 * stream. KindOf sorts a property into a ValueKind, and AppendValue and DecodeValue switch on that
 * kind to pick the text form. StreamClassOf works out a class's published properties with their
 * kinds, line prefixes and defaults, and caches the result by meta-object until the generation of
 * declared defaults changes. References and owned objects have no value text here: AppendValue
 * returns false for them and DecodeValue yields nothing.
 */
#include "platform/component/ComponentStreamFormat.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/component/SetTypes.h"
#include "platform/component/TPersistent.h"
#include "platform/graphics/TBitmap.h"
#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QMetaEnum>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

namespace qor::componentstream {
namespace {

bool IsUnsignedType(int id) { return id == QMetaType::UInt || id == QMetaType::ULongLong; }

// Enumerations come in the sizes their underlying types give them.
qint64 ReadEnumRaw(const QVariant& value) {
    // The bytes are read directly by size, as the C++ type of the enumeration is not known here.
    // Signed reads keep a value of -1 as -1 at each width.
    const void* data = value.constData();
    switch (value.metaType().sizeOf()) {
    case 1: return *static_cast<const qint8*>(data);
    case 2: return *static_cast<const qint16*>(data);
    case 8: return *static_cast<const qint64*>(data);
    default: return *static_cast<const qint32*>(data);
    }
}

QVariant EnumVariant(QMetaType type, qint64 raw) {
    // The variant has the property's own enumeration type from the start, and its storage is then
    // overwritten in the matching width.
    QVariant value(type);
    void* data = value.data();
    switch (type.sizeOf()) {
    case 1: *static_cast<qint8*>(data) = qint8(raw); break;
    case 2: *static_cast<qint16*>(data) = qint16(raw); break;
    case 8: *static_cast<qint64*>(data) = raw; break;
    default: *static_cast<qint32*>(data) = qint32(raw); break;
    }
    return value;
}

template <typename Number>
void AppendStreamNumber(std::string& out, Number number) {
    // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so 32 are enough.
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr - buffer);
}

void AppendBytes(std::string& out, const QByteArray& bytes) { out.append(bytes.constData(), bytes.size()); }

QByteArray EncodeFloat(const QVariant& value) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same value. A
    // float must go through its own overload: 0.1f gives "0.1", but widened to double it would
    // give "0.10000000149011612".
    const std::to_chars_result result = value.metaType().id() == QMetaType::Float
                                            ? std::to_chars(buffer, buffer + sizeof buffer, value.toFloat())
                                            : std::to_chars(buffer, buffer + sizeof buffer, value.toDouble());
    return QByteArray(buffer, int(result.ptr - buffer));
}

QByteArray EncodeColour(const QColor& colour) {
    // An invalid colour needs a word of its own, because its name would read as black.
    if (!colour.isValid()) return QByteArrayLiteral("invalid");
    // Alpha is written only when the colour is not opaque: red gives "#ff0000", and red with alpha
    // 128 gives "#80ff0000", alpha first.
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toLatin1();
}

QByteArray EncodePicture(const TBitmap& picture) {
    if (picture.Empty()) return QByteArrayLiteral("empty");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses no pixel data, and the base64 text has no line breaks, so the picture stays on one
    // line of the stream.
    picture.Image.save(&buffer, "PNG");
    return "png:" + png.toBase64();
}

std::optional<QByteArray> EncodeEnumeration(const QMetaProperty& property, const QVariant& value) {
    const char* key = property.enumerator().valueToKey(int(ReadEnumRaw(value)));
    // A number that matches no single name of the enumeration has no text form; AppendValue passes
    // this on as false.
    if (!key) return std::nullopt;
    return QByteArray(key);
}

// The number must take up the whole text: "12a" stops at the "a" and is refused, and so are an
// empty text, a leading blank and a plus sign. The locale plays no part.
template <typename T>
std::optional<T> ParseStreamNumber(QByteArrayView text) {
    T number{};
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, number);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return number;
}

// Parses in 64 bits first and then checks the range of the property's type, so a number that is
// too large is refused instead of being cut off.
std::optional<QVariant> DecodeInteger(int typeId, QByteArrayView text) {
    if (IsUnsignedType(typeId)) {
        const std::optional<quint64> number = ParseStreamNumber<quint64>(text);
        if (!number) return std::nullopt;
        if (typeId == QMetaType::ULongLong) return QVariant::fromValue<qulonglong>(*number);
        // 4294967296 parses as a 64-bit number but is one more than a 32-bit unsigned property can
        // hold.
        if (*number > std::numeric_limits<uint>::max()) return std::nullopt;
        return QVariant::fromValue<uint>(uint(*number));
    }
    const std::optional<qint64> number = ParseStreamNumber<qint64>(text);
    if (!number) return std::nullopt;
    if (typeId == QMetaType::LongLong) return QVariant::fromValue<qlonglong>(*number);
    // Accepts -2147483648 to 2147483647; 2147483648 is refused.
    if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return QVariant::fromValue<int>(int(*number));
}

std::optional<QVariant> DecodeFloat(int typeId, QByteArrayView text) {
    // Parsed directly as float, to match EncodeFloat. Going through double would round twice.
    if (typeId == QMetaType::Float) {
        const std::optional<float> number = ParseStreamNumber<float>(text);
        return number ? std::optional<QVariant>(QVariant::fromValue(*number)) : std::nullopt;
    }
    const std::optional<double> number = ParseStreamNumber<double>(text);
    return number ? std::optional<QVariant>(QVariant::fromValue(*number)) : std::nullopt;
}

bool IsStreamHexDigits(QByteArrayView text) {
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::optional<QVariant> DecodeColour(QByteArrayView text) {
    if (text == "invalid") return QVariant::fromValue(QColor());
    // Sizes 7 and 9 are the hash sign with six or eight digits, the two forms EncodeColour writes.
    // The test comes first because QColor would also take colour names and shorter forms.
    if (!text.startsWith('#') || (text.size() != 7 && text.size() != 9) || !IsStreamHexDigits(text.sliced(1)))
        return std::nullopt;
    return QVariant::fromValue(QColor(QString::fromLatin1(text.data(), text.size())));
}

std::optional<QVariant> DecodeEnumeration(const QMetaProperty& property, QByteArrayView text) {
    const QMetaEnum meta = property.enumerator();
    for (int i = 0; i < meta.keyCount(); ++i) {
        const char* key = meta.key(i);
        // The lengths are compared first, or "Le" would match a key "Left". The text is a view
        // without a closing zero, so the comparison is bounded by its size.
        if (qsizetype(std::strlen(key)) == text.size() && qstrnicmp(key, text.data(), text.size()) == 0)
            return EnumVariant(property.metaType(), meta.value(i));
    }
    return std::nullopt;
}

std::optional<QVariant> DecodeSet(const QMetaProperty& property, QByteArrayView text) {
    // An empty value of the set's type is made first and fromText fills it in place. The text form
    // can be used without a test, since KindOf reports a set only for types that have one.
    QVariant value(property.metaType());
    if (!SetTypeTextForm(property.metaType())->fromText(QString::fromUtf8(text), value.data()))
        return std::nullopt;
    return value;
}

// Fills in the reason when the picture data itself is at fault; for text in the wrong form it
// leaves the reason empty, and DecodeValue supplies the general one.
std::optional<QVariant> DecodePicture(QByteArrayView text, QString* reason) {
    if (text == "empty") return QVariant::fromValue(TBitmap());
    if (!text.startsWith("png:")) return std::nullopt;
    // With this option a stray character makes decoding fail instead of being skipped.
    const QByteArray::FromBase64Result png = QByteArray::fromBase64Encoding(
        text.sliced(4).toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!png) return std::nullopt;
    QBuffer buffer;
    buffer.setData(png.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is asked for before the pixels are decoded, so an oversized picture is refused
    // before its memory is taken.
    const QSize size = reader.size();
    // One factor is widened before multiplying: 100000 by 100000 is 10000000000, too much for a
    // 32-bit int.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        *reason = QStringLiteral("the picture is damaged or too large");
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *reason = QStringLiteral("the picture cannot be read: %1").arg(reader.errorString());
        return std::nullopt;
    }
    return QVariant::fromValue(TBitmap(std::move(image)));
}

QString StreamExpectedText(ValueKind kind) {
    switch (kind) {
    case ValueKind::Bool: return QStringLiteral("True or False");
    case ValueKind::Integer: return QStringLiteral("a whole number that fits the property");
    case ValueKind::Float: return QStringLiteral("a number");
    case ValueKind::Text: return QStringLiteral("a quoted text");
    case ValueKind::Colour: return QStringLiteral("a colour (#rrggbb)");
    case ValueKind::Enumeration: return QStringLiteral("one of the property's names");
    case ValueKind::Set: return QStringLiteral("a set of the property's names");
    case ValueKind::Picture: return QStringLiteral("a picture");
    default: return QStringLiteral("a value the property takes");
    }
}

// Gathers what a stream needs to know of a class, in the order PublishedProperties gives.
std::unique_ptr<StreamClass> MakeStreamClass(const QMetaObject& cls) {
    auto made = std::make_unique<StreamClass>();
    for (const QMetaProperty& property : PublishedProperties(cls)) {
        const QByteArray name(property.name());
        // The prefix is the start of the property's line, made up once: a property Caption gets "
        // Caption = ". The default stays empty until one of the right type is found.
        StreamProperty stream{property, KindOf(property), name, ("  " + name + " = ").toStdString(), std::nullopt};
        QVariant fallback = PropertyDefault(cls, property);
        // A default of another type is converted in place. If that fails, the property has no
        // default value here.
        if (fallback.metaType() == property.metaType() || fallback.convert(property.metaType()))
            stream.defaultValue = std::move(fallback);
        // The size before the append is the index of the property about to be added.
        made->byName.insert(stream.name, made->properties.size());
        made->properties.append(std::move(stream));
    }
    return made;
}

}  // namespace

ValueKind KindOf(const QMetaProperty& property) {
    const QMetaType type = property.metaType();
    // Enumerations are sorted out before the switch, whose type ids would not match them. Flag
    // types have no text form and count as unsupported.
    if (property.isEnumType()) return property.isFlagType() ? ValueKind::Unsupported : ValueKind::Enumeration;
    switch (type.id()) {
    case QMetaType::Bool: return ValueKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ValueKind::Integer;
    case QMetaType::Float:
    case QMetaType::Double: return ValueKind::Float;
    case QMetaType::QString: return ValueKind::Text;
    case QMetaType::QColor: return ValueKind::Colour;
    default: break;
    }
    if (type == QMetaType::fromType<TBitmap>()) return ValueKind::Picture;
    // Reached only by types the switch does not know; a registered text form is what makes one of
    // them a set.
    if (SetTypeTextForm(type)) return ValueKind::Set;
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* pointee = type.metaObject();
        if (!pointee) return ValueKind::Unsupported;
        // A pointer to TPersistent or a class derived from it is an owned object whose properties
        // are written with dotted names. Other QObject pointers are references, written by
        // component name.
        return pointee->inherits(&TPersistent::staticMetaObject) ? ValueKind::Owned : ValueKind::Reference;
    }
    return ValueKind::Unsupported;
}

// Reads the value through raw pointers, so the variant must hold exactly the property's type, as
// StreamProperty::Read delivers it. When the result is false, nothing was appended.
bool AppendValue(std::string& out, const StreamProperty& stream, const QVariant& value) {
    const QMetaProperty& property = stream.property;
    const void* data = value.constData();
    switch (stream.kind) {
    case ValueKind::Bool: out += *static_cast<const bool*>(data) ? "True" : "False"; return true;
    case ValueKind::Integer:
        switch (property.metaType().id()) {
        case QMetaType::Int: AppendStreamNumber(out, *static_cast<const int*>(data)); return true;
        case QMetaType::UInt: AppendStreamNumber(out, *static_cast<const uint*>(data)); return true;
        case QMetaType::ULongLong: AppendStreamNumber(out, *static_cast<const qulonglong*>(data)); return true;
        // What remains of the integer types in KindOf is the signed 64-bit one.
        default: AppendStreamNumber(out, *static_cast<const qlonglong*>(data)); return true;
        }
    case ValueKind::Float: AppendBytes(out, EncodeFloat(value)); return true;
    case ValueKind::Text: AppendQuotedText(out, *static_cast<const QString*>(data)); return true;
    case ValueKind::Colour: AppendBytes(out, EncodeColour(*static_cast<const QColor*>(data))); return true;
    case ValueKind::Enumeration: {
        const std::optional<QByteArray> name = EncodeEnumeration(property, value);
        if (name) AppendBytes(out, *name);
        return name.has_value();
    }
    case ValueKind::Set: AppendBytes(out, SetTypeTextForm(property.metaType())->toText(data).toUtf8()); return true;
    case ValueKind::Picture: AppendBytes(out, EncodePicture(*static_cast<const TBitmap*>(data))); return true;
    default: return false;
    }
}

// The reason must be a valid pointer to an empty string: a text already in it would keep the
// general message from being set.
std::optional<QVariant> DecodeValue(const StreamProperty& stream, QByteArrayView text, QString* reason) {
    const QMetaProperty& property = stream.property;
    const ValueKind kind = stream.kind;
    const int typeId = property.metaType().id();
    std::optional<QVariant> value;
    switch (kind) {
    case ValueKind::Bool:
        if (text.compare("True", Qt::CaseInsensitive) == 0) value = QVariant(true);
        else if (text.compare("False", Qt::CaseInsensitive) == 0) value = QVariant(false);
        break;
    case ValueKind::Integer: value = DecodeInteger(typeId, text); break;
    case ValueKind::Float: value = DecodeFloat(typeId, text); break;
    case ValueKind::Text:
        // A text that is not properly quoted leaves the value empty and so falls to the message
        // below.
        if (std::optional<QString> unquoted = UnquoteText(text)) value = QVariant(*unquoted);
        break;
    case ValueKind::Colour: value = DecodeColour(text); break;
    case ValueKind::Enumeration: value = DecodeEnumeration(property, text); break;
    case ValueKind::Set: value = DecodeSet(property, text); break;
    case ValueKind::Picture: value = DecodePicture(text, reason); break;
    default: break;
    }
    // A more exact reason from DecodePicture is kept. Otherwise the message quotes at most the
    // first 60 bytes of the text, since a picture's value can be very long.
    if (!value && reason->isEmpty())
        *reason = QStringLiteral("%1 is not %2").arg(QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 60))), StreamExpectedText(kind));
    return value;
}

namespace {
bool NeedsEscapes(const QByteArray& utf8) {
    for (const char c : utf8) {
        // Bytes from 0x80 up belong to longer UTF-8 characters and need no escape. Without the
        // unsigned type they could be negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') return true;
    }
    return false;
}
}  // namespace

namespace {
// Printable ASCII without quotes or backslashes, the common case, goes in without a copy.
bool AppendPlainText(std::string& out, const QString& text) {
    // Marks where to cut back to, so that a text that turns out not to be plain leaves no
    // half-written copy behind.
    const size_t start = out.size();
    out += '"';
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code >= 0x7F || code == '"' || code == '\\') {
            out.resize(start);
            return false;
        }
        // The test above has limited the code to 0x20 to 0x7E, so it fits one byte.
        out += char(code);
    }
    out += '"';
    return true;
}
}  // namespace

// Tries the cheaper ways first: plain ASCII, then UTF-8 as it stands, then escaping byte by byte.
// Line breaks become \n or \r, which keeps a value on a single line; the reader splits the stream
// at line breaks.
void AppendQuotedText(std::string& out, const QString& text) {
    if (AppendPlainText(out, text)) return;
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    if (!NeedsEscapes(utf8)) {
        AppendBytes(out, utf8);
        out += '"';
        return;
    }
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                // Two hex digits are written for the byte: 0x1F gives \x1F, with 1 from the upper
                // four bits and F from the lower.
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::optional<QString> UnquoteText(QByteArrayView text) {
    // The length test comes first because a lone quote both starts and ends the text.
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"')) return std::nullopt;
    const QByteArrayView inner = text.sliced(1, text.size() - 2);
    // Nothing to undo, so the bytes are decoded directly.
    if (!inner.contains('\\') && !inner.contains('"')) return QString::fromUtf8(inner);
    QByteArray utf8;
    utf8.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // A quote inside the text must be escaped; a bare one means the value is malformed.
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        // Steps to the character after the backslash. In "abc\" the backslash is the last inner
        // character, so nothing follows it and the text is refused.
        if (++i >= inner.size()) return std::nullopt;
        switch (inner[i]) {
        case '"': utf8 += '"'; break;
        case '\\': utf8 += '\\'; break;
        case 'n': utf8 += '\n'; break;
        case 'r': utf8 += '\r'; break;
        case 't': utf8 += '\t'; break;
        case 'x': {
            // Both digits must be present. For an inner text \x1F, i is 1 at the x and the size is
            // 4, so 3 is still inside.
            if (i + 2 >= inner.size() || !IsStreamHexDigits(inner.sliced(i + 1, 2))) return std::nullopt;
            utf8 += char(QByteArray(inner.sliced(i + 1, 2).data(), 2).toInt(nullptr, 16));
            // Passes the two digits; the loop's own step then moves to the next character.
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    // Decoded only once the bytes are complete, so a character spread over several \x escapes
    // comes out whole.
    return QString::fromUtf8(utf8);
}

// Has the getter fill the storage of a variant that already has the property's type, so the result
// is of exactly that type, as the casts in AppendValue require. A property without a valid type
// goes through the ordinary read.
QVariant StreamProperty::Read(const QObject& object) const {
    if (!property.metaType().isValid()) return property.read(&object);
    QVariant value(property.metaType());
    int status = -1;
    void* arguments[] = {value.data(), &value, &status};
    // The const_cast is needed because metacall takes a non-const object, even for a read.
    QMetaObject::metacall(const_cast<QObject*>(&object), QMetaObject::ReadProperty, property.propertyIndex(), arguments);
    return value;
}

const StreamProperty* StreamClass::Find(QByteArrayView name) const {
    // The key borrows the name's bytes without a copy, which is enough because it lives only for
    // this lookup.
    const auto found = byName.constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (found != byName.constEnd()) return &properties[*found];
    // The exact spelling was not found, so the names are compared without regard to case and the
    // first match in property order is taken.
    for (const StreamProperty& property : properties)
        if (property.name.size() == name.size() && qstrnicmp(property.name.constData(), name.data(), name.size()) == 0)
            return &property;
    return nullptr;
}

// The reference returned stays good while other classes are added, since the map holds pointers
// and not the entries themselves. It ends when a later call finds a new defaults generation and
// clears the map.
const StreamClass& StreamClassOf(const QMetaObject& cls) {
    static std::unordered_map<const QMetaObject*, std::unique_ptr<StreamClass>> classes;
    static int generation = -1;
    if (generation != PropertyDefaultsGeneration()) {
        classes.clear();  // a default declared since: work every class out again
        generation = PropertyDefaultsGeneration();
    }
    // Creates an empty slot for a class seen for the first time. Should MakeStreamClass throw, the
    // slot stays empty and the next call tries again.
    std::unique_ptr<StreamClass>& known = classes[&cls];
    if (!known) known = MakeStreamClass(cls);
    return *known;
}

// Gives null when the variant holds no pointer to a QObject; the reader reports an owned object
// that is missing in this way.
QObject* PointerValue(const QVariant& value) { return value.value<QObject*>(); }

}  // namespace qor::componentstream
