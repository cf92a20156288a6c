#pragma once
// What controls tell their mouse and drag handlers, and the cursor codes the forms store.
#include "platform/component/EnumSet.h"
#include <QObject>
#include <Qt>
#include <cstdint>

using TCursor = int16_t;

inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;

class TControlEnums {
    Q_GADGET
public:
    enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
    Q_ENUM(TMouseButton)
    // The keys and buttons held while the mouse acts.
    enum TShiftStateFlag : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
    Q_ENUM(TShiftStateFlag)
    // Manual: a drag starts only when the control calls BeginDrag.
    enum TDragMode : uint8_t { dmManual, dmAutomatic };
    Q_ENUM(TDragMode)
};
using TMouseButton = TControlEnums::TMouseButton;
using TShiftStateFlag = TControlEnums::TShiftStateFlag;
using TDragMode = TControlEnums::TDragMode;
using enum TControlEnums::TMouseButton;
using enum TControlEnums::TShiftStateFlag;
using enum TControlEnums::TDragMode;
using TShiftState = qor::EnumSet<TShiftStateFlag>;

namespace qor {
// The shape a cursor code shows on screen.
Qt::CursorShape CursorShapeOf(TCursor cursor);
// The state of the keys and buttons of a mouse event.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
}  // namespace qor
