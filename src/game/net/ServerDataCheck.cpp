/*
 * Loads the settings text and adds what it finds wrong to the report. A file that is missing,
 * unparsable or not an object stops the check at once, as there are no members to look at. After
 * that, problems accumulate, so one run can list several bad members at both the top level and
 * inside devServer.
 */
#include "game/net/ServerDataCheck.h"

#include <set>
#include <string>

#include "engine/Json.h"
#include "engine/Resources.h"

namespace driftholm::net {
namespace {
constexpr const char* kFile = "ServerClientSetting";

// A whole number from `min` to `max`, or a problem.
void WholeNumber(const engine::Json& obj, const char* name, long long min, long long max, const std::string& where,
                 DataCheckReport& report) {
  // Absence is no problem, since the loader then keeps its default.
  auto it = obj.find(name);
  if (it == obj.end()) return;
  if (!it->is_number_integer()) {
    report.Problem(kFile, where + name + " is not a whole number");
    return;
  }
  const long long v = it->get<long long>();
  // Both bounds are allowed. A port of 70000 is reported as "devServer.port is 70000, outside
  // 1..65535".
  if (v < min || v > max) {
    report.Problem(kFile, where + name + " is " + std::to_string(v) + ", outside " + std::to_string(min) + ".." +
                              std::to_string(max));
  }
}

// Catches misspelt names, which the loader passes over silently: "prot" inside devServer is
// reported as "devServer.prot: unknown member (no field reads it)".
void Unknown(const engine::Json& obj, const std::set<std::string>& known, const std::string& where,
             DataCheckReport& report) {
  for (const auto& [key, value] : obj.items()) {
    if (!known.contains(key)) report.Problem(kFile, where + key + ": unknown member (no field reads it)");
  }
}
}  // namespace

void CheckServerSettings(DataCheckReport& report) {
  auto text = engine::Resources::LoadText(kFile);
  if (!text) {
    report.Problem(kFile, "file is missing");
    return;
  }
  const engine::Json j = engine::Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    report.Problem(kFile, "is not valid JSON");
    return;
  }
  if (!j.is_object()) {
    report.Problem(kFile, "is not a json object");
    return;
  }
  // A member newly read by ServerData::FromJson must be added to this set as well, or the check
  // reports it as unknown.
  Unknown(j, {"isUseServer", "devServer", "connectTimeOutMs", "maxFrameBytes", "maxDecompressedBytes", "maxQueuedMessages"},
          "", report);
  if (auto it = j.find("isUseServer"); it != j.end() && !it->is_boolean()) report.Problem(kFile, "isUseServer is not true or false");
  WholeNumber(j, "connectTimeOutMs", 1, 600000, "", report);
  WholeNumber(j, "maxFrameBytes", 1, 1LL << 31, "", report);
  WholeNumber(j, "maxDecompressedBytes", 1, 1LL << 31, "", report);
  WholeNumber(j, "maxQueuedMessages", 1, 1LL << 31, "", report);
  auto dev = j.find("devServer");
  // The whole block is optional; without it the default endpoint applies.
  if (dev == j.end()) return;
  if (!dev->is_object()) {
    report.Problem(kFile, "devServer is not a json object");
    return;
  }
  Unknown(*dev, {"conent", "ip", "port"}, "devServer.", report);
  WholeNumber(*dev, "conent", 0, 1, "devServer.", report);
  WholeNumber(*dev, "port", 1, 65535, "devServer.", report);
  if (auto ip = dev->find("ip"); ip != dev->end() && (!ip->is_string() || ip->get<std::string>().empty())) {
    report.Problem(kFile, "devServer.ip is not a host name");
  }
}

}  // namespace driftholm::net
