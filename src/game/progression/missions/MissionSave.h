#pragma once
// The saved state and progress of a world's missions: one JSON record per world under the world
// id followed by "Missions_Save", an array of {missionID, progressValue, missionState} in the
// order the missions were first written. The record is read and written by one reader and one
// writer, which a check of downloaded saves can call as well.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Currency.h"

namespace driftholm {

// The values as stored in saves.
enum class MissionState {
  NotUnLock = 0,
  NotAccept = 1,
  HasAccepedButNoFinish = 2,
  HasFinishedButNoGetRewards = 3,
  HasGotRewards = 4,
};

struct MissionSave {
  int missionID = 0;
  Currency progressValue;
  MissionState m_missionState = MissionState::NotUnLock;
};

class MissionSaveData {
 public:
  // Entries in stored order; a later entry of the same id is the one the index names.
  const std::vector<MissionSave>& missionSaves() const { return entries_; }
  const MissionSave* Find(int id) const;
  // Sets the entry of `id`, adding it at the end when new. Notes whether anything changed.
  void SaveMission(int id, const Currency& progress, MissionState state);
  bool changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }

  // The record's text. Entries are kept as text and only changed ones are written again; the
  // text is built in one buffer that keeps its storage.
  const std::string& Text() const;
  void Add(MissionSave entry);

 private:
  // Each entry's part of the text: where it lies, and whether it must be written again.
  struct Fragment {
    std::size_t at = 0, size = 0;
    bool stale = true;
  };
  std::vector<MissionSave> entries_;
  mutable std::vector<Fragment> fragments_;
  mutable std::vector<std::size_t> staleEntries_;
  mutable std::string text_, scratch_;
  mutable bool rebuild_ = true;
  std::unordered_map<int, std::size_t> index_;
  bool changed_ = false;
};

// The key of a world's record, and where an unreadable one is kept.
std::string MissionRecordKey(int world);
std::string MissionRecordBackupKey(int world);
// The slot-order key of a slot: "MissionID", the world id and the slot, in decimal.
std::string MissionSlotKey(int world, int slot);

// The record of a text; nullopt when the text is not a sound record (not JSON, entries that are
// not objects, ids or states that are not numbers, a state outside 0..4, a broken amount).
std::optional<MissionSaveData> ReadMissionRecord(std::string_view text);
std::string WriteMissionRecord(const MissionSaveData& record);

}  // namespace driftholm
