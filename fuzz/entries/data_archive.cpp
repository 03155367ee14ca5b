// A project archive of the data library, loaded from its file.
#include <memory>
#include <string>

#include "data/data_manager.h"
#include "fuzz/fuzz_entry.h"

namespace {

std::unique_ptr<CDataManager> g_held;

void Start() { g_held.reset(static_cast<CDataManager*>(CDataManager::CreateObject())); }

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.prj");
  fuzz::FileWrite(path, data, size);
  std::string error;
  if (!g_held->LoadProjectFile(path, &error) && error.empty())
    fuzz::Broken("data_archive", "refused without a word");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("data_archive", Start, One);
