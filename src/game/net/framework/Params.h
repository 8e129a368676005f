/*
 * Each holder derives from one empty polymorphic base, so values can travel as an IParam pointer
 * and be recovered by casting to the holder type. The template arguments must match exactly:
 * OneParam<int> and OneParam<long> are unrelated types.
 */
#pragma once
// Small generic holders for handing one to five values through an untyped slot.
#include <utility>

namespace driftholm::Vext::Client {

class IParam {
 public:
  // Being virtual, it lets a holder deleted through IParam destroy its values, and it makes
  // dynamic_cast possible.
  virtual ~IParam() = default;
};

template <class T>
class OneParam : public IParam {
 public:
  OneParam() = default;
  explicit OneParam(T t) : value(std::move(t)) {}
  // The braces give a default-built holder zero or null instead of an indeterminate number or
  // pointer.
  T value{};
};

template <class T1, class T2>
class TwoParam : public IParam {
 public:
  TwoParam() = default;
  // Taking values and moving them in lets move-only types be stored.
  TwoParam(T1 t1, T2 t2) : value1(std::move(t1)), value2(std::move(t2)) {}
  T1 value1{};
  T2 value2{};
};

template <class T1, class T2, class T3>
class ThreeParam : public IParam {
 public:
  ThreeParam() = default;
  ThreeParam(T1 t1, T2 t2, T3 t3) : value1(std::move(t1)), value2(std::move(t2)), value3(std::move(t3)) {}
  T1 value1{};
  T2 value2{};
  T3 value3{};
};

template <class T1, class T2, class T3, class T4>
class FourParam : public IParam {
 public:
  FourParam() = default;
  FourParam(T1 t1, T2 t2, T3 t3, T4 t4)
      : value1(std::move(t1)), value2(std::move(t2)), value3(std::move(t3)), value4(std::move(t4)) {}
  T1 value1{};
  T2 value2{};
  T3 value3{};
  T4 value4{};
};

template <class T1, class T2, class T3, class T4, class T5>
class FiveParam : public IParam {
 public:
  FiveParam() = default;
  FiveParam(T1 t1, T2 t2, T3 t3, T4 t4, T5 t5)
      : value1(std::move(t1)),
        value2(std::move(t2)),
        value3(std::move(t3)),
        value4(std::move(t4)),
        value5(std::move(t5)) {}
  T1 value1{};
  T2 value2{};
  T3 value3{};
  T4 value4{};
  T5 value5{};
};

}  // namespace driftholm::Vext::Client
