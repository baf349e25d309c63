// Standard file streams presented as toolkit streams, so that a consumer of
// toolkit streams (the report document of a project) can write and read its
// data in the open project file right where the archive ended. Engine code
// never sees the toolkit; the project file code builds an adapter on its
// open stream, hands it to the consumer and destroys it before closing.
#pragma once

#include <wx/stream.h>

#include <istream>
#include <ostream>
#include <fstream>

namespace ci::wx {

// Writes straight to a std::ofstream (no toolkit buffering). The stream is
// not owned and must outlive the adapter.
class OutputStream : public wxOutputStream {
 public:
  explicit OutputStream(std::ofstream& stream) : stream_(&stream) {}

  using wxOutputStream::Write;
  // Writes all bytes; the last count is the bytes written (size, or 0 when
  // the file refused them, which also sets wxSTREAM_WRITE_ERROR).
  wxOutputStream& Write(const void* buffer, size_t size) override;
  // Seeks the put position; the requested position, or wxInvalidOffset when
  // the stream is failed afterwards.
  wxFileOffset SeekO(wxFileOffset pos, wxSeekMode mode = wxFromStart) override;
  wxFileOffset TellO() const override;
  // Closes the underlying file.
  bool Close() override;

 protected:
  size_t OnSysWrite(const void* buffer, size_t size) override;

 private:
  std::ofstream* stream_;
};

// Reads straight from a std::istream. The stream is not owned and must
// outlive the adapter.
class InputStream : public wxInputStream {
 public:
  explicit InputStream(std::istream& stream) : stream_(&stream) {}

  // The next byte without taking it (0xFF at the end).
  char Peek() override;
  using wxInputStream::Read;
  // Reads up to size bytes; the last count is the bytes actually read. The
  // last error is left as it is (OnSysRead reports the end).
  wxInputStream& Read(void* buffer, size_t size) override;
  bool CanRead() const override;
  bool Eof() const override;
  wxFileOffset SeekI(wxFileOffset pos, wxSeekMode mode = wxFromStart) override;
  wxFileOffset TellI() const override;

 protected:
  size_t OnSysRead(void* buffer, size_t size) override;

 private:
  std::istream* stream_;
};

}  // namespace ci::wx
