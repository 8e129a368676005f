/*
 * Imports config tables stored by column and turns them into row objects, kept as a list in file
 * order and as a map by t_id. The container classes supply an asset name and a function that fills
 * one row; LoadTable does the rest: it reads the file, decodes the proxy, builds the rows and
 * indexes them. The t_id column sets the number of rows. Import failures are logged rather than
 * passed on to the caller.
 */
#include "game/net/framework/BinContainers.h"

#include <fstream>
#include <optional>
#include <span>
#include <system_error>

#include "engine/Log.h"
#include "game/net/framework/ConfigProxies.h"
#include "game/net/framework/TableSerializer.h"

namespace driftholm::Vext::Client::Config {
namespace {

// Bytes of "Bin/<asset>.bytes"; none when there is no such file. Oversized or unreadable
// files fail the import.
std::optional<std::vector<std::uint8_t>> ReadAsset(const std::filesystem::path& root, const std::string& asset) {
  // For root "data" and asset "t_itemBean" this is data/Bin/t_itemBean.bytes.
  const auto path = root / "Bin" / (asset + ".bytes");
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined count as a missing file instead
  // of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  // Checked before the allocation below, so an oversized file costs no memory.
  if (size > MaxTableFileBytes) {
    throw TableFormatError("file of " + std::to_string(size) + " bytes is over the limit of " +
                           std::to_string(MaxTableFileBytes));
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TableFormatError("cannot open the file");
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken would leave zero bytes at the end of the buffer;
  // the count catches that.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) throw TableFormatError("cannot read the whole file");
  return bytes;
}

// Element i of a column, when the column is there and long enough.
template <class E, class F>
void SetIfPresent(const std::optional<std::vector<E>>& column, std::size_t i, F& field) {
  // Otherwise the field keeps the value its row was constructed with: with 3 ids and 2 names, the
  // third row keeps the default name.
  if (column && column->size() > i) field = (*column)[i];
}

template <class Row, class Proxy, class Build>
void LoadTable(const std::filesystem::path& root, const std::string& asset, bool& loaded,
               std::shared_ptr<BinList<Row>>& list, std::shared_ptr<BinMap<Row>>& map, Build build) {
  map->clear();
  list->clear();
  // Set before the read, so a missing or broken file counts as loaded too.
  loaded = true;
  const std::string name(Row::TypeName);
  try {
    const auto bytes = ReadAsset(root, asset);
    // A missing file and an empty one end the same way, with list and map both empty.
    if (!bytes || bytes->empty()) {
      engine::Log::Error("can not find conf data: " + name + ".bytes");
      return;
    }
    const auto proxy = TableSerializer::Deserialize<Proxy>(*bytes);
    if (!proxy) throw TableFormatError("the table is nil");
    if (!proxy->datas) throw TableFormatError("\"datas\" is missing");
    const auto& data = *proxy->datas;
    if (!data.t_id) throw TableFormatError("\"t_id\" column is missing");

    const std::size_t rows = data.t_id->size();
    // This is a new list object, so whoever still holds the old pointer sees the emptied list. The
    // map object stays the same and is refilled in place.
    list = std::make_shared<BinList<Row>>();
    list->reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      auto row = std::make_shared<Row>();
      row->t_id = (*data.t_id)[i];
      // The row function runs once per id, after t_id is set, and may throw to fail the import.
      build(data, i, *row);
      list->push_back(std::move(row));
    }
    // The map is filled only after all rows are built. For a repeated id the first row stays in
    // the map while the list keeps both: ids 1, 2, 2 give three rows and two entries.
    for (const auto& row : *list) {
      if (!map->emplace(row->t_id, row).second) {
        engine::Log::Error("Exist duplicate Key: " + std::to_string(row->t_id) + " " + name);
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error("import data error: " + name + " >>" + e.what());
    // A table that failed to import finds nothing by id; its list keeps the rows read before the
    // failure.
    map->clear();
  }
}

// The two sample tables share their column names but have separate types, so one template serves
// both. Absent or short columns leave the row's defaults.
template <class Data, class Row>
void BuildSample(const Data& data, std::size_t i, Row& row) {
  SetIfPresent(data.t_mult, i, row.m_t_mult);
  SetIfPresent(data.t_str, i, row.t_str);
  SetIfPresent(data.t_str2, i, row.t_str2);
  SetIfPresent(data.t_int, i, row.t_int);
  SetIfPresent(data.t_int2, i, row.t_int2);
  SetIfPresent(data.t_long, i, row.t_long);
}

}  // namespace

t_itemContainer::t_itemContainer(std::filesystem::path dataRoot)
    : BinContainer(std::move(dataRoot), "t_itemBean") {}

void t_itemContainer::loadDataFromBin() {
  LoadTable<t_itemBean, t_itemBeanDeserializeProxy>(
      dataRoot_, assetName_, loaded_, list, map,
      [](const t_itemBeanDeserializeProxyData& data, std::size_t i, t_itemBean& row) {
        // These columns may be absent or short; LoadTable insists on t_id alone.
        SetIfPresent(data.t_name, i, row.t_name);
        SetIfPresent(data.t_can_sell, i, row.t_can_sell);
        SetIfPresent(data.t_show, i, row.t_show);
        SetIfPresent(data.t_sell_num, i, row.t_sell_num);
        SetIfPresent(data.t_desc, i, row.t_desc);
        SetIfPresent(data.t_use_type, i, row.t_use_type);
        SetIfPresent(data.t_param, i, row.t_param);
      });
}

std::string t_languageContainer::AssetFor(std::string_view languageName) {
  std::string language(languageName);
  // The search restarts from the beginning because joining the two halves can form a new "t_":
  // "tt__x" becomes "t_x" and then "x". "t_chinese" leads to "t_languagechineseBean".
  for (auto at = language.find("t_"); at != std::string::npos; at = language.find("t_")) language.erase(at, 2);
  return "t_language" + language + "Bean";
}

t_languageContainer::t_languageContainer(std::filesystem::path dataRoot)
    : BinContainer(std::move(dataRoot), AssetFor("t_chinese")) {}

void t_languageContainer::loadDataFromBin() {
  LoadTable<t_languageBean, t_languageBeanDeserializeProxy>(
      dataRoot_, assetName_, loaded_, list, map,
      [](const t_languageBeanDeserializeProxyData& data, std::size_t i, t_languageBean& row) {
        // No length check here: every id needs its text.
        if (!data.content) throw TableFormatError("\"content\" column is missing");
        if (data.content->size() <= i) {
          throw TableFormatError("\"content\" column has " + std::to_string(data.content->size()) +
                                 " values for " + std::to_string(data.t_id->size()) + " ids");
        }
        row.t_content = (*data.content)[i];
      });
}

t_testContainer::t_testContainer(std::filesystem::path dataRoot)
    : BinContainer(std::move(dataRoot), "t_testBean") {}

void t_testContainer::loadDataFromBin() {
  LoadTable<t_testBean, t_testBeanDeserializeProxy>(dataRoot_, assetName_, loaded_, list, map,
                                                     BuildSample<t_testBeanDeserializeProxyData, t_testBean>);
}

t_test2Container::t_test2Container(std::filesystem::path dataRoot)
    : BinContainer(std::move(dataRoot), "t_test2Bean") {}

void t_test2Container::loadDataFromBin() {
  LoadTable<t_test2Bean, t_test2BeanDeserializeProxy>(dataRoot_, assetName_, loaded_, list, map,
                                                       BuildSample<t_test2BeanDeserializeProxyData, t_test2Bean>);
}

}  // namespace driftholm::Vext::Client::Config
