/*
 * Plays a generated WAV through MixerDevice and checks loading, voices, channel reuse, muting and
 * the silent fallback. The fixture writes a three-second tone into a folder of its own for each
 * test, so a sound is still running when the checks look at it. Tests open a device, load the tone
 * and follow the AudioVoice that comes back. Some checks read SDL_mixer's channel and master
 * volumes directly, because that state belongs to the library and not to one object.
 */
#include "engine/audio/MixerDevice.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of a quiet tone.
void WriteWav(const fs::path& path, float seconds, int rate = 22050) {
  // Three seconds at the default rate give 66150 samples, so 132300 data bytes.
  const uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // WAV numbers are little-endian; shifting out one byte at a time gives the same file on any
  // host.
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  out.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8 make 36, plus
  // the samples.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: one channel of two-byte samples, 44100 at the default rate.
  u32(static_cast<uint32_t>(rate) * 2);
  // Two bytes per sample frame, then 16 bits per sample.
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  // The sine goes through int16_t first, because converting a negative double straight to an
  // unsigned type is undefined.
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(
        2000 * std::sin(2 * 3.14159265 * 440 * i / static_cast<double>(rate)))));
}

class MixerDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel from sharing a folder.
    dir = fs::temp_directory_path() / ("orbit_audio_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    wav = (dir / "beep.wav").string();
    WriteWav(wav, 3.f);
  }
  void TearDown() override {
    // The error_code overload does not throw on a failed removal, so cleanup cannot fail a test.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  fs::path dir;
  std::string wav;
};

TEST_F(MixerDeviceTest, LoadsAWavOnceAndClipsTurnSilentWhenTheSystemCloses) {
  // Declared outside the block so that the clip outlives the device that loaded it.
  std::shared_ptr<const AudioClip> clip;
  {
    MixerDevice audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_TRUE(audio.Open());  // opened once, the second call changes nothing
    clip = audio.Load(wav);
    ASSERT_TRUE(clip->IsLoaded());
    EXPECT_EQ(clip->Path(), wav);
    EXPECT_NEAR(clip->Length(), 3.f, 0.01f);
    // The same pointer comes back, so the path was not loaded a second time.
    EXPECT_EQ(audio.Load(wav), clip);
    EXPECT_TRUE(audio.IsPlaying(audio.PlayOneShot(clip)));
  }
  // Outlived the system: silent, not a freed sample buffer.
  EXPECT_FALSE(clip->IsLoaded());
  MixerDevice again;
  ASSERT_TRUE(again.Open());
  // Opening another device does not revive the clip; id 0 marks a voice that never started.
  EXPECT_EQ(again.PlayOneShot(clip).id, 0u);
}

TEST_F(MixerDeviceTest, MissingOrBrokenFilesGiveSilentClipsAndOneLineEach) {
  MixerDevice audio;
  ASSERT_TRUE(audio.Open());
  const std::string broken = (dir / "broken.wav").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(broken) << "not a sound at all";
  LogCapture log;

  auto missing = audio.Load((dir / "nope.wav").string());
  EXPECT_FALSE(missing->IsLoaded());
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("nope.wav"));
  audio.Load((dir / "nope.wav").string());
  EXPECT_EQ(log.Count(), 1);  // the failure is cached with the path

  EXPECT_FALSE(audio.Load(broken)->IsLoaded());
  EXPECT_EQ(log.Count(), 2);

  AudioVoice voice = audio.PlayOneShot(missing);
  EXPECT_EQ(voice.id, 0u);
  EXPECT_FALSE(audio.IsPlaying(voice));
  // Stopping a voice that never started and playing a null clip must both stay quiet: the log
  // count remains 2.
  audio.Stop(voice);
  EXPECT_EQ(audio.PlayOneShot(nullptr).id, 0u);
  EXPECT_EQ(log.Count(), 2);
}

TEST_F(MixerDeviceTest, OneShotsOverlapAndTheOldestIsCutWhenAllChannelsAreBusy) {
  MixerDevice audio;
  ASSERT_TRUE(audio.Open());
  auto clip = audio.Load(wav);
  AudioVoice loop = audio.Play(clip, 1, true);  // the oldest sound, but a loop
  std::vector<AudioVoice> shots;
  // Counts from 1 because the loop already holds a channel; together they fill all kChannels.
  for (int i = 1; i < MixerDevice::kChannels; ++i) shots.push_back(audio.PlayOneShot(clip, 0.2f));
  for (const AudioVoice& v : shots) ASSERT_TRUE(audio.IsPlaying(v));

  AudioVoice extra = audio.PlayOneShot(clip);
  EXPECT_TRUE(audio.IsPlaying(extra));
  // The loop is older but is passed over, so the first one-shot gives up its channel.
  EXPECT_EQ(extra.channel, shots[0].channel);
  EXPECT_FALSE(audio.IsPlaying(shots[0]));
  EXPECT_TRUE(audio.IsPlaying(shots[1]));
  EXPECT_TRUE(audio.IsPlaying(loop));
}

TEST_F(MixerDeviceTest, VoicesStopAndChangeOnlyTheirOwnSound) {
  MixerDevice audio;
  ASSERT_TRUE(audio.Open());
  auto clip = audio.Load(wav);
  AudioVoice first = audio.Play(clip, 1, true);
  ASSERT_TRUE(audio.IsPlaying(first));
  audio.SetVolume(first, 0.5f);
  // A volume of -1 only asks for the current value.
  EXPECT_EQ(Mix_Volume(first.channel, -1), MIX_MAX_VOLUME / 2);
  audio.Stop(first);
  EXPECT_FALSE(audio.IsPlaying(first));

  AudioVoice second = audio.Play(clip, 1, false);
  ASSERT_EQ(second.channel, first.channel);  // the freed channel is reused
  // The old voice now names the channel that second plays on, so the channel number alone must not
  // be enough to reach a sound.
  audio.Stop(first);
  audio.SetVolume(first, 0);
  EXPECT_TRUE(audio.IsPlaying(second));
  // Full volume also shows that the 0.5 set for the earlier sound did not stay on the channel.
  EXPECT_EQ(Mix_Volume(second.channel, -1), MIX_MAX_VOLUME);
  audio.StopAll();
  EXPECT_FALSE(audio.IsPlaying(second));
}

TEST_F(MixerDeviceTest, MuteSilencesTheOutputAndSurvivesOpening) {
  MixerDevice audio;
  // Set before Open, so the device has to remember it and apply it once the mixer exists.
  audio.SetMuted(true);
  ASSERT_TRUE(audio.Open());
  EXPECT_TRUE(audio.IsMuted());
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  AudioVoice voice = audio.PlayOneShot(audio.Load(wav));
  EXPECT_TRUE(audio.IsPlaying(voice));  // still plays, just unheard
  audio.SetMuted(false);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(MixerDeviceTest, TheEnginesInstanceIsOpenAndShared) {
  Harness h;
  MixerDevice& audio = h.engine().GetSystem<MixerDevice>();
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_EQ(&h.engine().GetSystem<MixerDevice>(), &audio);
  EXPECT_TRUE(audio.IsPlaying(audio.PlayOneShot(audio.Load(wav))));
  h.RunFrames(2);
}

TEST_F(MixerDeviceTest, WithoutADeviceTheGameRunsSilentAfterOneLine) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string restore = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture log;
  {
    MixerDevice audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.IsOpen());
    auto clip = audio.Load(wav);
    EXPECT_FALSE(clip->IsLoaded());
    AudioVoice voice = audio.PlayOneShot(clip);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.Play(clip, 1, true);
    audio.SetMuted(true);
    audio.StopAll();
  }
  if (previous)
    setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  // Counted after the device is gone, so two failed opens, every call on the closed device and its
  // destruction share one line.
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("audio off"));
}

}  // namespace
}  // namespace engine
