// The engine's web requests on the browser's fetch, run in chromium by web/browser_test.mjs
// (built only by the browser build: cmake/Web.cmake). Prints one line, "web-check {json}",
// with what each request gave; the test judges it.
//   web_check.html?origin=http://127.0.0.1:P&closed=Q    Q: a loopback port nobody listens on
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/MainLoop.h"
#include "engine/core/AtomicFile.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"
#include "engine/services/WebForm.h"

namespace {

struct Probe {
  std::string name;
  std::shared_ptr<engine::WebRequest> request;
  int callbacks = 0;
  bool doneBeforePoll = false;
};

std::string QueryValue(const char* key) {
  std::string script = "new URLSearchParams(location.search).get('" + std::string(key) + "') || ''";
  return emscripten_run_script_string(script.c_str());
}

}  // namespace

int main() {
  const std::string origin = QueryValue("origin");
  const std::string closed = QueryValue("closed");
  std::string error;
  engine::AtomicFile::Write("/tmp/note.txt", "a file of ours", error);

  auto web = std::make_shared<engine::WebClient>(engine::WebClientDef{.timeoutMs = 8000, .readOnlyFolder = "/tmp"});
  auto small = std::make_shared<engine::WebClient>(engine::WebClientDef{.maxBodyBytes = 64, .timeoutMs = 8000});
  auto probes = std::make_shared<std::vector<Probe>>();
  probes->reserve(8);
  auto add = [&](std::string name, auto start) {
    probes->push_back(Probe{std::move(name)});
    Probe& p = probes->back();
    size_t index = probes->size() - 1;
    p.request = start([probes, index](engine::WebRequest&) { ++(*probes)[index].callbacks; });
    p.doneBeforePoll = p.request->IsDone();
  };
  add("page", [&](auto cb) { return web->Get(origin + "/web_check.html", cb); });
  add("missing", [&](auto cb) { return web->Get(origin + "/no-such-file", cb); });
  add("server_down", [&](auto cb) { return web->Get("http://127.0.0.1:" + closed + "/Rank/list?level=1", cb); });
  engine::WebForm form;
  form.Add("id", "2024_01_02 03").Add("score", 37);
  add("post", [&](auto cb) { return web->PostForm(origin + "/echo", form, cb); });
  add("file", [&](auto cb) { return web->Get("note.txt", cb); });
  add("over_limit", [&](auto cb) { return small->Get(origin + "/web_check.html", cb); });
  add("released", [&](auto cb) { return web->Get(origin + "/web_check.html", cb); });
  (*probes)[6].request->Release();

  auto frames = std::make_shared<int>(0);
  engine::MainLoop::Run(
      [web, small, probes, frames] {
        ++*frames;
        web->Poll();
        small->Poll();
        for (size_t i = 0; i < probes->size(); ++i)
          if (i != 6 && !(*probes)[i].request->IsDone()) return *frames < 600;
        return false;
      },
      [probes, frames] {
        nlohmann::json out;
        out["frames"] = *frames;
        for (const Probe& p : *probes) {
          out[p.name] = {{"done", p.request->IsDone()},
                         {"done_before_poll", p.doneBeforePoll},
                         {"callbacks", p.callbacks},
                         {"status", p.request->Status()},
                         {"error", p.request->Error()},
                         {"text", std::string(p.request->Text().substr(0, 200))}};
        }
        std::printf("web-check %s\n", out.dump().c_str());
        std::fflush(stdout);
      },
      false);
  return 0;
}
