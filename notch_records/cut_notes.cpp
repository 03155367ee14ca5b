/*
 * Holds one shared record pair, handed out by reference so changes persist.
 */
#include "notch_records/cut_notes.h"

namespace notches {

CutResultSeamRecordPair& CutResultSeamRecords() {
  static CutResultSeamRecordPair pair;
  return pair;
}

}  // namespace notches
