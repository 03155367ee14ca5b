// Splitting a script line into key, content and options.
#include "celmacro/script_line.h"

namespace celmacro {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string Unquote(std::string_view text) {
  const size_t first = text.find('"');
  if (first == std::string_view::npos) return std::string(text);
  const size_t second = text.find('"', first + 1);
  if (second == std::string_view::npos) return std::string(text);
  return std::string(text.substr(first + 1, second - first - 1));
}

bool KeyIsCellReference(std::string_view key) {
  return key.find_first_of("0123456789") != std::string_view::npos;
}

bool ScriptLineSplit(std::string_view line, ScriptLine* out) {
  *out = ScriptLine{};
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  out->key = std::string(line.substr(0, eq));
  const std::string_view value = line.substr(eq + 1);

  // The separating comma: the first one, unless a quote opens before it and
  // closes later, in which case the first comma after the closing quote.
  size_t separator = value.find(',');
  const size_t open = value.find('"');
  if (separator != std::string_view::npos && open != std::string_view::npos && open < separator) {
    const size_t close = value.find('"', open + 1);
    if (close != std::string_view::npos) separator = value.find(',', close + 1);
  }
  // The quotes only protect the commas: a quoted content loses them whether
  // options follow or not, as the script writer means it.
  if (separator == std::string_view::npos) {
    out->content = Unquote(value);
    return true;
  }
  out->content = Unquote(value.substr(0, separator));

  std::string_view rest = value.substr(separator + 1);
  for (;;) {
    const size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    const size_t pieceEq = piece.find('=');
    if (pieceEq != std::string_view::npos) {
      out->options.push_back(ScriptOption{std::string(piece.substr(0, pieceEq)),
                                          std::string(piece.substr(pieceEq + 1))});
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return true;
}

}  // namespace celmacro
