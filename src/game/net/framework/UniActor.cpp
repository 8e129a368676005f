/*
 * Runs queued wrappers and turns failures of their work into log lines. UniActor::DoTask unpacks a
 * wrapper and awaits its DoTask, racing it against a timer when TimeOut is not negative. In the
 * two action wrappers, work that throws still completes the slot with true, so the caller learns
 * of the failure from the log alone.
 */
#include "game/net/framework/UniActor.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include "engine/Log.h"
#include "game/net/framework/TaskExtension.h"

namespace driftholm::Vext::Client {
namespace {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace

void WorkWrapper::LogFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    engine::Log::Error(TypeName(typeid(e)) + ": " + e.what());
  } catch (...) {
    engine::Log::Error("unknown exception");
  }
}

Task<void> ActionWrapper::DoTask() {
  try {
    Work();
  } catch (...) {
    LogFailure(std::current_exception());
  }
  Tcs.TrySetResult(true);
  co_return;
}

Task<void> ActionAsyncWrapper::DoTask() {
  const auto self = shared_from_this();  // the work may outlive every other holder
  try {
    co_await Work();
  } catch (...) {
    LogFailure(std::current_exception());
  }
  Tcs.TrySetResult(true);
}

UniActor::UniActor() : scheduler_(&MainThreadScheduler::CurrentOrMain()) {}

UniActor::UniActor(MainThreadScheduler& scheduler) : scheduler_(&scheduler) {}

std::string UniActor::Owner(const std::source_location& from) {
  return std::filesystem::path(from.file_name()).filename().string() + ":" +
         std::to_string(from.line());
}

Task<void> UniActor::DoTask(std::any arg) {
  // The match is exact: an any holding a shared_ptr to a derived wrapper gives null here, so Queue
  // has to convert to the base pointer first.
  const auto* slot = std::any_cast<std::shared_ptr<WorkWrapper>>(&arg);
  if (slot == nullptr || *slot == nullptr) {
    engine::Log::Error("UniActor.DoTask参数不是WorkWrapper类型");
    co_return;
  }
  const std::shared_ptr<WorkWrapper> wrapper = *slot;
  if (wrapper->TimeOut < 0) {
    co_await wrapper->DoTask();
    co_return;
  }
  // With a TimeOut of 0 no timer is started, and the wrapper counts as timed out unless its DoTask
  // finished before returning here.
  const bool timedOut = co_await TaskExtension::WaitAsync(
      wrapper->DoTask(), std::chrono::milliseconds(wrapper->TimeOut));
  if (timedOut) {
    engine::Log::Error("wrapper执行超时:" + wrapper->GetTrace());
    // The work may still be running; its later TrySetResult finds the slot done and changes
    // nothing.
    wrapper->ForceSetResult();
  }
}

}  // namespace driftholm::Vext::Client
