#include "tools/bridge/convert.h"

#include <algorithm>
#include <cerrno>

namespace bridge {

Converter::Converter(Direction direction)
    : cd_(direction == Direction::kUtf8ToCp852 ? iconv_open("CP852", "UTF-8")
                                               : iconv_open("UTF-8", "CP852")),
      from_utf8_(direction == Direction::kUtf8ToCp852) {}

Converter::~Converter() {
  if (ok()) iconv_close(cd_);
}

void Converter::Feed(std::string_view piece, std::string& out) {
  pending_.append(piece);
  char* in = pending_.data();
  std::size_t in_left = pending_.size();
  while (in_left > 0) {
    char buffer[4096];
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(cd_, &in, &in_left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (errno == EINVAL) break;  // an incomplete character: wait for more
    // EILSEQ: a character the target lacks, or bytes that are no character.
    // A whole unknown character becomes one '?', a stray byte one '?' each.
    const std::size_t skip =
        from_utf8_ ? std::max<std::size_t>(1, Utf8CharLength({in, in_left}))
                   : 1;
    out += '?';
    in += skip;
    in_left -= skip;
  }
  pending_.erase(0, pending_.size() - in_left);
}

std::size_t Utf8CharLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead < 0x80                  ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace bridge
