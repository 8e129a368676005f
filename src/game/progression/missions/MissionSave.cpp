#include "game/progression/missions/MissionSave.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace driftholm {

namespace {
void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// The entry as the record's writer lays it out.
void WriteEntry(std::string& out, const MissionSave& e) {
  out += "{\"missionID\":";
  AppendInt(out, e.missionID);
  out += ",\"progressValue\":{\"value\":[";
  for (int g = 0; g < Currency::GroupCount(); ++g) {
    if (g) out += ',';
    AppendInt(out, e.progressValue.Group(g));
  }
  out += "]},\"missionState\":";
  AppendInt(out, static_cast<int>(e.m_missionState));
  out += '}';
}
}  // namespace

std::string MissionRecordKey(int world) { return std::to_string(world) + "Missions_Save"; }
std::string MissionRecordBackupKey(int world) { return std::to_string(world) + "Missions_Save_unreadable"; }
std::string MissionSlotKey(int world, int slot) { return "MissionID" + std::to_string(world) + std::to_string(slot); }

const MissionSave* MissionSaveData::Find(int id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void MissionSaveData::Add(MissionSave entry) {
  index_[entry.missionID] = entries_.size();
  entries_.push_back(std::move(entry));
  fragments_.push_back({});
}

void MissionSaveData::SaveMission(int id, const Currency& progress, MissionState state) {
  const auto it = index_.find(id);
  if (it == index_.end()) {
    Add(MissionSave{id, progress, state});
    changed_ = true;
    return;
  }
  MissionSave& e = entries_[it->second];
  if (e.m_missionState == state && e.progressValue == progress) return;
  e.progressValue = progress;
  e.m_missionState = state;
  fragments_[it->second].stale = true;
  changed_ = true;
}

std::string MissionSaveData::Text() const {
  std::size_t size = 20;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Fragment& f = fragments_[i];
    if (f.stale) {
      f.text.clear();
      WriteEntry(f.text, entries_[i]);
      f.stale = false;
    }
    size += f.text.size() + 1;
  }
  std::string out;
  out.reserve(size);
  out += "{\"missionSaves\":[";
  for (std::size_t i = 0; i < fragments_.size(); ++i) {
    if (i) out += ',';
    out += fragments_[i].text;
  }
  out += "]}";
  return out;
}

std::optional<MissionSaveData> ReadMissionRecord(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  MissionSaveData record;
  const auto list = j.find("missionSaves");
  if (list == j.end() || list->is_null()) return record;
  if (!list->is_array()) return std::nullopt;
  for (const auto& item : *list) {
    if (!item.is_object()) return std::nullopt;
    MissionSave e;
    if (auto id = item.find("missionID"); id != item.end()) {
      if (!id->is_number_integer()) return std::nullopt;
      e.missionID = id->get<int>();
    }
    if (auto state = item.find("missionState"); state != item.end()) {
      if (!state->is_number_integer()) return std::nullopt;
      const int s = state->get<int>();
      if (s < 0 || s > 4) return std::nullopt;
      e.m_missionState = static_cast<MissionState>(s);
    }
    if (auto progress = item.find("progressValue"); progress != item.end()) {
      if (!TryReadCurrency(*progress, e.progressValue)) return std::nullopt;
    }
    record.Add(std::move(e));
  }
  return record;
}

std::string WriteMissionRecord(const MissionSaveData& record) { return record.Text(); }

}  // namespace driftholm
