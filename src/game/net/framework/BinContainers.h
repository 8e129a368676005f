#pragma once
// One container per config table: its rows in file order and its id map. A table loads from
// "Bin/<asset>.bytes" under the data folder the store was made with; asset names come from
// code only.
#include <any>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/net/framework/ConfigBeans.h"

namespace driftholm::Vext::Client::Config {

template <class Row>
using BinList = std::vector<std::shared_ptr<const Row>>;
template <class Row, class K = std::int32_t>
using BinMap = std::unordered_map<K, std::shared_ptr<const Row>>;

class BaseContainer {
 public:
  virtual ~BaseContainer() = default;

  // Set at the start of every load, whatever its outcome, so a lookup never loads twice.
  bool Loaded() const { return loaded_; }

  // The rows as std::shared_ptr<const BinList<Row>>, or an empty any.
  virtual std::any getList() const { return {}; }
  // The id map as std::shared_ptr<const BinMap<Row>>, or an empty any.
  virtual std::any getMap() const { return {}; }
  // (Re)loads the table from its asset.
  virtual void loadDataFromBin() {}
  // How the id map's type reads in log lines.
  virtual std::string MapTypeName() const { return "none"; }

 protected:
  bool loaded_ = false;
};

template <class Row>
class BinContainer : public BaseContainer {
 public:
  BinContainer(std::filesystem::path dataRoot, std::string assetName)
      : dataRoot_(std::move(dataRoot)), assetName_(std::move(assetName)) {}

  // The key under which the store registers this container.
  const std::type_index BinType{typeid(Row)};

  // The container's own list and map, not copies. A forced reload empties the list handed out
  // (the new rows go into a new list) and refills the same map.
  std::any getList() const override { return std::shared_ptr<const BinList<Row>>(list); }
  std::any getMap() const override { return std::shared_ptr<const BinMap<Row>>(map); }
  std::string MapTypeName() const override { return "Map<Int32," + std::string(Row::TypeName) + ">"; }

  const std::string& AssetName() const { return assetName_; }
  // Typed views of the same list and map, for lookups that know the row type.
  const std::shared_ptr<BinList<Row>>& ListPtr() const { return list; }
  const std::shared_ptr<BinMap<Row>>& MapPtr() const { return map; }

 protected:
  std::filesystem::path dataRoot_;
  std::string assetName_;
  std::shared_ptr<BinList<Row>> list = std::make_shared<BinList<Row>>();
  std::shared_ptr<BinMap<Row>> map = std::make_shared<BinMap<Row>>();
};

class t_itemContainer final : public BinContainer<t_itemBean> {
 public:
  explicit t_itemContainer(std::filesystem::path dataRoot);
  void loadDataFromBin() override;
};

class t_languageContainer final : public BinContainer<t_languageBean> {
 public:
  // The asset name is built from the language, "t_chinese": "t_language" + "chinese" + "Bean".
  static std::string AssetFor(std::string_view languageName);
  explicit t_languageContainer(std::filesystem::path dataRoot);
  void loadDataFromBin() override;
};

class t_testContainer final : public BinContainer<t_testBean> {
 public:
  explicit t_testContainer(std::filesystem::path dataRoot);
  void loadDataFromBin() override;
};

class t_test2Container final : public BinContainer<t_test2Bean> {
 public:
  explicit t_test2Container(std::filesystem::path dataRoot);
  void loadDataFromBin() override;
};

// Largest table file we read at all.
inline constexpr std::uintmax_t MaxTableFileBytes = 64u << 20;

}  // namespace driftholm::Vext::Client::Config
