// Digests of a stretch of a stream: to tell whether the bytes read from a
// file are those the program wrote there. A check against accidents (a file
// edited or mended by other means), not against forgery: FNV-1a's step (xor,
// then multiply by its 64-bit prime) over 8-byte little-endian words, the
// last bytes one by one, so that a large project's digest costs little
// beside reading it. Each step is a bijection of the state: a file that
// differs in one word (one byte) never has the same digest. The same bytes
// give the same digest however they arrive in pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace ci {

class ByteDigest {
 public:
  void Add(const char* bytes, std::size_t n) noexcept;
  // The digest of every byte added so far; more may be added after.
  std::uint64_t Value() const noexcept;

 private:
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
  std::array<char, 8> pending_{};  // the bytes of a word not yet whole
  std::size_t pendingCount_ = 0;
};

// The digest as the 16 lowercase hexadecimal digits it is stored as.
std::string digest_text(std::uint64_t digest);

// An output buffer that passes every byte on to `target` and keeps the
// digest of what it passed. Its room is part of the object: writing
// allocates nothing. A failure of the target fails the writes through it.
class DigestingOutputBuffer : public std::streambuf {
 public:
  explicit DigestingOutputBuffer(std::streambuf& target) : target_(target) {
    setp(room_.data(), room_.data() + room_.size());
  }
  // The digest of every byte written through this buffer so far (what
  // waits in its room included, which goes to the target first).
  std::uint64_t Digest();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();
  std::streambuf& target_;
  ByteDigest digest_;
  bool failed_ = false;
  std::array<char, 4096> room_;
};

// An input buffer that reads `source` ahead in chunks and keeps the digest
// of what its reader took, so that a stretch of a file read once need not
// be read again to be digested. It stands where `source` stood: its
// position is the source's less what it holds unread, and once it is let
// go (Release, or its end) the source stands where the reader stopped.
// Only its position is known to a seek.
class DigestingInputBuffer : public std::streambuf {
 public:
  explicit DigestingInputBuffer(std::streambuf& source);
  ~DigestingInputBuffer() override { Release(); }
  DigestingInputBuffer(const DigestingInputBuffer&) = delete;
  DigestingInputBuffer& operator=(const DigestingInputBuffer&) = delete;
  // The digest of every byte taken through this buffer so far (until
  // StopDigest).
  std::uint64_t Digest();
  // Bytes taken from here on are passed without being digested: Digest
  // keeps the digest of those taken before.
  void StopDigest();
  // Gives back to the source what was read ahead and not taken; false
  // where the source could not go back (nothing more is read through this
  // buffer then). Called again, does nothing.
  bool Release();

 protected:
  int_type underflow() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

 private:
  void DigestTaken();
  std::streambuf* source_;
  ByteDigest digest_;
  const char* digested_ = nullptr;  // where the get area's bytes are digested up to
  bool digesting_ = true;
  std::vector<char> room_;
};

// The digest of the bytes of `source` from offset `from` up to `to`, read
// again; the source's position is put back where it stood. None when the
// source cannot seek or ends before `to`.
std::optional<std::uint64_t> digest_of_stretch(std::streambuf& source, std::streamoff from, std::streamoff to);

}  // namespace ci
