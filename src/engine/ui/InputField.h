#pragma once
// A one-line text field. A press selects it; while selected it takes the text typed (Input's
// inputString), Backspace removes the last character and Return ends the edit. A password field
// shows one star per character, never the text itself.
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm::engine {

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, Password };

  Handle<Text> textComponent;     // shows the text (or its stars)
  Handle<Graphic> placeholder;    // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;         // characters; 0: no limit
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { Set(text, true); }
  void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
  bool isFocused() const { return hasSelection() && isActiveAndEnabled(); }

  void Update() override;
  void OnEnable() override { UpdateLabel(); }
  void OnCloned(const CloneMap& map) override;

 private:
  void Set(std::string_view text, bool notify);
  void UpdateLabel();

  std::string text_;
};

}  // namespace driftholm::engine
