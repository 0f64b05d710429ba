// Platform-neutral input for the editor's controls. A platform window turns
// its native messages into these events and hands them to its TForm; the
// controls never see a native message.
#pragma once

#include <cstdint>

namespace gui {

enum class TMouseButton : uint8_t { mbNone, mbLeft, mbRight, mbMiddle };

// Keyboard modifiers and mouse buttons held at the moment of an event. Every
// event carries its own state: the controls never ask the system for it.
struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool Left = false;    // buttons held (after the change a press or release makes)
  bool Right = false;
  bool Middle = false;

  bool AnyButton() const { return Left || Right || Middle; }
  bool Holds(TMouseButton b) const {
    return (b == TMouseButton::mbLeft && Left) || (b == TMouseButton::mbRight && Right) ||
           (b == TMouseButton::mbMiddle && Middle);
  }
  void Set(TMouseButton b, bool held) {
    if (b == TMouseButton::mbLeft) Left = held;
    if (b == TMouseButton::mbRight) Right = held;
    if (b == TMouseButton::mbMiddle) Middle = held;
  }
};

enum class TInputKind : uint8_t {
  ikMouseDown,
  ikMouseUp,
  ikMouseMove,
  ikWheel,
  ikEnter,   // the pointer entered the window
  ikLeave,   // the pointer left the window
  ikTimer,   // periodic tick (tooltips); only TimeMs matters
};

// One wheel notch, as Windows reports it.
constexpr int kWheelDelta = 120;

struct TInputEvent {
  TInputKind Kind = TInputKind::ikMouseMove;
  int X = 0;  // pointer position in window pixels (may lie outside the window
  int Y = 0;  // while a drag holds the pointer)
  TMouseButton Button = TMouseButton::mbNone;  // the button pressed or released
  TShiftState Shift;
  // Presses: 1 single, 2 the second press of a double click, 0 unknown (the
  // form then detects double clicks from time and distance itself).
  int ClickCount = 0;
  int WheelDelta = 0;   // multiples of kWheelDelta per notch; positive = away from the user
  uint64_t TimeMs = 0;  // monotonic milliseconds

  static TInputEvent MouseDown(TMouseButton b, int x, int y, TShiftState s, uint64_t t,
                               int clickCount = 0) {
    TInputEvent e{TInputKind::ikMouseDown, x, y, b, s, clickCount, 0, t};
    e.Shift.Set(b, true);
    return e;
  }
  static TInputEvent MouseUp(TMouseButton b, int x, int y, TShiftState s, uint64_t t) {
    TInputEvent e{TInputKind::ikMouseUp, x, y, b, s, 0, 0, t};
    e.Shift.Set(b, false);
    return e;
  }
  static TInputEvent MouseMove(int x, int y, TShiftState s, uint64_t t) {
    return TInputEvent{TInputKind::ikMouseMove, x, y, TMouseButton::mbNone, s, 0, 0, t};
  }
  static TInputEvent Wheel(int delta, int x, int y, TShiftState s, uint64_t t) {
    return TInputEvent{TInputKind::ikWheel, x, y, TMouseButton::mbNone, s, 0, delta, t};
  }
  static TInputEvent Enter(int x, int y, TShiftState s, uint64_t t) {
    return TInputEvent{TInputKind::ikEnter, x, y, TMouseButton::mbNone, s, 0, 0, t};
  }
  static TInputEvent Leave(int x, int y, TShiftState s, uint64_t t) {
    return TInputEvent{TInputKind::ikLeave, x, y, TMouseButton::mbNone, s, 0, 0, t};
  }
  static TInputEvent Timer(uint64_t t) {
    TInputEvent e;
    e.Kind = TInputKind::ikTimer;
    e.TimeMs = t;
    return e;
  }

  bool IsDoubleClick() const { return ClickCount >= 2; }
};

}  // namespace gui
