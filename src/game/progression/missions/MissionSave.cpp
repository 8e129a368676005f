/*
 * Turns a world's mission states into JSON text and back, keeping the text cached between saves.
 * Add calls for a full build, during which Text notes where each entry lies; SaveMission marks an
 * altered entry stale, and the next Text call splices it in place. ReadMissionRecord fills its
 * record through the same Add.
 */
#include "game/progression/missions/MissionSave.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace driftholm {

namespace {
// The longest 64-bit value takes 20 characters with its sign, so 24 are enough and the result
// needs no error check.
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
// World and slot are joined without a separator: world 1, slot 2 gives "MissionID12". One-digit
// slots keep the worlds' keys apart.
std::string MissionSlotKey(int world, int slot) { return "MissionID" + std::to_string(world) + std::to_string(slot); }

// The pointer leads into the entry vector, so a later Add may leave it dangling.
const MissionSave* MissionSaveData::Find(int id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// With a repeated id the earlier entry stays in the text, but the index moves to the new one.
// changed_ is left alone, so a record just read does not count as altered.
void MissionSaveData::Add(MissionSave entry) {
  index_[entry.missionID] = entries_.size();
  entries_.push_back(std::move(entry));
  fragments_.push_back({});
  rebuild_ = true;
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
  Fragment& f = fragments_[it->second];
  // Lists an entry once, however often it is saved before the next Text call. New entries start
  // stale and unlisted, because the pending full build writes them anyway.
  if (!f.stale) {
    f.stale = true;
    staleEntries_.push_back(it->second);
  }
  changed_ = true;
}

const std::string& MissionSaveData::Text() const {
  if (rebuild_) {
    text_.clear();
    text_ += "{\"missionSaves\":[";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (i) text_ += ',';
      Fragment& f = fragments_[i];
      f.at = text_.size();
      WriteEntry(text_, entries_[i]);
      f.size = text_.size() - f.at;
      f.stale = false;
    }
    text_ += "]}";
    staleEntries_.clear();
    rebuild_ = false;
    return text_;
  }
  // Only the changed entries are written again, in their place; what follows a part that grew or
  // shrank moves with it.
  std::string& part = scratch_;
  for (std::size_t i : staleEntries_) {
    Fragment& f = fragments_[i];
    part.clear();
    WriteEntry(part, entries_[i]);
    text_.replace(f.at, f.size, part);
    if (part.size() != f.size) {
      const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(part.size()) - static_cast<std::ptrdiff_t>(f.size);
      // If entry 0 grows from 90 to 91 characters, the later offsets rise by 1, so the remaining
      // stale entries are still found, in whatever order they were marked.
      for (std::size_t k = i + 1; k < fragments_.size(); ++k) fragments_[k].at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(fragments_[k].at) + delta);
    }
    f.size = part.size();
    f.stale = false;
  }
  staleEntries_.clear();
  return text_;
}

std::optional<MissionSaveData> ReadMissionRecord(std::string_view text) {
  // The last argument makes a syntax error come back as a discarded value instead of an exception.
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  MissionSaveData record;
  const auto list = j.find("missionSaves");
  // No list means an empty record, while a list of the wrong type rejects the whole text. Fields
  // absent from an entry likewise keep their defaults.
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
