// Text between UTF-8 (in memory) and the Windows ANSI code page (in the
// files). A byte that has no meaning in the code page becomes a private-use
// character U+F0000 + byte and turns back into the same byte, so a message
// read with broken or cut-off characters is written back unchanged.
#include "data/ansi.h"

#include <iconv.h>

#include <cerrno>

namespace tavlo {

namespace {

constexpr char32_t kByteEscape = 0xF0000;

std::string IconvName(int codePage) {
  if (codePage == 874) return "WINDOWS-874";
  return "CP" + std::to_string(codePage);
}

class Iconv {
 public:
  // An unknown code page falls back to 1252, the one for every other locale.
  Iconv(int codePage, bool toAnsi) {
    for (const std::string& name : {IconvName(codePage), std::string("CP1252")}) {
      cd_ = toAnsi ? iconv_open(name.c_str(), "UTF-8") : iconv_open("UTF-8", name.c_str());
      if (ok()) break;
    }
  }
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point;
// 0 when the bytes there are not one.
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i);
  size_t len;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Moves what iconv holds back (a base letter waiting for a combining mark)
// into out.
void Flush(iconv_t cd, std::string& out) {
  char buf[32];
  char* o = buf;
  size_t left = sizeof buf;
  iconv(cd, nullptr, nullptr, &o, &left);
  out.append(buf, static_cast<size_t>(o - buf));
}

}  // namespace

std::string AnsiToUtf8(int codePage, const uint8_t* bytes, size_t count) {
  std::string out;
  Iconv conv(codePage, false);
  if (!conv.ok()) {
    for (size_t i = 0; i < count; ++i)
      AppendUtf8(out, bytes[i] < 0x80 ? bytes[i] : kByteEscape + bytes[i]);
    return out;
  }
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
  size_t inLeft = count;
  while (inLeft > 0) {
    char buf[256];
    char* o = buf;
    size_t outLeft = sizeof buf;
    size_t r = iconv(conv.get(), &in, &inLeft, &o, &outLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An invalid or cut-off sequence: keep its first byte and go on after it.
    Flush(conv.get(), out);
    AppendUtf8(out, kByteEscape + static_cast<uint8_t>(*in));
    ++in;
    --inLeft;
  }
  Flush(conv.get(), out);
  return out;
}

AnsiChars EncodeAnsiChars(int codePage, const std::string& utf8) {
  AnsiChars result;
  Iconv conv(codePage, true);
  auto endChar = [&] { result.ends.push_back(result.bytes.size()); };
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      // Not UTF-8: the byte itself is the best guess at what was meant.
      result.bytes.push_back(static_cast<uint8_t>(utf8[i]));
      result.exact = false;
      endChar();
      ++i;
      continue;
    }
    if (cp >= kByteEscape && cp <= kByteEscape + 0xFF) {
      result.bytes.push_back(static_cast<uint8_t>(cp - kByteEscape));
      endChar();
      i += len;
      continue;
    }
    bool converted = false;
    if (conv.ok()) {
      iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
      char buf[16];
      char* in = const_cast<char*>(utf8.data() + i);
      size_t inLeft = len;
      char* o = buf;
      size_t outLeft = sizeof buf;
      converted = iconv(conv.get(), &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) &&
                  iconv(conv.get(), nullptr, nullptr, &o, &outLeft) != static_cast<size_t>(-1) &&
                  o != buf;
      if (converted) result.bytes.insert(result.bytes.end(), buf, o);
    } else if (cp < 0x80) {
      result.bytes.push_back(static_cast<uint8_t>(cp));
      converted = true;
    }
    if (!converted) {
      // No form in the code page: Windows writes its default character.
      result.bytes.push_back('?');
      result.exact = false;
    }
    endChar();
    i += len;
  }
  return result;
}

std::vector<uint8_t> Utf8ToAnsi(int codePage, const std::string& text) {
  return EncodeAnsiChars(codePage, text).bytes;
}

int32_t AnsiByteLength(int codePage, const std::string& text) {
  if (text.empty()) return 0;
  return static_cast<int32_t>(EncodeAnsiChars(codePage, text).bytes.size());
}

}  // namespace tavlo
