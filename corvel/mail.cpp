// Sending: the compose window, the message and the sendmail-compatible
// program; and SendAttachedMail, the export the end-of-work menu calls.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "corvel/mail.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace corvel {
namespace {

namespace ui = platform::ui;

std::string Trim(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

constexpr char kTextFileName[] = "Quarnel.edt";

// A file of the current folder, else the one shipped beside the program;
// "" when neither exists.
std::string FileBesideProgram(const std::string& name) {
  const std::string here = platform::NativePath(name);
  if (!here.empty() && platform::PathKindGet(here) == platform::PathKind::File) return here;
  const std::string program = platform::ProgramFolder();
  if (program.empty()) return std::string();
  const std::string shipped =
      platform::NativePath(program + (program.back() == '/' ? "" : "/") + name);
  return !shipped.empty() && platform::PathKindGet(shipped) == platform::PathKind::File
             ? shipped
             : std::string();
}

// The library's texts, by section and key, from the message file; the text
// that says what is missing when the file or the key is.
class MailTexts {
 public:
  MailTexts() : m_path(FileBesideProgram(kTextFileName)) {}
  std::string Read(const char* section, const char* key) const {
    if (m_path.empty()) return std::string("Massage File is not found. (") + kTextFileName + ")";
    const std::string value = Trim(platform::ProfileStringGet(section, key, "", m_path));
    if (value.empty()) return std::string("Massage is not found. (") + section + " : " + key + ")";
    return value;
  }

 private:
  std::string m_path;
};

// An attachment larger than this is refused rather than read into memory.
constexpr std::uintmax_t kAttachmentLimit = 64u << 20;

std::string Utf8(const std::string& cp932) {
  std::string out;
  return platform::Cp932ToUtf8(cp932, &out) == 0 ? out : cp932;
}

// The file name part of a program path.
std::string FileNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool FileRead(const std::string& programPath, std::string* bytes) {
  const std::string native = platform::NativePath(programPath);
  if (native.empty()) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uintmax_t>(size) > kAttachmentLimit) return false;
  in.seekg(0);
  bytes->assign(static_cast<std::size_t>(size), '\0');
  return static_cast<bool>(in.read(bytes->data(), size));
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// The recipients that can go into a header: a usable address, and a name
// without a line break.
void Accept(const std::vector<std::string>& texts, std::vector<Address>* into) {
  for (const std::string& text : texts) {
    Address a = AddressSplit(text);
    a.address = Trim(a.address);
    if (AddressUsable(a.address) && !HasLineBreak(a.name)) into->push_back(a);
  }
}

// The compose window: recipients, subject, body and attachment names, with
// Send and Cancel.  True on Send.
bool ComposeShow(std::uint32_t owner, const MapiMail& mail, const std::vector<Address>& to) {
  ui::Form form;
  form.name = "fmMailCompose";
  form.caption = "Send mail";
  form.clientWidth = 480;
  form.clientHeight = 360;
  auto add = [&form](ui::FormControl c) { form.controls.push_back(std::move(c)); };
  std::string toText;
  for (const Address& a : to)
    toText += (toText.empty() ? "" : "; ") +
              (a.name.empty() ? a.address : a.name + " <" + a.address + ">");
  ui::FormControl c;
  c.kind = ui::FormControlKind::Label, c.name = "lblTo", c.text = "To:", c.rect = {8, 12, 80, 30};
  add(c);
  c = {}, c.kind = ui::FormControlKind::Edit, c.name = "edtTo", c.readOnly = true;
  c.text = toText, c.rect = {84, 8, 472, 32};
  add(c);
  c = {}, c.kind = ui::FormControlKind::Label, c.name = "lblSubject", c.text = "Subject:";
  c.rect = {8, 44, 80, 62};
  add(c);
  c = {}, c.kind = ui::FormControlKind::Edit, c.name = "edtSubject", c.readOnly = true;
  c.text = mail.subject, c.rect = {84, 40, 472, 64};
  add(c);
  c = {}, c.kind = ui::FormControlKind::Label, c.name = "lblBody", c.text = "Message:";
  c.rect = {8, 76, 80, 94};
  add(c);
  c = {}, c.kind = ui::FormControlKind::StringGrid, c.name = "grdBody", c.rowSelect = true;
  c.rect = {84, 72, 472, 220}, c.colWidths = {380};
  ui::FormGridSize(c, 1, static_cast<int>(mail.body.size()));
  for (std::size_t i = 0; i < mail.body.size(); ++i)
    ui::FormGridCellSet(c, 0, static_cast<int>(i), mail.body[i]);
  add(c);
  c = {}, c.kind = ui::FormControlKind::Label, c.name = "lblFiles", c.text = "Attached:";
  c.rect = {8, 232, 80, 250};
  add(c);
  c = {}, c.kind = ui::FormControlKind::StringGrid, c.name = "grdFiles", c.rowSelect = true;
  c.rect = {84, 228, 472, 312}, c.colWidths = {380};
  ui::FormGridSize(c, 1, static_cast<int>(mail.files.size()));
  for (std::size_t i = 0; i < mail.files.size(); ++i)
    ui::FormGridCellSet(c, 0, static_cast<int>(i), FileNameOf(mail.files[i]));
  add(c);
  c = {}, c.kind = ui::FormControlKind::Button, c.name = "btnSend", c.text = "Send";
  c.rect = {296, 324, 376, 352}, c.modalResult = ui::kModalOk, c.isDefault = true;
  add(c);
  c = {}, c.kind = ui::FormControlKind::Button, c.name = "btnCancel", c.text = "Cancel";
  c.rect = {392, 324, 472, 352}, c.modalResult = ui::kModalCancel, c.isCancel = true;
  add(c);
  return ui::FormRun(owner, form) == ui::kModalOk;
}

std::string MailProgram() {
  const std::string settings = FileBesideProgram(kMailSettingsFile);
  const std::string program =
      settings.empty()
          ? ""
          : Trim(platform::ProfileStringGet(kMailSection, kMailProgramKey, "", settings));
  return program.empty() ? kDefaultMailProgram : program;
}

// A message text used as a format with one argument: formatted only when it
// holds exactly that one conversion and no other '%'; any other text is
// shown as it stands, followed by the argument.
std::string FormatOne(const std::string& text, const char* conversion, const std::string& arg) {
  const std::size_t at = text.find(conversion);
  if (at != std::string::npos && std::count(text.begin(), text.end(), '%') == 1)
    return text.substr(0, at) + arg + text.substr(at + 2);
  return text + " " + arg;
}

}  // namespace

Address AddressSplit(const std::string& text) {
  const std::string trimmed = Trim(text);
  const std::size_t comma = trimmed.find(',');
  if (comma == std::string::npos) return {"", trimmed};
  return {Trim(trimmed.substr(0, comma)), trimmed.substr(comma + 1)};
}

bool AddressUsable(const std::string& address) {
  if (address.empty() || address.find('@') == std::string::npos) return false;
  for (char c : address) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"')
      return false;
  }
  return true;
}

bool MapiMail::Send() {
  // A header text with a line break would end its header early.
  if (toAddr.empty() || HasLineBreak(subject) || HasLineBreak(fromAddr)) return false;
  MessageParts parts;
  Accept(toAddr, &parts.to);
  if (parts.to.empty()) return false;
  Accept(ccAddr, &parts.cc);
  // Blind copies go on the program's argument vector only, never a header.
  std::vector<Address> bcc;
  Accept(bccAddr, &bcc);
  Address from = AddressSplit(fromAddr);
  from.address = Trim(from.address);
  if (AddressUsable(from.address)) parts.from = {Utf8(from.name), from.address};
  for (Address& a : parts.to) a.name = Utf8(a.name);
  for (Address& a : parts.cc) a.name = Utf8(a.name);
  parts.subject = Utf8(subject);
  for (const std::string& line : body) parts.body.push_back(Utf8(line));
  for (const std::string& path : files) {
    if (path.empty()) continue;
    Attachment a;
    a.fileName = Utf8(FileNameOf(path));
    if (!FileRead(path, &a.bytes)) return false;
    parts.attachments.push_back(std::move(a));
  }
  if (isShowDialog && !ComposeShow(handle, *this, parts.to)) return false;
  std::vector<std::string> argv = {MailProgram(), "-oi", "--"};
  for (const auto* list : {&parts.to, &parts.cc, &bcc})
    for (const Address& a : *list) argv.push_back(a.address);
  int exitCode = 0;
  return platform::ProcessRunInput(argv, MimeMessageWrite(parts), &exitCode) == 0 && exitCode == 0;
}

int SendAttachedMail(std::uint32_t owner, int fileCount, const char* const* paths) {
  if (fileCount < 1 || paths == nullptr) return kMailNotSent;
  const MailTexts texts;
  const std::string caption = texts.Read("MESSAGE", "210");
  const auto fail = [&](const std::string& text) {
    ui::MessageBoxShow(owner, text, caption, ui::MB_OK | ui::MB_ICONSTOP);
    return kMailNotSent;
  };
  MapiMail mail;
  mail.handle = owner;
  for (int i = 0; i < fileCount; ++i) {
    const std::string path = paths[i] != nullptr ? paths[i] : "";
    const std::string native = platform::NativePath(path);
    if (native.empty() || platform::PathKindGet(native) != platform::PathKind::File)
      return fail(FormatOne(texts.Read("MESSAGE", "207"), "%s", path));
    mail.files.push_back(path);
  }
  // The support address: refused when it could not be an address at all
  // (the text of a missing message file, say) or would change the header.
  const std::string address = Trim(texts.Read("MESSAGE", "208"));
  if (!AddressUsable(address)) return fail(texts.Read("MESSAGE", "211"));
  mail.toAddr = {"," + address};
  mail.body.push_back(FormatOne(texts.Read("MESSAGE", "209"), "%d", std::to_string(fileCount)));
  for (std::size_t i = 0; i < mail.files.size(); ++i)
    mail.body.push_back("  (" + std::to_string(i + 1) + ") " + FileNameOf(mail.files[i]));
  if (!mail.Send()) return fail(texts.Read("MESSAGE", "211"));
  return kMailSent;
}

}  // namespace corvel
