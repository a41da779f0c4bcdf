#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content/bytes.h"

namespace assetgen {

namespace {

using Buffer = std::vector<double>;

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

// Deterministic noise so that every build gives the same bytes.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A brass-like tone: odd and even harmonics falling off, a quick swell and a
// little vibrato once the note has settled.
void AddBrass(Buffer& b, double start, double length, double hz, double gain) {
  const size_t s0 = static_cast<size_t>(start * kRate);
  const size_t n = static_cast<size_t>(length * kRate);
  double phase = 0;
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.025) * std::min(1.0, (length - t) / 0.06) *
                       (0.85 + 0.15 * std::exp(-t * 8));
    const double vib = 1 + 0.004 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t / 0.2);
    phase += 2 * M_PI * hz * vib / kRate;
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(phase * k) / (k * (k > 3 ? 1.6 : 1.0));
    b[s0 + i] += gain * env * v;
  }
}

// A struck bell: inharmonic partials, each dying away at its own rate.
void AddBell(Buffer& b, double start, double hz, double gain, double decay) {
  const double ratios[] = {1.0, 2.0, 2.76, 5.40, 8.93};
  const double amps[] = {1.0, 0.5, 0.6, 0.25, 0.12};
  const size_t s0 = static_cast<size_t>(start * kRate);
  for (size_t i = 0; s0 + i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (t > 6 / decay) break;
    double v = 0;
    for (int k = 0; k < 5; ++k)
      v += amps[k] * std::sin(2 * M_PI * hz * ratios[k] * t) * std::exp(-t * decay * (1 + k * 0.6));
    b[s0 + i] += gain * v * std::min(1.0, t / 0.002);
  }
}

Wave Finish(const Buffer& b, double peak = 0.8) {
  double top = 1e-9;
  for (double v : b) top = std::max(top, std::abs(v));
  Wave w;
  w.samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    w.samples[i] =
        static_cast<int16_t>(std::lround(std::clamp(b[i] / top * peak, -1.0, 1.0) * 32767));
  // Never end on a click.
  const size_t fade = std::min<size_t>(w.samples.size(), kRate / 200);
  for (size_t i = 0; i < fade; ++i) {
    const size_t at = w.samples.size() - 1 - i;
    w.samples[at] = static_cast<int16_t>(w.samples[at] * static_cast<double>(i) / fade);
  }
  return w;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool WriteWav(const Wave& w, const std::string& path) {
  std::vector<uint8_t> out;
  const uint32_t dataBytes = static_cast<uint32_t>(w.samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(w.rate));
  Put32(out, static_cast<uint32_t>(w.rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (int16_t s : w.samples) Put16(out, static_cast<uint16_t>(s));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

bool ReadWav(const std::string& path, Wave& out, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF wave file";
    return false;
  }
  uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = tavlo::LoadU32LE(&bytes[at + 4]);
    const size_t body = at + 8;
    const size_t avail = std::min<size_t>(size, bytes.size() - body);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && avail >= 16) {
      format = tavlo::LoadU16LE(&bytes[body]);
      channels = tavlo::LoadU16LE(&bytes[body + 2]);
      rate = tavlo::LoadU32LE(&bytes[body + 4]);
      bits = tavlo::LoadU16LE(&bytes[body + 14]);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = &bytes[body];
      // espeak-ng writing to a pipe leaves the size open; take what is there.
      dataSize = size == 0xFFFFFFFFu || size == 0 ? bytes.size() - body : avail;
    }
    at = body + size + (size & 1);
    if (size == 0xFFFFFFFFu) break;
  }
  if (format != 1 || channels == 0 || rate == 0 || (bits != 8 && bits != 16) || !data) {
    error = "not 8- or 16-bit PCM";
    return false;
  }
  const size_t frameBytes = channels * bits / 8;
  const size_t frames = dataSize / frameBytes;
  out.rate = static_cast<int>(rate);
  out.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    int sum = 0;
    for (uint32_t c = 0; c < channels; ++c) {
      const uint8_t* p = data + i * frameBytes + c * (bits / 8);
      sum += bits == 8 ? (p[0] - 128) * 256 : tavlo::LoadI16LE(p);
    }
    out.samples[i] = static_cast<int16_t>(sum / static_cast<int>(channels));
  }
  return true;
}

Wave PrepareSpeech(const Wave& spoken) {
  const auto& s = spoken.samples;
  size_t first = 0, last = s.size();
  while (first < last && std::abs(s[first]) < 300) ++first;
  while (last > first && std::abs(s[last - 1]) < 300) --last;
  // Keep a breath either side so the words aren't clipped.
  const size_t pad = static_cast<size_t>(spoken.rate / 50);
  first = first > pad ? first - pad : 0;
  last = std::min(s.size(), last + pad);
  Buffer b;
  for (size_t i = first; i < last; ++i) b.push_back(s[i]);
  if (b.empty()) b.assign(static_cast<size_t>(spoken.rate / 10), 0.0);
  Wave w = Finish(b, 0.85);
  w.rate = spoken.rate;
  return w;
}

Wave MakePrepare() {
  // Call to the starting gate: a rising call answered by a held chord.
  Buffer b = Silence(2.7);
  struct Note {
    double at, length;
    int midi;
  };
  const Note notes[] = {{0.00, 0.16, 67}, {0.18, 0.16, 72}, {0.36, 0.16, 76}, {0.54, 0.42, 79},
                        {1.00, 0.14, 76}, {1.16, 0.14, 79}, {1.32, 1.30, 84}};
  for (const Note& n : notes) AddBrass(b, n.at, n.length, NoteHz(n.midi), 0.5);
  AddBrass(b, 1.32, 1.30, NoteHz(79), 0.3);
  AddBrass(b, 1.32, 1.30, NoteHz(76), 0.25);
  return Finish(b);
}

Wave MakeStart() {
  // An electric bell: the clapper strikes 16 times a second, then it rings out.
  Buffer b = Silence(1.9);
  for (int i = 0; i < 18; ++i) AddBell(b, i / 16.0, 1245, i % 2 ? 0.8 : 1.0, 6);
  return Finish(b);
}

// A two-pole band-pass (the audio cookbook's constant-peak form).
struct BandPass {
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(double hz, double q) {
    const double w = 2 * M_PI * hz / kRate, alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double Step(double x) {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The stands: many voices, each noise through a vowel-like resonance whose
// loudness wanders a few times a second, over a low rumble. Built from
// `start` seconds on, swelling in `swell` seconds, as loud as `level` until
// `fadeFrom`, then dying away by `end`.
void AddCrowd(Buffer& b, double start, double swell, double fadeFrom, double end, double level) {
  Noise noise;
  noise.state = 0x2545F491u;
  const size_t s0 = static_cast<size_t>(start * kRate);
  const size_t n = std::min(b.size(), static_cast<size_t>(end * kRate)) - s0;
  Buffer crowd(n, 0.0);
  for (int v = 0; v < 36; ++v) {
    const double hz = 260 + 800 * (noise.Next() * 0.5 + 0.5);
    BandPass voice(hz, 2.5 + 3 * (noise.Next() * 0.5 + 0.5));
    BandPass breath(hz * 2.1, 4);  // a brighter second formant
    double mood = 0.5, target = 0.5;
    const size_t every = static_cast<size_t>(kRate * (0.15 + 0.2 * (noise.Next() * 0.5 + 0.5)));
    for (size_t i = 0; i < n; ++i) {
      if (i % every == 0) target = 0.25 + 0.75 * (noise.Next() * 0.5 + 0.5);
      mood += (target - mood) * 0.0004;
      const double x = noise.Next();
      crowd[i] += mood * (voice.Step(x) + 0.2 * breath.Step(x));
    }
  }
  // The rumble of the stands, and the far-off hiss taken out.
  BandPass rumble(140, 0.7);
  double top = 1e-9, soft = 0;
  for (size_t i = 0; i < n; ++i) {
    soft += (crowd[i] + 1.6 * rumble.Step(noise.Next()) - soft) * 0.45;
    crowd[i] = soft;
    top = std::max(top, std::abs(crowd[i]));
  }
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate + start;
    double env = std::min(1.0, (t - start) / swell);
    env = env * env * (3 - 2 * env);
    if (t > fadeFrom)
      env *= 0.5 + 0.5 * std::cos(M_PI * std::min(1.0, (t - fadeFrom) / (end - fadeFrom)));
    // A second surge as the field settles into the straight.
    env *= 1 + 0.18 * std::exp(-std::pow((t - 3.2) / 0.9, 2));
    b[s0 + i] += level * env * crowd[i] / top;
  }
}

Wave MakeGate() {
  // The stall doors spring open with a metallic crash over a dull thump,
  // and the stands roar: the roar carries the whole out straight (about ten
  // seconds from the gates to the turn) and fades as the gallop takes over.
  Buffer b = Silence(11.5);
  Noise noise;
  double low = 0;
  const size_t crash = static_cast<size_t>(0.9 * kRate);
  for (size_t i = 0; i < crash; ++i) {
    const double t = static_cast<double>(i) / kRate;
    low += (noise.Next() - low) * 0.25;
    double v = low * std::exp(-t * 14) * 1.2;
    v += 0.9 * std::sin(2 * M_PI * 62 * t) * std::exp(-t * 18);
    const double metal[] = {187, 412, 659, 1131, 1702};
    for (int k = 0; k < 5; ++k)
      v += 0.22 * std::sin(2 * M_PI * metal[k] * t + k) * std::exp(-t * (9 + 3 * k));
    b[i] = v * std::min(1.0, t / 0.001);
  }
  for (double delay : {0.05, 0.09, 0.12}) {
    const size_t d = static_cast<size_t>(delay * kRate);
    for (size_t i = crash + d; i-- > d;) b[i] += 0.35 * b[i - d];
  }
  double crashTop = 1e-9;
  for (double v : b) crashTop = std::max(crashTop, std::abs(v));
  AddCrowd(b, 0.12, 1.4, 8.3, 11.5, 0.55 * crashTop);
  return Finish(b);
}

Wave MakeWin() {
  // Bright bells running up to a held major chord.
  Buffer b = Silence(2.2);
  const int run[] = {84, 88, 91, 96, 91, 96};
  for (int i = 0; i < 6; ++i) AddBell(b, i * 0.11, NoteHz(run[i]), 0.8, 3.5);
  for (int midi : {84, 88, 91, 96}) AddBell(b, 0.72, NoteHz(midi), 0.6, 1.8);
  AddBrass(b, 0.72, 1.3, NoteHz(72), 0.25);
  return Finish(b);
}

Wave MakeBite() {
  Buffer b = Silence(0.035);
  Noise noise;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = (std::sin(2 * M_PI * 2200 * t) * 0.7 + noise.Next() * 0.3) * std::exp(-t * 180) *
           std::min(1.0, t / 0.0005);
  }
  return Finish(b, 0.6);
}

Wave MakeHorseRun() {
  // Six horses galloping: each stride is four hoof beats (the gallop's
  // da-da-da ... dum). The loop holds a whole number of strides for every
  // horse and each beat wraps round its end, so the loop has no seam.
  const double stride = 0.42;
  const int strides = 5;
  const size_t n = static_cast<size_t>(std::lround(stride * strides * kRate));
  Buffer b(n, 0.0);
  Noise noise;
  const double beats[] = {0.0, 0.075, 0.15, 0.25};
  const double horseOffset[] = {0.0, 0.061, 0.133, 0.197, 0.271, 0.349};
  const double horseGain[] = {1.0, 0.8, 0.9, 0.7, 0.85, 0.75};
  const size_t beatLength = static_cast<size_t>(0.09 * kRate);
  for (int h = 0; h < 6; ++h) {
    for (int s = 0; s < strides; ++s) {
      for (int k = 0; k < 4; ++k) {
        const double at = s * stride + beats[k] + horseOffset[h];
        const size_t start = static_cast<size_t>(std::lround(at * kRate));
        const double pitch = 70 + 12 * k + 6 * h;
        for (size_t i = 0; i < beatLength; ++i) {
          const double t = static_cast<double>(i) / kRate;
          const double thud = std::sin(2 * M_PI * pitch * t) * std::exp(-t * 45);
          const double turf = noise.Next() * std::exp(-t * 160) * 0.5;
          b[(start + i) % n] +=
              horseGain[h] * (k == 3 ? 1.2 : 1.0) * (thud + turf) * std::min(1.0, t / 0.001);
        }
      }
    }
  }
  // Each thud starts on a rising sine and dies away, so the beats together
  // lean to one side: take the mean out, or the loop carries a DC offset
  // that only eats the mix's headroom.
  double mean = 0;
  for (double v : b) mean += v;
  mean /= static_cast<double>(n);
  for (double& v : b) v -= mean;
  // Start the loop where the signal crosses zero quietly, so that the first
  // and last samples are both near silence.
  size_t best = 0;
  double bestLevel = 1e9;
  for (size_t i = 0; i < n; ++i) {
    const double a = b[i], c = b[(i + 1) % n];
    if ((a <= 0 && c > 0) && std::abs(a) + std::abs(c) < bestLevel) {
      bestLevel = std::abs(a) + std::abs(c);
      best = (i + 1) % n;
    }
  }
  std::rotate(b.begin(), b.begin() + static_cast<long>(best), b.end());
  double top = 1e-9;
  for (double v : b) top = std::max(top, std::abs(v));
  Wave w;
  w.samples.resize(n);
  for (size_t i = 0; i < n; ++i)
    w.samples[i] = static_cast<int16_t>(std::lround(b[i] / top * 0.7 * 32767));
  return w;
}

Wave MakeToneAnnouncement(int first, int second) {
  // Each horse number as that many short pips, the second pair higher.
  Buffer b = Silence(0.25 + 0.12 * (first + second) + 0.2);
  auto pip = [&](double at, double hz) {
    const size_t s0 = static_cast<size_t>(at * kRate);
    for (size_t i = 0; i < static_cast<size_t>(0.08 * kRate) && s0 + i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      b[s0 + i] +=
          std::sin(2 * M_PI * hz * t) * std::min(1.0, t / 0.005) * std::min(1.0, (0.08 - t) / 0.01);
    }
  };
  double at = 0.02;
  for (int i = 0; i < first; ++i, at += 0.12) pip(at, 660);
  at += 0.2;
  for (int i = 0; i < second; ++i, at += 0.12) pip(at, 990);
  return Finish(b, 0.6);
}

}  // namespace assetgen
