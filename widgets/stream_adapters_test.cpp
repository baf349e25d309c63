// Guards the toolkit-stream adapters over standard file streams: seek and
// tell results on good and failed streams, a read past the end, a refused
// write reported as an error, and a project-like file where toolkit-stream
// data follows a binary archive and both read back.
#include "widgets/stream_adapters.h"

#include <gtest/gtest.h>

#include <wx/datstrm.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/serialization/vector.hpp>
#include <unistd.h>

#include "engine/core/archive/portable_archives.h"

namespace {

namespace fs = std::filesystem;

// A file in a fresh temporary folder, removed at the end of the test.
class TempFile {
 public:
  // The process id and the test's name go into the folder name, so tests running side by side do
  // not share a file.
  TempFile() {
    dir_ = fs::temp_directory_path() / ("ombrel_streams_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // The tests declare their file streams after the TempFile, so those are destroyed, and closed,
  // before the folder is removed.
  ~TempFile() { fs::remove_all(dir_); }
  std::string path() const { return (dir_ / "f.bin").string(); }

 private:
  fs::path dir_;
};

// Exposes the toolkit's low-level read for the test.
struct ProbeInput : ci::wx::InputStream {
  using ci::wx::InputStream::InputStream;
  using ci::wx::InputStream::OnSysRead;
};

TEST(StreamAdapters, SeekAndTellOnGoodAndFailedStreams) {
  TempFile f;
  std::ofstream out(f.path(), std::ios::binary);
  ci::wx::OutputStream o(out);
  o.Write("0123456789abcdef", 16);
  EXPECT_EQ(o.LastWrite(), 16u);
  // The cases run in order on one stream, each starting where the last ended. After 16 bytes, 10
  // from the start gives 10, -4 from there gives 6, and -1 from the end gives 15. Mode 9 names no
  // direction, so the position stays 15. The result is the requested offset, not the new position.
  const struct {
    wxFileOffset pos;
    wxSeekMode mode;
    wxFileOffset result, tell;
  } cases[] = {{10, wxFromStart, 10, 10}, {-4, wxFromCurrent, -4, 6}, {-1, wxFromEnd, -1, 15},
               {3, static_cast<wxSeekMode>(9), 3, 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(o.SeekO(c.pos, c.mode), c.result) << c.pos;
    EXPECT_EQ(o.TellO(), c.tell) << c.pos;
  }
  // On a failed stream the standard tell gives -1, which is also the value of wxInvalidOffset.
  out.setstate(std::ios::failbit);
  EXPECT_EQ(o.SeekO(10, wxFromStart), wxInvalidOffset);
  EXPECT_EQ(o.TellO(), wxInvalidOffset);

  std::istringstream in("0123456789abcdef");
  ci::wx::InputStream i(in);
  EXPECT_EQ(i.SeekI(10, wxFromStart), 10);
  EXPECT_EQ(i.TellI(), 10);
  EXPECT_EQ(i.Peek(), 'a');
  EXPECT_EQ(i.TellI(), 10) << "Peek takes nothing";
  in.setstate(std::ios::failbit);
  EXPECT_EQ(i.SeekI(0, wxFromStart), wxInvalidOffset);
  EXPECT_EQ(i.TellI(), wxInvalidOffset);
}

TEST(StreamAdapters, ReadingPastTheEnd) {
  std::istringstream in("abcde");
  ci::wx::InputStream i(in);
  char buf[8] = {};
  EXPECT_TRUE(i.CanRead());
  i.Read(buf, 3);
  EXPECT_EQ(i.LastRead(), 3u);
  EXPECT_FALSE(i.Eof());
  // Two of the five bytes are left, so this read comes up short and sets the end flag. The read of
  // 3 before it did not touch the end.
  i.Read(buf, 8);
  EXPECT_EQ(i.LastRead(), 2u);
  EXPECT_EQ(std::string(buf, 2), "de");
  EXPECT_TRUE(i.Eof());
  EXPECT_FALSE(i.CanRead());
  EXPECT_EQ(i.GetLastError(), wxSTREAM_NO_ERROR) << "Read leaves the error to OnSysRead";
  EXPECT_EQ(i.Peek(), static_cast<char>(0xFF));

  // A fresh stream, because the first is already at its end. The first call leaves one of three
  // bytes, and the second asks for 8, gets that one and reports the end.
  std::istringstream in2("xyz");
  ProbeInput p(in2);
  EXPECT_EQ(p.OnSysRead(buf, 2), 2u);
  EXPECT_EQ(p.GetLastError(), wxSTREAM_NO_ERROR);
  EXPECT_EQ(p.OnSysRead(buf, 8), 1u);
  EXPECT_EQ(p.GetLastError(), wxSTREAM_EOF);
}

TEST(StreamAdapters, RefusedWritesAreReportedAndCloseClosesTheFile) {
  // A write the file refuses must not look like success to the consumer.
  std::ofstream closed;  // never opened
  ci::wx::OutputStream o(closed);
  o.Write("abc", 3);
  EXPECT_EQ(o.LastWrite(), 0u);
  EXPECT_EQ(o.GetLastError(), wxSTREAM_WRITE_ERROR);
  EXPECT_FALSE(o.IsOk());

  TempFile f;
  std::ofstream out(f.path(), std::ios::binary);
  ci::wx::OutputStream o2(out);
  o2.Write("abc", 3);
  // Closing flushes the file, so it can be read back below while out is still in scope.
  EXPECT_TRUE(o2.Close());
  EXPECT_FALSE(out.is_open());
  std::ifstream back(f.path(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "abc");
}

// The order of reading must mirror the order of writing, as nothing in the file marks where the
// archive ends and the toolkit data begins.
TEST(StreamAdapters, ToolkitDataFollowsABinaryArchiveInOneFile) {
  TempFile f;
  const std::vector<double> values{1.5, -2.25, 1e300};
  {
    // This scope closes the file before it is opened for reading. The inner one ends the archive
    // before the adapter writes to the same stream.
    std::ofstream out(f.path(), std::ios::binary);
    {
      ci::archive::binary_oarchive oa(out);
      oa << values;
    }
    ci::wx::OutputStream adapter(out);
    wxDataOutputStream data(adapter);
    // The accented letter takes two bytes in UTF-8, so a length counted in characters would put
    // the number after it out of step.
    data.WriteString(wxString::FromUTF8("relazione \xC3\xA8 <xml/>"));
    data.Write32(0xC0FFEE);
    EXPECT_TRUE(adapter.IsOk());
  }
  std::ifstream in(f.path(), std::ios::binary);
  std::vector<double> read;
  {
    // The archive must take exactly its own bytes, since the adapter starts at whatever position
    // it leaves.
    ci::archive::binary_iarchive ia(in);
    ia >> read;
  }
  EXPECT_EQ(read, values);
  ci::wx::InputStream adapter(in);
  wxDataInputStream data(adapter);
  EXPECT_EQ(data.ReadString().utf8_string(), "relazione \xC3\xA8 <xml/>");
  EXPECT_EQ(data.Read32(), 0xC0FFEEu);
  // One more byte is asked for to show that the data ended exactly at the end of the file. The end
  // flag is set only by an attempt to read past it.
  char extra;
  adapter.Read(&extra, 1);
  EXPECT_EQ(adapter.LastRead(), 0u);
  EXPECT_TRUE(adapter.Eof());
}

}  // namespace
