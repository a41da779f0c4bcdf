// The 21 sounds: 16-bit PCM mono wave files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kRate = 22050;

struct Wave {
  int rate = kRate;
  std::vector<int16_t> samples;  // mono
};

bool WriteWav(const Wave& w, const std::string& path);
// Reads a PCM wave (8 or 16 bit, any channel count) and mixes it to mono
// 16-bit. False with a reason when the file is not one.
bool ReadWav(const std::string& path, Wave& out, std::string& error);

Wave MakePrepare();   // fanfare
Wave MakeStart();     // start bell
Wave MakeGate();      // the gates opening, then the crowd
Wave MakeWin();       // win jingle
Wave MakeBite();      // a short click
Wave MakeHorseRun();  // gallop, loops seamlessly
// Stand-in for a spoken pair: the two horses' numbers as tone patterns.
Wave MakeToneAnnouncement(int first, int second);
// A spoken pair, trimmed of leading and trailing silence and levelled.
Wave PrepareSpeech(const Wave& spoken);

}  // namespace assetgen
