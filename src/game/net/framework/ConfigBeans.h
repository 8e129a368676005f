#pragma once
// Row types of the config tables. A field its column does not fill keeps its default:
// 0 for numbers, none for strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace driftholm::Vext::Client::Config {

struct BaseBin {};

struct t_itemBean : BaseBin {
  static constexpr std::string_view TypeName = "t_itemBean";
  std::int32_t t_id = 0;
  std::optional<std::string> t_name;
  std::int32_t t_can_sell = 0;
  std::int32_t t_show = 0;
  std::optional<std::string> t_sell_num;
  std::optional<std::string> t_desc;
  std::int32_t t_use_type = 0;
  std::optional<std::string> t_param;
};

struct t_languageBean : BaseBin {
  static constexpr std::string_view TypeName = "t_languageBean";
  std::int32_t t_id = 0;
  std::optional<std::string> t_content;
};

struct t_testBean : BaseBin {
  static constexpr std::string_view TypeName = "t_testBean";
  std::int32_t t_id = 0;
  std::int32_t m_t_mult = 0;
  std::optional<std::string> t_str;
  std::optional<std::string> t_str2;
  std::int32_t t_int = 0;
  std::int32_t t_int2 = 0;
  std::int64_t t_long = 0;
  // "" for 0; else the language text with that id (a miss is logged), or the id as text.
  std::optional<std::string> t_mult() const;
};

struct t_test2Bean : BaseBin {
  static constexpr std::string_view TypeName = "t_test2Bean";
  std::int32_t t_id = 0;
  std::int32_t m_t_mult = 0;
  std::optional<std::string> t_str;
  std::optional<std::string> t_str2;
  std::int32_t t_int = 0;
  std::int32_t t_int2 = 0;
  std::int64_t t_long = 0;
  std::optional<std::string> t_mult() const;
};

}  // namespace driftholm::Vext::Client::Config
