/*
 * Keeps a set of enumerators in one 64-bit word, so membership and set arithmetic are plain bit
 * operations. ToText and FromText translate between the bits and the enumerator names known to
 * Qt's meta-object system, which the enumeration must therefore be registered with.
 * RegisterTextConversion offers these two to QVariant and to the set type registry, and has to run
 * before either can convert the set.
 */
#pragma once
// A set of the enumerators of a Q_ENUM: bit n holds the enumerator of value n (values 0..63).
// Its text form lists the names in value order, "[PermitMdse, PermitBooks]", "[]" when empty;
// reading takes them in any order.
#include "platform/component/SetTypes.h"
#include <QMetaEnum>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace qor {

template <typename E>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> members) {
        for (E member : members) bits_ |= Bit(member);
    }

    // Takes the bits as they are, without checking that each has an enumerator.
    static constexpr EnumSet FromBits(uint64_t bits) { EnumSet set; set.bits_ = bits; return set; }
    constexpr uint64_t Bits() const { return bits_; }

    constexpr bool Contains(E member) const { return (bits_ & Bit(member)) != 0; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr EnumSet& Include(E member) { bits_ |= Bit(member); return *this; }
    constexpr EnumSet& Exclude(E member) { bits_ &= ~Bit(member); return *this; }

    constexpr EnumSet operator+(EnumSet other) const { return FromBits(bits_ | other.bits_); }
    // Members of the other set that are missing here have no effect: bits 0110 minus 0011 leave
    // 0100.
    constexpr EnumSet operator-(EnumSet other) const { return FromBits(bits_ & ~other.bits_); }
    constexpr EnumSet operator*(EnumSet other) const { return FromBits(bits_ & other.bits_); }
    constexpr EnumSet& operator+=(EnumSet other) { bits_ |= other.bits_; return *this; }
    constexpr EnumSet& operator-=(EnumSet other) { bits_ &= ~other.bits_; return *this; }
    constexpr bool operator==(const EnumSet&) const = default;
    // True for equal sets, and for an empty set against any other.
    constexpr bool IsSubsetOf(EnumSet other) const { return (bits_ & ~other.bits_) == 0; }

    QString ToText() const {
        const QMetaEnum meta = QMetaEnum::fromType<E>();
        QStringList names;
        for (int value = 0; value < 64; ++value)
            if (bits_ & (uint64_t(1) << value)) names << QString::fromLatin1(meta.valueToKey(value));
        return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
    }

    // Reads the text form; names are matched without regard to case. None for bad text.
    static std::optional<EnumSet> FromText(const QString& text) {
        const QString trimmed = text.trimmed();
        if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
            return std::nullopt;
        EnumSet set;
        const QString inner = trimmed.mid(1, trimmed.size() - 2).trimmed();
        if (inner.isEmpty()) return set;
        // One unknown name rejects the whole text, and so does an empty piece, as in
        // "[PermitMdse,]". A repeated name merely sets the same bit again.
        for (const QString& name : inner.split(QLatin1Char(','))) {
            const std::optional<int> value = ValueOf(name.trimmed());
            if (!value) return std::nullopt;
            set.bits_ |= uint64_t(1) << *value;
        }
        return set;
    }

    // Lets QVariant turn the set into its text form and back, and component streams write it.
    // Safe to call more than once.
    static void RegisterTextConversion() {
        // The static's initialiser runs once for each enumeration type, on the first call; later
        // calls find it done.
        static const bool registered = [] {
            QMetaType::registerConverter<EnumSet, QString>(&EnumSet::ToText);
            // This converter yields an empty set for bad text, so a caller cannot tell it from
            // "[]"; the form registered below reports the failure instead.
            QMetaType::registerConverter<QString, EnumSet>(
                [](const QString& text) { return FromText(text).value_or(EnumSet()); });
            RegisterSetType(QMetaType::fromType<EnumSet>(),
                            SetTextForm{[](const void* value) { return static_cast<const EnumSet*>(value)->ToText(); },
                                        [](const QString& text, void* value) {
                                            const std::optional<EnumSet> set = FromText(text);
                                            // On bad text the caller's set keeps its former value.
                                            if (set) *static_cast<EnumSet*>(value) = *set;
                                            return set.has_value();
                                        }});
            return true;
        }();
        (void)registered;
    }

private:
    // The 1 is widened before the shift because an int could not hold the bits for values above
    // 31.
    static constexpr uint64_t Bit(E member) { return uint64_t(1) << static_cast<int>(member); }

    static std::optional<int> ValueOf(const QString& name) {
        const QMetaEnum meta = QMetaEnum::fromType<E>();
        // Where several enumerators share a value, each of their names is accepted; keys with
        // values outside 0..63 are passed over, as they have no bit.
        for (int i = 0; i < meta.keyCount(); ++i)
            if (name.compare(QLatin1String(meta.key(i)), Qt::CaseInsensitive) == 0
                && meta.value(i) >= 0 && meta.value(i) < 64)
                return meta.value(i);
        return std::nullopt;
    }

    uint64_t bits_ = 0;
};

}  // namespace qor
