/*
 * Builds a plain text twin of a rich-text label under the same parent, carries over its rectangle,
 * wording, colour and sizing, then switches the label's object off. Values are read once, at the
 * call, so later changes have to go to the returned text.
 */
#include "game/ui/TMPTextConverterTool.h"

#include <cmath>

#include "engine/Log.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {

engine::TextAnchor TMPTextConverterTool::ConvertAlignment(engine::TextAlignmentOptions tmpAlign) {
  using A = engine::TextAlignmentOptions;
  using T = engine::TextAnchor;
  switch (tmpAlign) {
    case A::TopLeft: return T::UpperLeft;
    case A::Top: return T::UpperCenter;
    case A::TopRight: return T::UpperRight;
    case A::Left: return T::MiddleLeft;
    case A::Right: return T::MiddleRight;
    case A::BottomLeft: return T::LowerLeft;
    case A::Bottom: return T::LowerCenter;
    case A::BottomRight: return T::LowerRight;
    // Every option without a case of its own ends up centred both ways.
    default: return T::MiddleCenter;
  }
}

engine::Text* TMPTextConverterTool::CreateTextCopyAndHideTMPText(engine::RichText* tmpText) {
  if (!tmpText) {
    engine::Log::Error("TMPTextConverterTool: the label passed in is null");
    return nullptr;
  }
  engine::RectTransform* from = tmpText->rectTransform();
  auto* copy = engine::GameObject::Create("ConvertedText", true);
  copy->transform()->SetParent(tmpText->transform()->parent(), false);
  // If either object has no rectangle, placement is skipped but the text is still made and
  // returned.
  if (engine::RectTransform* to = copy->rectTransform(); to && from) {
    to->SetAnchorMin(from->anchorMin());
    to->SetAnchorMax(from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition(from->anchoredPosition());
    to->SetLocalScale(from->localScale());
    to->SetLocalRotation(from->localRotation());
  }
  auto* text = copy->AddComponent<engine::Text>();
  text->text = tmpText->text;
  text->color = tmpText->color;
  // Halves go to the even neighbour.
  text->fontSize = static_cast<int>(std::nearbyint(tmpText->fontSize));
  text->alignment = ConvertAlignment(tmpText->alignment);
  text->resizeTextForBestFit = tmpText->enableAutoSizing;
  // The cast cuts the fraction off, unlike the rounding of fontSize: 18.7 gives 18 here but 19
  // there.
  text->resizeTextMinSize = static_cast<int>(tmpText->fontSizeMin);
  text->resizeTextMaxSize = static_cast<int>(tmpText->fontSizeMax);
  // Without a language manager the text keeps the font its component came with.
  if (!LanguageManager::IsInstanceNull()) text->font = LanguageManager::Instance()->textDefaultFont;
  tmpText->gameObject()->SetActive(false);
  return text;
}

}  // namespace driftholm
