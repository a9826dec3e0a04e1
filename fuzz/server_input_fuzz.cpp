// The rank server's parsers of what a client sends: the upload and ticket forms, the query
// target, a ticket's text and the X-Forwarded-For chain. None crashes; what they accept is
// within the limits; no text a client makes up opens as a ticket; the client address behind
// a proxy is the peer or an address.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "RankInput.h"
#include "TicketSeal.h"
#include "http/Cidr.h"

using namespace orbit::server;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string proof, key;
  bool hasProof = false;
  const Parsed<Submission> upload = ParseUpload(text, &proof, &hasProof, &key);
  if (upload.value) {
    const Submission& s = *upload.value;
    if (!IsPlayerId(s.id) || s.score < 0 || s.score > RankLimits::MAX_SCORE || s.level < RankLimits::MIN_LEVEL ||
        s.level > RankLimits::MAX_LEVEL || key.size() > RankLimits::MAX_KEY_LENGTH)
      std::abort();
  } else if (upload.error.empty()) {
    std::abort();  // a refusal always says why
  }
  const Parsed<TicketRequest> ticket = ParseTicketRequest(text);
  if (ticket.value && (!IsPlayerId(ticket.value->id) || ticket.value->level < RankLimits::MIN_LEVEL ||
                       ticket.value->level > RankLimits::MAX_LEVEL))
    std::abort();
  const Parsed<int> level = ParseQueryLevel(text);
  if (level.value && (*level.value < RankLimits::MIN_LEVEL || *level.value > RankLimits::MAX_LEVEL)) std::abort();

  static const TicketSeal seal(std::string(TicketSeal::KEY_BYTES, 'k'));
  if (seal.Open(text)) std::abort();

  static const auto trusted = *Cidr::ParseList("10.0.0.0/8,::1/128");
  const std::string peer = "10.1.2.3";
  const std::string client = ClientAddress(peer, text, trusted);
  if (client != peer && !ParseAddress(client)) std::abort();
  if (ClientAddress("192.0.2.1", text, trusted) != "192.0.2.1") std::abort();  // an untrusted peer's header is ignored
  if (auto list = Cidr::ParseList(text)) {
    for (const Cidr& block : *list) (void)block.Contains(peer);
  }
  return 0;
}
