// The fields of TAVLO.opt, in file order: one table that drives the game's
// decoder and encoder and the settings tool's show, set and usage text, so
// a field is added in one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "data/file_codec.h"

namespace tavlo {

// Everything TAVLO.opt holds, as one value.
struct SettingsImage {
  Settings settings;
  RoundRecord record;
  Controller controller;  // only the stored progress: the phase, takenSoFar, givenSoFar
};

enum class FieldKind : uint8_t {
  Int32,    // little-endian, signed
  Int16,    // little-endian, signed
  Odds,     // a 32-bit odds value and two spare bytes, kept as read
  Message,  // the marquee text, kMessageBytes in the ANSI code page
};

enum class FieldGroup : uint8_t { Settings, RoundState };

struct SettingsField {
  std::string_view name;
  size_t offset;
  FieldKind kind;
  size_t count;  // 1 for a single value; otherwise entries [1..count], back to back
  FieldGroup group;
  std::string_view note;  // for the usage text, "" for none
  // The value in memory of entry k (1-based; 1 for a single value). None for
  // the message.
  int64_t (*get)(const SettingsImage&, size_t k);
  void (*set)(SettingsImage&, size_t k, int64_t value);
};

constexpr size_t FieldSize(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32:
      return 4;
    case FieldKind::Int16:
      return 2;
    case FieldKind::Odds:
      return 6;
    case FieldKind::Message:
      return kMessageBytes;
  }
  return 0;
}

constexpr int FieldBits(FieldKind kind) { return kind == FieldKind::Int16 ? 16 : 32; }

namespace settings_field {

// Accessors for one member of one part of the image, or for entry k of a
// list member.
template <auto Part, auto Member>
struct One {
  static int64_t Get(const SettingsImage& o, size_t) { return (o.*Part).*Member; }
  static void Set(SettingsImage& o, size_t, int64_t v) {
    auto& m = (o.*Part).*Member;
    m = static_cast<std::remove_reference_t<decltype(m)>>(v);
  }
};
template <auto Part, auto Member>
struct Entry {
  static int64_t Get(const SettingsImage& o, size_t k) { return ((o.*Part).*Member)[k]; }
  static void Set(SettingsImage& o, size_t k, int64_t v) {
    ((o.*Part).*Member)[k] = static_cast<int32_t>(v);
  }
};
// The phase as the file holds it: the value read while it still reads as
// the phase in memory (any non-zero is the give phase).
struct GivingPhase {
  static int64_t Get(const SettingsImage& o, size_t) { return StoredGivingPhase(o.controller); }
  static void Set(SettingsImage& o, size_t, int64_t v) {
    o.controller.storedPhase = static_cast<int16_t>(v);
    o.controller.givingPhase = v != 0;
  }
};
struct OddsValue {
  static int64_t Get(const SettingsImage& o, size_t k) { return o.settings.oddsSet[k].oddsValue; }
  static void Set(SettingsImage& o, size_t k, int64_t v) {
    o.settings.oddsSet[k].oddsValue = static_cast<int32_t>(v);
  }
};

template <typename A>
constexpr SettingsField Field(std::string_view name, size_t offset, FieldKind kind, size_t count,
                              FieldGroup group, std::string_view note = "") {
  return {name, offset, kind, count, group, note, &A::Get, &A::Set};
}
template <auto Member>
using InSettings = One<&SettingsImage::settings, Member>;
template <auto Member>
using InController = One<&SettingsImage::controller, Member>;
template <auto Member>
using InRecord = One<&SettingsImage::record, Member>;
template <auto Member>
using ListInRecord = Entry<&SettingsImage::record, Member>;

using K = FieldKind;
using G = FieldGroup;

inline constexpr std::array<SettingsField, 18> kSettingsFields{{
    Field<InSettings<&Settings::creditCeiling>>("creditCeiling", 0, K::Int32, 1, G::Settings),
    Field<InSettings<&Settings::roundBetLimit>>("roundBetLimit", 4, K::Int32, 1, G::Settings),
    Field<InSettings<&Settings::minRoundBet>>("minRoundBet", 8, K::Int32, 1, G::Settings),
    Field<InSettings<&Settings::giveMargin>>("giveMargin", 12, K::Int32, 1, G::Settings),
    Field<InSettings<&Settings::pairBetLimit>>("pairBetLimit", 16, K::Int32, 1, G::Settings),
    Field<InSettings<&Settings::betUnit>>("betUnit", 20, K::Int32, 1, G::Settings),
    Field<OddsValue>("oddsSet", 24, K::Odds, 15, G::Settings),
    Field<InController<&Controller::takenSoFar>>("takenSoFar", 114, K::Int32, 1, G::RoundState),
    Field<InController<&Controller::givenSoFar>>("givenSoFar", 118, K::Int32, 1, G::RoundState),
    Field<GivingPhase>("givingPhase", 122, K::Int16, 1, G::RoundState, "(0 take, -1 give)"),
    Field<InSettings<&Settings::payoutPercent>>("payoutPercent", 124, K::Int32, 1, G::Settings),
    Field<InSettings<&Settings::takeTarget>>("takeTarget", 128, K::Int32, 1, G::Settings),
    {"marqueeMessage", 132, K::Message, 1, G::Settings, "", nullptr, nullptr},
    Field<ListInRecord<&RoundRecord::lastOdds>>("lastOdds", 332, K::Int32, 15, G::RoundState),
    Field<ListInRecord<&RoundRecord::lastBets>>("lastBets", 392, K::Int32, 15, G::RoundState),
    Field<ListInRecord<&RoundRecord::lastForecast>>("lastForecast", 452, K::Int32, 3,
                                                    G::RoundState),
    Field<InRecord<&RoundRecord::lastWinningPair>>("lastWinningPair", 464, K::Int32, 1,
                                                   G::RoundState),
    Field<ListInRecord<&RoundRecord::resultHistory>>("resultHistory", 468, K::Int32, 15,
                                                     G::RoundState),
}};

// The fields lie back to back and fill the file exactly.
constexpr bool TilesTheFile() {
  size_t at = 0;
  for (const SettingsField& f : kSettingsFields) {
    if (f.offset != at) return false;
    at += FieldSize(f.kind) * f.count;
  }
  return at == kSettingsFileSize;
}
static_assert(TilesTheFile(), "the TAVLO.opt fields must cover its 528 bytes in order");

}  // namespace settings_field

using settings_field::kSettingsFields;

}  // namespace tavlo
