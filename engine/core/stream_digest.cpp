/*
 * Computes a running digest over bytes and lets two stream buffers keep one as data passes through
 * them. On output, bytes gather in a fixed room and are digested when it drains to the target. On
 * input, chunks are read ahead, and a marker trails the read pointer so that only bytes the reader
 * took are digested. A separate function digests a range by seeking and reading it again.
 */
#include "engine/core/stream_digest.h"

#include <vector>

namespace ci {

namespace {

std::uint64_t word_at(const char* p) noexcept {
  std::uint64_t w = 0;
  // Goes from the last byte down, so p[0] ends lowest whatever the machine's byte order; the
  // unsigned cast keeps a negative char from setting the higher bits.
  for (int i = 7; i >= 0; --i) w = (w << 8) | static_cast<unsigned char>(p[i]);
  return w;
}

}  // namespace

void ByteDigest::Add(const char* bytes, std::size_t n) noexcept {
  // Completes a word left open by an earlier call, so word boundaries count from the first byte
  // ever added. With 3 bytes pending, adding 9 closes the word with 5 and leaves 4 pending.
  while (pendingCount_ > 0 && n > 0) {
    pending_[pendingCount_++] = *bytes++;
    --n;
    if (pendingCount_ == 8) {
      value_ = (value_ ^ word_at(pending_.data())) * kPrime;
      pendingCount_ = 0;
    }
  }
  for (; n >= 8; bytes += 8, n -= 8) value_ = (value_ ^ word_at(bytes)) * kPrime;
  for (; n > 0; --n) pending_[pendingCount_++] = *bytes++;
}

std::uint64_t ByteDigest::Value() const noexcept {
  // Folds the pending bytes into a copy, so asking midway leaves the state unchanged for later
  // bytes.
  std::uint64_t v = value_;
  for (std::size_t i = 0; i < pendingCount_; ++i) v = (v ^ static_cast<unsigned char>(pending_[i])) * kPrime;
  return v;
}

std::string digest_text(std::uint64_t digest) {
  static const char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, digest >>= 4) text[static_cast<std::size_t>(i)] = digits[digest & 0xf];
  return text;
}

bool DigestingOutputBuffer::Drain() {
  if (failed_) return false;
  const std::streamsize n = pptr() - pbase();
  digest_.Add(pbase(), static_cast<std::size_t>(n));
  if (target_.sputn(pbase(), n) != n) failed_ = true;
  setp(room_.data(), room_.data() + room_.size());
  return !failed_;
}

DigestingOutputBuffer::int_type DigestingOutputBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  // An eof argument asks only for the drain, and success must be reported as something other than
  // eof.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DigestingOutputBuffer::sync() { return Drain() && target_.pubsync() == 0 ? 0 : -1; }

std::uint64_t DigestingOutputBuffer::Digest() {
  Drain();
  return digest_.Value();
}

DigestingInputBuffer::DigestingInputBuffer(std::streambuf& source) : source_(&source), room_(1 << 16) {
  // An empty get area sends the first read to underflow.
  setg(room_.data(), room_.data(), room_.data());
  digested_ = room_.data();
}

void DigestingInputBuffer::DigestTaken() {
  if (digesting_) digest_.Add(digested_, static_cast<std::size_t>(gptr() - digested_));
  digested_ = gptr();
}

void DigestingInputBuffer::StopDigest() {
  // Must come before the flag is cleared, or bytes already taken would miss the digest.
  DigestTaken();
  digesting_ = false;
}

std::uint64_t DigestingInputBuffer::Digest() {
  DigestTaken();
  return digest_.Value();
}

DigestingInputBuffer::int_type DigestingInputBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!source_) return traits_type::eof();
  // The refill overwrites the room, so the taken bytes are digested first.
  DigestTaken();
  const std::streamsize got = source_->sgetn(room_.data(), static_cast<std::streamsize>(room_.size()));
  const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
  setg(room_.data(), room_.data(), room_.data() + n);
  digested_ = room_.data();
  return n > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

DigestingInputBuffer::pos_type DigestingInputBuffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                             std::ios_base::openmode which) {
  const pos_type failed(off_type(-1));
  if (off != 0 || dir != std::ios_base::cur || !(which & std::ios_base::in) || !source_) return failed;
  const pos_type ahead = source_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (ahead == failed) return failed;
  // With the source at 65536 and 65000 bytes unread, the reader stands at 536.
  return ahead - static_cast<off_type>(egptr() - gptr());
}

bool DigestingInputBuffer::Release() {
  if (!source_) return true;
  DigestTaken();
  const off_type unread = egptr() - gptr();
  bool back = true;
  if (unread > 0) back = source_->pubseekoff(-unread, std::ios_base::cur, std::ios_base::in) != pos_type(off_type(-1));
  setg(room_.data(), room_.data(), room_.data());
  digested_ = room_.data();
  // Without a source, underflow gives eof and a second call returns at once.
  source_ = nullptr;
  return back;
}

std::optional<std::uint64_t> digest_of_stretch(std::streambuf& source, std::streamoff from, std::streamoff to) {
  if (from < 0 || to < from) return std::nullopt;
  const std::streampos here = source.pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == std::streampos(-1)) return std::nullopt;
  std::optional<std::uint64_t> digest;
  if (source.pubseekpos(from, std::ios::in) == std::streampos(from)) {
    ByteDigest d;
    std::vector<char> chunk(1 << 16);
    std::streamoff left = to - from;
    while (left > 0) {
      const std::streamsize want = left < static_cast<std::streamoff>(chunk.size()) ? left : chunk.size();
      const std::streamsize got = source.sgetn(chunk.data(), want);
      if (got <= 0) break;
      d.Add(chunk.data(), static_cast<std::size_t>(got));
      left -= got;
    }
    // A stretch cut short leaves bytes over and gives no digest; an empty one gives the starting
    // value.
    if (left == 0) digest = d.Value();
  }
  source.pubseekpos(here, std::ios::in);
  return digest;
}

}  // namespace ci
