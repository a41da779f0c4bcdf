// TAVLO.opt read whole and checked for its size, and saved through the
// safe replace.
#include "files/settings_file.h"

#include <algorithm>

#include "data/file_codec.h"
#include "files/data_file_checks.h"
#include "platform/platform.h"

namespace tavlo {

std::string ReadSettingsFile(FileService& files, const std::string& folder, int codePage,
                             Settings& settings, RoundRecord& record, Controller& controller) {
  const std::string path = DataFilePath(folder, kSettingsFileName);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!files.ReadWholeFile(path, bytes, kSettingsFileSize + 1, &error))
    return ReadFailure("settings file", path, folder, error);
  if (bytes.size() < kSettingsFileSize) {
    // Playing on invented settings would overwrite the operator's file at exit.
    return "The settings file " + path + " is " + std::to_string(bytes.size()) +
           " bytes long, shorter than the " + std::to_string(kSettingsFileSize) +
           " bytes it must hold. " + InitHint(folder, path);
  }
  if (bytes.size() > kSettingsFileSize) {
    // Something else with the name: the exit save would cut it to 528 bytes.
    return "The settings file " + path + " is longer than the " +
           std::to_string(kSettingsFileSize) + " bytes of a settings file. " +
           InitHint(folder, path);
  }
  SettingsBytes full{};
  std::copy_n(bytes.begin(), kSettingsFileSize, full.begin());
  DecodeSettingsFile(full, codePage, settings, record, controller);
  return "";
}

std::string WriteSettingsFile(FileService& files, SystemService& system, const std::string& folder,
                              int codePage, const Settings& settings, const RoundRecord& record,
                              const Controller& controller) {
  const std::string path = DataFilePath(folder, kSettingsFileName);
  const SettingsBytes bytes = EncodeSettingsFile(codePage, settings, record, controller);
  std::string error;
  if (files.SaveFileAtomic(path, bytes.data(), bytes.size(), &error)) return "";
  const std::string line = "Could not save the settings: " + error + "; the previous file is kept.";
  system.PrintError(line);
  return line;
}

}  // namespace tavlo
