/*
 * Loads the settings, round state and stored controller progress from TAVLO.opt and saves them
 * back, as one fixed-size byte image. Reading returns an empty string on success and a message for
 * the user otherwise; the caller's settings, record and controller are handed only to the decode
 * at the very end, so a failed read leaves them as they were. Writing encodes the whole image
 * first, then hands it to a single save call.
 */
#include <algorithm>

#include "data/file_codec.h"
#include "platform/platform.h"

namespace tavlo {

std::string ReadSettingsFile(FileService& files, const std::string& folder, int codePage,
                             Settings& settings, RoundRecord& record, Controller& controller) {
  const std::string path = DataFilePath(folder, kSettingsFileName);
  std::vector<uint8_t> bytes;
  if (!files.ReadWholeFile(path, bytes, kSettingsFileSize))
    return "The settings file " + path + " is missing or cannot be read. " + InitHint(folder);
  if (bytes.size() < kSettingsFileSize) {
    // Playing on invented settings would overwrite the operator's file at exit.
    return "The settings file " + path + " is " + std::to_string(bytes.size()) +
           " bytes long, shorter than the " + std::to_string(kSettingsFileSize) +
           " bytes it must hold. " + InitHint(folder, true);
  }
  SettingsBytes full{};
  // The size check above ensures the vector holds all 528 bytes; with fewer, copy_n would read
  // past its end.
  std::copy_n(bytes.begin(), kSettingsFileSize, full.begin());
  DecodeSettingsFile(full, codePage, settings, record, controller);
  return "";
}

bool WriteSettingsFile(FileService& files, SystemService& system, const std::string& folder,
                       int codePage, const Settings& settings, const RoundRecord& record,
                       const Controller& controller) {
  const std::string path = DataFilePath(folder, kSettingsFileName);
  const SettingsBytes bytes = EncodeSettingsFile(codePage, settings, record, controller);
  if (!files.SaveFileAtomic(path, bytes.data(), bytes.size())) {
    system.PrintError("Could not write " + path + "; the previous file is kept.");
    return false;
  }
  return true;
}

}  // namespace tavlo
