/*
 * Holds one process-wide input state that the front end writes between frames and game code reads
 * during them. Feeds go through ForFeed and readers through ForRead; both first bring the state to
 * the frame they mean, so per-frame flags age on the next access and no separate end-of-frame call
 * is needed. Touches live in slots, and a plain copy of them is rebuilt after each change for
 * callers that want a list. The screen size sits in the same state but belongs to no frame, so it
 * is read and written without that step.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"

namespace driftholm::engine {

namespace {

constexpr int kButtons = 3;
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

struct TouchSlot {
  Touch touch;
  Vec2 frameStart{};  // position when its frame began, for the delta
};

// The down, up, scroll and text members last one frame. The held flags, the mouse position and the
// screen size stay until a feed changes them.
struct State {
  std::int64_t frame = 0;  // the frame this state describes
  std::vector<TouchSlot> slots;
  std::vector<Touch> view;
  bool mousePresent = false;
  Vec2 mouse{};
  std::array<bool, kButtons> held{}, down{}, up{};
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  Vec2 scroll{};
  std::string text;  // typed in this frame
  int width = 750, height = 1334;
};

// A function-local static is built on first use, so the state is ready even for a call made while
// other globals are still being initialised.
State& S() {
  static State s;
  return s;
}

// Without a runtime the count is 0, so feeds describe frame 1 and reads leave that state as it is.
std::int64_t FramesRun() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->frameCount() : 0;
}

// Must follow each change to the slots, since touches() hands out this copy and not the slots
// themselves.
void RebuildView(State& s) {
  s.view.clear();
  for (const auto& slot : s.slots) s.view.push_back(slot.touch);
}

// One frame passed: clear the per-frame flags and move the touches on.
void Age(State& s) {
  s.down = {};
  s.up = {};
  s.keyDown = {};
  s.keyUp = {};
  s.scroll = {};
  s.text.clear();
  // Ended and canceled touches have had their one frame by now, so they go before the survivors
  // are marked stationary.
  std::erase_if(s.slots, [](const TouchSlot& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.slots) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = {};
    // The next delta is measured from where the touch stands at this point.
    t.frameStart = t.touch.position;
  }
  RebuildView(s);
}

// Brings the state forward to the given frame. A feed made at count 5 moves the state to 6; a read
// still at count 5 is only one behind and changes nothing, the read at 6 finds the input, and the
// first access for 7 ages it. Several skipped frames need only one Age, because a second would
// change nothing more.
void SyncTo(State& s, std::int64_t frame) {
  if (frame < s.frame - 1) {
    // A new runtime started counting from zero: nothing of the old one's input carries over.
    int w = s.width, h = s.height;
    s = State{};
    s.width = w;
    s.height = h;
  }
  if (s.frame < frame) {
    Age(s);
    s.frame = frame;
  }
}

// Readers see the frame that is running (or has just run).
State& ForRead() {
  State& s = S();
  SyncTo(s, FramesRun());
  return s;
}
// Feeds describe the next frame.
State& ForFeed() {
  State& s = S();
  SyncTo(s, FramesRun() + 1);
  return s;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
// Values past the end, including negative ones that turn huge in the cast, land on the last entry,
// so the index stays inside the key arrays.
std::size_t KeyIndex(KeyCode k) { return std::min(static_cast<std::size_t>(k), kKeys - 1); }

// The pointer goes into the slot vector and holds only until a slot is added or removed.
TouchSlot* FindSlot(State& s, int fingerId) {
  for (auto& t : s.slots) {
    if (t.touch.fingerId == fingerId) return &t;
  }
  return nullptr;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(ForRead().slots.size()); }

Touch Input::GetTouch(int index) {
  State& s = ForRead();
  if (index < 0 || index >= static_cast<int>(s.slots.size())) {
    Log::Error("touch index out of range");
    return {};
  }
  return s.slots[static_cast<std::size_t>(index)].touch;
}

// The reference is to the shared copy, which the next feed or the next frame rewrites; a caller
// that keeps touches longer has to copy them.
const std::vector<Touch>& Input::touches() { return ForRead().view; }
bool Input::mousePresent() { return ForRead().mousePresent; }
Vec3 Input::mousePosition() {
  Vec2 m = ForRead().mouse;
  return {m.x, m.y, 0};
}
// The button is checked before the array is indexed; an unknown button simply reads as not
// pressed.
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && ForRead().down[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && ForRead().held[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && ForRead().up[static_cast<std::size_t>(b)]; }
Vec2 Input::mouseScrollDelta() { return ForRead().scroll; }
bool Input::GetKeyDown(KeyCode k) { return ForRead().keyDown[KeyIndex(k)]; }
bool Input::GetKey(KeyCode k) { return ForRead().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ForRead().keyUp[KeyIndex(k)]; }
const std::string& Input::inputString() { return ForRead().text; }

void Input::BeginTouch(int fingerId, Vec2 position) {
  State& s = ForFeed();
  if (TouchSlot* t = FindSlot(s, fingerId)) {
    // The platform lost the end of the previous gesture; start over.
    t->touch = Touch{fingerId, TouchPhase::Began, position, {}};
    t->frameStart = position;
  } else {
    s.slots.push_back(TouchSlot{Touch{fingerId, TouchPhase::Began, position, {}}, position});
  }
  RebuildView(s);
}

// Several moves before one frame add up, because the delta is taken from the frame's start: from x
// 10 to 13 and then to 16 gives 6, and back to 10 gives Stationary. A finger not yet known begins
// a touch here.
void Input::MoveTouch(int fingerId, Vec2 position) {
  State& s = ForFeed();
  TouchSlot* t = FindSlot(s, fingerId);
  if (!t) {
    BeginTouch(fingerId, position);
    return;
  }
  t->touch.position = position;
  if (t->touch.phase == TouchPhase::Began) {
    // A touch that has just begun keeps its Began phase and a zero delta, so its starting point
    // moves along instead.
    t->frameStart = position;
  } else {
    t->touch.deltaPosition = position - t->frameStart;
    t->touch.phase = t->touch.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
  }
  RebuildView(s);
}

void Input::EndTouch(int fingerId, Vec2 position) {
  State& s = ForFeed();
  TouchSlot* t = FindSlot(s, fingerId);
  if (!t) return;
  t->touch.deltaPosition = t->touch.phase == TouchPhase::Began ? Vec2{} : position - t->frameStart;
  t->touch.position = position;
  // The slot stays for one frame so that readers can see the end; Age removes it afterwards.
  t->touch.phase = TouchPhase::Ended;
  RebuildView(s);
}

void Input::CancelTouch(int fingerId) {
  State& s = ForFeed();
  if (TouchSlot* t = FindSlot(s, fingerId)) {
    t->touch.phase = TouchPhase::Canceled;
    t->touch.deltaPosition = {};
  }
  RebuildView(s);
}

void Input::SetMousePosition(Vec2 position) {
  State& s = ForFeed();
  s.mousePresent = true;
  s.mouse = position;
}

void Input::PressMouseButton(int b) {
  if (!ValidButton(b)) return;
  State& s = ForFeed();
  s.mousePresent = true;
  auto i = static_cast<std::size_t>(b);
  // Repeated presses of a held button raise no second down. A press and release before the same
  // frame leave both down and up set with held false, so a quick click is still seen.
  if (!s.held[i]) s.down[i] = true;
  s.held[i] = true;
}

void Input::ReleaseMouseButton(int b) {
  if (!ValidButton(b)) return;
  State& s = ForFeed();
  auto i = static_cast<std::size_t>(b);
  if (s.held[i]) s.up[i] = true;
  s.held[i] = false;
}

// Wheel steps fed before the same frame are summed.
void Input::AddScroll(Vec2 delta) { ForFeed().scroll += delta; }

void Input::PressKey(KeyCode k) {
  State& s = ForFeed();
  auto i = KeyIndex(k);
  if (!s.keyHeld[i]) s.keyDown[i] = true;
  s.keyHeld[i] = true;
}

void Input::ReleaseKey(KeyCode k) {
  State& s = ForFeed();
  auto i = KeyIndex(k);
  if (s.keyHeld[i]) s.keyUp[i] = true;
  s.keyHeld[i] = false;
}

void Input::AddText(std::string_view utf8) { ForFeed().text += utf8; }

void Input::SetScreenSize(int width, int height) {
  // A size that is zero or negative is logged and the previous one kept.
  if (width <= 0 || height <= 0) {
    Log::Error("screen size must be positive; keeping " + std::to_string(S().width) + "x" + std::to_string(S().height));
    return;
  }
  S().width = width;
  S().height = height;
}

void Input::Reset() { S() = State{}; }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

namespace {
// The constant exists only for its initialiser, which registers Reset at start-up.
[[maybe_unused]] const bool kInputReset = StaticState::Register("Input", &Input::Reset);
}  // namespace

}  // namespace driftholm::engine
