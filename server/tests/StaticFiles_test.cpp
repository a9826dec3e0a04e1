// The more-games files: served from --static DIR, never anything outside DIR/moregame.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RankServerProcess.h"
#include "support/RawHttp.h"

namespace orbit::server::testing {
namespace {

// An ofstream does not create folders, so they are made first. The temporary stream closes at the
// end of its statement, so the text is on disk before a server starts.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The target goes into the request line as written, so dot segments and percent escapes are not
// tidied away before sending.
RawResponse RawGet(int port, const std::string& target) {
  return RawHttp(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
}

TEST(StaticFiles, ServesTheMoreGamesFolderOnly) {
  TempDir dir;
  const auto root = dir.Path() / "www";
  Write(root / "moregame/moregame.json", R"({"games":[]})");
  Write(root / "moregame/icons/a.png", "PNG");
  Write(root / "moregame/.hidden", "secret");
  Write(root / "secret.txt", "secret");
  Write(dir.Path() / "outside.txt", "secret");
  // Three links lead out of moregame: to a file outside the root, to one inside the root, and to a
  // whole directory. Every file behind them holds the word "secret", which the loop below looks
  // for.
  std::filesystem::create_symlink(dir.Path() / "outside.txt", root / "moregame/out.json");
  std::filesystem::create_symlink(root / "secret.txt", root / "moregame/up.json");
  std::filesystem::create_directory_symlink(dir.Path(), root / "moregame/all");

  RankServerProcess server({"--listen", "127.0.0.1:0", "--data", (dir.Path() / "data").string(), "--static",
                            root.string()},
                           dir.Path() / "server.log");
  RawResponse list = RawGet(server.Port(), "/moregame/moregame.json");
  EXPECT_EQ(list.status, 200);
  EXPECT_NE(list.text.find("Content-Type: application/json"), std::string::npos);
  EXPECT_TRUE(list.text.ends_with(R"({"games":[]})"));
  RawResponse icon = RawGet(server.Port(), "/moregame/icons/a.png");
  EXPECT_EQ(icon.status, 200);
  EXPECT_NE(icon.text.find("Content-Type: image/png"), std::string::npos);

  // Plain and encoded parent steps, a hidden file, the links, folders, a missing file, a doubled
  // slash and an encoded NUL before a harmless extension.
  for (const std::string target :
       {"/moregame/../secret.txt", "/moregame/%2e%2e/secret.txt", "/moregame/..%2fsecret.txt",
        "/moregame/.hidden", "/moregame/out.json", "/moregame/up.json", "/moregame/all/outside.txt",
        "/moregame/icons", "/moregame/", "/moregame/missing.json", "/secret.txt", "/moregame//moregame.json",
        "/moregame/moregame.json%00.png"}) {
    RawResponse response = RawGet(server.Port(), target);
    // Integer division accepts any 4xx status, so 403 and 404 both pass while 200 and 500 fail.
    EXPECT_EQ(response.status / 100, 4) << target;
    EXPECT_EQ(response.text.find("secret"), std::string::npos) << target;
  }
}

TEST(StaticFiles, NothingIsServedWithoutTheOption) {
  TempDir dir;
  Write(dir.Path() / "moregame/moregame.json", "{}");
  RankServerProcess server({"--listen", "127.0.0.1:0", "--data", (dir.Path() / "data").string()},
                           dir.Path() / "server.log");
  EXPECT_EQ(RawGet(server.Port(), "/moregame/moregame.json").status, 404);
}

}  // namespace
}  // namespace orbit::server::testing
