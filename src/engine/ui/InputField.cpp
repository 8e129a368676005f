/*
 * Turns the frame's typed text and key presses into edits of a stored UTF-8 string. Changes to the
 * text go through Set, which applies the character limit, refreshes the label and placeholder, and
 * then tells listeners. Update works only while the field is selected and interactable.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

namespace driftholm::engine {

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx, so counting the other bytes
// counts code points.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t CountCharacters(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

void DropLastCharacter(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Typed text without control characters (a line break or a tab is no part of a one-line field).
std::string Printable(std::string_view typed) {
  std::string out;
  for (unsigned char c : typed) {
    // Bytes of multi-byte characters are 0x80 or above and pass through whole.
    if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
  }
  return out;
}
}  // namespace

// Text over the limit loses whole characters from its end: with a limit of 3, "abcde" becomes
// "abc". Listeners run last, when text and label already agree.
void InputField::Set(std::string_view text, bool notify) {
  std::string next(text);
  if (characterLimit > 0) {
    while (CountCharacters(next) > static_cast<std::size_t>(characterLimit)) DropLastCharacter(next);
  }
  const bool changed = next != text_;
  text_ = std::move(next);
  UpdateLabel();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.get()) {
    label->text = contentType == ContentType::Password ? std::string(CountCharacters(text_), '*') : text_;
  }
  if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty());
}

void InputField::Update() {
  if (!isFocused() || !IsInteractable()) return;
  std::string next = text_;
  if (Input::GetKeyDown(KeyCode::Backspace)) DropLastCharacter(next);
  next += Printable(Input::inputString());
  if (next != text_) SetText(next);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    // The selection is given up before onEndEdit runs, and only if this field still holds it.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject()) {
      es->SetSelectedGameObject(nullptr);
    }
    onEndEdit.Invoke(text_);
  }
}

void InputField::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  textComponent = map.Remap(textComponent);
  placeholder = map.Remap(placeholder);
}

}  // namespace driftholm::engine
