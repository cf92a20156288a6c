#pragma once
// An edit of a length kept in twips and shown in a unit of the user's: inches, points or
// centimetres. The value keeps its twips whatever the unit shows; a value typed by the user is
// rounded to the nearest twip. Negative values are refused unless allowed. It shows hundredths
// of an inch or a centimetre and tenths of a point, with a short unit mark (0.63", 14.0 pt), so
// that the value fits the narrow edits of the card panels. While the user types, the value
// follows the text, but the change is announced only when the user is done with it (Enter, or
// leaving the edit): whoever acts on a change then gets the whole value, not each keystroke's.
#include <QDoubleSpinBox>
#include <QList>
#include <functional>

enum TWPUnit : int { euInch, euPoint, euCm };

class TWPValueEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TWPValueEdit(QWidget* parent = nullptr);

    int Value() const { return twips_; }
    // False, with the value unchanged, for a negative value that is not allowed.
    bool SetValue(int twips);
    TWPUnit UnitType() const { return unit_; }
    void SetUnitType(TWPUnit unit);
    // The units the user may switch between with the context menu.
    QList<TWPUnit> AvailableUnits() const { return units_; }
    void SetAvailableUnits(const QList<TWPUnit>& units) { units_ = units; }
    // How many decimals the value shows; -1 for the unit's own.
    int DecimalsShown() const { return decimalsShown_; }
    void SetDecimalsShown(int decimals);
    bool AllowNegative() const { return allowNegative_; }
    void SetAllowNegative(bool allow);
    // Enter enters the typed value and goes no further: for an edit among buttons of a form,
    // one of which Enter would press as well.
    bool KeepsEnter() const { return keepsEnter_; }
    void SetKeepsEnter(bool keeps) { keepsEnter_ = keeps; }

    static double TwipsPerUnit(TWPUnit unit);
    // Raised once for every change of the value: by SetValue and a step of the arrows at once,
    // by typing when the typed value is entered or the edit is left.
    std::function<void(TWPValueEdit&)> OnChange;

    void stepBy(int steps) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show();
    void Typed(double shown);
    void Announce();

    int twips_ = 0;
    int announced_ = 0;  // the value the last change announced
    bool stepping_ = false;
    bool keepsEnter_ = false;
    TWPUnit unit_ = euInch;
    QList<TWPUnit> units_{euInch};
    bool allowNegative_ = false;
    int decimalsShown_ = -1;
    bool showing_ = false;
};
