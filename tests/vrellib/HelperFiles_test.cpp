/*
 * Checks the helpers that make folders for a path and download a URL into a file. A download runs
 * as a coroutine on a scene object: its target path is checked first, the request goes through the
 * web client to a small server on another thread, and the body goes through the file writer to
 * disk. Nothing moves unless frames are stepped, so tests run frames until the routine ends and
 * only then look at the file. The service host has to be attached to the engine before a routine
 * starts.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/services/FileWriter.h"
#include "engine/app/Harness.h"
#include "engine/services/WebClient.h"
#include "engine/core/Log.h"
#include "vrellib/GameIO.h"
#include "vrellib/Helper.h"
#include "vrellib/ServiceRun.h"

using engine::LogCapture;
using enginetest::Exists;
using enginetest::ReadFile;
using enginetest::TempFolder;
using enginetest::WriteFile;
using vrel::Helper;
using vreltest::ServiceRun;

namespace {

TEST(CreateDirectoryOnPath, MakesTheFolderPartOfAPath) {
  TempFolder tmp;
  // What follows the last slash is taken as a file name, so only a and b are created.
  ASSERT_TRUE(Helper::CreateDirectoryOnPath(tmp / "a/b/c.png"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b"));
  EXPECT_FALSE(Exists(tmp / "a/b/c.png"));
  WriteFile(tmp / "a/b/keep.txt", "kept");
  EXPECT_TRUE(Helper::CreateDirectoryOnPath(tmp / "a/b/d.png"));  // exists: nothing changes
  EXPECT_EQ(ReadFile(tmp / "a/b/keep.txt"), "kept");
  // Without a slash there is no folder to make, which counts as success.
  EXPECT_TRUE(Helper::CreateDirectoryOnPath("no_folder.png"));
  EXPECT_FALSE(Exists("no_folder.png"));
  LogCapture log;
  EXPECT_FALSE(Helper::CreateDirectoryOnPath(tmp / "a/b/keep.txt/e.png"));  // a file stands in the way
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

// StartCoroutine is called on a component, and this one has no behaviour of its own to disturb the
// frames.
struct Starter : engine::Component {
  ENGINE_COMPONENT(Starter)
};

class Download : public testing::Test {
 protected:
  void SetUp() override {
    server.Get("/moregame/moregame.json", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("[{\"icon\":\"a.png\"}]", "application/json");
    });
    server.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(std::string(10u << 20, 'x'), "application/octet-stream");
    });
    // Any free port will do, so runs side by side don't collide. Binding before the thread starts
    // means Url can already use the port.
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    // Waits at most 5000 sleeps of 1 ms, so a server that doesn't start fails the assertion below
    // and doesn't hang the test.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.is_running());
    run.host().AttachTo(harness.engine());
    starter = harness.engine().CreateGameObject("starter")->AddComponent<Starter>();
  }
  void TearDown() override {
    server.stop();
    // Destroying a thread that is still joinable ends the program. The check is needed because
    // SetUp may stop at its port assertion before the thread is started.
    if (thread.joinable()) thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Frames until the routine has ended (a loopback answer takes real time).
  void RunUntilDone(engine::RoutineHandle routine) {
    // Bounded like the wait in SetUp: a routine that doesn't end fails the expectation after the
    // loop. The sleep leaves the server thread time to answer.
    for (int i = 0; i < 5000 && engine::IsRoutineRunning(routine); ++i) {
      harness.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(engine::IsRoutineRunning(routine));
  }

  engine::Harness harness;
  ServiceRun run;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Raised by handlers on the server's threads and read by the test, hence atomic.
  std::atomic<int> hits = 0;
  Starter* starter = nullptr;
};

TEST_F(Download, AnAnsweredBodyIsWrittenIntoANewFolderReplacingWhatWasThere) {
  const std::string path = vrel::GameIO::GetWritePath() + "/moregame/moregame.json";
  WriteFile(path, "an older and much longer list that must not leave a tail");
  LogCapture log;
  RunUntilDone(starter->StartCoroutine(Helper::DownLoadFile(Url("/moregame/moregame.json"), path)));
  EXPECT_EQ(ReadFile(path), "[{\"icon\":\"a.png\"}]");
  EXPECT_TRUE(log.Contains("downloaded at :" + path));
  // Neither icons nor new exists yet, so the download has to make both.
  const std::string fresh = vrel::GameIO::GetWritePath() + "/icons/new/a.png";
  RunUntilDone(starter->StartCoroutine(Helper::DownLoadFile(Url("/moregame/moregame.json"), fresh)));
  EXPECT_TRUE(Exists(fresh));
}

TEST_F(Download, AnErrorStatusOrNoAnswerWritesNothing) {
  const std::string path = vrel::GameIO::GetWritePath() + "/cache/file.json";
  // The first answers with status 404 and a body that must not be saved; the second goes to a
  // loopback port expected to be closed.
  const std::string urls[] = {Url("/missing"), "http://127.0.0.1:1/closed"};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    LogCapture log;
    RunUntilDone(starter->StartCoroutine(Helper::DownLoadFile(url, path)));
    // Even the folder is absent: it may be made only once a good answer has arrived.
    EXPECT_FALSE(Exists(vrel::GameIO::GetWritePath() + "/cache"));
    EXPECT_EQ(log.Count(), 1) << log.Text();
  }
}

TEST_F(Download, PathsOutsideTheWritableFolderAreRefusedBeforeAnyRequest) {
  const std::string data = vrel::GameIO::GetWritePath();
  WriteFile(run.tmp() / "outside.json", "keep");
  // Among these are a relative name, the writable folder itself, and a sibling folder whose name
  // merely begins with the same characters. That last one means a comparison of beginnings has to
  // end at a separator.
  const std::string paths[] = {
      run.tmp() / "outside.json", data + "/../outside.json", data + "/a/../../outside.json",
      "moregame.json", data, data + "/", data + "x/file.json", "",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    LogCapture log;
    RunUntilDone(starter->StartCoroutine(Helper::DownLoadFile(Url("/moregame/moregame.json"), path)));
    EXPECT_EQ(log.Count(), 1) << log.Text();
  }
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(ReadFile(run.tmp() / "outside.json"), "keep");
  // "." and a doubled slash are accepted, while ".." is refused even where the path would end up
  // inside again.
  EXPECT_TRUE(Helper::IsInWritableFolder(data + "/./sub//file.json"));
  EXPECT_FALSE(Helper::IsInWritableFolder(data + "/sub/../file.json"));  // no ".." at all
}

// A 10 MB body written and fsynced on the frame stalls it for tens of milliseconds.
TEST_F(Download, TheBodyIsWrittenOffTheFrameAndTheRoutineEndsWhenItIsOnDisk) {
  const std::string path = vrel::GameIO::GetWritePath() + "/big/body.bin";
  run.host().fileWriter().Pause();
  engine::RoutineHandle routine = starter->StartCoroutine(Helper::DownLoadFile(Url("/big"), path));
  // InFlight is 0 before the request goes out as well as after it is answered. Waiting for a hit
  // first tells the two apart.
  for (int i = 0; i < 5000 && (hits == 0 || run.host().web().InFlight() > 0); ++i) {
    harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(run.host().web().InFlight(), 0u) << "the body never arrived";
  for (int i = 0; i < 10; ++i) harness.Step();  // frames go on while the write waits
  EXPECT_TRUE(engine::IsRoutineRunning(routine));
  EXPECT_FALSE(Exists(path));
  // The capture must be in place before Resume, because the line may be logged any time after the
  // write is let go.
  LogCapture log;
  run.host().fileWriter().Resume();
  RunUntilDone(routine);
  EXPECT_EQ(std::filesystem::file_size(path), 10u << 20);
  EXPECT_TRUE(log.Contains("downloaded at :" + path)) << log.Text();
}

TEST_F(Download, ALinkedSubFolderLeadingOutsideIsRefusedBeforeAnyRequest) {
  const std::string data = vrel::GameIO::GetWritePath();
  std::filesystem::create_directories(run.tmp() / "outside");
  std::filesystem::create_symlink(run.tmp() / "outside", data + "/icons");
  std::filesystem::create_directories(data + "/real");
  std::filesystem::create_symlink(data + "/real", data + "/linked-inside");
  // In the first path the link is the direct parent. In the second, "new" doesn't exist yet below
  // the link, so the check has to resolve the part that does exist; otherwise the folder would be
  // created outside.
  for (const char* path : {"/icons/a.png", "/icons/new/a.png"}) {
    SCOPED_TRACE(path);
    LogCapture log;
    RunUntilDone(starter->StartCoroutine(Helper::DownLoadFile(Url("/moregame/moregame.json"), data + path)));
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("leads outside")) << log.Text();
  }
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(std::filesystem::is_empty(run.tmp() / "outside"));
  // A link that stays inside the folder is fine.
  RunUntilDone(starter->StartCoroutine(Helper::DownLoadFile(Url("/moregame/moregame.json"), data + "/linked-inside/b.png")));
  EXPECT_EQ(ReadFile(data + "/real/b.png"), "[{\"icon\":\"a.png\"}]");
}

}  // namespace
