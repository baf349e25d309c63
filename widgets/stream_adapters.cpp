#include "widgets/stream_adapters.h"

namespace ci::wx {
namespace {

// The standard seek direction of a toolkit mode; false for a mode that
// names none (nothing is sought then).
bool seek_direction(wxSeekMode mode, std::ios_base::seekdir& dir) {
  switch (mode) {
    case wxFromStart: dir = std::ios_base::beg; return true;
    case wxFromCurrent: dir = std::ios_base::cur; return true;
    case wxFromEnd: dir = std::ios_base::end; return true;
  }
  return false;
}

// Seeks with move(position, direction) when the mode names a direction; the
// requested position, or wxInvalidOffset when the stream is failed after.
template <class Move>
wxFileOffset seek(const std::ios& stream, wxFileOffset pos, wxSeekMode mode, Move move) {
  std::ios_base::seekdir dir;
  if (seek_direction(mode, dir)) move(pos, dir);
  return stream.fail() ? wxInvalidOffset : pos;
}

}  // namespace

wxOutputStream& OutputStream::Write(const void* buffer, size_t size) {
  m_lastcount = OnSysWrite(buffer, size);
  return *this;
}

size_t OutputStream::OnSysWrite(const void* buffer, size_t size) {
  stream_->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size));
  if (stream_->fail()) {  // also true when bad
    m_lasterror = wxSTREAM_WRITE_ERROR;
    return 0;
  }
  return size;
}

wxFileOffset OutputStream::SeekO(wxFileOffset pos, wxSeekMode mode) {
  return seek(*stream_, pos, mode, [this](wxFileOffset p, std::ios_base::seekdir d) { stream_->seekp(p, d); });
}

wxFileOffset OutputStream::TellO() const {
  return static_cast<wxFileOffset>(static_cast<std::streamoff>(stream_->tellp()));
}

bool OutputStream::Close() {
  stream_->close();
  return true;
}

char InputStream::Peek() { return static_cast<char>(stream_->peek()); }

wxInputStream& InputStream::Read(void* buffer, size_t size) {
  stream_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
  m_lastcount = static_cast<size_t>(stream_->gcount());
  return *this;
}

bool InputStream::CanRead() const { return !stream_->eof(); }

bool InputStream::Eof() const { return stream_->eof(); }

wxFileOffset InputStream::SeekI(wxFileOffset pos, wxSeekMode mode) {
  return seek(*stream_, pos, mode, [this](wxFileOffset p, std::ios_base::seekdir d) { stream_->seekg(p, d); });
}

wxFileOffset InputStream::TellI() const {
  return static_cast<wxFileOffset>(static_cast<std::streamoff>(stream_->tellg()));
}

size_t InputStream::OnSysRead(void* buffer, size_t size) {
  stream_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
  if (!stream_->good()) m_lasterror = wxSTREAM_EOF;
  return static_cast<size_t>(stream_->gcount());
}

}  // namespace ci::wx
