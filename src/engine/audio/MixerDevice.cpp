/*
 * Plays cached clips on a fixed set of SDL_mixer channels. Load decodes a file into a chunk, Start
 * puts it on a channel and stamps that channel with a fresh id, and the returned voice carries
 * both. Later calls compare the ids, so an old voice can't touch a newer sound on the same
 * channel. The open flag guards the calls into the mixer, and Close leaves the object ready to be
 * opened again.
 */
#include "engine/audio/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr uint64_t kMaxClipBytes = 16u * 1024u * 1024u;  // our clips are short one-shots
int MixVolume(float volume) {
  if (!(volume > 0.f)) return 0;  // negative or NaN
  // A volume of 0.5 gives 64 of SDL_mixer's 128 steps, and 1.7 is capped at 128.
  return static_cast<int>(std::lround(std::min(volume, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerDevice::~MixerDevice() { Close(); }

bool MixerDevice::Open() {
  if (open) return true;
  if (failed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log(std::string("audio off, no device: ") + SDL_GetError());
    failed = true;
    return false;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log(std::string("audio off, no device: ") + Mix_GetError());
    // Balances the SDL_InitSubSystem above, since Close does nothing for a device that never
    // opened.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    failed = true;
    return false;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    LogWarning(std::string("audio ogg unavailable ") + Mix_GetError());
  Mix_AllocateChannels(kChannels);
  Mix_Volume(-1, MIX_MAX_VOLUME);
  Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
  // nextId is not reset along with the channels, so a voice from before a Close can't match a
  // sound started after it.
  for (Channel& c : channels) c = Channel{};
  open = true;
  return true;
}

void MixerDevice::Close() {
  if (!open) return;
  // Channels must fall silent before their chunks are freed, and chunks must be freed before the
  // mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [path, clip] : clips) {
    if (clip->chunk) Mix_FreeChunk(clip->chunk);
    // Callers may still hold the clip through a shared pointer; the null chunk is what makes Start
    // refuse it.
    clip->chunk = nullptr;
  }
  clips.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open = false;
}

std::shared_ptr<const AudioClip> MixerDevice::Load(const std::string& path) {
  // Silent without a device, and not cached, so a later Open loads it for real.
  if (!open) return std::shared_ptr<AudioClip>(new AudioClip(path));
  auto found = clips.find(path);
  if (found != clips.end()) return found->second;

  std::shared_ptr<AudioClip> clip(new AudioClip(path));
  // Read through our own check (regular files only, never a blocking open), decoded from memory.
  std::string bytes, error;
  bool missing = false;
  SDL_RWops* file = nullptr;
  if (!AtomicFile::Read(path, bytes, error, missing, kMaxClipBytes)) {
    LogWarning("audio clip missing " + path + " (" + error + ")");
  } else if (!(file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))) {
    LogWarning("audio clip not loaded " + path + ": " + SDL_GetError());
  } else if (!(clip->chunk = Mix_LoadWAV_RW(file, 1))) {
    LogWarning("audio clip not loaded " + path + ": " + Mix_GetError());
  } else {
    int frequency = 0, channelCount = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channelCount) != 0 && frequency > 0) {
      // SDL_mixer converts a chunk to the device format on loading, so the length follows from the
      // device's spec, not the file's. At 16-bit stereo a frame is 4 bytes, and 176400 bytes at
      // 44100 Hz make 1 second.
      const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channelCount;
      if (frameBytes > 0)
        clip->length = static_cast<float>(clip->chunk->alen) /
                       static_cast<float>(frameBytes) / static_cast<float>(frequency);
    }
  }
  clips.emplace(path, clip);
  return clip;
}

AudioVoice MixerDevice::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  return Start(clip.get(), volume, false);
}

AudioVoice MixerDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume,
                             bool loop) {
  return Start(clip.get(), volume, loop);
}

AudioVoice MixerDevice::Start(const AudioClip* clip, float volume, bool loop) {
  if (!open || !clip || !clip->chunk) return {};
  const int loops = loop ? -1 : 0;
  int channel = Mix_PlayChannel(-1, clip->chunk, loops);
  if (channel < 0) {
    // All busy: take over the oldest channel, sparing loops while a one-shot can go.
    channel = Mix_PlayChannel(OldestChannel(), clip->chunk, loops);
  }
  if (channel < 0 || channel >= kChannels) {
    LogWarning(std::string("audio play failed ") + clip->path + ": " + Mix_GetError());
    return {};
  }
  // Channel volume outlives the sound it was set for, so it is set again for each new one.
  Mix_Volume(channel, MixVolume(volume));
  const uint64_t id = nextId++;
  channels[channel] = Channel{.id = id, .loop = loop};
  return {channel, id};
}

int MixerDevice::OldestChannel() const {
  int oldest = -1, oldestLoop = -1;
  for (int i = 0; i < kChannels; ++i) {
    // One pass keeps two minima, one for loops and one for one-shots. With loops at ids 1 and 2
    // and one-shots at 5 and 9, the channel of id 5 is chosen, although the loops are older.
    int& best = channels[i].loop ? oldestLoop : oldest;
    if (best < 0 || channels[i].id < channels[best].id) best = i;
  }
  return oldest >= 0 ? oldest : std::max(oldestLoop, 0);
}

bool MixerDevice::Owns(AudioVoice voice) const {
  // A voice {3, 7} stops matching once channel 3 is stamped with id 20.
  return open && voice.id != 0 && voice.channel >= 0 && voice.channel < kChannels &&
         channels[voice.channel].id == voice.id;
}

void MixerDevice::Stop(AudioVoice voice) {
  if (Owns(voice)) Mix_HaltChannel(voice.channel);
}

bool MixerDevice::IsPlaying(AudioVoice voice) const {
  // The stamp stays after a sound ends by itself, so ownership alone doesn't mean it is still
  // heard.
  return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

void MixerDevice::SetVolume(AudioVoice voice, float volume) {
  if (Owns(voice)) Mix_Volume(voice.channel, MixVolume(volume));
}

void MixerDevice::StopAll() {
  if (open) Mix_HaltChannel(-1);
}

void MixerDevice::SetMuted(bool mute) {
  muted = mute;
  if (open) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace engine
