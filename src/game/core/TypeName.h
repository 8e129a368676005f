/*
 * Gives a type's bare name at run time by demangling its typeid name and cutting away everything
 * but the last part.
 */
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace driftholm {

// The type's simple name, without namespaces or template arguments.
template <class T>
std::string SimpleTypeName() {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(T).name();
  // The demangler allocates with malloc, so the buffer is freed here, after the copy; a null
  // pointer is fine.
  std::free(demangled);
  // Arguments go first because they may contain "::" themselves: a::Box<b::Item> becomes a::Box,
  // then Box.
  if (auto lt = name.find('<'); lt != std::string::npos) name.resize(lt);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace driftholm
