#include "Forgery.h"

#include <zlib.h>

#include "replay/GameRecordCodec.h"

namespace tools {

namespace {

// A zlib stream of `size` zero bytes behind the version byte: a few kilobytes that inflate
// to far past what a record may hold.
std::string ZlibBomb(std::size_t size) {
  std::string zeros(size, '\0');
  uLongf packed = compressBound(static_cast<uLong>(size));
  std::string out(1 + packed, '\0');
  out[0] = static_cast<char>(orbit::GameRecord::kSimulationVersion);
  compress2(reinterpret_cast<Bytef*>(out.data() + 1), &packed, reinterpret_cast<const Bytef*>(zeros.data()),
            static_cast<uLong>(size), Z_BEST_COMPRESSION);
  out.resize(1 + packed);
  return out;
}

}  // namespace

const char* ForgeryKinds() {
  return "none, score, taps, frames, version, seed, bomb, long-game, tap-every-frame, paused, huge";
}

orbit::GameRecord PausedRecord() {
  // The cheapest record that costs a worker most: the most frames there are, standing still.
  orbit::GameRecord r;
  r.frameTimes.assign(orbit::GameRecordCodec::kMaxFrames, 1 / 110.f);
  r.scales.push_back({0, 0.f});
  return r;
}

std::optional<Forged> Forge(std::string_view kind, std::string_view record) {
  if (kind == "bomb") return Forged{ZlibBomb(std::size_t{64} << 20)};
  if (kind == "huge") return Forged{std::string(std::size_t{10} << 20, 'x')};
  if (kind == "long-game") {
    // Ten hours of the longest frames the decoder takes, the frame count within its cap.
    orbit::GameRecord r;
    r.frameTimes.assign(static_cast<std::size_t>(10 * 3600 / orbit::GameRecordCodec::kMaxFrameTime),
                        orbit::GameRecordCodec::kMaxFrameTime);
    return Forged{orbit::GameRecordCodec::Encode(r)};
  }
  if (kind == "tap-every-frame") {
    orbit::GameRecord r;
    r.frameTimes.assign(3600, 1 / 60.f);
    for (uint32_t f = 0; f < r.frameTimes.size(); ++f) r.taps.push_back(f);
    return Forged{orbit::GameRecordCodec::Encode(r)};
  }
  if (kind == "paused") return Forged{orbit::GameRecordCodec::Encode(PausedRecord())};
  if (kind == "none") return Forged{std::string(record)};
  if (kind == "score") return Forged{std::string(record), 100};
  if (kind == "version") {
    std::string bytes(record);
    if (bytes.empty()) return std::nullopt;
    bytes[0] = static_cast<char>(orbit::GameRecord::kSimulationVersion + 1);
    return Forged{bytes};
  }
  orbit::GameRecordCodec::Decoded decoded = orbit::GameRecordCodec::Decode(record);
  if (!decoded.record) return std::nullopt;
  orbit::GameRecord r = *decoded.record;
  const auto frames = static_cast<uint32_t>(r.frameTimes.size());
  if (kind == "taps") {
    // Every tap a few frames late: the plane leaves its circle at another angle.
    for (uint32_t& tap : r.taps) tap = std::min(tap + 4, frames - 1);
    for (std::size_t i = 1; i < r.taps.size(); ++i)
      if (r.taps[i] <= r.taps[i - 1]) r.taps[i] = r.taps[i - 1] + 1;
    while (!r.taps.empty() && r.taps.back() >= frames) r.taps.pop_back();
  } else if (kind == "seed") {
    // A seed of the uploader's choosing: an easy layout searched for offline.
    r.seed = 12345;
  } else if (kind == "frames") {
    // The last tenth of the frames gone, with what happened in them: the game would end
    // where it did not, before the crash that ended it.
    const uint32_t keep = frames - std::max<uint32_t>(1, frames / 10);
    r.frameTimes.resize(keep);
    auto before = [keep](std::vector<uint32_t>& v) { std::erase_if(v, [keep](uint32_t f) { return f >= keep; }); };
    before(r.taps);
    before(r.revives);
    std::erase_if(r.scales, [keep](const auto& c) { return c.frame >= keep; });
    std::erase_if(r.planes, [keep](const auto& c) { return c.frame >= keep; });
  } else {
    return std::nullopt;
  }
  return Forged{orbit::GameRecordCodec::Encode(r)};
}

}  // namespace tools
