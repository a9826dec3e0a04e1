// forge_upload: takes a real game record (from `orbitleap --record-dir`), doctors it and
// posts it to a rank server as a score upload with a proof. Prints the answer's status and
// text; exits 0 when the server answered at all.
#include <httplib.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Forgery.h"
#include "replay/GameRecordCodec.h"
#include "replay/Replayer.h"
#include "vrellib/Helper.h"

namespace {

const char* kUsage =
    "usage: forge_upload --server http://HOST:PORT --id PLAYER [--record FILE] [--forge KIND]\n"
    "                    [--score N | --assets DIR] [--level N] [--ticket TEXT] [--key KEY]\n"
    "  --record FILE  a game's record; not needed by bomb, long-game, tap-every-frame, huge\n"
    "  --forge KIND   what to doctor (default none): %s\n"
    "  --score N      the score claimed before any raise; without it the record is replayed\n"
    "                 here (--assets DIR, the game's data folder) and its own score claimed\n"
    "  --level N      the level uploaded for (default 1)\n"
    "  --ticket TEXT  put this ticket in the record before doctoring it\n"
    "  --key KEY      send this install key with the upload\n";

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A server that refuses a body by its length closes before it is all sent.
  signal(SIGPIPE, SIG_IGN);
  std::string server, id, recordPath, kind = "none", assets, ticket, key;
  long long score = -1;
  int level = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--server") server = next();
    else if (a == "--id") id = next();
    else if (a == "--record") recordPath = next();
    else if (a == "--forge") kind = next();
    else if (a == "--assets") assets = next();
    else if (a == "--score") score = std::atoll(next().c_str());
    else if (a == "--level") level = std::atoi(next().c_str());
    else if (a == "--ticket") ticket = next();
    else if (a == "--key") key = next();
    else {
      std::fprintf(stderr, kUsage, tools::ForgeryKinds());
      return 2;
    }
  }
  if (server.empty() || id.empty()) {
    std::fprintf(stderr, kUsage, tools::ForgeryKinds());
    return 2;
  }
  std::string record;
  if (!recordPath.empty() && !ReadFile(recordPath, record)) {
    std::fprintf(stderr, "forge_upload: cannot read %s\n", recordPath.c_str());
    return 2;
  }
  if (!ticket.empty()) {
    orbit::GameRecordCodec::Decoded decoded = orbit::GameRecordCodec::Decode(record);
    if (!decoded.record) {
      std::fprintf(stderr, "forge_upload: the record does not decode: %s\n", decoded.error.c_str());
      return 2;
    }
    decoded.record->ticket = ticket;
    record = orbit::GameRecordCodec::Encode(*decoded.record);
  }
  std::optional<tools::Forged> forged = tools::Forge(kind, record);
  if (!forged) {
    std::fprintf(stderr, "forge_upload: cannot make a '%s' forgery of that record\n", kind.c_str());
    return 2;
  }
  if (score < 0) {
    if (assets.empty() || record.empty()) score = 0;
    else score = orbit::Replayer(assets).RunBytes(record).score;
  }
  std::string body = "id=" + id + "&score=" + std::to_string(score + forged->scoreRaise) +
                     "&level=" + std::to_string(level) + (key.empty() ? "" : "&key=" + key) + "&proof=" + vrel::Helper::Base64Url(forged->proof);
  httplib::Client client(server);
  client.set_read_timeout(30, 0);
  client.set_write_timeout(30, 0);
  auto answer = client.Post("/Rank/Slate042/slate042.php", body, "application/x-www-form-urlencoded");
  if (!answer) {
    std::printf("no answer (%s)\n", httplib::to_string(answer.error()).c_str());
    return 1;
  }
  std::printf("%d %s", answer->status, answer->body.c_str());
  if (answer->body.empty() || answer->body.back() != '\n') std::printf("\n");
  return 0;
}
