// The browser build on the server's own origin: which copy a request gets, its cache headers,
// revalidation, and nothing outside the folder.
#include "SiteFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/RankServerProcess.h"
#include "support/RawHttp.h"

namespace orbit::server::testing {
namespace {

// Makes the parent folders first, since std::ofstream does not. The stream is a temporary, closed
// at the end of the statement, so the file is complete when the caller goes on.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(SiteFiles, AcceptEncoding) {
  struct Case {
    const char* header;
    bool br;
    bool gzip;
  };
  // Names match whole and in either case, so "brotli" is not br. A q of zero refuses a coding
  // however it is written, and 0.001 still accepts it. The star covers codings not named: in
  // "gzip;q=0, *" gzip is refused by its own entry and br is accepted through the star.
  for (const Case& c : std::initializer_list<Case>{
           {"gzip, deflate, br", true, true},
           {"GZIP,BR", true, true},
           {"gzip", false, true},
           {"br;q=0, gzip;q=0.5", false, true},
           {"br; q=0.000, gzip; q=1", false, true},
           {"br;q=0.001", true, false},
           {"*", true, true},
           {"*;q=0, br", true, false},
           {"gzip;q=0, *", true, false},
           {"identity", false, false},
           {"", false, false},
           {"brotli, xgzip", false, false},
       }) {
    EXPECT_EQ(SiteFiles::Accepts(c.header, "br"), c.br) << c.header;
    EXPECT_EQ(SiteFiles::Accepts(c.header, "gzip"), c.gzip) << c.header;
  }
}

TEST(SiteFiles, HashedNames) {
  // A hashed name is a stem, a dot, ten lower-case hex digits, a dot and an extension.
  // "3134d4ba05" has the ten digits; take one away, or either dot, and the name counts as a plain
  // one.
  for (auto [name, hashed] : std::initializer_list<std::pair<const char*, bool>>{
           {"orbitleap.3134d4ba05.data", true},
           {"orbitleap.478d618b76.js", true},
           {"index.html", false},
           {"sw.js", false},
           {".3134d4ba05.data", false},          // no stem
           {"orbitleap.3134D4BA05.data", false},  // the build writes lower case
           {"orbitleap.3134d4ba0.data", false},   // nine digits
           {"orbitleap3134d4ba05.data", false},
           {"orbitleap.3134d4ba05.", false},
       }) {
    EXPECT_EQ(SiteFiles::IsHashedName(name), hashed) << name;
  }
}

// Each file's text says which copy it is, so a response body shows what was picked. GoogleTest
// builds a new fixture for each test, so every test gets a folder of its own.
class SiteFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.Path() / "site";
    Write(root_ / "index.html", "<html>page</html>");
    Write(root_ / "index.html.br", "BR-PAGE");
    Write(root_ / "index.html.gz", "GZ-PAGE");
    // Ten digits after the stem make this a hashed name. It has a .gz copy and no .br, for the
    // fallback cases.
    Write(root_ / "orbitleap.0123456789.wasm", "WASM");
    Write(root_ / "orbitleap.0123456789.wasm.gz", "GZ-WASM");
    Write(root_ / "icons/icon_192.png", "PNG");
    // Sits beside the site folder, one step up, where "/../secret.txt" would lead.
    Write(dir_.Path() / "secret.txt", "secret");
    // Two links lead to that file: one under a name of its own, one posing as the br copy of the
    // icon.
    std::filesystem::create_symlink(dir_.Path() / "secret.txt", root_ / "out.txt");
    std::filesystem::create_symlink(dir_.Path() / "secret.txt", root_ / "icons/icon_192.png.br");
  }
  // Asks SiteFiles directly, with no server. An empty accept or etag leaves the header out
  // altogether. found receives what Answer returned, false when the site has nothing for the path.
  HttpResponse Get(const std::string& path, const std::string& accept = "", const std::string& etag = "",
                   bool* found = nullptr) {
    HttpRequest request;
    request.method = "GET";
    request.path = path;
    if (!accept.empty()) request.headers.emplace_back("accept-encoding", accept);
    if (!etag.empty()) request.headers.emplace_back("If-None-Match", etag);
    HttpResponse response;
    std::string error;
    // A new SiteFiles for each call, so no state in the object carries over from one request to
    // the next.
    bool ok = SiteFiles(root_).Answer(request, response, error);
    if (found) *found = ok;
    return response;
  }
  TempDir dir_;
  std::filesystem::path root_;
};

TEST_F(SiteFolder, PicksTheCopyTheRequestAccepts) {
  struct Case {
    const char* path;
    const char* accept;
    const char* body;
    const char* coding;
    const char* type;
  };
  // br wins over gzip even when the header lists gzip first. If the accepted copy does not exist,
  // the plain file goes out with no Content-Encoding. The type follows the requested name, not the
  // .br or .gz suffix.
  for (const Case& c : std::initializer_list<Case>{
           {"/", "gzip, deflate, br", "BR-PAGE", "br", "text/html; charset=utf-8"},
           {"/index.html", "gzip", "GZ-PAGE", "gzip", "text/html; charset=utf-8"},
           {"/index.html", "", "<html>page</html>", "", "text/html; charset=utf-8"},
           {"/orbitleap.0123456789.wasm", "br, gzip", "GZ-WASM", "gzip", "application/wasm"},  // no .br
           {"/orbitleap.0123456789.wasm", "br", "WASM", "", "application/wasm"},
           // A copy that leads out of the folder is never sent: the file itself is.
           {"/icons/icon_192.png", "br", "PNG", "", "image/png"},
       }) {
    HttpResponse r = Get(c.path, c.accept);
    EXPECT_EQ(r.status, 200) << c.path << " " << c.accept;
    EXPECT_EQ(r.body, c.body) << c.path << " " << c.accept;
    EXPECT_EQ(r.Header("Content-Encoding"), c.coding) << c.path << " " << c.accept;
    EXPECT_EQ(r.contentType, c.type) << c.path;
    // Expected on the plain file too: without it a shared cache could hand one client's coding to
    // another that does not accept it.
    EXPECT_EQ(r.Header("Vary"), "Accept-Encoding") << c.path;
  }
}

TEST_F(SiteFolder, HashedNamesKeptAYearTheRestRevalidated) {
  // A hashed name can be kept long because new contents get a new name; index.html keeps its name
  // and has to be asked for again.
  EXPECT_EQ(Get("/orbitleap.0123456789.wasm").Header("Cache-Control"), SiteFiles::LONG_CACHE);
  EXPECT_EQ(Get("/").Header("Cache-Control"), SiteFiles::SHORT_CACHE);
  HttpResponse first = Get("/", "br");
  std::string etag(first.Header("ETag"));
  ASSERT_EQ(etag.front(), '"');
  EXPECT_NE(etag, Get("/", "gzip").Header("ETag"));  // each copy its own validator
  // The forms If-None-Match may take: the tag alone, within a list, marked weak with W/, and the
  // star that matches whatever is there.
  for (const std::string& asked : {etag, "\"x\", " + etag, "W/" + etag, std::string("*")}) {
    HttpResponse again = Get("/", "br", asked);
    EXPECT_EQ(again.status, 304) << asked;
    EXPECT_EQ(again.body, "") << asked;
    EXPECT_EQ(again.Header("ETag"), etag) << asked;
  }
  EXPECT_EQ(Get("/", "gzip", etag).status, 200);  // the br copy's tag does not fit the gzip one
}

TEST_F(SiteFolder, NothingOutsideTheFolder) {
  // "/out.txt" is a real entry of the folder whose link leads outside, so looking at the path text
  // is not enough to refuse it. Folders, dot names, a doubled slash and a path without its leading
  // slash get no answer either.
  for (const char* path : {"/../secret.txt", "/out.txt", "/icons", "/icons/", "/.hidden", "/missing.js",
                           "//index.html", "", "index.html"}) {
    // Starts as true, so the false checked below has to come from Answer.
    bool found = true;
    HttpResponse r = Get(path, "", "", &found);
    EXPECT_FALSE(found) << path;
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
  }
}

// Through a real server: the copy goes out byte for byte (the transport compresses nothing
// again), and the rank and more-games paths still come before the site's.
TEST(SiteFiles, ServedByTheRankServer) {
  // Declared before the server and so destroyed after it: the folder outlasts the object that uses
  // it.
  TempDir dir;
  const auto site = dir.Path() / "site";
  Write(site / "index.html", "<html>page</html>");
  Write(site / "index.html.br", "BR-PAGE");
  Write(site / "orbitleap.0123456789.js", "console.log(1)");
  Write(site / "empty.txt", "");
  Write(dir.Path() / "static/moregame/moregame.json", R"({"games":[]})");
  RankServerProcess server({"--listen", "127.0.0.1:0", "--data", (dir.Path() / "data").string(), "--site",
                            site.string(), "--static", (dir.Path() / "static").string()},
                           dir.Path() / "server.log");
  // Writes the request by hand so that the checks see the response as sent, headers included.
  auto get = [&](const std::string& target, const std::string& accept) {
    return RawHttp(server.Port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\nAccept-Encoding: " + accept +
                                      "\r\nConnection: close\r\n\r\n");
  };
  RawResponse page = get("/", "gzip, deflate, br");
  EXPECT_EQ(page.status, 200);
  // The blank line that ends the headers is part of the match, so the body must be exactly these
  // bytes.
  EXPECT_TRUE(page.text.ends_with("\r\n\r\nBR-PAGE")) << page.text;
  EXPECT_NE(page.text.find("Content-Encoding: br\r\n"), std::string::npos) << page.text;
  EXPECT_NE(page.text.find("Cache-Control: no-cache\r\n"), std::string::npos) << page.text;
  // Revalidated: a 304 with no body, and the connection answered, not held.
  std::size_t at = page.text.find("ETag: ");
  ASSERT_NE(at, std::string::npos);
  // "ETag: " is six characters long. With at = 100 and the line end at 110, the tag starts at 106
  // and is 110 - 100 - 6 = 4 characters, quotes included.
  std::string etag = page.text.substr(at + 6, page.text.find("\r\n", at) - at - 6);
  RawResponse same = RawHttp(server.Port(), "GET / HTTP/1.1\r\nHost: x\r\nAccept-Encoding: br\r\nIf-None-Match: " +
                                                etag + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(same.status, 304) << same.text;
  EXPECT_TRUE(same.text.ends_with("\r\n\r\n")) << same.text;
  EXPECT_NE(same.text.find("Content-Length: 0\r\n"), std::string::npos) << same.text;
  RawResponse js = get("/orbitleap.0123456789.js", "gzip, br");
  EXPECT_TRUE(js.text.ends_with("\r\n\r\nconsole.log(1)")) << js.text;  // no copy: sent as it is
  EXPECT_EQ(js.text.find("Content-Encoding"), std::string::npos) << js.text;
  EXPECT_NE(js.text.find("Cache-Control: public, max-age=31536000, immutable\r\n"), std::string::npos);
  EXPECT_TRUE(get("/moregame/moregame.json", "").text.ends_with(R"({"games":[]})"));
  // No such file was written to either folder, so the 200 comes from the server's own rank path.
  EXPECT_EQ(get("/Rank/Slate042/get_rank_slate042.php?level=1", "").status, 200);
  // An empty file is still a file: 200 with no body, unlike the missing one below.
  EXPECT_EQ(get("/empty.txt", "br").status, 200);
  EXPECT_EQ(get("/missing.js", "").status, 404);
}

}  // namespace
}  // namespace orbit::server::testing
