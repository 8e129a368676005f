// libFuzzer target over everything that reads bytes from the game server: TCP frames in both
// directions, the default-form envelope (with LZ4) and the WebSocket form. The first input byte
// picks the reader. Only SerializationError may come out; anything else is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/net/FrameCodec.h"
#include "game/net/MessagePackSerializer.h"
#include "game/net/PolymorphicRegister.h"

using namespace driftholm::net;

namespace {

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
    WriteSeed(dir, "server" + id, 0, server);
    WriteSeed(dir, "client" + id, 1, client);
    WriteSeed(dir, "envelope" + id, 2, plain);
    WriteSeed(dir, "bare" + id, 3, bare);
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
  if (const char* dir = std::getenv("DRIFTHOLM_FUZZ_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const NetLimits limits = SmallLimits();
  const std::uint8_t mode = data[0] % 4;
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  try {
    switch (mode) {
      case 0:
      case 1:
        for (;;) {
          FrameCodec::Parsed parsed;
          const bool whole = mode == 0 ? FrameCodec::TryParseServerFrame(bytes, limits, parsed)
                                       : FrameCodec::TryParseClientFrame(bytes, limits, parsed);
          if (!whole) break;
          bytes = bytes.subspan(parsed.frameSize);
        }
        break;
      case 2: {
        auto msg = MessagePackSerializer::Deserialize(bytes, limits);
        // What decodes must encode again.
        if (msg) (void)MessagePackSerializer::Serialize(msg.get());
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
