// The generic DXF import's reader and tables; see the header.
#include "exchange/import/dxf_import_read.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace exchange {

namespace ui = platform::ui;

namespace {

// Where the group stream comes from: a file read 4,096 bytes at a time, or
// bytes in memory.
class LineSource {
 public:
  // The handle stays the caller's: it is read here but not closed. The string of the other
  // constructor is not copied, so it must outlive the source.
  explicit LineSource(platform::FileHandle file) : file_(file) {}
  explicit LineSource(const std::string* bytes) : bytes_(bytes) {}

  // The next line into out (kept to max bytes, the rest of it passed over):
  // false at the end of the input with nothing read. Lines looked at ahead
  // come first.
  bool Line(size_t max, std::string* out) {
    // A line looked at ahead was kept to kDxfInValueMax bytes, so it is cut again here to the
    // shorter limit a code line may ask for. It is counted now, when taken, not when it was looked
    // at.
    if (!ahead_.empty()) {
      *out = std::move(ahead_.front());
      ahead_.erase(ahead_.begin());
      if (out->size() > max) out->resize(max);
      ++lines_;
      return true;
    }
    if (!RawLine(max, out)) return false;
    ++lines_;
    return true;
  }
  // Line k (from 0) after the lines taken, without taking it; null past the
  // end of the input.
  const std::string* Ahead(size_t k) {
    // Lines fetched here wait in ahead_ until Line() hands them out in order. The pointer returned
    // points into that vector and is void after the next call that adds or takes a line.
    while (ahead_.size() <= k) {
      std::string line;
      if (!RawLine(kDxfInValueMax, &line)) return nullptr;
      ahead_.push_back(std::move(line));
    }
    return &ahead_[k];
  }
  // The number of the line taken last (from 1).
  int64_t LineNumber() const { return lines_; }

 private:
  // Ends a line at LF, CR or CR LF, whichever comes first, and may join it from several buffer
  // fills. A last line without a line end is still returned; the call after it gives false.
  bool RawLine(size_t max, std::string* out) {
    out->clear();
    bool any = false;
    for (;;) {
      if (pos_ >= len_ && !Fill()) return any;
      any = true;
      // The bytes up to the next line end, taken at once.
      const char* from = data() + pos_;
      const size_t left = len_ - pos_;
      const char* lf = static_cast<const char*>(std::memchr(from, '\n', left));
      // The search for CR stops at the LF already found, so a CR that belongs to a later line
      // cannot end this one.
      const char* cr = static_cast<const char*>(std::memchr(from, '\r', lf ? lf - from : left));
      const char* end = cr != nullptr ? cr : lf;
      const size_t n = end != nullptr ? static_cast<size_t>(end - from) : left;
      // Bytes beyond max are dropped from the text, but pos_ still moves over them, so an overlong
      // line cannot spill into the next one and shift code and value lines.
      if (out->size() < max) out->append(from, std::min(n, max - out->size()));
      pos_ += n;
      if (end == nullptr) continue;
      ++pos_;
      // The LF of a CR LF pair may be the first byte of the next 4,096; Peek() loads it if so.
      // Without this the LF would count as an empty line of its own and put every later group out
      // of step.
      if (end == cr && Peek() == '\n') ++pos_;
      return true;
    }
  }

  int Peek() {
    if (pos_ >= len_ && !Fill()) return -1;
    return static_cast<unsigned char>(data()[pos_]);
  }
  const char* data() const { return bytes_ != nullptr ? bytes_->data() : buffer_; }
  // Called when pos_ has reached len_, because a file read overwrites the whole buffer. For bytes
  // in memory it works once: len_ goes from 0 to the full size, and the second call reports the
  // end. A failed file read counts as the end of the input.
  bool Fill() {
    if (bytes_ != nullptr) {
      if (len_ == bytes_->size()) return false;
      len_ = bytes_->size();
      return pos_ < len_;
    }
    size_t done = 0;
    if (platform::FileReadNext(file_, buffer_, sizeof buffer_, &done) != 0 || done == 0)
      return false;
    pos_ = 0;
    len_ = done;
    return true;
  }

  platform::FileHandle file_ = platform::kNoFileHandle;
  const std::string* bytes_ = nullptr;
  char buffer_[4096] = {};
  size_t pos_ = 0;
  size_t len_ = 0;
  // Lines read from the input but not yet taken, oldest first. They must be used up before
  // RawLine() is asked again for a line to take.
  std::vector<std::string> ahead_;
  int64_t lines_ = 0;
};

// Results of a group read beyond the code.
constexpr int kReadFailed = -1;

// Turns pairs of lines into groups: a code line, then a value line read as a number or left as
// text by the class of the code. It also remembers where a number was refused and where the
// largest real stood, so that the messages and the tables can name the line.
class GroupReader {
 public:
  explicit GroupReader(LineSource* source) : source_(source) {}

  // The group code, or -1 when the input ended, a line was malformed or the
  // code has no class. ended() tells a clean end before a code line.
  int Read(DxfInGroup* g) {
    // Only an end before the code line sets this. An end between code and value leaves it false,
    // so a file cut in the middle of a group is not taken for a finished one.
    ended_ = false;
    if (!source_->Line(kDxfInCodeMax, &line_)) {
      ended_ = true;
      return kReadFailed;
    }
    const int code = CodeOf(line_);
    if (code == kReadFailed) return kReadFailed;
    const int32_t cls = DxfInValueClassOf(code);
    // Every value line is the value, an empty one too, except where a
    // number belongs and the lines after it show an empty line before the
    // number (as older writers leave them): those are passed over.
    if (!source_->Line(kDxfInValueMax, &g->text)) return kReadFailed;
    // Example: 70, an empty line, 0, VERTEX. The 0 reads as a code and VERTEX does not, so the
    // empty line is the value and gives 0. With 70, an empty line, 1, 0 both following lines read
    // as codes, so the empty line is passed over and the value is 1.
    if ((cls == kDxfInInteger || cls == kDxfInReal) && Blank(g->text) && !BlankIsValue()) {
      do {
        if (!source_->Line(kDxfInValueMax, &g->text)) return kReadFailed;
      } while (Blank(g->text));
    }
    // Codes of no class the import uses are passed over with their text.
    g->valueClass = cls;
    // Cleared for each group, so a text group does not carry the number of the group before it.
    g->integer = 0;
    g->real = 0.0;
    if (cls == kDxfInInteger) g->integer = IntegerOf(g->text);
    if (cls == kDxfInReal) {
      // Tested before the conversion, since RealOf() would quietly turn a number that does not fit
      // into 0. The line number noted here lets Analyser::Fail() name the place.
      if (Unbounded(g->text)) {
        refusedLine_ = source_->LineNumber();
        return kReadFailed;
      }
      g->real = RealOf(g->text);
      // The comparison is strict, so of several equal magnitudes the first line is kept.
      if (std::fabs(g->real) > largest_.magnitude)
        largest_ = {std::fabs(g->real), source_->LineNumber()};
    }
    return code;
  }
  bool ended() const { return ended_; }
  // The line of a number no float holds, which ended the reading; 0 when none.
  int64_t refusedLine() const { return refusedLine_; }
  // The largest real value read and its line.
  DxfValueMark largest() const { return largest_; }

  static bool Unbounded(const std::string& text) { return DxfNumberUnbounded(text.c_str()); }

  // Goes through the real reading, so "2.9" gives 2 and "-2.9" gives -2. The range is tested
  // before the cast because converting a double outside int32_t is undefined; such a value becomes
  // 0.
  static int32_t IntegerOf(const std::string& text) {
    const double v = RealOf(text);
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int32_t>(v);
  }
  // Uses from_chars so that the decimal point does not depend on the locale. It accepts neither
  // leading blanks nor a plus sign, hence the skipping before it. Reading stops at the first
  // character that is no part of the number: "12.5 mm" gives 12.5, and a text without a number
  // gives 0.
  static double RealOf(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0.0;
    const auto r =
        std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return v;
  }

 private:
  static bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
  }
  // An empty line where a number belongs is the value when the next line
  // reads as a code line and the one after it does not; else it is an
  // empty line before the number.
  bool BlankIsValue() {
    // Nothing is taken from the source here, so the lines examined are read again as ordinary
    // groups. At the end of the input the empty line has to be the value, as no number can follow.
    const std::string* next = source_->Ahead(0);
    if (next == nullptr) return true;
    if (CodeOf(*next) == kReadFailed) return false;
    const std::string* after = source_->Ahead(1);
    return after == nullptr || CodeOf(*after) == kReadFailed;
  }
  // A code line: one to five characters, leading blanks, an optional sign
  // and digits, trailing blanks.
  static int CodeOf(const std::string& line) {
    // The limit of five characters also keeps the sum below in range: at most 99999. An empty line
    // is no code line, which is what makes BlankIsValue() pass over several empty lines in a row.
    if (line.empty() || line.size() > 5) return kReadFailed;
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    const size_t digits = i;
    int v = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') v = v * 10 + (line[i++] - '0');
    // A sign or blanks alone are refused, and so is anything after the digits but blanks: " 10 "
    // gives 10, while "1.5" and "1 0" fail.
    if (i == digits) return kReadFailed;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i != line.size()) return kReadFailed;
    return negative ? -v : v;
  }

  LineSource* source_;
  std::string line_;
  bool ended_ = false;
  int64_t refusedLine_ = 0;
  DxfValueMark largest_;
};

// Names are cut alike wherever they are stored, so a layer name too long for the limit still
// matches between the layer table and the entities. The limit counts bytes.
void Cut(std::string* s) {
  if (s->size() > kDxfInNameMax) s->resize(kDxfInNameMax);
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 have where char is signed.
std::string Upper(const std::string& s, size_t max) {
  std::string u = s.substr(0, std::min(max, s.size()));
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A section's failure: its message in a box with the stop icon (line 1 the
// text, line 3 the title, or line 2 where the key says so), then -1.
int Fail(const char* key, int titleLine = 3) {
  ui::MessageBoxShow(store::ScreenWindow(), ExchangeLine(key, 1), ExchangeLine(key, titleLine),
                     ui::MB_OK | ui::MB_ICONSTOP);
  return -1;
}

// Walks the sections and fills the tables as it goes. The group read last stays in g_ and code_,
// and the section methods hand over through it: one that stops at a group of code 0 leaves that
// group for its caller to judge. The reader, the tables and the path are held by pointer or
// reference and must outlive the object.
class Analyser {
 public:
  Analyser(GroupReader* r, const std::string& path, DxfInTables& t) : r_(r), t_(t), path_(path) {}

  int Run();

 private:
  // A section's failure; a number no float holds is told with its line
  // instead of the section's message.
  int Fail(const char* key, int titleLine = 3) {
    // A refused number reaches the section methods as an ordinary read failure, so each of them
    // ends up here and the more exact message takes the place of its own.
    if (r_->refusedLine() > 0) {
      ui::MessageBoxShow(store::ScreenWindow(),
                         DxfNumberRefusedText(path_.c_str(), r_->refusedLine()),
                         ExchangeLine(key, titleLine), ui::MB_OK | ui::MB_ICONSTOP);
      return -1;
    }
    return exchange::Fail(key, titleLine);
  }
  int Read() { return code_ = r_->Read(&g_); }
  // Reads until a group with the code or with code 0: its code, -1 at a failure.
  int Skip(int code) {
    // The wait for a code also ends at code 0, because that starts a new entity, table or section
    // end. Callers must therefore look at code_ to see which of the two came.
    for (;;) {
      if (Read() < 0) return -1;
      if (code_ == code || code_ == 0) return code_;
    }
  }
  int SkipToName(int code, const char* name) {
    for (;;) {
      if (Skip(code) < 0) return -1;
      // An empty name accepts the next text group whatever it holds.
      if (g_.valueClass == kDxfInText && (name[0] == 0 || g_.text == name)) return 0;
    }
  }
  int Header();
  int Tables();
  int LayerTable();
  int Blocks();
  int EntitiesSection();
  int EntitiesRead(DxfInEntityList* list);
  void HeaderTexts();
  void SizeOrder();
  void CommonGroup(DxfInEntity* e);
  void TextGroup(DxfInEntity* e, DxfInEntityList* list);
  void SeqEnd(DxfInEntityList* list);
  void LeftOutCount(const std::string& name) {
    // Kept as a list, not a map, so the report names the kinds in the order in which the file
    // first used them.
    auto it = std::find_if(t_.leftOut.kinds.begin(), t_.leftOut.kinds.end(),
                           [&](const auto& k) { return k.first == name; });
    if (it == t_.leftOut.kinds.end())
      t_.leftOut.kinds.emplace_back(name, 1);
    else
      ++it->second;
  }

  GroupReader* r_;
  DxfInTables& t_;
  const std::string& path_;
  DxfInGroup g_;
  int code_ = 0;
  // Flags (code 70) of the vertex being read. Bit 16 marks a control point of a spline frame,
  // whose place the next VERTEX takes over or SeqEnd() removes.
  int32_t lastVertexFlags_ = 0;
};

// Expects a comment (999), SECTION or EOF between sections. Sections other than the four known
// ones are read over up to their ENDSEC.
int Analyser::Run() {
  bool sectionDone = false;
  for (;;) {
    if (Read() < 0) {
      // Only an end after a complete section (or none at all read yet is a
      // damaged file) counts as the end of the file.
      if (r_->ended() && sectionDone) break;
      return Fail("dxf_analyze1");
    }
    if (code_ == 999) continue;
    if (code_ != 0) return Fail("dxf_analyze1");
    if (g_.text == "EOF") break;
    if (g_.text != "SECTION") return Fail("dxf_analyze1");
    if (Read() != 2) return Fail("dxf_analyze2");
    int result = 0;
    if (g_.text == "HEADER")
      result = Header();
    else if (g_.text == "TABLES")
      result = Tables();
    else if (g_.text == "BLOCKS")
      result = Blocks();
    else if (g_.text == "ENTITIES")
      result = EntitiesSection();
    else if (SkipToName(0, "ENDSEC") < 0)
      result = Fail("dxf_analyze1");
    // The section has already shown its message, so only the result is passed on.
    if (result < 0) return -1;
    sectionDone = true;
  }
  // Left until all sections are read: it needs every block's piece and size, and the name of the
  // master size, which comes from the ENTITIES section.
  SizeOrder();
  t_.largest = r_->largest();
  return 0;
}

// Checks that the section is closed properly and stores nothing from it. The unit and the other
// header data come from the texts of the ENTITIES section, see HeaderTexts().
int Analyser::Header() {
  for (;;) {
    if (Skip(9) < 0) return Fail("dxf_header2");
    if (code_ == 0) break;
    if (g_.text == "$DIMSCALE" && Read() < 0) return Fail("dxf_header2");
  }
  if (g_.text != "ENDSEC") return Fail("dxf_header1");
  return 0;
}

int Analyser::Tables() {
  for (;;) {
    if (Skip(0) < 0) return Fail("dxf_tables1");
    if (g_.text == "ENDSEC") return 0;
    // The entries and the ENDTAB of tables not handled below also arrive here as groups of code 0
    // and are passed over one by one.
    if (g_.text != "TABLE") continue;
    if (Read() < 0) return Fail("dxf_tables1");
    if (code_ != 2) return Fail("dxf_tables2");
    if (g_.text == "LAYER") {
      if (LayerTable() < 0) return -1;
    } else if (g_.text == "LTYPE" || g_.text == "STYLE") {
      if (SkipToName(0, "ENDTAB") < 0) return Fail("dxf_tables1");
    }
  }
}

int Analyser::LayerTable() {
  // Null until the first LAYER entry, so the groups of the table's own head are ignored. It is set
  // again at every entry, since adding to the vector may move the earlier ones.
  DxfInLayer* entry = nullptr;
  for (;;) {
    if (Read() < 0) return Fail("dxf_layer2", 2);
    if (code_ == 0) {
      if (g_.text != "LAYER") break;
      t_.layers.emplace_back();
      entry = &t_.layers.back();
      continue;
    }
    if (entry == nullptr) continue;
    if (code_ == 2) entry->name = g_.text, Cut(&entry->name);
    if (code_ == 6) entry->lineType = g_.text, Cut(&entry->lineType);
    if (code_ == 62) entry->colour = g_.integer;
    if (code_ == 370) entry->lineWeight = g_.integer;
  }
  if (g_.text != "ENDTAB") return Fail("dxf_layer1");
  return 0;
}

// Reads each block's head up to the first group of code 0, then lets EntitiesRead() go on from
// that group up to ENDBLK. Afterwards it marks which name lists need an entry for blocks without a
// name.
int Analyser::Blocks() {
  const std::string titles[2] = {ExchangeLine("dxf_blocks5", 1), ExchangeLine("dxf_blocks5", 2)};
  for (;;) {
    if (Read() < 0) return Fail("dxf_blocks1");
    // The groups that follow an ENDBLK, such as its layer, belong to no block and are skipped.
    if (code_ > 0) continue;
    if (g_.text == "ENDSEC") break;
    if (g_.text != "BLOCK") return Fail("dxf_blocks2");
    t_.blocks.emplace_back();
    const int number = static_cast<int>(t_.blocks.size());
    DxfProgressShow(titles[0].c_str(), number, -999, titles[1].c_str());
    for (;;) {
      if (Read() < 0) return Fail("dxf_blocks1");
      if (code_ == 0) break;
      DxfInBlock& b = t_.blocks.back();
      // The name comes from whichever of codes 2 and 3 first gives one that is not empty.
      if ((code_ == 2 || code_ == 3) && b.name.empty()) b.name = g_.text, Cut(&b.name);
    }
    // EntitiesRead() fails without a message of its own, so it is told here. It also returns 0 at
    // ENDSEC, which inside a block means that the ENDBLK was left out.
    if (EntitiesRead(&t_.blocks.back().list) < 0) return Fail("dxf_blocks3");
    if (g_.text == "ENDSEC") return Fail("dxf_blocks4");
  }
  bool noSize = false, noPiece = t_.pieces.items.empty(), noFabric = t_.fabrics.items.empty();
  for (const DxfInBlock& b : t_.blocks) {
    noSize = noSize || b.list.size < 0;
    // The order of the tests matters: an index below 0 must be caught before it is used on the
    // items. A piece named with an empty text counts as having no name.
    noPiece = noPiece || b.list.piece < 0 || t_.pieces.items[b.list.piece].name.empty();
    noFabric = noFabric || b.list.fabric < 0 || t_.fabrics.items[b.list.fabric].name.empty();
  }
  if (noSize) {
    // Blocks without a size text share one added entry, so after this each block has an index into
    // the size list. Pieces and fabrics get a flag instead and keep their -1.
    const int index = DxfInNameAdd("No Size", t_.sizes);
    for (DxfInBlock& b : t_.blocks)
      if (b.list.size < 0) b.list.size = index;
  }
  if (noPiece) t_.pieces.noName = 1;
  if (noFabric) t_.fabrics.noName = 1;
  return 0;
}

int Analyser::EntitiesSection() {
  // EntitiesRead() starts with the group already read, so the first one is fetched here. An empty
  // section works: its ENDSEC is that first group.
  if (Read() != 0) return Fail("dxf_entitie1");
  if (EntitiesRead(&t_.entities) < 0 || g_.text != "ENDSEC") return Fail("dxf_entitie2");
  HeaderTexts();
  return 0;
}

// The position of a name is its entity kind: the index found here is compared with the kEnt
// constants and stored as the record's kind. A new name must be placed in step with those
// constants.
constexpr const char* kEntityNames[] = {"ENDBLK", "ENDSEC", "SEQEND", "VERTEX",   "ARC", "CIRCLE",
                                        "INSERT", "LINE",   "POINT",  "POLYLINE", "TEXT"};

void Analyser::CommonGroup(DxfInEntity* e) {
  switch (code_) {
    case 6: e->lineType = g_.text, Cut(&e->lineType); break;
    case 8: {
      // The layer's line type, colour and weight are copied at this point, so the entity's own 6,
      // 62 or 370 replaces them when it follows the layer. Layer 0 gives nothing and gets no entry
      // in the layer list.
      e->layer = g_.text, Cut(&e->layer);
      if (e->layer == "0") break;
      const int i = DxfInLayerFind(e->layer, t_);
      if (i < 0) {
        // A layer that the table did not list is added under its name with default values, so the
        // entities that follow find it.
        t_.layers.emplace_back();
        t_.layers.back().name = e->layer;
      } else {
        e->lineType = t_.layers[static_cast<size_t>(i)].lineType;
        e->colour = t_.layers[static_cast<size_t>(i)].colour;
        e->lineWeight = t_.layers[static_cast<size_t>(i)].lineWeight;
      }
      break;
    }
    case 62: e->colour = g_.integer; break;
    case 370: e->lineWeight = g_.integer; break;
    default: break;
  }
}

// The parts a, b, c, d of a TIIP attribute comment on point i.
void CommentApply(size_t i, DxfInEntity* e, const std::string& comment) {
  // Example: "1,2,,5" gives type 1, point kind 0 for the 2, no notch for the empty third part and
  // grade rule 5. Anything after a fourth comma is dropped.
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t comma = comment.find(',', from);
    parts.push_back(comment.substr(from, comma == std::string::npos ? comment.npos : comma - from));
    if (comma == std::string::npos || parts.size() == 4) break;
    from = comma + 1;
  }
  auto number = [](const std::string& s) { return GroupReader::IntegerOf(s); };
  auto present = [&](size_t k) {
    return k < parts.size() && parts[k].find_first_not_of(" \t") != std::string::npos;
  };
  e->tiipType = number(parts[0]);
  // The first part applies to the entity and is stored even if there is no point for the others.
  if (parts.size() < 2 || i >= e->points.size()) return;
  DxfInPoint& p = e->points[i];
  p.kind = number(parts[1]) == 2 ? 0 : 1;
  p.notch = present(2) ? number(parts[2]) : 0;
  // The comment gives no length or direction for the notch. SeqEnd() works them out once all the
  // points are known.
  if (p.notch > 0) e->notchPending = 1;
  p.gradeRule = present(3) ? number(parts[3]) : 0;
}

// Keeps the text in the entity and, if it starts with one of the keywords, also takes the rest as
// a property of the whole block. A later text with the same keyword replaces the earlier value.
void Analyser::TextGroup(DxfInEntity* e, DxfInEntityList* list) {
  std::string v = g_.text;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  e->text = v, Cut(&e->text);
  if (v.empty()) return;
  static const std::vector<const char*> kKeys = {
      "PIECE:",    "PIECE NAME:", "SIZE:",    "FABRIC:",
      "CATEGORY:", "QUANTITY:",   "COMMENT:", "ANNOTATION:"};
  const int k = DxfInKeywordFind(kKeywordOwnLength, kKeys, g_.text);
  if (k < 0) return;
  // The key is cut off by its length, then one blank: "Piece Name: Front" gives "Front".
  std::string name = g_.text.substr(std::strlen(kKeys[static_cast<size_t>(k)]));
  if (!name.empty() && name[0] == ' ') name.erase(0, 1);
  Cut(&name);
  switch (k) {
    case 0:
    case 1: list->piece = DxfInNameAdd(name, t_.pieces); break;
    case 2: list->size = DxfInNameAdd(name, t_.sizes); break;
    case 3:
    case 4:
      // An empty fabric is ignored, while an empty piece or size is added as a name. For pieces,
      // Blocks() then sees the empty name and sets the flag.
      if (!name.empty()) list->fabric = DxfInNameAdd(name, t_.fabrics);
      break;
    case 5:
      if (!name.empty()) list->quantity = GroupReader::IntegerOf(name);
      break;
    default: break;
  }
}

void Analyser::SeqEnd(DxfInEntityList* list) {
  if (list->records.empty()) return;
  DxfInEntity& e = list->records.back();
  // Must come before the closing: otherwise the frame's last control point would stay in the
  // outline, between its last vertex and the repeated first one.
  if ((lastVertexFlags_ & 16) != 0 && !e.points.empty()) e.points.pop_back();
  if ((e.flags & 1) != 0 && !e.points.empty()) {
    DxfInPoint first = e.points.front();
    e.points.push_back(first);
  }
  // Notches given by codes 38, 39 or 50 clear this mark, so their values are not overwritten with
  // computed ones.
  if (e.notchPending == 0) return;
  const double length = DxfExportNotchLength();
  const size_t n = e.points.size();
  for (size_t i = 0; i < n; ++i) {
    DxfInPoint& p = e.points[i];
    if (p.notch == 0) continue;
    p.notchLength = length;
    // Direction is taken towards the point before, or towards the second point for the first one.
    // With (0,0) and (10,0), a notch on the second point sees its neighbour at 180 degrees and
    // gets 180 + 90 = 270; one on the first point sees 0 and gets 0 + 270 = 270. The two offsets
    // thus put both notches on the same side of the line.
    const DxfInPoint* q = i == 0 ? (n > 1 ? &e.points[1] : nullptr) : &e.points[i - 1];
    if (q == nullptr) continue;
    const double a = std::atan2(q->y - p.y, q->x - p.x) * 180.0 / std::numbers::pi;
    p.notchDirection = a + (i == 0 ? 270.0 : 90.0);
  }
}

// An LWPOLYLINE is read into a POLYLINE record of the same vertices; its
// own kind while its groups are read.
constexpr int32_t kEntLwPolyline = kEntText + 1;

// The end of an LWPOLYLINE's groups: a closed one gets its first vertex
// again at its end, as the SEQEND of a closed POLYLINE gives it.
void LwPolylineEnd(DxfInEntityList* list) {
  if (list->records.empty()) return;
  DxfInEntity& e = list->records.back();
  if ((e.flags & 1) != 0 && !e.points.empty()) {
    const DxfInPoint first = e.points.front();
    e.points.push_back(first);
  }
}

// Expects the first group in g_ and returns 0 with ENDBLK or ENDSEC still there for the caller to
// check. A group of code 0 starts or ends an entity; other groups go into the newest record,
// according to the kind being read.
int Analyser::EntitiesRead(DxfInEntityList* list) {
  int32_t current = kEntNone;
  lastVertexFlags_ = 0;
  for (;;) {
    if (code_ == 0) {
      // An LWPOLYLINE has no SEQEND, so its end shows only in the next group of code 0. This must
      // run before a new record is added, as it works on the newest one.
      if (current == kEntLwPolyline) LwPolylineEnd(list);
      int k = -1;
      const std::string name = Upper(g_.text, 64);
      for (int i = 0; i <= kEntText && k < 0; ++i)
        if (name == kEntityNames[i]) k = i;
      if (name == "LWPOLYLINE") {
        DxfInEntity e;
        e.kind = kEntPolyline;
        list->records.push_back(std::move(e));
        current = kEntLwPolyline;
        if (Read() < 0) return -1;
        continue;
      }
      if (k == kEntEndblk || k == kEntEndsec) return 0;
      if (k < 0) {
        LeftOutCount(g_.text.substr(0, 32));
        // Skip() stops at the next entity with its group already in g_, so the loop continues
        // without reading; another read would lose that entity.
        if (Skip(0) < 0) return -1;
        current = kEntNone;
        continue;
      }
      // For SEQEND too, so that its own layer group falls to the default case below and does not
      // change the polyline.
      current = k;
      if (k == kEntSeqend) {
        SeqEnd(list);
      } else if (k == kEntVertex) {
        if (!list->records.empty()) {
          DxfInEntity& e = list->records.back();
          // Example: vertices A, B, C, D with A and D marked 16. B takes the place of A, C and D
          // are appended, and SeqEnd() removes D, which leaves B and C.
          if ((lastVertexFlags_ & 16) != 0 && !e.points.empty())
            e.points.back() = DxfInPoint{};
          else
            e.points.emplace_back();
        }
        lastVertexFlags_ = 0;
      } else {
        DxfInEntity e;
        e.kind = k;
        // The points are made beforehand so that the coordinate groups may come in any order: 10
        // and 20 go into the first point, 11 and 21 into the last.
        if (k == kEntLine || k == kEntText) e.points.resize(2);
        if (k == kEntArc || k == kEntCircle || k == kEntInsert || k == kEntPoint)
          e.points.resize(1);
        // Stands until a code 50 gives a direction, so a POINT without one can be told from a
        // direction of 0 degrees.
        if (k == kEntPoint) e.angle2 = kDxfInNoDirection;
        if (k == kEntText) e.flags = 1, e.alignment = 1;
        list->records.push_back(std::move(e));
      }
    } else if (current != kEntNone && !list->records.empty()) {
      DxfInEntity& e = list->records.back();
      // Taken before the group is applied. Adding a point may move the others, so neither pointer
      // may be used after that; the LWPOLYLINE case adds at code 10 and uses last only at 20 and
      // 42.
      DxfInPoint* last = e.points.empty() ? nullptr : &e.points.back();
      DxfInPoint* first = e.points.empty() ? nullptr : &e.points.front();
      const bool common = code_ == 6 || code_ == 8 || code_ == 62 || code_ == 370;
      switch (current) {
        case kEntVertex:
          // A VERTEX before any POLYLINE has no point to take its groups.
          if (last == nullptr) break;
          if (code_ == 10) last->x = g_.real;
          if (code_ == 20) last->y = g_.real;
          if (code_ == 38 || code_ == 39 || code_ == 50) {
            (code_ == 38   ? last->notchLength
             : code_ == 39 ? last->notchSecond
                           : last->notchDirection) = g_.real;
            last->notch = 1;
            // Clears the mark for the whole record, so lengths and directions from the file stay
            // as read unless a later comment asks for computed ones.
            e.notchPending = 0;
          }
          if (code_ == 42) last->bulge = g_.real, last->kind = 1;
          if (code_ == 70) {
            last->vertexFlags = lastVertexFlags_ = g_.integer;
            // Bit 8 marks a vertex made by spline fitting; one such vertex sets the flag for the
            // whole file.
            if ((g_.integer & 8) != 0) t_.splineFit = true;
          }
          if (code_ == 999) CommentApply(e.points.size() - 1, &e, g_.text);
          break;
        case kEntArc:
        case kEntCircle:
          if (common) CommonGroup(&e);
          if (code_ == 10) first->x = g_.real;
          if (code_ == 20) first->y = g_.real;
          if (code_ == 40) e.size = g_.real;
          if (current == kEntArc && code_ == 50) e.angle1 = g_.real;
          if (current == kEntArc && code_ == 51) e.angle2 = g_.real;
          break;
        case kEntInsert:
          if (common) CommonGroup(&e);
          if (code_ == 2) e.text = g_.text, Cut(&e.text);
          if (code_ == 10) first->x = g_.real;
          if (code_ == 20) first->y = g_.real;
          // For an INSERT, size holds the rotation angle.
          if (code_ == 50) e.size = g_.real;
          break;
        case kEntLine:
          if (common) CommonGroup(&e);
          if (code_ == 10) first->x = g_.real;
          if (code_ == 20) first->y = g_.real;
          if (code_ == 11) last->x = g_.real;
          if (code_ == 21) last->y = g_.real;
          if (code_ == 999) CommentApply(0, &e, g_.text);
          break;
        case kEntPoint:
          if (common) CommonGroup(&e);
          // Relies on CommonGroup() just above having stored the layer name.
          if (code_ == 8) {
            t_.turnPoints = t_.turnPoints || e.layer == "2";
            t_.curvePoints = t_.curvePoints || e.layer == "3";
            t_.notches = t_.notches || e.layer == "4";
          }
          if (code_ == 10) first->x = g_.real;
          if (code_ == 20) first->y = g_.real;
          // The fields of a POINT hold what a VERTEX keeps as notch data: size the 38, angle1 the
          // 39 and angle2 the 50.
          if (code_ == 30 || code_ == 38) e.size = g_.real;
          if (code_ == 39) e.angle1 = g_.real;
          if (code_ == 50) e.angle2 = g_.real;
          if (code_ == 999) CommentApply(0, &e, g_.text);
          break;
        case kEntPolyline:
          lastVertexFlags_ = 0;
          if (common) CommonGroup(&e);
          if (code_ == 70) e.flags = g_.integer;
          break;
        case kEntLwPolyline:
          // Each 10 starts a vertex; 20 and 42 belong to the last one. The
          // constant elevation (38) and the widths are not read.
          if (common) CommonGroup(&e);
          if (code_ == 70) e.flags = g_.integer;
          if (code_ == 10) {
            e.points.emplace_back();
            e.points.back().x = g_.real;
          }
          if (last != nullptr && code_ == 20) last->y = g_.real;
          if (last != nullptr && code_ == 42) last->bulge = g_.real, last->kind = 1;
          break;
        case kEntText:
          if (code_ == 1) TextGroup(&e, list);
          if (common) CommonGroup(&e);
          if (code_ == 7) e.style = g_.text, Cut(&e.style);
          if (code_ == 10) first->x = g_.real;
          if (code_ == 20) first->y = g_.real;
          if (code_ == 11) last->x = g_.real;
          if (code_ == 21) last->y = g_.real;
          if (code_ == 40) e.size = g_.real;
          if (code_ == 50) e.angle1 = g_.real;
          if (code_ == 51) e.angle2 = g_.real;
          // Stored one higher than in the file, so a 72 of 0 gives 1, the value a TEXT without
          // this group starts with.
          if (code_ == 72) e.flags = g_.integer + 1;
          if (code_ == 73) e.alignment = g_.integer;
          break;
        default: break;
      }
    }
    if (Read() < 0) return -1;
  }
}

// Works on the texts already stored, after all entities of the section are read. Size names are
// looked up in the list filled so far, and where two texts set the same item the later one counts.
void Analyser::HeaderTexts() {
  static const std::vector<const char*> kKeys = {
      "DESIGN:",        "STYLE NAME:",       "MASTER SIZE:", "SAMPLE SIZE:", "UNITS:",
      "AUTHOR:",        "PRODUCT:",          "VERSION:",     "DATE:",        "CREATION DATE:",
      "CREATION TIME:", "GRADE RULE TABLE:", "TOLERANCE:"};
  DxfInHeader& h = t_.header;
  for (const DxfInEntity& e : t_.entities.records) {
    if (e.kind != kEntText) continue;
    const int k = DxfInKeywordFind(kKeywordOwnLength, kKeys, e.text);
    if (k < 0) continue;
    std::string v = e.text.substr(std::strlen(kKeys[static_cast<size_t>(k)]));
    if (!v.empty() && v[0] == ' ') v.erase(0, 1);
    // The wording tells the kind of file, even where no value follows the key: DESIGN and MASTER
    // SIZE mean TIIP, STYLE NAME and SAMPLE SIZE mean AAMA. With none of them the kind stays
    // plain.
    if (k == 0 || k == 2) t_.kind = kDxfInTiip;
    if (k == 1 || k == 3) t_.kind = kDxfInAama;
    if (v.empty()) continue;
    switch (k) {
      case 0:
      case 1: h.design = v; break;
      case 2:
      case 3:
        h.master = v;
        // The result is -1 for a size that no block names. The name itself is kept because
        // SizeOrder() may renumber the sizes and has to look it up again.
        h.masterSize = static_cast<int16_t>(DxfInNameFind(v, t_.sizes));
        if (k == 3) {
          // Blocks of other sizes without a fabric take the fabric of their
          // piece's block in the master size.
          std::map<int32_t, int32_t> masterFabric;
          // The first block found for a piece in the master size decides, even if it has no
          // fabric; the others then keep -1.
          for (const DxfInBlock& b : t_.blocks)
            if (b.list.piece >= 0 && b.list.size == h.masterSize &&
                masterFabric.count(b.list.piece) == 0)
              masterFabric[b.list.piece] = b.list.fabric;
          for (DxfInBlock& b : t_.blocks) {
            if (b.list.piece < 0 || b.list.size == h.masterSize || b.list.fabric >= 0) continue;
            const auto it = masterFabric.find(b.list.piece);
            b.list.fabric = it == masterFabric.end() ? -1 : it->second;
          }
        }
        break;
      case 4: {
        h.units = v;
        const std::string u = Upper(v, 16);
        // Compared by the start of the word, so "Metric units" counts too. Any other wording
        // leaves the unit as it was.
        if (u.rfind("METRIC", 0) == 0) t_.unit = kDxfInMm;
        if (u.rfind("INCH", 0) == 0 || u.rfind("ENGLISH", 0) == 0) t_.unit = kDxfInInch;
        break;
      }
      case 5: h.author = v; break;
      case 6: h.product = v; break;
      case 7:
        h.versionText = v;
        h.version = static_cast<float>(GroupReader::RealOf(v));
        break;
      case 8:
      case 9: h.date = v; break;
      case 10: h.time = v; break;
      case 11: h.gradeRules = v; break;
      default: break;
    }
  }
}

// Puts the sizes in the order of a piece that has as many blocks as there are sizes. Example:
// blocks A-S, A-L, B-S, B-M, B-L list the sizes as S, L, M; B has three blocks for three sizes, so
// the order becomes S, M, L. If blocks equal pieces times sizes, the order stays.
void Analyser::SizeOrder() {
  const size_t pieces = t_.pieces.items.size(), sizes = t_.sizes.items.size();
  if (pieces <= 1 || sizes <= 1 || pieces * sizes == t_.blocks.size()) return;
  std::vector<size_t> counts(pieces, 0);
  int best = -1;
  size_t bestCount = 0;
  for (const DxfInBlock& b : t_.blocks) {
    if (b.list.piece < 0) continue;
    const size_t c = ++counts[static_cast<size_t>(b.list.piece)];
    // The strict comparison keeps the piece that first reached the count when several are equal.
    if (c > bestCount) bestCount = c, best = b.list.piece;
  }
  if (best < 0 || bestCount != sizes) return;
  std::vector<DxfInNameItem> order;
  for (const DxfInBlock& b : t_.blocks) {
    if (b.list.piece != best || b.list.size < 0) continue;
    const DxfInNameItem& item = t_.sizes.items[static_cast<size_t>(b.list.size)];
    if (std::none_of(order.begin(), order.end(),
                     [&](const DxfInNameItem& o) { return o.name == item.name; }))
      order.push_back(item);
  }
  // Sizes the piece does not name keep a place after its own.
  for (const DxfInNameItem& item : t_.sizes.items)
    if (std::none_of(order.begin(), order.end(),
                     [&](const DxfInNameItem& o) { return o.name == item.name; }))
      order.push_back(item);
  DxfInNameList renamed;
  renamed.items = order;
  renamed.noName = t_.sizes.noName;
  // Indexes are carried over by name, through the old list, which therefore must not be replaced
  // before this loop is done. The master size is looked up anew after it.
  for (DxfInBlock& b : t_.blocks)
    if (b.list.size >= 0)
      b.list.size = DxfInNameFind(t_.sizes.items[static_cast<size_t>(b.list.size)].name, renamed);
  t_.sizes = renamed;
  t_.header.masterSize = static_cast<int16_t>(
      t_.header.master.empty() ? -1 : DxfInNameFind(t_.header.master, t_.sizes));
}

int AnalyseFrom(LineSource* source, const std::string& path, DxfInTables& t) {
  GroupReader reader(source);
  Analyser a(&reader, path, t);
  return a.Run();
}

}  // namespace

// Decides which field of the group is filled: integer and real are set for their own classes, and
// the text is kept for all. The ranges must agree with the reading code, which takes 62 and 70
// from integer and 10, 40 and 50 from real; a code moved to another class would read as 0 there.
int32_t DxfInValueClassOf(int code) {
  if ((code >= 0 && code <= 9) || code == 100 || code == 102 || (code >= 300 && code <= 309) ||
      (code >= 410 && code <= 419) || (code >= 999 && code <= 1009))
    return kDxfInText;
  // Handles and soft pointers are texts: an unset one is an empty line.
  if (code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
      (code >= 480 && code <= 481))
    return kDxfInHandle;
  if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || (code >= 170 && code <= 179) ||
      (code >= 270 && code <= 299) || (code >= 370 && code <= 389) ||
      (code >= 400 && code <= 409) || (code >= 1060 && code <= 1071))
    return kDxfInInteger;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 1010 && code <= 1059))
    return kDxfInReal;
  if (code >= 310 && code <= 319) return kDxfInBinary;
  return kDxfInNoClass;
}

int DxfInLayerFind(const std::string& name, const DxfInTables& t) {
  for (size_t i = 0; i < t.layers.size(); ++i)
    if (t.layers[i].name == name) return static_cast<int>(i);
  return -1;
}

// Exact comparison, with upper and lower case distinct; -1 when the name is not in the list. A
// list index is what the blocks store, so the order of the items must not change without
// renumbering them.
int DxfInNameFind(const std::string& name, const DxfInNameList& list) {
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.items[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives the index of the name, adding it only if it is new, so names stay unique in the list.
int DxfInNameAdd(const std::string& name, DxfInNameList& list) {
  const int i = DxfInNameFind(name, list);
  if (i >= 0) return i;
  list.items.push_back(DxfInNameItem{1, name});
  return static_cast<int>(list.items.size()) - 1;
}

// Ignores case. Mode 0 asks for equal texts, a positive mode for that many equal leading
// characters in both, a negative one for a value that starts with the whole key. The first match
// in the table counts, so a key that begins another must stand after it.
int DxfInKeywordFind(int mode, const std::vector<const char*>& table, const std::string& value) {
  const std::string v = Upper(value, kDxfInCompareMax);
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string k = Upper(table[i], kDxfInCompareMax);
    bool match = false;
    if (mode == 0) match = v == k;
    if (mode > 0)
      match = v.size() >= static_cast<size_t>(mode) && k.size() >= static_cast<size_t>(mode) &&
              v.compare(0, static_cast<size_t>(mode), k, 0, static_cast<size_t>(mode)) == 0;
    if (mode < 0) match = v.compare(0, k.size(), k) == 0;
    if (match) return static_cast<int>(i);
  }
  return -1;
}

int DxfInFileAnalyse(const std::string& path, DxfInTables& t) {
  // Only the kind is reset. Blocks, layers and names are added to what the tables already hold, so
  // the caller has to pass tables in their starting state.
  t.kind = kDxfInPlain;
  platform::FileHandle file = platform::kNoFileHandle;
  if (platform::FileOpenShared(path, platform::FileAccess::Read, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &file) != 0) {
    ui::MessageBoxShow(store::ScreenWindow(), "DXF File Open Error", "DXF",
                       ui::MB_OK | ui::MB_ICONSTOP);
    return -1;
  }
  LineSource source(file);
  const int result = AnalyseFrom(&source, path, t);
  // Reached after a failed analysis too, since the failures come back as a result and not by
  // leaving the function.
  platform::FileCloseHandle(file);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return result;
}

int DxfInTextAnalyse(const std::string& bytes, DxfInTables& t) {
  t.kind = kDxfInPlain;
  LineSource source(&bytes);
  // The empty path is a temporary that the analyser refers to; it lives until this call has
  // returned, which is long enough. Failures show their messages here as for a file.
  return AnalyseFrom(&source, std::string(), t);
}

// One line per kind with a count above 0, such as "3DFACE entities: 2", under a heading. An empty
// text means that nothing was left out.
std::string DxfInLeftOutText(const DxfInTables& t) {
  std::string text;
  auto add = [&](const std::string& what, int64_t n) {
    if (n <= 0) return;
    text += (text.empty() ? "" : "\n") + what + ": " + std::to_string(n);
  };
  for (const auto& k : t.leftOut.kinds) add(k.first + " entities", k.second);
  add("entities on layer 0, which no layer entry lists", t.leftOut.unlistedLayerZero);
  add("INSERTs nested too deep or inserting themselves", t.leftOut.insertsCut);
  if (text.empty()) return text;
  return "Left out of the import:\n" + text;
}

}  // namespace exchange
