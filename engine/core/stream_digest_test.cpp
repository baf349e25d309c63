// Guards the digest a project file keeps of its stored stages: the writer
// digests the bytes as its buffer drains them and the reader reads them
// again in other pieces, so the digest must not depend on the pieces (else
// every file would read as changed), must change with any one byte (else an
// edit would pass), and a failing disk must fail the writes through it.
#include "engine/core/stream_digest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string sample_bytes() {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += std::to_string(i * 7919 % 1000) + (i % 13 ? ' ' : '\n');
  return bytes;
}

std::uint64_t digest_in_pieces(const std::string& bytes, std::size_t piece) {
  ci::ByteDigest d;
  for (std::size_t at = 0; at < bytes.size(); at += piece) d.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
  return d.Value();
}

TEST(StreamDigest, TheSameBytesGiveTheSameDigestHoweverTheyArrive) {
  const std::string bytes = sample_bytes();
  const std::uint64_t whole = digest_in_pieces(bytes, bytes.size());
  for (const std::size_t piece : {1u, 3u, 7u, 8u, 9u, 4096u}) EXPECT_EQ(digest_in_pieces(bytes, piece), whole) << piece;

  // Written through the buffer in pieces of another size, asked midway.
  std::ostringstream target;
  ci::DigestingOutputBuffer digesting(*target.rdbuf());
  std::ostream out(&digesting);
  out.write(bytes.data(), 1001);
  EXPECT_EQ(digesting.Digest(), digest_in_pieces(bytes.substr(0, 1001), 1001));
  for (std::size_t at = 1001; at < bytes.size(); ++at) out.put(bytes[at]);
  EXPECT_EQ(digesting.Digest(), whole);
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(target.str(), bytes) << "passed on unchanged";

  // Read again as a stretch of a stream, whose position is put back.
  std::istringstream in("head" + bytes + "tail");
  in.seekg(2);
  EXPECT_EQ(ci::digest_of_stretch(*in.rdbuf(), 4, 4 + static_cast<std::streamoff>(bytes.size())), whole);
  EXPECT_EQ(in.tellg(), 2);
  EXPECT_FALSE(ci::digest_of_stretch(*in.rdbuf(), 4, 4 + static_cast<std::streamoff>(bytes.size()) + 5))
      << "past the end";
  EXPECT_EQ(ci::digest_text(whole).size(), 16u);
}

TEST(StreamDigest, AnyOneByteChangedChangesTheDigest) {
  const std::string bytes = sample_bytes().substr(0, 1203);
  const std::uint64_t whole = digest_in_pieces(bytes, bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    changed[i] = static_cast<char>(changed[i] ^ 0x10);
    EXPECT_NE(digest_in_pieces(changed, 64), whole) << i;
  }
}

// A target that takes nothing (a full disk).
struct RefusingBuffer : std::streambuf {
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(StreamDigest, AFailingTargetFailsTheWritesThroughIt) {
  RefusingBuffer refusing;
  ci::DigestingOutputBuffer digesting(refusing);
  std::ostream out(&digesting);
  out << std::string(10000, 'x');
  EXPECT_FALSE(out.flush());
}

// The reading side digests the bytes its reader takes as they pass, in the
// reader's pieces (whole reads, single bytes, peeks that take nothing),
// from where the source stood: its digest at any point is the stretch's
// read again, its position the one the source would have, and once let
// go the source stands where the reader stopped. Seeded reads of random
// sizes over a stream read from a random start, across the buffer's
// chunks.
TEST(StreamDigest, ReadingDigestsWhatTheReaderTookAsTheStretchReadAgain) {
  std::mt19937 random(6121);
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(random() & 0xff);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::istringstream in(bytes);
    const std::streamoff start = static_cast<std::streamoff>(random() % 5000);
    in.seekg(start);
    ci::DigestingInputBuffer digesting(*in.rdbuf());
    std::streamoff at = start;
    std::string taken;
    while (at < static_cast<std::streamoff>(bytes.size()) - 6000) {
      switch (random() % 4) {
        case 0: {
          std::string piece(random() % 3000, '\0');
          const std::streamsize got = digesting.sgetn(piece.data(), static_cast<std::streamsize>(piece.size()));
          ASSERT_EQ(got, static_cast<std::streamsize>(piece.size()));
          taken += piece;
          at += got;
          break;
        }
        case 1:
          taken += static_cast<char>(digesting.sbumpc());
          ++at;
          break;
        case 2:
          EXPECT_EQ(digesting.sgetc(), static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]));
          break;
        default: {
          ASSERT_EQ(digesting.pubseekoff(0, std::ios::cur, std::ios::in), std::streampos(at));
          EXPECT_EQ(digesting.Digest(), ci::digest_of_stretch(*in.rdbuf(), start, at));
          break;
        }
      }
    }
    EXPECT_EQ(taken, bytes.substr(static_cast<std::size_t>(start), taken.size()));
    EXPECT_EQ(digesting.Digest(), digest_in_pieces(taken, 1 << 20));
    // Stopped, it passes the bytes on and keeps the digest it had.
    const std::uint64_t kept = digesting.Digest();
    digesting.StopDigest();
    std::string more(2000, '\0');
    ASSERT_EQ(digesting.sgetn(more.data(), 2000), 2000);
    EXPECT_EQ(more, bytes.substr(static_cast<std::size_t>(at), 2000));
    at += 2000;
    EXPECT_EQ(digesting.Digest(), kept);
    EXPECT_NE(digesting.pubseekoff(5, std::ios::cur, std::ios::in), std::streampos(at + 5)) << "seeks but to ask";
    ASSERT_TRUE(digesting.Release());
    EXPECT_EQ(in.tellg(), at) << "the source stands where the reader stopped";
    EXPECT_EQ(digesting.sgetc(), std::char_traits<char>::eof()) << "nothing more read once let go";
  }
}

// At the end of its source the buffer says so, and what it took is the
// whole stream.
TEST(StreamDigest, ReadingToTheEnd) {
  const std::string bytes = sample_bytes();
  std::istringstream in(bytes);
  ci::DigestingInputBuffer digesting(*in.rdbuf());
  std::istream reader(&digesting);
  const std::string all(std::istreambuf_iterator<char>(reader), {});
  EXPECT_EQ(all, bytes);
  EXPECT_EQ(digesting.Digest(), digest_in_pieces(bytes, bytes.size()));
  EXPECT_EQ(digesting.pubseekoff(0, std::ios::cur, std::ios::in), std::streampos(bytes.size()));
  EXPECT_TRUE(digesting.Release());
}

}  // namespace
