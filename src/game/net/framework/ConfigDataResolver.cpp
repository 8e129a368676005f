/*
 * Finds the shared formatter for a C++ type at run time. Lookup turns the type into an index, the
 * switch in GetFormatter turns that index into a new formatter, and FindFormatter builds the whole
 * set on its first call and afterwards only hands out pointers into it. The indexes in the map,
 * the case labels and kTypes must agree, so a new type needs a change in all three.
 */
#include "game/net/framework/ConfigDataResolver.h"

#include <array>
#include <unordered_map>

#include "game/net/framework/ConfigFormatters.h"

namespace driftholm::Resolvers {
namespace {

namespace cfg = Vext::Client::Config;
namespace fmt = Formatters::Vext::Client::Config;

// Holds a formatter of concrete class F behind the untyped Made handle, so that formatters of
// unrelated types fit in one array.
template <class T, class F>
class MadeFormatter final : public ConfigDataResolverGetFormatterHelper::Made {
 public:
  // Cast to the interface before the pointer becomes void: FormatterCache casts it back to
  // ITableFormatter<T>, which is valid only if it started as exactly that type.
  const void* Get() const override { return static_cast<const cfg::ITableFormatter<T>*>(&formatter_); }

 private:
  F formatter_;
};

template <class T, class F>
std::unique_ptr<ConfigDataResolverGetFormatterHelper::Made> Make() {
  return std::make_unique<MadeFormatter<T, F>>();
}

// The array in FindFormatter has this many slots and is indexed unchecked, so the highest index in
// Lookup must stay at kTypes - 1, now 10.
constexpr std::size_t kTypes = 11;

// A function-local static, so it is ready even when another static's initialiser asks for a
// formatter.
const std::unordered_map<std::type_index, int>& Lookup() {
  static const std::unordered_map<std::type_index, int> lookup = [] {
    std::unordered_map<std::type_index, int> table(kTypes);
    table.emplace(typeid(std::vector<std::int32_t>), 0);
    table.emplace(typeid(std::vector<std::int64_t>), 1);
    table.emplace(typeid(std::vector<std::optional<std::string>>), 2);
    table.emplace(typeid(cfg::t_itemBeanDeserializeProxy), 3);
    table.emplace(typeid(cfg::t_itemBeanDeserializeProxyData), 4);
    table.emplace(typeid(cfg::t_languageBeanDeserializeProxy), 5);
    table.emplace(typeid(cfg::t_languageBeanDeserializeProxyData), 6);
    table.emplace(typeid(cfg::t_test2BeanDeserializeProxy), 7);
    table.emplace(typeid(cfg::t_test2BeanDeserializeProxyData), 8);
    table.emplace(typeid(cfg::t_testBeanDeserializeProxy), 9);
    table.emplace(typeid(cfg::t_testBeanDeserializeProxyData), 10);
    return table;
  }();
  return lookup;
}

}  // namespace

int ConfigDataResolverGetFormatterHelper::IndexOf(std::type_index type) {
  const auto& lookup = Lookup();
  const auto it = lookup.find(type);
  return it == lookup.end() ? -1 : it->second;
}

std::unique_ptr<ConfigDataResolverGetFormatterHelper::Made> ConfigDataResolverGetFormatterHelper::GetFormatter(
    std::type_index type) {
  switch (IndexOf(type)) {
    case 0: return Make<std::vector<std::int32_t>, fmt::ListFormatter<std::int32_t>>();
    case 1: return Make<std::vector<std::int64_t>, fmt::ListFormatter<std::int64_t>>();
    case 2:
      return Make<std::vector<std::optional<std::string>>, fmt::ListFormatter<std::optional<std::string>>>();
    case 3: return Make<cfg::t_itemBeanDeserializeProxy, fmt::t_itemBeanDeserializeProxyFormatter>();
    case 4: return Make<cfg::t_itemBeanDeserializeProxyData, fmt::t_itemBeanDeserializeProxyDataFormatter>();
    case 5: return Make<cfg::t_languageBeanDeserializeProxy, fmt::t_languageBeanDeserializeProxyFormatter>();
    case 6:
      return Make<cfg::t_languageBeanDeserializeProxyData, fmt::t_languageBeanDeserializeProxyDataFormatter>();
    case 7: return Make<cfg::t_test2BeanDeserializeProxy, fmt::t_test2BeanDeserializeProxyFormatter>();
    case 8: return Make<cfg::t_test2BeanDeserializeProxyData, fmt::t_test2BeanDeserializeProxyDataFormatter>();
    case 9: return Make<cfg::t_testBeanDeserializeProxy, fmt::t_testBeanDeserializeProxyFormatter>();
    case 10: return Make<cfg::t_testBeanDeserializeProxyData, fmt::t_testBeanDeserializeProxyDataFormatter>();
    // Reached with -1 from IndexOf, for a type not in the map.
    default: return nullptr;
  }
}

const ConfigDataResolver& ConfigDataResolver::Instance() {
  static const ConfigDataResolver instance;
  return instance;
}

const void* ConfigDataResolver::FindFormatter(std::type_index type) const {
  // One formatter per type, made once (static initialisation is thread-safe) and shared.
  static const auto made = [] {
    std::array<std::unique_ptr<ConfigDataResolverGetFormatterHelper::Made>, kTypes> all;
    // Lookup holds each index from 0 to 10 once, so no slot stays null and the Get() call below
    // needs no check.
    for (const auto& [t, index] : Lookup()) all[static_cast<std::size_t>(index)] =
        ConfigDataResolverGetFormatterHelper::GetFormatter(t);
    return all;
  }();
  const int index = ConfigDataResolverGetFormatterHelper::IndexOf(type);
  // The static array keeps ownership; callers must not delete the result.
  return index < 0 ? nullptr : made[static_cast<std::size_t>(index)]->Get();
}

}  // namespace driftholm::Resolvers
