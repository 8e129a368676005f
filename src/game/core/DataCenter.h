#pragma once
// The player's wallet: one amount per storage key, saved as one JSON text under "data_center",
// plus the loaded configuration records. Amounts are handed out by reference: a holder that
// changes one changes the wallet, as the game's callers expect. A change marks the wallet dirty;
// its text is written once, at the commit that ends the frame (or at any earlier commit), so a
// crash after a commit loses nothing.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Currency.h"
#include "game/core/GameData.h"
#include "game/core/GameSceneData.h"
#include "game/core/LanguageTextData.h"

namespace driftholm {

class DataCenter {
 public:
  DataCenter();
  // Writes what is still pending into the current store.
  ~DataCenter();
  DataCenter(const DataCenter&) = delete;
  DataCenter& operator=(const DataCenter&) = delete;

  void LoadGlobal();
  void Load();
  // Whether the last Load read the world's configuration (else it holds the defaults).
  bool WorldDataLoaded() const { return worldDataLoaded_ && gsd != nullptr; }
  static std::string RealityKey(std::string_view itemKey, int targetWorld);
  Currency& GetItems(std::string_view itemKey, int targetWorld = 0);
  bool HasEnoughItems(std::string_view itemKey, const Currency& currency, int targetWorld = 0);
  void AddItem(std::string_view itemKey, const Currency& currency, int targetWorld = 0);
  bool UseItem(std::string_view itemKey, const Currency& currency, int targetWorld = 0);
  void CleanItem(std::string_view itemKey, int targetWorld = 0);
  void CleanAllItem();
  std::string GetItemAmountString(std::string_view itemKey, int targetWorld = 0) const;
  std::string GetItemAmountText(std::string_view itemKey, int targetWorld = 0) const;
  int GetItemInt(std::string_view itemKey, int targetWorld = 0) const;
  // Writes the wallet's text now.
  void Save();
  // Marks the wallet changed; the next commit of the preference store writes it.
  void MarkDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  void LogData() const;
  void CleanallPlayerPrefsDictionary();
  // Replaces every amount by an empty map (the developer reset).
  void ClearItems();

  // Every resource name held in a world (world-bound names without their suffix) with its amount
  // as GetValueNumber text.
  std::vector<std::pair<std::string, std::string>> Holdings(int world) const;
  // The saved text of the wallet.
  std::string ToJsonText() const;
  const std::vector<std::string>& keys() const { return order_; }
  bool HasEntry(std::string_view storageKey) const { return items_.count(std::string(storageKey)) > 0; }

  std::unique_ptr<GameData> gd;
  std::unique_ptr<GameSceneData> gsd;
  LanguageTextData Ltext;

  // The world whose keys have no explicit world; the running world scene sets it.
  static int CurrentWorld();

 private:
  Currency& Entry(const std::string& storageKey);
  const Currency* Find(const std::string& storageKey) const;
  // The entry of a name in a world, found through its storage key once: names are asked for on
  // every wallet change, and a world-bound one's key is a formatted text. `create` makes a
  // missing entry, as Entry does.
  Currency* Cached(std::string_view itemKey, int targetWorld, bool create) const;
  bool ReadWallet(const std::string& text);

  void SaveIfDirty();
  // The saved text, made again only where the wallet changed since it was last made.
  const std::string& SavedText() const;
  void DropSavedText() const;

  std::unordered_map<std::string, std::unique_ptr<Currency>> items_;
  std::vector<std::string> order_;
  struct CachedEntry {
    std::string name;
    int world = 0;
    Currency* amount = nullptr;
  };
  // Entries live as long as items_ holds them: emptied whenever items_ is replaced or cleared.
  mutable std::vector<CachedEntry> cache_;
  // The saved text in pieces: the keys' part grows as keys come (they are never taken out one by
  // one), each amount's part is made again when its amount differs from the one it was made from.
  // Dropped with the entries, whenever items_ is replaced or cleared.
  struct SavedAmount {
    const Currency* amount = nullptr;
    Currency seen;
    std::string text;
  };
  mutable std::string keysText_;
  mutable std::size_t keysWritten_ = 0;
  mutable std::vector<SavedAmount> savedAmounts_;
  mutable int savedGroups_ = 0;
  mutable std::string text_;
  mutable bool textValid_ = false;
  bool worldDataLoaded_ = false;
  bool dirty_ = false;
  int commitWriter_ = 0;
};

}  // namespace driftholm
