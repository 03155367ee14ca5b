// The curve-template chooser: the templates of a folder as a page of 18
// thumbnails with paging, a folder dialog and the folder field of the form
// "sys$kncv"; shared by the drafting menu and the curve ruler. The folder
// of each use is kept in a settings file of one 80-byte text: "$scurve.par"
// for the drafting templates, "$ruler.par" for the curve-ruler shapes
// (missing: the data folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drafting {

inline constexpr int kChooserCells = 18;
inline constexpr int kChooserNameMax = 30;  // characters of a chosen name
inline constexpr int kTemplateFolderBytes = 80;

// Mode 1 first asks for a name filter, mode 2 does not; which 1 uses
// "$scurve.par", which 2 "$ruler.par". folder (80 bytes) is read from that
// file and written back; name (80 bytes) receives the chosen template name
// without extension (at most 30 characters) and length its length (0 when
// nothing was chosen). 0, or -3 when the form cannot be opened.
int16_t CurveTemplateChoose(int16_t mode, int16_t which, char* folder /*80 bytes*/,
                            char* name /*80 bytes*/, float& length);

// The folder of settings file `which` (1 drafting, 2 ruler) into folder (80
// bytes, terminated); the data folder when the file is missing or empty.
void TemplateFolderRead(int16_t which, char* folder);
// Writes it: 0, 1 when the file cannot be written.
int16_t TemplateFolderWrite(int16_t which, const char* folder);

// The text of a template's cell in the chooser: its name, followed by
// "(damaged)" when the file holds no template (CurveTemplateIntact); such a
// template gets no thumbnail.
std::string CurveTemplateListedName(const char* folder, const std::string& name);

// One page of the folder's templates: the names (extension removed) of the
// entries from `first` (1-based) on, at most 18, of the templates whose
// names start with the filter; total receives how many there are (at most
// 1,000), in name order.
std::vector<std::string> CurveTemplateListPage(const char* folder, const char* filter,
                                               int32_t first, int32_t& total);

// The first entry shown after paging back (-1) or on (+1) from `first`:
// back stops at 1; on keeps the page when the next would pass the last.
int32_t ChooserPage(int32_t first, int32_t total, int direction);

// A template name typed by the user or kept in a form: refused (false) when
// it could name another place (a separator, "..", a drive).
bool TemplateNameSafe(const char* name);

}  // namespace drafting
