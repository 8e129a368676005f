// libFuzzer target over everything that reads bytes from the game server: TCP frames in both
// directions, the default-form envelope (with LZ4), the WebSocket form, and a downloaded save
// applied to a local one through the game's key families and their readers (the wallet, the
// survivor roster, levels, counters, protected keys). The first input byte picks the reader. Only
// SerializationError may come out, and a download may only ever be applied whole, type for type,
// with every item one its family takes; anything else is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/actors/ActorSavedKeys.h"
#include "game/buildings/BuildingSavedKeys.h"
#include "game/core/SavedKeys.h"
#include "game/net/FrameCodec.h"
#include "game/net/MessagePackSerializer.h"
#include "game/net/NetPrefs.h"
#include "game/net/PolymorphicRegister.h"
#include "game/panels/PanelHooks.h"
#include "game/sdk/SdkHooks.h"
#include "game/shop/ShopHooks.h"
#include "game/tutorial/TutorialHooks.h"
#include "game/ui/UiHooks.h"

using namespace driftholm::net;
using driftholm::SavedKeys;

namespace {

enum Mode : std::uint8_t { ServerFrames, ClientFrames, Envelope, Bare, Download, ModeCount };

void WriteSeed(const std::string& dir, const std::string& name, std::uint8_t mode, const std::vector<std::uint8_t>& body) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(mode));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

// Valid inputs of every kind, so the fuzzer starts past the length and id checks.
void WriteSeeds(const std::string& dir) {
  LoginResponse login;
  login.UserInfo = UserInfo{"player-1", 5, "p", "v", 1, 2};
  GameLoadResponse load;
  load.SaveMap = std::vector<SaveData>(12, SaveData{"Unit_1_100101", "int", "12"});
  GameSaveResponse save;
  save.SuccessKeys = std::vector<std::string>{"a", "b"};
  HearBeat beat;
  beat.TimeTick = 7;
  ErrorCodeResponse err;
  err.Desc = "desc";
  const Message* messages[] = {&login, &load, &save, &beat, &err};
  int n = 0;
  for (const Message* m : messages) {
    std::vector<std::uint8_t> server, client, plain, bare;
    FrameCodec::AppendServerFrame(server, *m);
    FrameCodec::AppendServerFrame(server, beat);
    FrameCodec::AppendClientFrame(client, *m, 3, 0);
    MessagePackSerializer::Serialize(plain, m);
    MessagePackSerializer::SerializeBare(bare, *m);
    const std::string id = std::to_string(n++);
    WriteSeed(dir, "server" + id, ServerFrames, server);
    WriteSeed(dir, "client" + id, ClientFrames, client);
    WriteSeed(dir, "envelope" + id, Envelope, plain);
    WriteSeed(dir, "bare" + id, Bare, bare);
  }
  // Downloads against the local save below: fit ones, and each way one can be unfit.
  const std::string wallet = R"({"keys":["Wood_1","Diamond"],"values":[{"value":[0,120]},{"value":[500,3]}]})";
  const std::string roster =
      R"({"curSurvivors":[5],"worldSurvivors":[{"worldId":1,"survivorIds":[{"survivorId":1,"uniqueId":5}]}],)"
      R"("curSurvivorValues":[{"id":1,"minCount":0,"guarantee":1,"weightValue":2}]})";
  const std::vector<std::vector<SaveData>> downloads = {
      {{"data_center", "string", wallet}, {"Unit_1_100101", "int", "4"}, {"Wood_1", "float", "2.5"}},
      {{"SurvivorSaveData", "string", roster}, {"Diamond_Count", "int", "2"}, {"FloatingObjectWoodPileCount", "string", "17"}},
      {{"Wood_1_text", "string", "120.5"}, {"Audio", "int", "0"}, {"noviceGuidanceIndex_1", "int", "3"}},
      {{"data_center", "string", wallet.substr(0, 30)}},
      {{"SurvivorSaveData", "string", R"({"worldSurvivors":[{"worldId":1,"survivorIds":[{"uniqueId":"x"}]}]})"}},
      {{"data_center", "int", "5"}},
      {{"Wood_1", "float", "nan"}, {"Unit_1_100101", "int", "+12"}},
      {{"Wood_1", "float", "inf"}},
      {{"Unit_1_100101", "int", "99999999999"}, {"Unit_1_100101", "int", "20000"}},
      {{"offline_reward_pending_seconds1", "int", "99"}, {"first_init_world_1", "int", "1"}, {"product_no_ads", "int", "1"}},
      {{"director_level1", "int", "3"}, {"Now_World", "int", "2"}, {"fresh_key", "int", "7"}},
      {{"net_save_keys", "string", "{}"}, {"abtest_skip_guidance", "int", "1"}, {"GM_TICKET", "int", "1"}},
      {{"x", "double", "1"}, {std::nullopt, "int", "1"}, {"y", std::nullopt, std::nullopt}},
  };
  for (const auto& items : downloads) {
    GameLoadResponse response;
    response.SaveMap = items;
    std::vector<std::uint8_t> bare;
    MessagePackSerializer::SerializeBare(bare, response);
    WriteSeed(dir, "download" + std::to_string(n++), Download, bare);
  }
  GameLoadResponse none;
  std::vector<std::uint8_t> bare;
  MessagePackSerializer::SerializeBare(bare, none);
  WriteSeed(dir, "download-none", Download, bare);
}

// The local save a download meets: one key of each type, plus protected ones.
MemoryPrefStore LocalSave() {
  MemoryPrefStore store;
  store.SetString("data_center", R"({"keys":["Wood_1"],"values":[{"value":[0,100]}]})");
  store.SetString("SurvivorSaveData", R"({"worldSurvivors":[{"worldId":1,"survivorIds":[{"survivorId":2,"uniqueId":9}]}]})");
  store.SetInt("Unit_1_100101", 3);
  store.SetFloat("Wood_1", 1.25f);
  store.SetInt("offline_reward_pending_seconds1", 600);
  store.SetString(NetPrefs::SaveKeys, R"({"Keys":["Wood_1"],"Type":["float"]})");
  store.SetString("net_nalo_player_id", "player-1");
  store.SetInt("abtest_skip_guidance", 0);
  return store;
}

// Applies a decoded download and checks what the apply path promises.
void CheckDownload(const GameLoadResponse& response) {
  static const MemoryPrefStore before = LocalSave();
  MemoryPrefStore store = before;
  NetPrefs::SetStore(&store);
  const bool applied = NetPrefs::SetSave(response.SaveMap);
  NetPrefs::SetStore(nullptr);
  if (!applied) {
    // Refused: not one key written, nothing committed.
    if (store.values != before.values || store.saves != 0) std::abort();
    return;
  }
  if (store.saves != (response.SaveMap ? 1 : 0)) std::abort();
  // Every item that landed is one its family takes, and none is protected.
  if (response.SaveMap) {
    for (const SaveData& item : *response.SaveMap) {
      if (!item.Key || !item.Type || NetPrefs::IsProtectedKey(*item.Key)) std::abort();
      if (!SavedKeys::CheckDownload(*item.Key, *item.Type, item.Value.value_or("")).empty()) std::abort();
    }
  }
  for (const auto& [key, value] : before.values) {
    auto it = store.values.find(key);
    // No key lost, none changed its type, protected ones untouched.
    if (it == store.values.end() || it->second.index() != value.index()) std::abort();
    if (NetPrefs::IsProtectedKey(key) && it->second != value) std::abort();
  }
  for (const auto& [key, value] : store.values) {
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) std::abort();
  }
}

NetLimits SmallLimits() {
  NetLimits limits;
  limits.maxFrameBytes = 64 * 1024;
  limits.maxDecompressedBytes = 64 * 1024;
  return limits;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  driftholm::engine::Log::SetEchoEnabled(false);
  driftholm::engine::Log::SetCapacity(16);
  PolymorphicRegister::Load();
  // The game's key families, as its subsystems register them when the game is put together.
  driftholm::RegisterBuildingSavedKeys();
  driftholm::RegisterActorSavedKeys();
  driftholm::RegisterUiSavedKeys();
  driftholm::RegisterPanelSavedKeys();
  driftholm::RegisterSdkSavedKeys();
  driftholm::RegisterShopSavedKeys();
  driftholm::RegisterTutorialSavedKeys();
  if (const char* dir = std::getenv("DRIFTHOLM_FUZZ_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const NetLimits limits = SmallLimits();
  const std::uint8_t mode = data[0] % ModeCount;
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  try {
    switch (mode) {
      case ServerFrames:
      case ClientFrames:
        for (;;) {
          FrameCodec::Parsed parsed;
          const bool whole = mode == ServerFrames ? FrameCodec::TryParseServerFrame(bytes, limits, parsed)
                                                  : FrameCodec::TryParseClientFrame(bytes, limits, parsed);
          if (!whole) break;
          bytes = bytes.subspan(parsed.frameSize);
        }
        break;
      case Envelope: {
        auto msg = MessagePackSerializer::Deserialize(bytes, limits);
        // What decodes must encode again.
        if (msg) (void)MessagePackSerializer::Serialize(msg.get());
        break;
      }
      case Download: {
        auto msg = MessagePackSerializer::DeserializeBare(bytes, limits);
        if (auto* response = dynamic_cast<GameLoadResponse*>(msg.get())) CheckDownload(*response);
        break;
      }
      default: {
        auto msg = MessagePackSerializer::DeserializeBare(bytes, limits);
        if (msg) (void)MessagePackSerializer::Serialize(msg.get());
        break;
      }
    }
  } catch (const SerializationError&) {
  }
  return 0;
}
