// The one safe save every file service shares.
#include "platform/platform.h"

namespace tavlo {

bool FileService::SaveFileAtomic(const std::string& path, const void* data, size_t count,
                                 std::string* error) {
  std::string why;
  const bool ok = SafeReplaceFile(path, data, count, why,
                                  [this](SaveStep step) { return SaveStepFault(step); });
  if (!ok && error) *error = why;
  return ok;
}

}  // namespace tavlo
