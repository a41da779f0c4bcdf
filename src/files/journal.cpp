// The journal's record format and its file: pure encoding and decoding,
// then the few calls that read, append and replace the file.
#include "files/journal.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "data/checked.h"
#include "data/file_codec.h"
#include "platform/platform.h"

namespace tavlo {

namespace {

// A record: 'T' 'J', version, kind, payload length (32 bits), the payload,
// then the CRC-32 of everything before it. Little-endian throughout.
constexpr size_t kHeaderBytes = 8;
// With the 8 header bytes this makes 12 bytes the smallest record, one with an empty payload, such
// as Saved.
constexpr size_t kCrcBytes = 4;
constexpr uint32_t kMaxPayload = 4096;  // the largest record is a few hundred bytes

// zlib's CRC-32 starts from 0 and runs over the bytes in one call, so writing and checking must
// cover exactly the same span.
uint32_t Crc32(const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
}

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // Going through unsigned before the shift keeps a negative value's sign bits from spreading. The
  // low half goes first, as in U32.
  void I64(int64_t v) {
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
  // Slot 0 is left out because these arrays are used from 1, so a 16-element array takes 60 bytes.
  // Reader::I32s skips the same slot; whatever slot 0 held is lost.
  template <size_t N>
  void I32s(const std::array<int32_t, N>& a) {
    for (size_t i = 1; i < N; ++i) I32(a[i]);
  }
  // A fixed 23 bytes: one for the phase flag, two for storedPhase and five times four for the
  // rest.
  void Ctl(const Controller& c) {
    U8(c.givingPhase ? 1 : 0);
    U16(static_cast<uint16_t>(c.storedPhase));
    I32(c.takenSoFar);
    I32(c.givenSoFar);
    I32(c.takeBase);
    I32(c.giveBase);
    I32(c.giveTarget);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Reads within the payload; any read past its end marks it bad.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  // Good only if nothing failed and the payload was used up exactly, so bytes left over also make
  // a record bad.
  bool ok() const { return ok_ && at_ == n_; }
  uint32_t U8() {
    if (at_ + 1 > n_) return Fail();
    return p_[at_++];
  }
  uint32_t U16() {
    // Read in a statement of its own: C++ does not fix which side of | runs first, and the low
    // byte has to be taken first. U32 and I64 do the same.
    const uint32_t lo = U8();
    return lo | (U8() << 8);
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (U16() << 16);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() {
    const uint64_t lo = U32();
    return static_cast<int64_t>(lo | (static_cast<uint64_t>(U32()) << 32));
  }
  template <size_t N>
  void I32s(std::array<int32_t, N>& a) {
    for (size_t i = 1; i < N; ++i) a[i] = I32();
  }
  void Ctl(Controller& c) {
    const uint32_t phase = U8();
    // The writer puts only 0 or 1 here. After Fail the fields below read as 0 and ok() turns the
    // record down.
    if (phase > 1) Fail();
    c.givingPhase = phase != 0;
    c.storedPhase = static_cast<int16_t>(U16());
    c.takenSoFar = I32();
    c.givenSoFar = I32();
    c.takeBase = I32();
    c.giveBase = I32();
    c.giveTarget = I32();
  }
  std::string Text(size_t count) {
    if (at_ + count > n_) {
      Fail();
      return "";
    }
    std::string s(reinterpret_cast<const char*>(p_ + at_), count);
    at_ += count;
    return s;
  }
  // Moving to the end makes every later read of a byte fail too and return 0, so the decoders can
  // read straight through and ask ok() once. The separate flag is needed because at_ == n_ also
  // describes a clean finish.
  uint32_t Fail() {
    ok_ = false;
    at_ = n_;
    return 0;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The order and width of the fields here are the format itself. DecodePayload must read them in
// the same order, and a change to either breaks journals already on disk unless the version tells
// them apart.
void EncodePayload(Writer& w, const JournalRecord& r) {
  switch (r.kind) {
    case JournalKind::SessionStart:
      // A folder longer than 1024 bytes is cut, and the count written is that of the cut text, so
      // the reader stays in step. This keeps the folder's share to 1026 bytes, well inside
      // kMaxPayload.
      w.U16(static_cast<uint32_t>(std::min<size_t>(r.folder.size(), 1024)));
      for (size_t i = 0; i < std::min<size_t>(r.folder.size(), 1024); ++i)
        w.U8(static_cast<uint8_t>(r.folder[i]));
      w.I32s(r.record.lastOdds);
      w.I32s(r.record.lastBets);
      w.I32s(r.record.lastForecast);
      w.I32(r.record.lastWinningPair);
      w.I32s(r.record.resultHistory);
      w.Ctl(r.controller);
      w.I32(r.credits);
      w.I32(r.takeTarget);
      break;
    case JournalKind::RaceStart:
      w.U32(r.round);
      w.I32s(r.log.stakes);
      w.I32s(r.log.odds);
      w.I32s(r.log.forecast);
      w.I32(r.log.credits);
      w.Ctl(r.log.before);
      // Paces, like the finishers, blinkCounter and recordedPair, take one byte each, so only
      // values from 0 to 255 come back unchanged.
      for (size_t h = 1; h <= 6; ++h) w.U8(static_cast<uint8_t>(r.log.paces[h]));
      w.U8(static_cast<uint8_t>(r.log.winFirst));
      w.U8(static_cast<uint8_t>(r.log.winSecond));
      w.U8(r.log.blinkOn ? 1 : 0);
      w.U8(static_cast<uint8_t>(r.log.blinkCounter));
      break;
    case JournalKind::RaceFinish:
      w.U32(r.round);
      w.U8(static_cast<uint8_t>(r.log.recordedPair));
      w.I32(r.log.roundWin);
      w.Ctl(r.log.after);
      break;
    case JournalKind::Saved:
      break;
    case JournalKind::Recovered:
      w.I32(r.count);
      break;
    case JournalKind::Carried:
      w.I64(r.rounds);
      w.I64(r.staked);
      w.I64(r.won);
      break;
  }
}

// The caller sets r.kind first, since it chooses the layout. True means that the payload held
// exactly the fields of that kind; on false, r may be partly filled and must not be used.
bool DecodePayload(Reader& rd, JournalRecord& r) {
  switch (r.kind) {
    case JournalKind::SessionStart:
      r.folder = rd.Text(rd.U16());
      rd.I32s(r.record.lastOdds);
      rd.I32s(r.record.lastBets);
      rd.I32s(r.record.lastForecast);
      r.record.lastWinningPair = rd.I32();
      rd.I32s(r.record.resultHistory);
      rd.Ctl(r.controller);
      r.credits = rd.I32();
      r.takeTarget = rd.I32();
      break;
    case JournalKind::RaceStart:
      r.round = rd.U32();
      rd.I32s(r.log.stakes);
      rd.I32s(r.log.odds);
      rd.I32s(r.log.forecast);
      r.log.credits = rd.I32();
      rd.Ctl(r.log.before);
      for (size_t h = 1; h <= 6; ++h) r.log.paces[h] = static_cast<int16_t>(rd.U8());
      r.log.winFirst = static_cast<int16_t>(rd.U8());
      r.log.winSecond = static_cast<int16_t>(rd.U8());
      r.log.blinkOn = rd.U8() != 0;
      r.log.blinkCounter = static_cast<int16_t>(rd.U8());
      break;
    case JournalKind::RaceFinish:
      r.round = rd.U32();
      // Not stored in the bytes: the kind of the record says it.
      r.log.finished = true;
      r.log.recordedPair = static_cast<int32_t>(rd.U8());
      r.log.roundWin = rd.I32();
      rd.Ctl(r.log.after);
      break;
    case JournalKind::Saved:
      break;
    case JournalKind::Recovered:
      r.count = rd.I32();
      break;
    case JournalKind::Carried:
      r.rounds = rd.I64();
      r.staked = rd.I64();
      r.won = rd.I64();
      break;
    // The kind is a raw byte from the file, so it can be a value outside the enum, such as 7.
    default:
      return false;
  }
  return rd.ok();
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not fit
// when moved up by 24.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void AppendRecordBytes(std::vector<uint8_t>& out, const JournalRecord& r) {
  // out may already hold earlier records, as when the whole journal is replaced, so every offset
  // below counts from here.
  const size_t start = out.size();
  Writer w(out);
  w.U8('T');
  w.U8('J');
  w.U8(kJournalVersion);
  w.U8(static_cast<uint8_t>(r.kind));
  w.U32(0);  // the length, once the payload is there
  EncodePayload(w, r);
  // For a Recovered record 12 bytes stand here, so the length is 12 - 8 = 4, and the CRC brings
  // the record to 16.
  const auto length = static_cast<uint32_t>(out.size() - start - kHeaderBytes);
  for (size_t i = 0; i < 4; ++i) out[start + 4 + i] = static_cast<uint8_t>(length >> (8 * i));
  // Must come after the length is filled in, because the check covers the header too.
  w.U32(Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodeJournalRecord(const JournalRecord& r) {
  std::vector<uint8_t> out;
  out.reserve(256);
  AppendRecordBytes(out, r);
  return out;
}

// Stops at the first record it can't accept and does not look for a later 'T' 'J', so whole
// records behind a damaged one are dropped as well. With a Saved record (12 bytes), a Recovered
// one (16) and 5 stray bytes, validBytes is 28, droppedBytes 5 and the damage "a record cut
// short".
JournalContents DecodeJournal(const uint8_t* data, size_t size) {
  JournalContents c;
  size_t at = 0;
  while (at < size) {
    const size_t left = size - at;
    const uint8_t* p = data + at;
    if (left < kHeaderBytes + kCrcBytes) {
      c.damage = "a record cut short";
      break;
    }
    if (p[0] != 'T' || p[1] != 'J') {
      c.damage = "bytes that are not a record";
      break;
    }
    const uint32_t length = Le32(p + 4);
    // Tested before the length enters any sum or reaches the CRC, so a garbled length can't lead a
    // read past the data.
    if (length > kMaxPayload) {
      c.damage = "a record of impossible length";
      break;
    }
    if (left < kHeaderBytes + length + kCrcBytes) {
      c.damage = "a record cut short";
      break;
    }
    if (Crc32(p, kHeaderBytes + length) != Le32(p + kHeaderBytes + length)) {
      c.damage = "a record that fails its check";
      break;
    }
    // Comes after the CRC, so a damaged version byte is not mistaken for a later format, and
    // before the payload is decoded, whose layout may differ there.
    if (p[2] > kJournalVersion) {
      c.newerVersion = p[2];
      break;
    }
    JournalRecord r;
    r.kind = static_cast<JournalKind>(p[3]);
    Reader rd(p + kHeaderBytes, length);
    if (p[2] == 0 || !DecodePayload(rd, r)) {
      c.damage = "a record that does not read as one";
      break;
    }
    c.records.push_back(std::move(r));
    // Moves on only once the record is accepted, so validBytes always falls on a record boundary.
    at += kHeaderBytes + length + kCrcBytes;
  }
  c.validBytes = at;
  // What follows a newer record is left unread but is not damage, so it is not counted as dropped.
  c.droppedBytes = c.newerVersion != 0 ? 0 : size - at;
  return c;
}

// A race that comes before any session start gets session 0, which happens when trimming cut away
// the start of its session.
std::vector<JournalRound> JournalRounds(const std::vector<JournalRecord>& records) {
  std::vector<JournalRound> rounds;
  int32_t session = 0;
  for (const JournalRecord& r : records) {
    if (r.kind == JournalKind::SessionStart) {
      ++session;
    } else if (r.kind == JournalKind::RaceStart) {
      JournalRound j;
      j.round = r.round;
      j.session = session;
      j.log = r.log;
      for (size_t k = 1; k <= 15; ++k) j.staked = AddClamped(j.staked, r.log.stakes[k]);
      // The stakes are not subtracted here. This stands as the balance unless a finish brings a
      // win: credits of 900 and a win of 250 give 1150.
      j.balanceAfter = r.log.credits;
      rounds.push_back(j);
    } else if (r.kind == JournalKind::RaceFinish && !rounds.empty() &&
               rounds.back().round == r.round && !rounds.back().log.finished) {
      // Only the latest started round can take a finish, and only once; a finish with another
      // number, or a second one, is ignored. Just the finish's fields are copied, since the rest
      // of its log is defaults and would wipe out the start.
      RoundLog& log = rounds.back().log;
      log.finished = true;
      log.recordedPair = r.log.recordedPair;
      log.roundWin = r.log.roundWin;
      log.after = r.log.after;
      if (log.roundWin > 0) rounds.back().balanceAfter = AddClamped(log.credits, log.roundWin);
    }
  }
  return rounds;
}

std::string JournalPath(const std::string& folder) {
  return DataFilePath(folder, kJournalFileName);
}

JournalRead ReadJournal(FileService& files, const std::string& path, JournalContents& out,
                        std::string& error) {
  // Cleared first, so Missing and Unusable never leave an earlier journal's records in out.
  out = JournalContents{};
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone counts as present and
  // goes on to the read instead of passing for no journal.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
    return JournalRead::Missing;
  std::vector<uint8_t> bytes;
  // The limit is one byte over the maximum so that a file too large can be told from one that just
  // fits.
  if (!files.ReadWholeFile(path, bytes, kJournalMaxBytes + 1, &error)) return JournalRead::Unusable;
  if (bytes.size() > kJournalMaxBytes) {
    error = path + " is larger than a journal can be";
    return JournalRead::Unusable;
  }
  out = DecodeJournal(bytes.data(), bytes.size());
  return JournalRead::Read;
}

bool AppendJournalRecord(FileService& files, const std::string& path, const JournalRecord& r,
                         std::string& error) {
  const std::vector<uint8_t> bytes = EncodeJournalRecord(r);
  return files.AppendAndSync(path, bytes.data(), bytes.size(), &error);
}

bool ReplaceJournal(FileService& files, const std::string& path,
                    const std::vector<JournalRecord>& records, std::string& error) {
  std::vector<uint8_t> bytes;
  bytes.reserve(records.size() * 128);
  for (const JournalRecord& r : records) AppendRecordBytes(bytes, r);
  return files.SaveFileAtomic(path, bytes.data(), bytes.size(), &error);
}

std::vector<JournalRecord> TrimJournal(const std::vector<JournalRecord>& records, int32_t keep) {
  // The cut goes before a session start or a race start, counting back.
  int32_t rounds = 0, sessions = 0;
  size_t cut = records.size();
  // Walks from newest to oldest, moving the cut to each start still within the limits. With keep =
  // 2 and start, R1, F1, R2, F2, R3, F3, the cut goes to R3, then R2, and R1 as the third round
  // ends the loop. R2 to F3 stay; R1 and F1 go into the totals.
  for (size_t i = records.size(); i-- > 0;) {
    const JournalKind k = records[i].kind;
    if (k == JournalKind::RaceStart && ++rounds > keep) break;
    if (k == JournalKind::SessionStart && ++sessions > keep) break;
    if (k == JournalKind::RaceStart || k == JournalKind::SessionStart) cut = i;
  }
  // A counter passes keep only where the loop broke off, so otherwise nothing is over the limit.
  if (rounds <= keep && sessions <= keep) return records;
  JournalRecord carried;
  carried.kind = JournalKind::Carried;
  for (size_t i = 0; i < cut; ++i) {
    const JournalRecord& r = records[i];
    // Totals from an earlier trim are folded in, so they survive repeated trimming and there is
    // still one Carried record at the front.
    if (r.kind == JournalKind::Carried) {
      carried.rounds += r.rounds;
      carried.staked += r.staked;
      carried.won += r.won;
    } else if (r.kind == JournalKind::RaceStart) {
      ++carried.rounds;
      for (size_t k = 1; k <= 15; ++k) carried.staked += r.log.stakes[k];
    } else if (r.kind == JournalKind::RaceFinish) {
      // The cut lies before a start, so a finish here belongs to a round that is trimmed too, and
      // its win is not split from its stakes.
      carried.won += r.log.roundWin;
    }
  }
  std::vector<JournalRecord> kept;
  kept.reserve(records.size() - cut + 1);
  kept.push_back(carried);
  kept.insert(kept.end(), records.begin() + static_cast<std::ptrdiff_t>(cut), records.end());
  return kept;
}

}  // namespace tavlo
