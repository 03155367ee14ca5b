// End-to-end runs of the tablet digitizer from the window: the program
// reads COM3, a pseudo-terminal made with socat, on whose other end a
// simulated tablet digitizes a piece once the program has set the line up
// (it sends XON then). The target points are typed, so tablet centimetres
// land on drawing units.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "digitize/tablet_records.h"
#include "digitize/tests/tablet_simulator.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace digitizer_e2e_cases {
namespace {

namespace fs = std::filesystem;

struct Element {
  int16_t kind;
  std::vector<float> rec;
  int16_t count;
};

class DigitizerEndToEnd : public programrun::ProgramRunTest {
 protected:
  DigitizerEndToEnd() : ProgramRunTest("dgt") {}

  // The port settings: the tablet on COM3 for both inputs, read by the
  // program itself, the modem lines checked or not; the model.
  void SettingsWrite(int16_t model, int16_t modemCheck, int16_t link = digitize::kLinkPort) {
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::vector<char> bytes(2 * 42, ' ');
    const int16_t shorts[11] = {3, 1, 3, 1, 1, 1, 1, 1, link, 1, modemCheck};
    for (int16_t s : shorts) {
      bytes.push_back(static_cast<char>(s & 0xFF));
      bytes.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
    std::ofstream(settings + "/$$port.par", std::ios::binary).write(bytes.data(), bytes.size());
    const char digtyp[2] = {static_cast<char>(model), 0};
    std::ofstream(settings + "/$$digtyp.par", std::ios::binary).write(digtyp, 2);
    pty_ = std::make_unique<tabletsim::PtyPair>(folders_.home);
    ASSERT_TRUE(pty_->Ready());
    std::ofstream(settings + "/drives.ini") << "[devices]\ncom3=" << pty_->DevicePath() << "\n";
  }

  // The elements the run left in the work file.
  std::vector<Element> Left() {
    std::vector<Element> out;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return out;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      out.push_back({kind, std::vector<float>(sc.rec, sc.rec + 32), sc.aux[0]});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return out;
  }

  std::unique_ptr<tabletsim::PtyPair> pty_;
};

// Digitize to two points, targets (2, 3) and (30, 3) typed; the tablet
// digitizes its references there, a four-corner polyline, a seven-point
// curve and a grain line by menu box 4; Enter answers the end question.
constexpr const char* kTwoTargets =
    "chars dg2\nkey ENTER\nchars ax2,ay3\nkey ENTER\nchars ax30,ay3\nkey ENTER\n";

class DigitizerModels : public DigitizerEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(DigitizerModels, TabletDigitizesAPieceThroughTheSerialPort) {
  const int model = GetParam();
  SettingsWrite(static_cast<int16_t>(model), 2);
  auto rec = [model](int button, double x, double y) {
    return tabletsim::RecordAt(model, button, x, y) + "\r\n";
  };
  std::vector<std::string> records = {rec(1, 2, 3), rec(1, 30, 3)};
  for (auto [x, y] : {std::pair{5.0, 10.0}, {15.0, 10.0}, {15.0, 20.0}, {5.0, 20.0}})
    records.push_back(rec(1, x, y));
  records.push_back(rec(4, 0, 30));
  for (int i = 0; i < 7; ++i) records.push_back(rec(2, 5 + 2 * i, 25 + (i % 3)));
  records.push_back(rec(4, 0, 30));
  for (const std::string& r :
       {rec(1, 7, 1), rec(1, 10, 12), rec(1, 10, 18), rec(2, 0, 30), rec(4, 0, 30)})
    records.push_back(r);
  bool started = false;
  std::thread tablet([&] {
    started = pty_->AwaitXon(30000);
    for (const std::string& r : records) {
      pty_->Send(r.substr(0, 4));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pty_->Send(r.substr(4));
    }
  });
  const std::string script = std::string(kTwoTargets) + "wait 4000\nkey ENTER\nclose\nbox NO\n";
  // The tablet is not a program the run started, so the script's wait must
  // pass whole for it to send its records.
  const programrun::RunOutput out =
      ScriptTextRun("digitize.txt", script, {}, 90, {{"QUELMAR_SCRIPT_WAIT_PERCENT", "100"}});
  tablet.join();
  ASSERT_TRUE(started) << "the program set the line up";
  int beeps = 0;
  for (size_t at = out.log.find("beep"); at != std::string::npos; at = out.log.find("beep", at + 4))
    ++beeps;
  EXPECT_GE(beeps, 2 * static_cast<int>(records.size())) << "one beep per record";

  const std::vector<Element> left = Left();
  const double rx = tabletsim::Resolution(model, false), ry = tabletsim::Resolution(model, true);
  int corners = 0, curves = 0, shafts = 0;
  for (const Element& e : left) {
    if (e.kind == store::kKindCurve) {
      ++curves;
      EXPECT_EQ(e.count, 7);
      EXPECT_NEAR(e.rec[12], 17, 2 * rx);
      EXPECT_NEAR(e.rec[13], 25, 2 * ry);
    }
    if (e.kind != store::kKindLine) continue;
    const bool onSquare = (std::abs(e.rec[0] - 5) < 0.05 || std::abs(e.rec[0] - 15) < 0.05) &&
                          (std::abs(e.rec[1] - 10) < 0.05 || std::abs(e.rec[1] - 20) < 0.05) &&
                          (std::abs(e.rec[2] - 5) < 0.05 || std::abs(e.rec[2] - 15) < 0.05);
    corners += onSquare;
    shafts += std::abs(e.rec[0] - 10) < 0.05 && std::abs(e.rec[2] - 10) < 0.05 &&
              std::abs(std::abs(e.rec[3] - e.rec[1]) - 6) < 0.05;
  }
  EXPECT_EQ(corners, 3) << "three sides of the polyline";
  EXPECT_EQ(curves, 1);
  EXPECT_EQ(shafts, 1) << "the grain line's shaft";
}

INSTANTIATE_TEST_SUITE_P(Models, DigitizerModels, ::testing::Values(1, 12, 14));

// The records come through the mailbox an outside program fills: the test
// maps the runtime folder's mailbox file, as that program would, and puts
// one record at a time while the input waits (the references, a
// four-corner polyline ended by menu box 4, and the end by box 4 again).
TEST_F(DigitizerEndToEnd, RecordsComeThroughTheMailboxAnOutsideProgramFills) {
  SettingsWrite(1, 2, digitize::kLinkMailbox);
  std::vector<std::string> records = {tabletsim::RecordAt(1, 1, 2, 3),
                                      tabletsim::RecordAt(1, 1, 30, 3)};
  for (auto [x, y] : {std::pair{5.0, 10.0}, {15.0, 10.0}, {15.0, 20.0}, {5.0, 20.0}})
    records.push_back(tabletsim::RecordAt(1, 1, x, y));
  records.push_back(tabletsim::RecordAt(1, 4, 0, 30));
  records.push_back(tabletsim::RecordAt(1, 4, 0, 30));
  const std::string path = folders_.runtime + "/quelmar/" + digitize::kMailboxFileName;
  bool mapped = false;
  intptr_t window = 0;
  std::thread filler([&] {
    int fd = -1;
    for (int tries = 0; tries < 600 && fd < 0; ++tries) {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fd < 0) return;
    void* block = ::mmap(nullptr, sizeof(digitize::DigitizerRecordMailbox), PROT_READ | PROT_WRITE,
                         MAP_SHARED, fd, 0);
    ::close(fd);
    if (block == MAP_FAILED) return;
    mapped = true;
    auto* box = static_cast<volatile digitize::DigitizerRecordMailbox*>(block);
    // The input starts once the script has typed its two targets.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    window = box->window;
    for (const std::string& r : records) {
      for (size_t k = 0; k < r.size(); ++k) box->text[k] = r[k];
      box->length = static_cast<int16_t>(r.size());
      std::atomic_thread_fence(std::memory_order_release);
      box->sequence = static_cast<int16_t>(box->sequence + 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ::munmap(block, sizeof(digitize::DigitizerRecordMailbox));
  });
  const std::string script = std::string(kTwoTargets) + "wait 6000\nkey ENTER\nclose\nbox NO\n";
  // The filler is not a program the run started, so the script's wait must
  // pass whole for it to put its records.
  const programrun::RunOutput out =
      ScriptTextRun("mailbox.txt", script, {}, 90, {{"QUELMAR_SCRIPT_WAIT_PERCENT", "100"}});
  filler.join();
  ASSERT_TRUE(mapped) << "the program made its mailbox file";
  EXPECT_NE(window, 0) << "the main window's handle is left in the mailbox";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the mailbox is the user's own";
  int corners = 0;
  for (const Element& e : Left())
    if (e.kind == store::kKindLine &&
        (std::abs(e.rec[0] - 5) < 0.05 || std::abs(e.rec[0] - 15) < 0.05) &&
        (std::abs(e.rec[1] - 10) < 0.05 || std::abs(e.rec[1] - 20) < 0.05))
      ++corners;
  EXPECT_EQ(corners, 3) << "three sides of the polyline\n" << out.log;
}

TEST_F(DigitizerEndToEnd, SilentModemLinesAreReportedAndNothingIsRead) {
  SettingsWrite(1, 1);
  const programrun::RunOutput out =
      ScriptTextRun("modem.txt", std::string(kTwoTargets) + "box OK\nclose\nbox OK\n", {}, 60);
  EXPECT_NE(out.log.find("does not answer"), std::string::npos) << out.log;
}

TEST_F(DigitizerEndToEnd, DigitizingProgramIsStartedFromItsSetting) {
  SettingsWrite(1, 2);
  const programrun::RunOutput out =
      ScriptTextRun("program.txt", "chars dg5\nkey ENTER\nbox OK\nclose\nbox OK\n", {}, 60);
  EXPECT_NE(out.log.find("wmux.exe"), std::string::npos) << out.log;
  EXPECT_NE(out.log.find("cannot be started"), std::string::npos) << "a failed start is told";
}

// Digitizing to one point chooses the size and the tablet model on the size
// panel: model 12 is chosen in its pull-down, size 3 among the sizes; on
// leaving the panel the model is written to the tablet's settings, whose
// port (modem lines checked, none answering) then says it does not answer.
TEST_F(DigitizerEndToEnd, SizePanelChoosesTheTabletModel) {
  SettingsWrite(5, 1);
  const programrun::RunOutput out = ScriptTextRun("model.txt",
                                                  "chars dg1\nkey ENTER\n"
                                                  "chars ax0,ay0\nkey ENTER\nwait 300\n"
                                                  "click L 430 571\nwait 300\n"
                                                  "click L 428 259\nwait 300\n"
                                                  "click L 307 311\nwait 300\n"
                                                  "shot chosen.png\n"
                                                  "key ESC\nbox OK\n"
                                                  "close\nbox OK\n",
                                                  {}, 60);
  EXPECT_NE(out.log.find("does not answer"), std::string::npos) << out.log;
  std::ifstream f(programrun::SettingsFolderOf(folders_.home) + "/$$digtyp.par", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(bytes, std::string("\x0c\x00", 2)) << "the model chosen, as one short";
  // The panel after the choices: size 3 current, model 12 in the list's head.
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/chosen.png");
  picturetest::ExpectLikeReference(picturetest::Crop(shot, platform::ui::Rect{220, 170, 584, 614}),
                                   "size_panel_tablet_model.png", 40);
}

}  // namespace
}  // namespace digitizer_e2e_cases
}  // namespace shell
