#include "platform/wordproc/TWPValueEdit.h"
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <cmath>

namespace {

const char* WPValueUnitSuffix(TWPUnit unit) {
    switch (unit) {
    case euPoint: return " pt";
    case euCm: return " cm";
    default: return "\"";
    }
}

const char* WPValueUnitName(TWPUnit unit) {
    switch (unit) {
    case euPoint: return "Points";
    case euCm: return "Centimetres";
    default: return "Inches";
    }
}

// A hundredth of an inch is finer than anyone places a card's text by hand; the value keeps its
// twips whatever is shown.
int WPValueUnitDecimals(TWPUnit unit) { return unit == euPoint ? 1 : 2; }

}  // namespace

TWPValueEdit::TWPValueEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setRange(0, 31680.0);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double shown) { Typed(shown); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { Announce(); });
    Show();
}

double TWPValueEdit::TwipsPerUnit(TWPUnit unit) {
    switch (unit) {
    case euPoint: return 20.0;
    case euCm: return 1440.0 / 2.54;
    default: return 1440.0;
    }
}

bool TWPValueEdit::SetValue(int twips) {
    if (twips < 0 && !allowNegative_) return false;
    if (twips == twips_) return true;
    twips_ = twips;
    Show();
    announced_ = twips;
    if (OnChange) OnChange(*this);
    return true;
}

void TWPValueEdit::stepBy(int steps) {
    const QScopedValueRollback stepping(stepping_, true);
    QDoubleSpinBox::stepBy(steps);
}

void TWPValueEdit::Announce() {
    if (twips_ == announced_) return;
    announced_ = twips_;
    if (OnChange) OnChange(*this);
}

void TWPValueEdit::SetUnitType(TWPUnit unit) {
    unit_ = unit;
    if (!units_.contains(unit)) units_.append(unit);
    Show();
}

void TWPValueEdit::SetDecimalsShown(int decimals) {
    decimalsShown_ = decimals;
    Show();
}

void TWPValueEdit::SetAllowNegative(bool allow) {
    allowNegative_ = allow;
    Show();
}

void TWPValueEdit::Show() {
    const QSignalBlocker quiet(this);
    const double perUnit = TwipsPerUnit(unit_);
    const double limit = 31680.0 / perUnit;  // 22 inches
    setDecimals(decimalsShown_ >= 0 ? decimalsShown_ : WPValueUnitDecimals(unit_));
    setSingleStep(unit_ == euPoint ? 1.0 : 0.1);
    setSuffix(QString::fromLatin1(WPValueUnitSuffix(unit_)));
    setRange(allowNegative_ ? -limit : 0.0, limit);
    setValue(twips_ / perUnit);
}

// What the user typed is rounded to a twip; a shown value that rounds back to the twips held
// is no change, so a value set in twips keeps its last twip. "1" on the way to "1.25" is not
// the user's value: typing in the edit waits for Enter or the edit being left.
void TWPValueEdit::Typed(double shown) {
    const double perUnit = TwipsPerUnit(unit_);
    const double shownNow = std::round(twips_ / perUnit * std::pow(10, decimals())) / std::pow(10, decimals());
    if (std::abs(shown - shownNow) < 1e-9) return;
    const int twips = int(std::lround(shown * perUnit));
    if (twips < 0 && !allowNegative_) {
        Show();
        return;
    }
    if (twips == twips_) return;
    twips_ = twips;
    if (hasFocus() && !stepping_) return;
    Announce();
}

void TWPValueEdit::keyPressEvent(QKeyEvent* event) {
    QDoubleSpinBox::keyPressEvent(event);
    if (keepsEnter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) event->accept();
}

void TWPValueEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (units_.size() < 2) {
        QDoubleSpinBox::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    for (TWPUnit unit : units_) {
        QAction* action = menu.addAction(QString::fromLatin1(WPValueUnitName(unit)), this, [this, unit] { SetUnitType(unit); });
        action->setCheckable(true);
        action->setChecked(unit == unit_);
    }
    menu.exec(event->globalPos());
}
