#pragma once
// base64url decoding of the proofs that come with uploads.

#include <optional>
#include <string>
#include <string_view>

namespace orbit::server {

// base64url without padding (RFC 4648, section 5), the form a proof travels in. Refuses any
// other character, padding, and a length no encoder makes.
std::optional<std::string> DecodeBase64Url(std::string_view text);

// The other way, for tools and tests that post records.
std::string EncodeBase64Url(std::string_view bytes);

// The encoded length of `bytes` bytes.
constexpr std::size_t Base64UrlLength(std::size_t bytes) { return bytes / 3 * 4 + (bytes % 3 == 0 ? 0 : bytes % 3 + 1); }

}  // namespace orbit::server
