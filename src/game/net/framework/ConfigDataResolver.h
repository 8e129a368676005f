#pragma once
// Answers for the eleven config-table types (the three column lists and the eight proxy
// records) and for nothing else, so a resolver chain goes on past it for every other type.
// Each formatter is made once per type and shared; the typed lookup caches per type.
#include <memory>
#include <typeindex>

#include "game/net/framework/TableSerializer.h"

namespace driftholm::Resolvers {

class ConfigDataResolverGetFormatterHelper {
 public:
  // A formatter behind a type-erased handle.
  class Made {
   public:
    virtual ~Made() = default;
    // The formatter as `const ITableFormatter<T>*` passed as void.
    virtual const void* Get() const = 0;
  };

  // Position of `type` in the table of eleven, or -1.
  static int IndexOf(std::type_index type);
  // A new formatter of the table's kind for `type`; null for types outside the table.
  static std::unique_ptr<Made> GetFormatter(std::type_index type);
};

class ConfigDataResolver final : public Vext::Client::Config::ITableResolver {
 public:
  static const ConfigDataResolver& Instance();

  template <class T>
  const Vext::Client::Config::ITableFormatter<T>* GetFormatter() const {
    return FormatterCache<T>::Formatter();
  }
  const void* FindFormatter(std::type_index type) const override;

 private:
  ConfigDataResolver() = default;

  template <class T>
  struct FormatterCache {
    // Filled once on first use, a none answer included.
    static const Vext::Client::Config::ITableFormatter<T>* Formatter() {
      static const auto* formatter =
          static_cast<const Vext::Client::Config::ITableFormatter<T>*>(Instance().FindFormatter(typeid(T)));
      return formatter;
    }
  };
};

}  // namespace driftholm::Resolvers
