/*
 * Adapts a double spin box to a data field, with optional limits and a typing mask. Field values
 * come in through ShowFieldValue, with showingField_ set so that they do not count as edits; other
 * value changes mark the link modified, and OnUpdateData stores the number. The limits are kept as
 * given and turned into the box's range by ApplyLimits, while the mask is compiled once into a
 * pattern that validate and TextFitsMask share.
 */
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/db/TField.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

// Wide enough for any value a form keeps, small enough that the edit's width stays sensible.
constexpr double kSpinEditUnlimited = 1e9;
// The box rounds its value to this many places: 0.1234567 is held as 0.123457.
constexpr int kSpinEditDecimals = 6;

// "#" a digit, "[" and "]" an optional part, anything else itself.
QString SpinMaskPattern(const QString& mask)
{
    // "##[.#]" becomes \d\d(?:\.\d)?, which takes "12" and "12.5". Brackets may nest but must pair
    // up for the pattern to be valid.
    QString pattern;
    for (const QChar c : mask) {
        if (c == QLatin1Char('#'))
            pattern += QLatin1String("\\d");
        else if (c == QLatin1Char('['))
            pattern += QLatin1String("(?:");
        else if (c == QLatin1Char(']'))
            pattern += QLatin1String(")?");
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return pattern;
}

}  // namespace

TwwDBSpinEdit::TwwDBSpinEdit(QObject* owner) : QDoubleSpinBox(qobject_cast<QWidget*>(owner))
{
    if (owner && !owner->isWidgetType())
        qor::SetOwner(this, owner);
    setLocale(QLocale::c());
    // Set before the limits, because setRange rounds its bounds to the decimals in force.
    setDecimals(kSpinEditDecimals);
    ApplyLimits();
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!showingField_ && link_.Field())
            link_.Modified();
        // Outside the showingField_ test, so OnChange is also raised when another record brings a
        // different value.
        if (OnChange)
            OnChange(this);
    });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnUpdateData = [this] {
        if (link_.Field())
            link_.Field()->SetAsFloat(value());
    };
}

void TwwDBSpinEdit::SetMinValue(double value)
{
    minValue_ = value;
    ApplyLimits();
}

void TwwDBSpinEdit::SetMaxValue(double value)
{
    maxValue_ = value;
    ApplyLimits();
}

// A maximum below the minimum (one not set yet, say) is no limit, so that setting the minimum
// first does not clamp the value to it.
void TwwDBSpinEdit::ApplyLimits()
{
    // Minimum 10 with maximum still 0 gives 10 to 1e9; setting the maximum to 50 then gives 10 to
    // 50.
    if (minValue_ == 0 && maxValue_ == 0)
        setRange(-kSpinEditUnlimited, kSpinEditUnlimited);
    else
        setRange(minValue_, maxValue_ < minValue_ ? kSpinEditUnlimited : maxValue_);
}

void TwwDBSpinEdit::SetPictureMask(const QString& mask)
{
    pictureMask_ = mask;
    // Anchored so that the whole text has to fit: "#" alone does not accept "12".
    maskPattern_ = mask.isEmpty() ? QRegularExpression()
                                  : QRegularExpression(QRegularExpression::anchoredPattern(SpinMaskPattern(mask)));
}

bool TwwDBSpinEdit::TextFitsMask(const QString& text) const
{
    return pictureMask_.isEmpty() || maskPattern_.match(text).hasMatch();
}

QString TwwDBSpinEdit::textFromValue(double value) const
{
    QString text = QString::number(value, 'f', decimals());
    // 2.5 comes as "2.500000" and is cut to "2.5"; 3 goes through "3." to "3". Without this test a
    // whole number formatted with no decimals would lose its own zeros, 100 becoming "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative that rounds to zero would otherwise show as "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

double TwwDBSpinEdit::valueFromText(const QString& text) const
{
    return QLocale::c().toDouble(text.trimmed());
}

QValidator::State TwwDBSpinEdit::validate(QString& text, int& position) const
{
    if (pictureMask_.isEmpty())
        return QDoubleSpinBox::validate(text, position);
    const QRegularExpressionMatch match =
        maskPattern_.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    // With mask "##", "1" is a partial match and may be continued, while "a" is refused below.
    // Empty text is let through so the user can clear the edit and retype.
    if (match.hasPartialMatch() || text.isEmpty())
        return QValidator::Intermediate;
    if (!match.hasMatch())
        return QValidator::Invalid;
    const double typed = valueFromText(text);
    // Out of range is Intermediate, not Invalid: with a minimum of 10 the user must be able to
    // type the 5 of 50.
    return typed >= minimum() && typed <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TwwDBSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusOutEvent(event);
    // Read after the base handler, which first settles typed text still pending.
    const double typed = value();
    qor::WriteControlChange(link_, [this, typed] {
        if (value() != typed)
            setValue(typed);
    });
}

// A null field shows 0, or the minimum when 0 is out of range.
void TwwDBSpinEdit::ShowFieldValue()
{
    showingField_ = true;
    // setValue clamps to the range, so a field holding 150 under a maximum of 100 shows 100
    // without being marked as changed.
    setValue(link_.Field() && !link_.Field()->IsNull() ? link_.Field()->AsFloat() : 0);
    showingField_ = false;
}

namespace {
void RegisterTwwDBSpinEdit() { qor::RegisterClasses<TwwDBSpinEdit>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBSpinEdit);
