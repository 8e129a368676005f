#pragma once
// The store's own purchase sheet, as a player of the window meets it: every purchase request
// shows the product's name and price with Buy and Cancel over the whole interface. Buy hands the
// request to the store underneath, which answers as it would have; Cancel answers Cancelled at
// once, so nothing is granted. Headless runs and tests use the store underneath directly.
#include <deque>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/Store.h"

namespace driftholm {

class StoreSheet final : public platform::Store {
 public:
  explicit StoreSheet(std::unique_ptr<platform::Store> inner);
  ~StoreSheet() override;

  void Request(const std::string& productId, const std::string& origin, Answer answer) override;
  std::string QueryPrice(const std::string& productId) const override;
  bool Verify(const platform::Receipt& receipt) const override;
  void Update(float dt) override;

  // The request the sheet shows, or empty.
  std::string Showing() const { return open_.empty() ? std::string() : open_.front().productId; }
  engine::GameObject* sheet() const { return sheet_.get(); }
  void Buy();
  void Cancel();

  // The sheet object's name (its buttons are "btnBuy" and "btnCancel" under it).
  static constexpr const char* kName = "StoreSheet";

 private:
  struct Open {
    std::string productId, origin;
    Answer answer;
  };
  void ShowFront();
  engine::GameObject* Sheet();

  std::unique_ptr<platform::Store> inner_;
  std::deque<Open> open_;
  engine::Handle<engine::GameObject> sheet_;
  engine::Handle<engine::Text> name_, price_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace driftholm
