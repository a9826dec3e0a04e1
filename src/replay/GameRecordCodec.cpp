/*
 * Turns a GameRecord into compact bytes and back. Encode writes the fields as varints into one
 * payload, deflates it and puts the version byte in front; it does not check the content. Decode
 * bounds the input, inflates it, reads the same fields in the same order through Reader and ends
 * with Check, which tests the content rules. The first failure stops decoding and comes back as
 * text. No field is tagged, so a change of order or form has to be made on both sides together.
 */
#include "replay/GameRecordCodec.h"

#include <zlib.h>

#include <cmath>
#include <vector>

#include "engine/core/BitCast.h"

namespace orbit {
namespace {

// Seven bits a byte, lowest group first; the high bit says that more follow. 300 becomes AC 02,
// and zero still takes one byte.
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}
// Moves the sign to the lowest bit so small negatives stay short as varints: 0, -1, 1, -2 become
// 0, 1, 2, 3. The right shift by 63 gives all ones for a negative value and zero otherwise.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Measured frame times lie on the engine's 0.1 ms grid: as whole ticks they cost a byte or
// less each. A record with any frame off the grid (a fixed frame time) keeps float bits.
constexpr double kTick = 1e-4;
float FromTicks(int64_t ticks) { return static_cast<float>(static_cast<double>(ticks) * kTick); }
// Rounds rather than truncates, since a float of 0.0167 is not exactly 167 ticks.
int64_t ToTicks(float t) { return std::llround(static_cast<double>(t) / kTick); }
// Compares bits, so the tick form is used only where it gives back the identical float; -0 passes
// the range test but fails here. The range test comes first because llround has no defined result
// for NaN or huge values.
bool OnGrid(float t) {
  return std::isfinite(t) && t >= 0 && t <= 1 && engine::BitCast<uint32_t>(FromTicks(ToTicks(t))) == engine::BitCast<uint32_t>(t);
}
enum : uint8_t { kFloatBits = 0, kGridTicks = 1 };

// The count, then the gaps: frames 5, 9, 30 are written as 3, 5, 4, 21. The list has to ascend, as
// the unsigned gap from 9 back to 5 would wrap to 4294967292.
void PutFrames(std::string& out, const std::vector<uint32_t>& frames) {
  PutVarint(out, frames.size());
  uint32_t last = 0;
  for (uint32_t f : frames) {
    PutVarint(out, f - last);
    last = f;
  }
}

// A forward cursor over bytes it does not own, so the payload must outlive it. Reads return false
// when the bytes run out, and at_ never passes the end, which keeps the subtraction in Bytes from
// wrapping.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Varint(uint64_t& v) {
    v = 0;
    // Shifts run from 0 to 63, so at most ten bytes are taken for one value.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) return false;
      auto b = static_cast<uint8_t>(bytes_[at_++]);
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;  // longer than any 64-bit value
  }
  bool Byte(uint8_t& b) {
    if (at_ >= bytes_.size()) return false;
    b = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Bytes(size_t n, std::string& out) {
    // Compares with what is left instead of adding n to at_, a sum that a huge n could wrap.
    if (bytes_.size() - at_ < n) return false;
    out.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// Frame numbers, ascending (strictly when `strict`), each below `frames`.
std::string ReadFrames(Reader& in, const char* what, uint64_t cap, uint32_t frames, bool strict,
                       std::vector<uint32_t>& out) {
  uint64_t n = 0;
  if (!in.Varint(n)) return std::string("truncated: ") + what;
  // Tested before the reserve, so a made-up count cannot ask for a huge allocation.
  if (n > cap) return std::string("too many ") + what + " (" + std::to_string(n) + ")";
  out.reserve(n);
  uint64_t at = 0;
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t gap = 0;
    if (!in.Varint(gap)) return std::string("truncated: ") + what;
    // The first gap may be 0, because frame 0 is a valid frame; a later 0 would repeat the frame
    // before it.
    if (strict && i > 0 && gap == 0) return std::string(what) + " not in order";
    at += gap;
    // The gap is tested by itself as well as the sum: with at = 10, a gap of 2^64 - 5 would wrap
    // the sum to 5 and look valid.
    if (gap >= frames || at >= frames) return std::string(what) + " past the last frame";
    out.push_back(static_cast<uint32_t>(at));
  }
  return {};
}

// Inflates at most kMaxInflatedBytes: a small bomb never gets its gigabytes.
std::string Inflate(std::string_view in, std::string& out) {
  // Zeroed fields select zlib's own allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "zlib: cannot start";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  // The narrowing loses nothing: Decode has already held the input to kMaxRecordBytes.
  z.avail_in = static_cast<uInt>(in.size());
  char chunk[16384];
  int rc = Z_OK;
  std::string error;
  // Runs until the stream's own end marker. When input runs out early, inflate can make no more
  // progress and returns Z_BUF_ERROR, which ends the loop as a truncated stream.
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      error = rc == Z_BUF_ERROR ? "truncated zlib stream" : "bad zlib stream";
      break;
    }
    out.append(chunk, sizeof chunk - z.avail_out);
    // Checked after each chunk, so the output passes the limit by at most one chunk of 16384 bytes
    // before it is refused.
    if (out.size() > GameRecordCodec::kMaxInflatedBytes) {
      error = "inflates past " + std::to_string(GameRecordCodec::kMaxInflatedBytes) + " bytes";
      break;
    }
  }
  if (error.empty() && z.avail_in != 0) error = "bytes after the zlib stream";
  // Failures in the loop break rather than return, so that zlib's state is freed here on those
  // paths too.
  inflateEnd(&z);
  return error;
}

}  // namespace

std::string GameRecordCodec::Encode(const GameRecord& r) {
  std::string payload;
  PutVarint(payload, r.seed);
  PutVarint(payload, ZigZag(r.plane));
  payload.push_back(static_cast<char>(r.reviveOffered ? 1 : 0));
  PutVarint(payload, r.frameTimes.size());
  bool grid = true;
  // One frame off the grid puts the whole record into float bits, since the form is stored once
  // for all frames.
  for (float t : r.frameTimes) grid = grid && OnGrid(t);
  payload.push_back(static_cast<char>(grid ? kGridTicks : kFloatBits));
  // Ticks from the first frame's (a display's jitter about a steady rate stays one small
  // number a frame), float bits from the frame before's.
  int64_t last = 0;
  for (size_t i = 0; i < r.frameTimes.size(); ++i) {
    const float t = r.frameTimes[i];
    const int64_t v = grid ? ToTicks(t) : static_cast<int64_t>(engine::BitCast<uint32_t>(t));
    PutVarint(payload, ZigZag(v - last));
    // Ticks 167, 168, 166 are written as 167, 1, -1: on the grid the base stays at the first
    // frame. In float form it moves on with each frame.
    if (!grid || i == 0) last = v;
  }
  PutFrames(payload, r.taps);
  PutFrames(payload, r.revives);
  PutVarint(payload, r.scales.size());
  uint32_t lastFrame = 0;
  for (const GameRecord::ScaleChange& c : r.scales) {
    // A gap of 0 is valid here: two scale changes may share a frame, and Decode accepts that as
    // well.
    PutVarint(payload, c.frame - lastFrame);
    PutVarint(payload, engine::BitCast<uint32_t>(c.scale));
    lastFrame = c.frame;
  }
  PutVarint(payload, r.planes.size());
  lastFrame = 0;
  for (const GameRecord::PlaneChange& c : r.planes) {
    PutVarint(payload, c.frame - lastFrame);
    PutVarint(payload, ZigZag(c.plane));
    lastFrame = c.frame;
  }
  // Absent when empty: a record without a ticket keeps the bytes it always had.
  if (!r.ticket.empty()) {
    PutVarint(payload, r.ticket.size());
    payload += r.ticket;
  }
  // The worst-case size gives compress2 enough room; it then overwrites `size` with the real
  // length, to which the string is cut.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::string out(1 + size, '\0');
  // Kept outside the zlib stream, so Decode can refuse another version before inflating anything.
  out[0] = static_cast<char>(GameRecord::kSimulationVersion);
  compress2(reinterpret_cast<Bytef*>(out.data() + 1), &size, reinterpret_cast<const Bytef*>(payload.data()),
            static_cast<uLong>(payload.size()), Z_BEST_COMPRESSION);
  out.resize(1 + size);
  return out;
}

GameRecordCodec::Decoded GameRecordCodec::Decode(std::string_view bytes) {
  auto refuse = [](std::string why) { return Decoded{std::nullopt, std::move(why)}; };
  if (bytes.empty()) return refuse("empty record");
  if (bytes.size() > kMaxRecordBytes)
    return refuse("record of " + std::to_string(bytes.size()) + " bytes, over " + std::to_string(kMaxRecordBytes));
  auto version = static_cast<uint8_t>(bytes[0]);
  if (version != GameRecord::kSimulationVersion)
    return refuse("simulation version " + std::to_string(version) + ", this build replays version " +
                  std::to_string(GameRecord::kSimulationVersion));
  std::string payload;
  // Skips the version byte. Reader views this payload, so it has to stay alive and unchanged until
  // the ticket has been read.
  if (std::string error = Inflate(bytes.substr(1), payload); !error.empty()) return refuse(error);

  Reader in(payload);
  GameRecord r;
  uint64_t v = 0;
  uint8_t flags = 0;
  if (!in.Varint(v) || v > UINT32_MAX) return refuse("truncated or bad seed");
  r.seed = static_cast<uint32_t>(v);
  if (!in.Varint(v)) return refuse("truncated: plane");
  int64_t plane = UnZigZag(v);
  if (plane < 0 || plane > 255) return refuse("plane " + std::to_string(plane) + " out of range");
  r.plane = static_cast<int32_t>(plane);
  if (!in.Byte(flags) || flags > 1) return refuse("truncated or bad flags");
  r.reviveOffered = flags == 1;
  if (!in.Varint(v)) return refuse("truncated: frame count");
  // From here on there is at least one frame, and the cap below is applied before the reserve.
  if (v == 0) return refuse("no frames");
  if (v > kMaxFrames) return refuse(std::to_string(v) + " frames, over " + std::to_string(kMaxFrames));
  const auto frames = static_cast<uint32_t>(v);
  uint8_t timeForm = 0;
  if (!in.Byte(timeForm) || timeForm > kGridTicks) return refuse("truncated or bad frame time form");
  r.frameTimes.reserve(frames);
  int64_t base = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    if (!in.Varint(v)) return refuse("truncated: frame times");
    const int64_t step = UnZigZag(v);
    // Both forms fit 32 bits: a step outside that range is garbage, and would overflow.
    if (step < -int64_t{UINT32_MAX} || step > int64_t{UINT32_MAX}) return refuse("bad frame time at frame " + std::to_string(i));
    const int64_t here = base + step;
    // The running value must fit 32 bits, or the cast below would turn it into a different frame
    // time.
    if (here < 0 || here > UINT32_MAX) return refuse("bad frame time at frame " + std::to_string(i));
    // Mirrors Encode: the base moves with each frame for float bits and stays at the first frame
    // for ticks. Changing one side alone would shift the times after the second frame.
    if (timeForm == kFloatBits || i == 0) base = here;
    // Float bits may still spell NaN, infinity or a negative time here; Check refuses those at the
    // end.
    r.frameTimes.push_back(timeForm == kGridTicks ? FromTicks(here) : engine::BitCast<float>(static_cast<uint32_t>(here)));
  }
  // The frame count serves as the cap, because strict order allows at most one tap a frame.
  std::string error = ReadFrames(in, "taps", frames, frames, true, r.taps);
  if (error.empty()) error = ReadFrames(in, "revives", kMaxRevives, frames, true, r.revives);
  if (!error.empty()) return refuse(error);
  if (!in.Varint(v)) return refuse("truncated: time scales");
  if (v > kMaxChanges) return refuse("too many time-scale changes");
  uint64_t at = 0;
  for (uint64_t n = v, i = 0; i < n; ++i) {
    uint64_t gap = 0, scaleBits = 0;
    if (!in.Varint(gap) || !in.Varint(scaleBits) || scaleBits > UINT32_MAX) return refuse("truncated: time scales");
    at += gap;
    // As in ReadFrames, the gap is tested alone too, so a wrapped sum cannot pass for a valid
    // frame.
    if (gap >= frames || at >= frames) return refuse("time scale past the last frame");
    r.scales.push_back({static_cast<uint32_t>(at), engine::BitCast<float>(static_cast<uint32_t>(scaleBits))});
  }
  if (!in.Varint(v)) return refuse("truncated: planes");
  if (v > kMaxChanges) return refuse("too many plane changes");
  at = 0;
  for (uint64_t n = v, i = 0; i < n; ++i) {
    uint64_t gap = 0, id = 0;
    if (!in.Varint(gap) || !in.Varint(id)) return refuse("truncated: planes");
    at += gap;
    const int64_t p = UnZigZag(id);
    if (gap >= frames || at >= frames) return refuse("plane change past the last frame");
    if (p < 0 || p > 255) return refuse("plane " + std::to_string(p) + " out of range");
    r.planes.push_back({static_cast<uint32_t>(at), static_cast<int32_t>(p)});
  }
  // Bytes left after the planes can only be a ticket. Encode writes none when it is empty, so a
  // stored length of 0 is refused.
  if (!in.AtEnd()) {
    if (!in.Varint(v) || v == 0) return refuse("truncated or bad ticket");
    if (v > kMaxTicketBytes) return refuse("ticket of " + std::to_string(v) + " bytes, over " + std::to_string(kMaxTicketBytes));
    if (!in.Bytes(static_cast<size_t>(v), r.ticket)) return refuse("truncated: ticket");
  }
  if (!in.AtEnd()) return refuse("bytes after the record");
  // Runs last, as its limits on time, taps and pauses need the frame times and the scales
  // together.
  if (std::string why = Check(r); !why.empty()) return refuse(why);
  return {std::move(r), {}};
}

// Returns the first rule broken, so the order of the tests decides which reason is given. It can
// also be used on a record that did not come from bytes.
std::string GameRecordCodec::Check(const GameRecord& r) {
  const size_t frames = r.frameTimes.size();
  if (frames == 0) return "no frames";
  if (frames > kMaxFrames) return std::to_string(frames) + " frames, over " + std::to_string(kMaxFrames);
  // Strictly ascending: a repeated frame fails just as one past the end does.
  auto inOrder = [frames](const std::vector<uint32_t>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] >= frames || (i > 0 && v[i] <= v[i - 1])) return false;
    return true;
  };
  if (!inOrder(r.taps)) return "taps not in order or past the last frame";
  if (!inOrder(r.revives)) return "revives not in order or past the last frame";
  if (r.revives.size() > kMaxRevives) return "too many revives";
  for (const GameRecord::ScaleChange& c : r.scales)
    if (c.frame >= frames) return "time scale past the last frame";
  for (const GameRecord::PlaneChange& c : r.planes)
    if (c.frame >= frames) return "plane change past the last frame";
  for (size_t i = 0; i < r.frameTimes.size(); ++i) {
    float t = r.frameTimes[i];
    if (!std::isfinite(t) || t < 0 || t > kMaxFrameTime)
      return "frame time " + std::to_string(t) + " at frame " + std::to_string(i) + " out of range";
  }
  for (const GameRecord::ScaleChange& c : r.scales)
    if (!std::isfinite(c.scale) || c.scale < 0 || c.scale > 1)
      return "time scale " + std::to_string(c.scale) + " at frame " + std::to_string(c.frame) + " out of range";
  // The tests above have to come first: a NaN time or scale would make this sum NaN, and the
  // comparison would be false. The same seconds set the tap allowance: 1 s allows 15 * 1 + 2 = 17
  // taps, and an 18th is refused.
  const double seconds = r.GameSeconds();
  if (seconds > kMaxGameSeconds)
    return "game of " + std::to_string(static_cast<int64_t>(seconds)) + " s, over " +
           std::to_string(static_cast<int64_t>(kMaxGameSeconds));
  // Counted on the whole game, with room for a quick double tap in a short one.
  if (static_cast<double>(r.taps.size()) > kMaxTapsPerSecond * seconds + 2)
    return std::to_string(r.taps.size()) + " taps in " + std::to_string(seconds) + " s of game time, faster than a hand";
  if (!r.revives.empty() && !r.reviveOffered) return "a revive that was never offered";
  // Paused frames add almost nothing to game time, so the game length above does not bound them.
  if (const double paused = r.PausedSeconds(); paused > kMaxPausedSeconds)
    return "paused for " + std::to_string(static_cast<int64_t>(paused)) + " s, over " +
           std::to_string(static_cast<int64_t>(kMaxPausedSeconds));
  // The count needs its own limit, since paused frames of zero length add nothing to the paused
  // seconds either.
  if (const size_t paused = r.PausedFrames(); paused > kMaxPausedFrames)
    return std::to_string(paused) + " paused frames, over " + std::to_string(kMaxPausedFrames);
  size_t shortFrames = 0;
  // Frames of zero length pass the range test above and add no game time; this count bounds them.
  // A frame of exactly kShortFrame is not short.
  for (float t : r.frameTimes) shortFrames += t < kShortFrame ? 1 : 0;
  if (shortFrames > kMaxShortFrames)
    return std::to_string(shortFrames) + " frames of no time, over " + std::to_string(kMaxShortFrames);
  if (r.ticket.size() > kMaxTicketBytes) return "ticket too long";
  return {};
}

}  // namespace orbit
