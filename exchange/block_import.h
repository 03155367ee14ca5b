// What the AAMA and TIIP imports share: the entity and polyline readers of
// their blocks, the block header, the INSERTs of the ENTITIES section, and
// the road of an import: the file read into the block table (section scan,
// one BLOCK after another) and the blocks made in the creation passes, with
// the message boxes of failure and success. A variant describes itself in a
// DxfImportRoad: its message keys, its layout rules and its steps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "geometry/records.h"

namespace exchange {

// How an entity reader ended.
enum DxfReadEnd : int16_t {
  kReadDone = 0,   // at the next group 0, which is put back
  kReadEnded = 1,  // the file ended
  kReadBad = 2,    // refused (too many vertices, a foreign entity inside)
};

// The groups of one entity that a variant reads; the caller presets the
// values a variant gives a missing group.
struct DxfEntity {
  int16_t layer = 0;     // group 8
  int16_t lineType = 0;  // group 6
  int16_t flag = 0;      // group 70
  float x = 0, y = 0, x2 = 0, y2 = 0;
  float radius = 0, height = 0;     // group 40, both
  float length = kDxfNone;          // group 38
  float angle = kDxfNone;           // group 50
  int16_t attrs[4] = {};            // group 999 as the TIIP attribute fields
  char text[kDxfLineMax + 1] = {};  // group 1
  char name[kDxfLineMax + 1] = {};  // group 2: a block's name
};
// Reads the groups of one entity up to the next group 0 (put back).
int16_t DxfEntityRead(DxfEntity* e);
// Passes over an entity the reader does not know: group 8 may stand in it,
// anything else refuses the file.
int16_t DxfForeignPass();
// Passes over the groups up to the next group 0 (put back), whatever their
// codes: the groups of an entity the road has read all it needs of.
int16_t DxfGroupsPass();
// A layout block of the drawing ($MODEL_SPACE, $PAPER_SPACE, *Model_Space,
// *Paper_Space...), which is no piece.
bool DxfLayoutBlock(const char* name);
// The groups of a BLOCK header after its name group: its name (31 bytes;
// may be null).
int16_t DxfBlockHeaderRead(char* name);
// The next entity's name inside a block (group 8 passed over): true with
// the name (kDxfLineMax + 1 bytes); false when the file ended or another
// group stands there.
bool DxfEntityNameRead(char* name);
// Block n made current for a creation pass: the file back at its body, its
// size current, the created list emptied, point-table record `record`
// loaded and the block header read again. False when that fails.
bool DxfBlockMakeBegin(ImportRun& run, int16_t n, int16_t record);
// The key of a "KEY: value" text without blanks and its value (each
// kDxfLineMax + 1 bytes); false without a colon.
bool DxfKeyValue(const char* text, char* key, char* value);
// The block box grown by a point.
void DxfBoxGrow(float box[4], geometry::PointF p);

// One vertex of a polyline with what the point table keeps of it: the TIIP
// point kind (a curve point whose fourth field is above 0 counts as a turn
// point), notch flag, notch length and angle.
struct DxfVertex {
  geometry::PointF at;
  int16_t kind = 0, notch = 0;
  float length = kDxfNone, angle = kDxfNone;
};
// A POLYLINE's header and its vertices up to SEQEND; when its flag is 1 and
// its ends lie more than 0.01 apart the first vertex is appended again. At
// most kDxfPointMax vertices: a longer one is refused whole.
int16_t DxfPolylineRead(DxfEntity* head, std::vector<DxfVertex>* vertices);

// An LWPOLYLINE read as the POLYLINE of the same vertices: its layer, line
// type and flag into head, its vertices (10, 20; bulges and the constant
// elevation are not read, as a POLYLINE's are not) up to the next group 0
// (put back), closed as a POLYLINE is.
int16_t DxfLwPolylineRead(DxfEntity* head, std::vector<DxfVertex>* vertices);

// One AAMA or TIIP import, made by the command's entry and handed to the
// readers, the road's steps and the makers they call.
struct ImportRun {
  // The cross lines of drill marks and circles read since the last pair
  // was completed: a pair may span two blocks.
  int16_t pairCounter = 0;
  // The block being made (from 1; 0 before the first).
  int16_t block = 0;
  // Where the layout starts in the drawing.
  float placement[2] = {};
  // The unit code of the file's units text.
  int16_t unitCode = kUnitMetric;
  // File units times this are drawing units: set from the unit code and the
  // system unit once the blocks are read.
  float scale = 1.0f;
  // The size number of the block being made (0 before the first).
  int16_t size = 0;
};

// Grain lines and drill marks are made by editing operations, which store
// in the drawing's current size and colour: the given size and the piece
// colour are in force during the call, restored after. What it made.
std::vector<int16_t> DxfMarkMakeInSize(int16_t size,
                                       const std::function<std::vector<int16_t>()>& make);

// A variant's import road.
struct DxfImportRoad {
  const char* title;       // of every box
  const char* failedKey;   // the text of a failure
  const char* readingKey;  // the two lines of the reading progress
  const char* passesKey;   // the title line of each pass
  const char* madeKey;     // the text of the creation progress
  bool commentsPassed;     // 999 groups passed over between sections
  bool layersPassed;       // group 8 (any ENDBLK group) passed between blocks
  int16_t (*bodyRead)(ImportRun& run, int16_t block);          // a block's entities; 0 read
  void (*headerText)(ImportRun& run, char* key, char* value);  // a TEXT of the ENTITIES section
  // A block's elements made in creation pass 1 (the outlines as stored
  // polylines) or 2 (the pieces): false when malformed.
  bool (*blockMake)(ImportRun& run, int16_t block, int16_t pass);
};

// The BLOCKS section (the file positioned after its name): 0 at ENDSEC, 1
// when malformed or refused.
int16_t DxfBlocksRead(const DxfImportRoad& road, ImportRun& run);
// The header texts and inserts of the ENTITIES section.
void DxfEntitiesRead(const DxfImportRoad& road, ImportRun& run);
// The file opened, work file 1 reopened, "INPORT.TMP" made and the sections
// read: 0, or 1 when the import ended (told, the files closed).
int16_t DxfImportFileRead(const DxfImportRoad& road, ImportRun& run, const char* path);
// The blocks laid out and made in the passes of the import parameters, the
// views fitted and, with tell, the count shown: 0, or 1 when the import
// failed (told).
int16_t DxfImportBlocksMake(const DxfImportRoad& road, ImportRun& run, bool tell);
// The failure told, the views redrawn, the files closed: 1.
int16_t DxfImportFailed(const DxfImportRoad& road);
// "INPORT.TMP" and the exchange file closed.
void DxfImportFilesClose();

}  // namespace exchange
