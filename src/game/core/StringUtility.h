#pragma once
// Texts composed at run time (saved keys such as "{0}_{1}_{2}", analytics names, shop and mission
// lines) are built on pooled builders, so the many small texts made every second reuse their
// buffers. `Str` is the short name; it only forwards.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"

namespace driftholm {

class StringUtility {
 public:
  static constexpr int MaxCount = 100;
  static constexpr int kInitialCapacity = 10;

  // A cleared builder from the pool, or a new one when the pool is empty.
  static std::unique_ptr<std::string> GetStringBuilder();
  static std::unique_ptr<std::string> Create();
  static void Clear(std::string& builder) { builder.clear(); }
  // Back into the pool; past MaxCount kept builders it is dropped.
  static void Release(std::unique_ptr<std::string> builder);

  template <class A, class B>
  static std::string Concat(const A& a, const B& b) {
    const engine::FormatArg list[] = {engine::FormatArg(a), engine::FormatArg(b)};
    return ConcatArgs(list);
  }
  template <class A, class B, class C>
  static std::string Concat(const A& a, const B& b, const C& c) {
    const engine::FormatArg list[] = {engine::FormatArg(a), engine::FormatArg(b), engine::FormatArg(c)};
    return ConcatArgs(list);
  }
  static std::string Concat(std::span<const std::string> values);

  template <class... Args>
    requires(sizeof...(Args) >= 1)
  static std::string Format(std::string_view src, const Args&... args) {
    const engine::FormatArg list[] = {engine::FormatArg(args)...};
    return FormatArgs(src, list);
  }
  static std::string Format(std::string_view src, std::span<const std::string> values);
  static std::string Format(std::string_view src, const std::vector<std::string>& values) {
    return Format(src, std::span<const std::string>(values));
  }
  static std::string Concat(const std::vector<std::string>& values) {
    return Concat(std::span<const std::string>(values));
  }

  // Builders made so far, and how many wait in the pool (tests).
  static int CreatedCount();
  static int PooledCount();
  static void ResetPool();

 private:
  static std::string ConcatArgs(std::span<const engine::FormatArg> args);
  static std::string FormatArgs(std::string_view src, std::span<const engine::FormatArg> args);
};

class Str {
 public:
  template <class... Args>
  static std::string Concat(const Args&... args) {
    return StringUtility::Concat(args...);
  }
  static std::string Concat(std::span<const std::string> values) { return StringUtility::Concat(values); }
  static std::string Concat(const std::vector<std::string>& values) { return StringUtility::Concat(values); }
  static std::string Format(std::string_view src, const std::vector<std::string>& values) {
    return StringUtility::Format(src, values);
  }
  template <class... Args>
  static std::string Format(std::string_view src, const Args&... args) {
    return StringUtility::Format(src, args...);
  }
  static std::unique_ptr<std::string> GetStringBuilder() { return StringUtility::GetStringBuilder(); }
  static std::unique_ptr<std::string> Create() { return StringUtility::Create(); }
  static void Clear(std::string& builder) { StringUtility::Clear(builder); }
  static void Release(std::unique_ptr<std::string> builder) { StringUtility::Release(std::move(builder)); }
};

}  // namespace driftholm
