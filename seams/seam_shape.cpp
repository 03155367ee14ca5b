#include "seams/seam_shape.h"

#include <array>
#include <vector>

#include "seams/seam_entry.h"
#include "seams/seam_lookups.h"
#include "seams/seam_record.h"

namespace seams {

namespace {

// The shapes whose builders are not here yet build nothing.
int16_t NotBuilt(int16_t, int16_t, int16_t, int16_t) { return 1; }

std::array<SeamShapeBuilder, kSeamShapesMax>& Builders() {
  static std::array<SeamShapeBuilder, kSeamShapesMax> builders = [] {
    std::array<SeamShapeBuilder, kSeamShapesMax> b;
    b.fill(&NotBuilt);
    return b;
  }();
  return builders;
}

// A partner link read from an item names a live record holding that entry.
bool PartnerLive(int16_t record, int16_t entry) {
  SeamAllowanceRecord partner;
  return record != 0 && SeamRecordRead(record, partner) && partner.EntryOf(entry) >= 0;
}

}  // namespace

SeamShapeBuilder* SeamShapeBuilderOf(int16_t shape) {
  if (shape < 1 || shape > kSeamShapesMax) return nullptr;
  return &Builders()[static_cast<size_t>(shape - 1)];
}

void SeamShapeBuildersReset() { Builders().fill(&NotBuilt); }

int16_t SeamCornerShapeApply(int16_t mode, int16_t size, int16_t entry, int16_t record) {
  SeamAllowanceRecord& work = SeamWork().record;
  if (work.EntryOf(entry) < 0 || work.corner[entry].shapeFlag != kShapeJoined) return 1;
  const SeamAllowanceRecord saved = work;
  struct Restore {
    SeamAllowanceRecord& work;
    const SeamAllowanceRecord& saved;
    ~Restore() { work = saved; }
  } restore{work, saved};

  int16_t leadRecord = record, leadEntry = entry;
  const bool follows = work.corner[entry].linkRole == kLinkFollows;
  if (follows) {
    leadRecord = work.corner[entry].partnerRecord;
    leadEntry = work.corner[entry].partnerEntry;
    // A link that names no live record, or an entry beyond its count, is no
    // leading corner.
    if (!PartnerLive(leadRecord, leadEntry) || !SeamRecordLoad(leadRecord)) return 1;
    // Which follower of its leader a following corner would rebuild in mode
    // 1 is not known: nothing is built.
    if (mode != 0) return 1;
  }
  const SeamAllowanceRecord leading = work;

  std::vector<SeamCornerPartner> list;
  if (mode == 0) {
    list.resize(kSeamPartnersMax);
    list.resize(static_cast<size_t>(
        SeamCornerPartnersFind(leadEntry, leadRecord, list.data(), kSeamPartnersMax)));
  } else {
    const SeamCornerItem& item = work.corner[leadEntry];
    list.push_back({item.partnerEntry, item.partnerRecord, item.partnerSide, item.shape});
  }

  int16_t result = 1;
  for (const SeamCornerPartner& p : list) {
    if (follows && (p.record != record || p.entry != entry)) continue;
    work = leading;
    SeamCornerItem& item = work.corner[leadEntry];
    if (mode == 0) {
      item.partnerRecord = p.record;
      item.partnerEntry = p.entry;
      item.partnerSide = p.side;
      item.shape = p.shape;
    }
    const SeamShapeBuilder* build = SeamShapeBuilderOf(item.shape);
    if (build == nullptr || !*build || !PartnerLive(item.partnerRecord, item.partnerEntry)) {
      result = 1;
      continue;
    }
    const int16_t partnerRecord = item.partnerRecord, partnerEntry = item.partnerEntry;
    result = (*build)(mode, size, leadEntry, leadRecord);
    if (!follows && result == 0 && SeamRecordLoad(partnerRecord))
      SeamEntryWrite(kEntryRefresh, size, partnerEntry);
  }
  return result;
}

}  // namespace seams
