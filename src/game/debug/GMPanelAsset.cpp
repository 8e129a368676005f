// The debug panel's objects: the small button that opens it, the four pages of buttons, the speed
// slider, the A/B buttons, the overlay texts (frame rate, memory, play times, income sums) and the
// password dialog. The layout is ours; the buttons come from the control table in binding order.
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ResourceMgr.h"
#include "game/core/Settings.h"
#include "game/debug/GM.h"
#include "game/debug/GMControls.h"
#include "game/debug/PasswordManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace uibuild;

// FPSCounter sorts at 901, one above this, and stays visible over the open panel.
constexpr int kPanelOrder = 900;  // over every stacked panel and the toasts
constexpr const char* kFontName = "Driftholm_CJK SDF";
constexpr float kFrameWidth = 720, kFrameHeight = 1120;
// Three cells and two gaps take 3 * 204 + 2 * 10 = 632, which fits the 680 left inside a page.
constexpr float kCellWidth = 204, kCellHeight = 62, kGap = 10;
const char* const kPageNames[4] = {"资源", "功能", "显示", "重置"};

// Makes a button with its text in a child object. GM::Label looks for that text below the button,
// so handlers can rewrite it later.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label, Vec2 anchor,
                           Vec2 pos, Vec2 size, const char* sprite = "btn_blue") {
  GameObject* o = At(parent, name, anchor, pos, size);
  engine::Button* b = AddButton(o, sprite, Color::white());
  Label(o, "Text", label, 24);
  return b;
}

// Returns the text and not its holder, because GM keeps handles to the texts it fills. The dark
// backing image is passed `false`, unlike the panel frames, which are passed `true`.
engine::Text* OverlayText(engine::Transform* parent, const std::string& name, float y, float height, bool active) {
  GameObject* o = Rect(parent, name, {0, 1}, {0, 1}, {190, y}, {360, height});
  AddImage(o, "", Color(0, 0, 0, 0.45f), false);
  engine::Text* t = AddText(Stretch(o->transform(), "Text"), "", 22, engine::TextAnchor::UpperLeft);
  o->SetActive(active);
  return t;
}

// A text on the object itself, so the toggles of the time texts flip what shows it.
GameObject* TimeText(engine::Transform* parent, const std::string& name, float y) {
  // Anchored to the left edge, halfway along 360 units plus a margin of 10, so x is 190.
  GameObject* o = Rect(parent, name, {0, 1}, {0, 1}, {190, y}, {360, 34});
  AddText(o, "", 22, engine::TextAnchor::MiddleLeft);
  o->SetActive(false);
  return o;
}

// Cell `i` of a three-column grid under the page's top edge.
Vec2 Cell(int i, float top) {
  // Column 1 is the middle one, at x = 0. With `top` at -40, cell 4 is column 1 of row 1: x = 0, y
  // = -40 - 72 = -112. Cell 3 is in the same row at x = -214.
  const int col = i % 3, row = i / 3;
  return {(static_cast<float>(col) - 1) * (kCellWidth + kGap), top - static_cast<float>(row) * (kCellHeight + kGap)};
}

// Builds the track with its fill and handle, then the speed text 48 below it. Both are stored in
// `gm`, where Bind sets the starting position and adds the listener.
void BuildSlider(GM& gm, engine::Transform* page, float y) {
  GameObject* track = At(page, "speedSlider", {0.5f, 1}, {0, y}, {420, 36});
  AddImage(track, "bar_bg", Color::white(), true);
  GameObject* fill = Rect(track->transform(), "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
  AddImage(fill, "bar_fill", Color::white(), false);
  GameObject* handle = Rect(track->transform(), "Handle", {0, 0.5f}, {0, 0.5f}, {0, 0}, {36, 52});
  AddImage(handle, "btn_yellow", Color::white(), false);
  auto* slider = track->AddComponent<engine::Slider>();
  slider->minValue = 0;
  // The slider holds steps above normal speed, so 0 to 9 means x1 to x10.
  slider->maxValue = GM::kMaxSpeedStep;
  slider->fillRect = engine::Handle<engine::RectTransform>(fill->rectTransform());
  slider->handleRect = engine::Handle<engine::RectTransform>(handle->rectTransform());
  gm.speedSlider = engine::Handle<engine::Slider>(slider);
  GameObject* text = At(page, "speedText", {0.5f, 1}, {0, y - 48}, {200, 40});
  // "x1" is only a starting text; Bind replaces it with the speed the game is running at.
  gm.speedText = engine::Handle<engine::Text>(AddText(text, "x1", 30, engine::TextAnchor::MiddleCenter, Color(0.2f, 0.15f, 0.1f, 1)));
}

void BuildPasswordDialog(GM& gm, engine::Transform* root) {
  // The name is the password type that GMUsePassword reads back from the object, so it is not free
  // to change.
  GameObject* dialog = At(root, PasswordKey::GMTickets, {0.5f, 0.5f}, {0, 0}, {560, 320});
  AddImage(dialog, "panel_frame", Color::white(), true);
  dialog->AddComponent<engine::Button>();  // a tap on the dialog stays there
  AddText(At(dialog->transform(), "Title", {0.5f, 1}, {0, -50}, {480, 50}), "请输入密码", 28, engine::TextAnchor::MiddleCenter,
          Color(0.15f, 0.2f, 0.3f, 1));
  GameObject* field = At(dialog->transform(), "inputPassword", {0.5f, 0.5f}, {0, 10}, {440, 64});
  AddImage(field, "panel_inner", Color::white(), true);
  auto* input = field->AddComponent<engine::InputField>();
  // The field masks what is typed, and the limit below stops it at 64 characters.
  input->contentType = engine::InputField::ContentType::Password;
  input->characterLimit = 64;
  input->textComponent = engine::Handle<engine::Text>(
      AddText(Stretch(field->transform(), "Text"), "", 28, engine::TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f, 1)));
  input->placeholder = engine::Handle<engine::Graphic>(
      AddText(Stretch(field->transform(), "Placeholder"), "密码", 26, engine::TextAnchor::MiddleCenter, Color(0.4f, 0.4f, 0.4f, 1)));
  gm.inputPassword = engine::Handle<engine::InputField>(input);
  gm.btnPasswordConfirm =
      engine::Handle<engine::Button>(MakeButton(dialog->transform(), "btnPasswordConfirm", "确定", {0.5f, 0}, {0, 60}, {200, 64}, "btn_green"));
  gm.btnPasswordClose =
      engine::Handle<engine::Button>(MakeButton(dialog->transform(), "btnPasswordClose", "X", {1, 1}, {-36, -36}, {56, 56}, "btn_close"));
  gm.passwordPanel = engine::Handle<GameObject>(dialog);
  // Stays hidden until GMOpenTicket switches it on.
  dialog->SetActive(false);
}
}  // namespace

// Builds the whole panel under the root canvas and hands every control to the GM component through
// handles. It returns null, with nothing made, when the setting is off or the interface is not
// there yet. The panel is left closed on its first page, with the small button showing.
GM* GM::Create() {
  if (!PanelSwitchedOn() || UIManager::IsNull()) return nullptr;
  GameObject* canvasRoot = UIManager::Instance()->RootCanvas();
  if (!canvasRoot) return nullptr;
  GameObject* root = Stretch(canvasRoot->transform(), kObjectName);
  auto* canvas = root->AddComponent<engine::Canvas>();
  // Gives the panel its own place in the sorting order, apart from the root canvas it sits under.
  canvas->overrideSorting = true;
  canvas->sortingOrder = kPanelOrder;
  // A nested canvas needs its own raycaster, or its buttons get no taps.
  root->AddComponent<engine::GraphicRaycaster>();
  // Adds the password manager only when there is none, so building the panel does not make a
  // second one.
  if (PasswordManager::IsNull()) root->AddComponent<PasswordManager>();

  // The overlays show while the panel is closed too, so the game can be watched with them on.
  GameObject* texts = Rect(root->transform(), "textPanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* dayTime = TimeText(texts->transform(), "dayTimeText", -330);
  GameObject* allTime = TimeText(texts->transform(), "allTimeText", -366);
  engine::Text* fps = OverlayText(texts->transform(), "FPSText", -410, 34, false);
  engine::Text* memory = OverlayText(texts->transform(), "MemoryText", -462, 60, false);
  engine::Text* income = OverlayText(texts->transform(), "AllIncomeText", -620, 240, false);

  engine::Button* open = MakeButton(root->transform(), "showPanelButton", "GM", {0, 1}, {50, -290}, {84, 56}, "btn_grey");

  GameObject* panelObject = Stretch(root->transform(), "panel");
  // The tinted full-screen backdrop is itself the button that closes the panel, so a tap outside
  // the frame lands on it.
  engine::Button* panelButton = AddButton(panelObject, "", Color(0, 0, 0, 0.35f));
  GameObject* frame = At(panelObject->transform(), "Frame", {0.5f, 0.5f}, {0, -30}, {kFrameWidth, kFrameHeight});
  AddImage(frame, "panel_frame", Color::white(), true);
  frame->AddComponent<engine::Button>();  // a tap between the buttons keeps the panel open

  // Added after the overlays and the frame, but before the buttons, which are stored straight into
  // its fields below.
  auto* gm = root->AddComponent<GM>();
  gm->panel = engine::Handle<engine::Button>(panelButton);
  gm->showPanelButton = engine::Handle<engine::Button>(open);
  gm->textPanel = engine::Handle<GameObject>(texts);
  gm->dayTimeText = engine::Handle<GameObject>(dayTime);
  gm->allTimeText = engine::Handle<GameObject>(allTime);
  gm->FPSText = engine::Handle<engine::Text>(fps);
  gm->MemoryText = engine::Handle<engine::Text>(memory);
  gm->AllIncomeText = engine::Handle<engine::Text>(income);

  // Four tabs share the frame's width less 20 at each side and three gaps: (720 - 40 - 30) / 4 =
  // 162.5.
  const float tabWidth = (kFrameWidth - 40 - 3 * kGap) / 4;
  // Counts the cells used on each page, since the table's rows are placed in one pass over all
  // pages.
  std::array<int, 4> filled{};
  for (int i = 0; i < 4; ++i) {
    // Centre of tab `i`: the first is at -360 + 20 + 81.25 = -258.75 and the last at 258.75, so
    // the row is centred in the frame.
    const float x = -kFrameWidth / 2 + 20 + tabWidth / 2 + static_cast<float>(i) * (tabWidth + kGap);
    gm->GMPlaneBtn[static_cast<std::size_t>(i)] = engine::Handle<engine::Button>(
        MakeButton(frame->transform(), "GMPlaneBtn_" + std::to_string(i + 1), kPageNames[i], {0.5f, 1}, {x, -50}, {tabWidth, 64}, "btn_green"));
    // Fills the frame less 40 in width and 140 in height, 680 by 980, and sits 50 lower to leave
    // room for the tabs.
    GameObject* page = Rect(frame->transform(), "GMPlane_" + std::to_string(i + 1), {0, 0}, {1, 1}, {0, -50}, {-40, -140});
    gm->GMPlane[static_cast<std::size_t>(i)] = engine::Handle<GameObject>(page);
  }
  for (const GMControl& control : GMControls()) {
    // Pages count from 1 in the table, so a row with page 0 or 5 would index outside both arrays.
    const std::size_t p = static_cast<std::size_t>(control.page - 1);
    engine::Transform* page = gm->GMPlane[p]->transform();
    engine::Button* b = MakeButton(page, control.name, control.label, {0.5f, 1}, Cell(filled[p]++, -40), {kCellWidth, kCellHeight});
    // Filed under the table's name, the key that Bind and SetLabel use to find the button.
    gm->buttons[control.name] = engine::Handle<engine::Button>(b);
  }
  // The last page: the slider under its buttons, then one button per A/B key.
  engine::Transform* last = gm->GMPlane[3]->transform();
  // Adding 2 rounds up to the first free row: with 4 buttons, cell 6 is in row 2 at y = -184, and
  // one more cell height gives -246. Rows added to page 4 therefore push the slider down by
  // themselves.
  const float below = Cell(filled[3] + 2, -40).y - kCellHeight;
  BuildSlider(*gm, last, below);
  for (std::size_t i = 0; i < kAbKeys.size(); ++i) {
    // Pushed in kAbKeys order, because SetABTest uses one index for both the key and the button.
    // They start 120 below the slider, clear of its speed text.
    gm->AbtestBtnList.push_back(engine::Handle<engine::Button>(MakeButton(
        last, std::string("abtest_") + std::to_string(i), kAbKeys[i], {0.5f, 1}, Cell(static_cast<int>(i), below - 120), {kCellWidth, kCellHeight}, "btn_purple")));
  }
  // Made last under the root, after the panel, so it is drawn over the open pages.
  BuildPasswordDialog(*gm, root->transform());
  panelObject->SetActive(false);
  // Leaves only the first page active, so the four pages do not lie on top of each other when the
  // panel opens.
  gm->GMPlaneShow(1);

  // The font may arrive after a reload has destroyed this panel. The handle then gives null and
  // the callback does nothing, where a raw pointer would dangle.
  engine::Handle<GM> self(gm);
  ResourceMgr::LoadFont(kFontName, [self](engine::Font* font) {
    if (GM* g = self.get()) g->gmFontAsset = engine::Handle<engine::Font>(font);
  });
  return gm;
}

}  // namespace driftholm
