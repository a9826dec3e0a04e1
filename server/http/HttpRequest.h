#pragma once

// A request as the handlers see it, whatever transport read it: method, target, decoded path
// and query, headers looked up without regard to case, the whole body and the client address.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbit::server {

struct HttpRequest {
  std::string method;  // as sent, "GET", "POST", ...
  std::string target;  // raw, path and query as on the wire
  std::string path;    // the target's path, percent-decoded
  std::vector<std::pair<std::string, std::string>> params;  // the query, decoded, in order
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The client: the peer, or the hop a trusted proxy forwarded for.
  std::string remoteAddress;

  // The first header of that name (any case), empty when absent.
  std::string_view Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The first query parameter of that name, empty when absent.
  std::string_view Param(std::string_view name) const;

  // Fills path and params from target.
  void SplitTarget();
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// %XX escapes decoded; with `plusIsSpace` (query strings) '+' too. Bad escapes are kept as they are.
std::string PercentDecoded(std::string_view text, bool plusIsSpace);

}  // namespace orbit::server
