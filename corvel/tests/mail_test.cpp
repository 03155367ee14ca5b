// The mail library as the end-of-work menu calls it: a scratch current
// folder with the message file, the settings naming a fake sendmail that
// stores its arguments and its standard input, and Python's mail parser
// reading the message that arrived.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corvel/mail.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/ui/script.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// Sends real mails through the library and judges them by what comes out at the far end. The Mail
// fixture prepares the current folder, each test then queues its window answers and calls Send,
// and the results come back by three routes: the argument vector through Arguments, the parsed
// message through Parsed, and the boxes shown through Boxes. The current folder and the window
// script belong to the whole process, so these tests cannot run side by side in one process.
constexpr char kSupport[] = "support@example.com";

// Values are compared in hex so that zero bytes, line breaks and non-ASCII bytes cannot disturb
// the one-item-per-line form of Parsed; "1.0" becomes "312e30". The cast keeps a byte such as 0xff
// from giving a negative index where char is signed.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// A file that cannot be opened reads as an empty string, so a missing args.txt appears as an empty
// argument list.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next step uses it.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The library takes its paths and texts in Shift-JIS, while the tests spell theirs in UTF-8.
std::string Cp932(const std::string& utf8) {
  std::string out;
  EXPECT_EQ(platform::Utf8ToCp932(utf8, &out), 0);
  return out;
}

class Mail : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Kept before the chdir below, because TearDown needs the way back.
    saved_ = cwd;
    // mkdtemp replaces the six X in place, so it needs a writable buffer; afterwards the string
    // holds the real folder name.
    std::string pattern = ::testing::TempDir() + "corvel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ui::ScriptReset();
    Texts(kSupport, "The file %s does not exist.", "%d files are attached.");
    // The fake program: each argument on a line of its own, the message
    // as it came, and the exit code the test asks for.
    WriteAll("fake-sendmail",
             "#!/bin/sh\n"
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
             "cat > \"$(dirname \"$0\")/message.eml\"\n"
             "exit $(cat \"$(dirname \"$0\")/exit-code\" 2>/dev/null || echo 0)\n");
    // The library starts the program directly, and a file made by WriteAll has no execute
    // permission.
    ASSERT_EQ(chmod("fake-sendmail", 0755), 0);
    // The program is named with its folder because the script finds its own files through the
    // folder part of $0.
    WriteAll("Quarnel.dat", "[Mail]\nProgram=" + dir_ + "/fake-sendmail\n");
  }
  void TearDown() override {
    ui::ScriptReset();
    platform::FoldersReset();
    // Leaving the folder comes before deleting it; otherwise the next SetUp would start in a
    // folder that no longer exists.
    EXPECT_EQ(chdir(saved_.c_str()), 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Replaces the whole message file, so a test may call it again before a Send to change the
  // texts. The caption and the failure text stay fixed, which is why the expected boxes start with
  // "Mail|".
  static void Texts(const std::string& address, const std::string& missing,
                    const std::string& count) {
    WriteAll("Quarnel.edt", "[MESSAGE]\n207=" + missing + "\n208=" + address + "\n209=" + count +
                                "\n210=Mail\n211=The mail could not be sent.\n");
  }

  // The raw pointers lead into the strings of paths, which outlive the call. An empty list passes
  // a count of 0.
  static int Send(const std::vector<std::string>& paths) {
    std::vector<const char*> raw;
    for (const std::string& p : paths) raw.push_back(p.c_str());
    return corvel::SendAttachedMail(0, static_cast<int>(raw.size()), raw.data());
  }

  // The boxes shown, as "caption|text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    // Taking the log also empties it: the case loop further down expects exactly one box each time
    // round.
    for (const auto& e : ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.title + "|" + e.text);
    return out;
  }

  // A final line feed adds no empty line, so "a\nb\n" gives two items, and a last line without a
  // line feed still counts.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }

  std::vector<std::string> Arguments() const { return Lines(ReadAll(dir_ + "/args.txt")); }
  // The fake stores the message before it reads its exit code, so this tells that the program ran,
  // not that it accepted the mail.
  bool Sent() const { return fs::exists(dir_ + "/message.eml"); }

  // What the mail parser read, one line per item (see mail_check.py).
  std::vector<std::string> Parsed() const {
    // The command goes through a shell unquoted, so neither path may hold blanks or shell
    // characters.
    const std::string command =
        std::string("/usr/bin/python3 ") + QUELMAR_CORVEL_CHECK + " " + dir_ + "/message.eml";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n = 0;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      EXPECT_EQ(pclose(p), 0) << out;
    }
    return Lines(out);
  }

  std::string saved_;
  std::string dir_;
};

TEST(AddressSplit, NameAndAddressAroundTheFirstComma) {
  const struct {
    const char* text;
    const char* name;
    const char* address;
  } cases[] = {
      {"Support Desk, help@example.com", "Support Desk", " help@example.com"},
      {"help@example.com", "", "help@example.com"},
      {", help@example.com", "", " help@example.com"},
      {"  a, b, c@example.com  ", "a", " b, c@example.com"},
      {"   ", "", ""},
  };
  for (const auto& c : cases) {
    const corvel::Address a = corvel::AddressSplit(c.text);
    EXPECT_EQ(a.name, c.name) << c.text;
    EXPECT_EQ(a.address, c.address) << c.text;
  }
}

// Two saved files, the compose window answered Send: the support address
// alone after "-oi --", a body of the count line and one line per file,
// and each attachment byte for byte as on disk.
TEST_F(Mail, TwoFilesGoAsAttachmentsAfterTheComposeWindow) {
  // The length 8 is given because the zero byte would end a plain literal. The 3000 bytes become
  // 4000 base64 characters, enough to need 53 lines.
  const std::string first("PA1\0\x01\xff\r\n", 8), second(3000, '\x7f');
  WriteAll("coat.pa1", first);
  WriteAll("coat.pa2", second);
  ASSERT_EQ(ui::ScriptAppend("form grdBody read\nform btnSend click\n"), 0);
  EXPECT_EQ(Send({"coat.pa1", "coat.pa2"}), corvel::kMailSent);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-oi", "--", kSupport}));
  // The list is compared whole, so an additional header such as From, Cc or Subject fails the test
  // too.
  const std::vector<std::string> expected = {
      "H:To=" + Hex(kSupport),
      "H:MIME-Version=" + Hex("1.0"),
      "H:Content-Type=" + Hex("multipart/mixed; boundary=\"=_quelmar_mail_part\""),
      "B:" + Hex("2 files are attached.\n  (1) coat.pa1\n  (2) coat.pa2\n"),
      "P:Content-Type,Content-Disposition,Content-Transfer-Encoding",
      "F:" + Hex("coat.pa1") + ":" + Hex(first),
      "P:Content-Type,Content-Disposition,Content-Transfer-Encoding",
      "F:" + Hex("coat.pa2") + ":" + Hex(second),
  };
  EXPECT_EQ(Parsed(), expected);
}

// File names a pattern may have: none changes a header or adds one, and
// each arrives as the name it had.
TEST_F(Mail, PatternNamesNeverReachTheHeaders) {
  // Copied as it stands, the last name would start a second To header; percent-encoding turns its
  // line breaks into %0A and %0D.
  const char* names[] = {"my coat.pan", "say \"hi\".pan", "\xe5\x9e\x8b\xe7\xb4\x99.pan",
                         "%s%d.pan", "two\nlines\r\nTo: x@evil.example.pan"};
  for (const char* utf8 : names) {
    SCOPED_TRACE(utf8);
    // Without this, a send that stored nothing would be judged by the message of the name before.
    fs::remove("message.eml");
    WriteAll(utf8, "pattern bytes");
    ASSERT_EQ(ui::ScriptAppend("form btnSend click\n"), 0);
    // The file on disk has the UTF-8 name while Send gets the Shift-JIS one, so the library has to
    // convert it to find the file.
    EXPECT_EQ(Send({Cp932(utf8)}), corvel::kMailSent);
    EXPECT_TRUE(Boxes().empty());
    const std::vector<std::string> parsed = Parsed();
    // Three headers, the body and two lines for the attachment; stopping here keeps the indexes
    // below in range.
    ASSERT_EQ(parsed.size(), 6u);
    EXPECT_EQ(parsed[0], "H:To=" + Hex(kSupport));
    EXPECT_EQ(parsed[1].substr(0, 15), "H:MIME-Version=");
    EXPECT_EQ(parsed[2].substr(0, 15), "H:Content-Type=");
    // The parser reads CR LF as a line feed, inside a line as at its end.
    std::string body = std::string("1 files are attached.\n  (1) ") + utf8 + "\n";
    if (const auto cr = body.find("\r\n"); cr != std::string::npos) body.erase(cr, 1);
    EXPECT_EQ(parsed[3], "B:" + Hex(body));
    EXPECT_EQ(parsed[4], "P:Content-Type,Content-Disposition,Content-Transfer-Encoding");
    EXPECT_EQ(parsed[5], "F:" + Hex(utf8) + ":" + Hex("pattern bytes"));
    EXPECT_EQ(Arguments().size(), 3u) << "one recipient only";
  }
}

// Whatever stops the mail shows one box and sends nothing.
TEST_F(Mail, NothingIsSentWhenSomethingIsWrong) {
  WriteAll("coat.pa1", "one");
  const struct {
    const char* what;
    const char* address;
    const char* missing;
    std::vector<std::string> paths;
    const char* script;
    // The expected box. A missing-file text that is no single-%s format is shown unchanged,
    // followed by a blank and the path: "Missing:" gives "Missing: gone.pan".
    const char* box;
  } cases[] = {
      {"the second path missing",
       kSupport,
       "The file %s does not exist.",
       {"coat.pa1", "coat.pa2"},
       "",
       "Mail|The file coat.pa2 does not exist."},
      {"a missing-file text that is no single-%s format",
       kSupport,
       "Gone: %s%s",
       {"gone.pan"},
       "",
       "Mail|Gone: %s%s gone.pan"},
      {"a missing-file text with no %s",
       kSupport,
       "Missing:",
       {"gone.pan"},
       "",
       "Mail|Missing: gone.pan"},
      {"the compose window cancelled",
       kSupport,
       "",
       {"coat.pa1"},
       "form btnCancel click\n",
       "Mail|The mail could not be sent."},
      {"no support address", "", "", {"coat.pa1"}, "", "Mail|The mail could not be sent."},
      {"an address without @",
       "support.example.com",
       "",
       {"coat.pa1"},
       "",
       "Mail|The mail could not be sent."},
      {"an address with a blank inside",
       "a b@example.com",
       "",
       {"coat.pa1"},
       "",
       "Mail|The mail could not be sent."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Texts(c.address, c.missing, "%d files are attached.");
    // The answer to the box stands last because the box follows the compose window, where one
    // opens at all.
    ASSERT_EQ(ui::ScriptAppend(std::string(c.script) + "box OK\n"), 0);
    EXPECT_EQ(Send(c.paths), corvel::kMailNotSent);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_FALSE(Sent());
  }
  EXPECT_EQ(Send({}), corvel::kMailNotSent) << "nothing to send: no box either";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Mail, AProgramThatRefusesOrIsMissingIsReported) {
  WriteAll("coat.pan", "x");
  // The fake program ends with this code after storing the message, so the test looks at the
  // result and the box and not at Sent.
  WriteAll("exit-code", "75\n");
  ASSERT_EQ(ui::ScriptAppend("form btnSend click\nbox OK\n"), 0);
  EXPECT_EQ(Send({"coat.pan"}), corvel::kMailNotSent);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Mail|The mail could not be sent."});

  WriteAll("Quarnel.dat", "[Mail]\nProgram=" + dir_ + "/no-such-sendmail\n");
  ASSERT_EQ(ui::ScriptAppend("form btnSend click\nbox OK\n"), 0);
  EXPECT_EQ(Send({"coat.pan"}), corvel::kMailNotSent);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Mail|The mail could not be sent."});
}

// Without the compose window the message goes at once; names and Cc go to
// the headers encoded, Bcc only to the argument vector, and recipients the
// program could misread are left out.
TEST_F(Mail, WithoutTheWindowTheMessageGoesAtOnce) {
  WriteAll("coat.pan", "x");
  corvel::MapiMail mail;
  mail.isShowDialog = false;
  // The third recipient is dropped for the blank inside its address; the blank after the comma
  // does no harm, as the first one has it too.
  mail.toAddr = {"Pat \"Q\" Maker, pat@example.com", "-oQ/tmp@x", ", bad address@example.com"};
  mail.ccAddr = {"cc@example.com"};
  mail.bccAddr = {"hidden@example.com"};
  mail.subject = "coat \"%s\" " + Cp932("\xe5\x9e\x8b");
  mail.body = {"hello"};
  mail.files = {"coat.pan"};
  EXPECT_TRUE(mail.Send());
  for (const auto& e : ui::ScriptLogTake())
    EXPECT_TRUE(e.kind != "box" && e.kind != "form") << e.kind << " " << e.title << " " << e.text;
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-oi", "--", "pat@example.com", "-oQ/tmp@x",
                                                   "cc@example.com", "hidden@example.com"}))
      << "after \"--\" an address that looks like an option stays an address";
  const std::vector<std::string> parsed = Parsed();
  ASSERT_GE(parsed.size(), 5u);
  // The message carries the name as an encoded word, since it holds quotes; the backslashes come
  // from the parser's side, which writes the decoded name as a quoted string.
  EXPECT_EQ(parsed[0], "H:To=" + Hex("\"Pat \\\"Q\\\" Maker\" <pat@example.com>, -oQ/tmp@x"));
  EXPECT_EQ(parsed[1], "H:Cc=" + Hex("cc@example.com"));
  EXPECT_EQ(parsed[2], "H:Subject=" + Hex("coat \"%s\" \xe5\x9e\x8b"));

  // A subject or sender with a line break is refused, nothing sent.
  fs::remove("message.eml");
  mail.subject = "coat\r\nBcc: all@example.com";
  EXPECT_FALSE(mail.Send());
  // The subject is made valid again so that only the sender can cause the next refusal.
  mail.subject = "coat";
  mail.fromAddr = "me@example.com\nBcc: all@example.com";
  EXPECT_FALSE(mail.Send());
  EXPECT_FALSE(Sent());

  corvel::MapiMail none;
  none.isShowDialog = false;
  // The comma leaves an empty address behind the name, and that cannot be used.
  none.toAddr = {"Name only,"};
  EXPECT_FALSE(none.Send()) << "no usable To recipient";
}

}  // namespace
