// End-to-end run of the end-of-work menu's mail command: a saved pattern
// whose name holds a blank and "%s" is opened, the command shows the compose
// window, Send hands the message to a fake sendmail that stores its
// arguments and standard input, and Python's mail parser reads what arrived.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/tests/menu_ids.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Draws a single line element in process, saves it as a pattern and runs the program on that file
// with a prepared script. The stages meet only through files in the test's home folder: the
// settings and the fake mail program must be there before the run, while the screenshot, the
// argument list and the message are read after it. The received message goes through a Python
// checker whose text output is compared whole, so an additional header or attachment line fails
// the test too.
const fs::path kSource = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path();

// Two lower-case digits per byte, so a line feed becomes "0a" and cannot split the checker's
// line-based output. The unsigned cast keeps bytes above 127 from giving a negative index.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string,
// which then shows up as a mismatch in the comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class MailEndToEnd : public programrun::ProgramRunTest {
 protected:
  MailEndToEnd() : ProgramRunTest("mail") {}
};

TEST_F(MailEndToEnd, TheSavedPatternIsMailedAfterTheComposeWindow) {
  const std::string home = folders_.home;
  const char* kName = "coat";
  ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
  store::ElementScratchBuffers sc;
  std::fill(sc.rec, sc.rec + 10, 0.0f);
  sc.rec[2] = 40.0f;
  sc.rec[3] = 20.0f;
  sc.aux[0] = 0;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  store::DrawAttrsCurrent().size = 1;
  patterntest::StartViewSet(0, 0, 60, 40);
  patterntest::InProcessPatternSave(home, kName, previous_);
  const std::string pattern = home + "/patterns/" + kName + ".pan";
  ASSERT_TRUE(fs::exists(pattern));

  // As installed: the support address in the message file beside the
  // program, and the mail program in its settings.
  fs::remove(home + "/Quarnel.edt");
  // Text 208 comes back as the recipient in args.txt, and the %d of 209 becomes 1 in the expected
  // body. Each temporary stream closes at the end of its statement, so the files are complete
  // before the program starts.
  std::ofstream(home + "/Quarnel.edt")
      << "[MESSAGE]\n207=The file %s does not exist.\n208=support@example.com\n"
         "209=%d files are attached.\n210=Mail\n211=The mail could not be sent.\n";
  std::ofstream(home + "/Quarnel.dat") << "[Mail]\nProgram=" << home << "/fake-sendmail\n";
  std::ofstream(home + "/fake-sendmail")
      << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << home
      << "/args.txt\"\ncat > \"" << home << "/message.eml\"\n";
  ::chmod((home + "/fake-sendmail").c_str(), 0755);

  std::string text = programrun::ScriptTextRead(kSource / "shell/tests/e2e/mail_pattern.txt");
  text.replace(text.find("shot ") + 5, 0, home + "/");
  // Searched only after the screenshot path is inserted, as that insertion can shift later
  // positions. The placeholder is 8 characters long, the length replaced below.
  const std::size_t menu = text.find("{0 13 4}");
  ASSERT_NE(menu, std::string::npos);
  text.replace(menu, 8, std::to_string(programrun::MenuIdOf(home, 0, 13, 4)));
  const programrun::RunOutput out = ScriptTextRun("mail_pattern.txt", text, {pattern}, 60);
  // Equal first and last positions mean the log has no second box.
  EXPECT_EQ(out.log.find("box\t"), out.log.rfind("box\t")) << "only the question at quitting\n"
                                                           << out.log;
  EXPECT_NE(out.log.find("edtTo"), std::string::npos) << out.log;
  ASSERT_TRUE(fs::exists(home + "/compose.png"));
  // Kept for review beside the other screenshots of the build.
  const fs::path shots = fs::path(QUELMAR_BIN_DIR).parent_path() / "tests" / "mail_shots";
  fs::create_directories(shots);
  fs::copy_file(home + "/compose.png", shots / "compose.png", fs::copy_options::overwrite_existing);
  EXPECT_EQ(ReadAll(home + "/args.txt"), "-oi\n--\nsupport@example.com\n");

  const std::string command = "/usr/bin/python3 '" +
                              (kSource / "corvel/tests/mail_check.py").string() + "' '" + home +
                              "/message.eml'";
  std::string parsed;
  // If the pipe cannot be opened, parsed stays empty and the comparison below fails. Output is
  // read to its end before pclose, which yields the checker's exit status.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, p)) > 0) parsed.append(buffer, got);
    EXPECT_EQ(pclose(p), 0) << parsed;
  }
  const std::string file = std::string(kName) + ".pan";
  EXPECT_EQ(parsed,
            "H:To=" + Hex("support@example.com") + "\nH:MIME-Version=" + Hex("1.0") +
                "\nH:Content-Type=" + Hex("multipart/mixed; boundary=\"=_quelmar_mail_part\"") +
                "\nB:" + Hex("1 files are attached.\n  (1) " + file + "\n") +
                "\nP:Content-Type,Content-Disposition,Content-Transfer-Encoding\nF:" + Hex(file) +
                ":" + Hex(ReadAll(pattern)) + "\n")
      << "each line: a header, the body, an attachment's headers, its name and bytes";
}

}  // namespace
}  // namespace shell
