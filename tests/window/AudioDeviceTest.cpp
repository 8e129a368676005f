/*
 * Checks that a WAV file is turned into interleaved stereo floats at a requested rate, and that
 * voices are mixed into such a buffer by volume, pause, loop and start offset. The loading test
 * writes its own small file; the mixing test makes its clip in memory and steps one mixer through
 * successive calls, each going on from where the last one stopped.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "window/AudioDevice.h"

namespace driftholm::window {
namespace {

// A mono 16-bit WAV of `frames` samples of `value`.
std::filesystem::path WriteWav(const char* name, int rate, int frames, std::int16_t value) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream out(path, std::ios::binary);
  // Writes the bytes in the machine's own order, which matches the little-endian WAV format only
  // on a little-endian machine.
  auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
  out.write("RIFF", 4);
  // The 36 bytes are what follows this field before the samples: 4 for WAVE, 8 + 16 for the format
  // chunk and 8 for the data chunk's header.
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  for (int i = 0; i < frames; ++i) out.write(reinterpret_cast<const char*>(&value), 2);
  return path;
}

TEST(AudioDevice, AWavFileBecomesStereoFloatsAtTheDevicesRate) {
  auto path = WriteWav("driftholm-audio-test.wav", 22050, 2205, 16384);
  auto samples = AudioDevice::LoadWav(path.string(), 44100);
  ASSERT_NE(samples, nullptr);
  // 2205 frames at 22050 Hz last 0.1 s, which is 4410 frames at 44100 Hz.
  EXPECT_NEAR(static_cast<double>(samples->frames()), 4410, 4);
  // 16384 / 32768 is 0.5. Indexes 100 and 101 are the two channels of frame 50.
  EXPECT_NEAR(samples->data[100], 0.5f, 0.01f);
  EXPECT_NEAR(samples->data[101], 0.5f, 0.01f);
  EXPECT_EQ(AudioDevice::LoadWav("/no/such/file.wav", 44100), nullptr);
  std::filesystem::remove(path);
}

TEST(AudioDevice, VoicesMixAtTheirVolumesUntilTheyEnd) {
  VoiceMixer mixer(100);
  auto clip = std::make_shared<VoiceMixer::Samples>();
  clip->data.assign(2 * 10, 0.5f);  // ten frames
  const int a = mixer.Start(clip, 1, false, 0);
  // At 100 frames a second, 0.05 s is frame 5.
  const int b = mixer.Start(clip, 0.5f, true, 0.05f);  // five frames in, looping
  std::vector<float> out(2 * 32);
  mixer.Mix(out.data(), 8);
  // 0.5 * 1 + 0.5 * 0.5.
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  mixer.SetPaused(b, true);
  mixer.Mix(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 0.5f);  // the first voice alone, its last two frames
  EXPECT_FLOAT_EQ(out[4], 0);     // then it has ended
  EXPECT_EQ(mixer.voiceCount(), 1u);
  mixer.SetPaused(b, false);
  mixer.SetVolume(b, 2);
  mixer.Mix(out.data(), 30);
  // Index 58 is the left channel of frame 29, well past the ten-frame clip; 0.5 * 2 gives 1.
  EXPECT_FLOAT_EQ(out[58], 1);  // loops on, clamped
  mixer.Stop(b);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  // No clip gives 0 in place of a voice number.
  EXPECT_EQ(mixer.Start(nullptr, 1, false, 0), 0);
  (void)a;
}

}  // namespace
}  // namespace driftholm::window
