#pragma once
// Replaces a rich-text label by a plain text copy in the same place (shop cards show some labels
// as plain text).
#include "engine/ui/Text.h"

namespace driftholm {

class TMPTextConverterTool {
 public:
  // The new plain text, named "ConvertedText", beside the label; the label's object is switched
  // off. Null (with an error line) without a label.
  static engine::Text* CreateTextCopyAndHideTMPText(engine::RichText* tmpText);
  static engine::TextAnchor ConvertAlignment(engine::TextAlignmentOptions tmpAlign);
};

}  // namespace driftholm
