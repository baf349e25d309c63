// Project files on disk: type detection, header, Save and Load.
#include "app/project/project_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <boost/serialization/nvp.hpp>

#include "app/project/project_data.h"
#include "app/reports/report_document_check.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/file_replace.h"
#include "engine/core/regular_file.h"
#include "engine/core/stream_digest.h"
#include "engine/core/text_codec.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {
namespace {

constexpr unsigned char kHeaderVersion = 2;
constexpr unsigned char kProgramVersion[3] = {2, 0, 9};
const char* const kSummaryKeys[6] = {"lf2d", "uf", "bf", "bp", "dp", "psi"};

[[noreturn]] void fail(const char* text) { throw std::runtime_error(text); }

void write_double_le(std::ostream& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
  out.write(bytes, 8);
}

double summary_value(const ci::ParameterMap& summary, const char* key) {
  const auto it = summary.find(key);
  if (it == summary.end()) return 0.0;
  if (const auto* d = boost::any_cast<double>(&it->second)) return *d;
  return 0.0;
}

// Hands the report part to the reader once it passed the check; a refused
// one reaches the reader empty (the editor then starts from its default
// template) and its reason is kept for the caller.
void read_report_part(const std::string& block, const ProjectData::extra_reader_t& reader, std::string& refusal) {
  refusal = check_report_document(block);
  if (!reader) return;
  std::istringstream extra(refusal.empty() ? block : std::string(), std::ios::in | std::ios::binary);
  reader(extra);
}

// The text payload may start with the extra data's decimal length. Digits
// followed by a blank are the archive's own start instead. Answers the
// block (empty when there is none).
std::string read_text_extra_data(std::istream& in) {
  const std::streampos start = in.tellg();
  in.seekg(0, std::ios::end);
  const std::streamoff remaining = in.tellg() - start;
  in.seekg(start);
  std::string digits;
  int c;
  while ((c = in.peek()) != EOF && std::isdigit(c)) digits.push_back(static_cast<char>(in.get()));
  if (digits.empty() || c == EOF || std::isspace(c)) {
    in.clear();
    in.seekg(start);
    return {};
  }
  // More digits than a length can have, or a length past the file: damaged.
  if (digits.size() > 18 || std::stoll(digits) > remaining) fail("Unknown file format");
  const auto n = static_cast<std::size_t>(std::stoll(digits));
  std::string block(n, '\0');
  in.read(block.data(), static_cast<std::streamsize>(n));
  if (static_cast<std::size_t>(in.gcount()) != n) fail("Unknown file format");
  return block;
}

}  // namespace

int GetForeignProjectFormat(const std::wstring& path) {
  const std::wstring name = ci::wide_file_name(path);
  const auto dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return 0;
  const std::wstring ext = name.substr(dot + 1);
  if (ext == L"omt") return 1;
  if (ext == L"omx") return 2;
  return 0;
}

void GetProjectFileType(const std::wstring& path, int& type) {
  type = kProjectForeign;
  if (GetForeignProjectFormat(path) != 0) return;
  ci::RegularFileStream in(ci::path_from_wide(path));
  if (!in.is_open()) fail(in.error() == ci::not_a_regular_file() ? kNotARegularFile : "Can't open file");
  char head[37];
  in.read(head, 37);
  if (in.gcount() < 37) fail("Unknown file format");
  if (std::memcmp(head, kOlderProjectMagic, 37) == 0) {
    type = kProjectOlder;
  } else if (std::memcmp(head, kProjectMagic, kProjectMagicSize) == 0) {
    type = kProjectCurrent;
  } else if (std::memcmp(head, kSiblingProjectMagic, kProjectMagicSize) == 0) {
    type = kProjectSibling;
  } else if (path.size() > 4 && path.compare(path.size() - 4, 4, L".dqk") == 0) {
    type = kProjectSiblingByExtension;
  } else {
    fail("Unknown file format");
  }
}

void WriteProjectHeader(std::ostream& out, const double summary[6]) {
  out.put(static_cast<char>(kHeaderVersion));
  for (int i = 0; i < 6; ++i) write_double_le(out, summary[i]);
  out.write(reinterpret_cast<const char*>(kProgramVersion), 3);
}

bool ReadProjectHeader(std::istream& in) {
  char v = 0;
  char doubles[48];
  if (!in.get(v) || !in.read(doubles, 48)) fail("Unknown file format");
  if (v == 0x30) return false;
  if (static_cast<signed char>(v) < 2) return true;
  unsigned char version[3];
  if (!in.read(reinterpret_cast<char*>(version), 3)) fail("Unknown file format");
  const unsigned major = version[0], minor = version[1], patch = version[2];
  if (major > 2) return false;
  if (major == 2 && minor > 0) return false;
  if (major == 2 && minor == 0 && patch > 9) return false;
  return true;
}

void ProjectData::WriteFile(std::ostream& out, int flags) {
  out.write(kProjectMagic, kProjectMagicSize);
  double summary[6];
  for (int i = 0; i < 6; ++i) summary[i] = summary_value(summry, kSummaryKeys[i]);
  WriteProjectHeader(out, summary);
  if (flags & kSaveDropResults) {
    auto simulation = graph->GetSimulatorValidator();
    simulation->Reset();
    simulation->Invalidate();
  }
  const ProjectData& self = *this;
  if ((flags & kSaveText) && extraWriter) {
    std::ostringstream extra(std::ios::out | std::ios::binary);
    extraWriter(extra);
    const std::string bytes = extra.str();
    // An empty block would leave bare digits that read as the archive's start.
    if (!bytes.empty()) {
      out << bytes.size();
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  // The archive goes through a digest of its bytes, which the summary
  // stores for the graph's (see CheckStoredStages).
  ci::DigestingOutputBuffer digesting(*out.rdbuf());
  std::ostream archived(&digesting);
  stagesDigest = [&digesting] { return digesting.Digest(); };
  struct Forget {
    std::function<std::uint64_t()>& f;
    ~Forget() { f = nullptr; }
  } forget{stagesDigest};
  if (flags & kSaveText) {
    ci::archive::text_oarchive oa(archived);
    oa << boost::serialization::make_nvp("project", self);
  } else {
    ci::archive::binary_oarchive oa(archived);
    oa << self;
  }
  if (!archived.flush()) out.setstate(std::ios::badbit);
  if (!(flags & kSaveText) && extraWriter) extraWriter(out);
}

bool ProjectData::SaveCopy(const std::wstring& path, int flags, std::error_code* why) {
  if (why) why->clear();
  // A foreign format is not ours to write: nothing is saved, so the project
  // stays modified.
  if (GetForeignProjectFormat(path) != 0) return false;
  // A file the user may not write is refused before the project is
  // written out (which may drop its results, see WriteFile).
  const std::filesystem::path target = ci::save_target(ci::path_from_wide(path));
  std::error_code exists;
  if (!target.empty() && std::filesystem::exists(target, exists)) {
    if (const std::error_code refused = ci::check_file_writable(target)) {
      if (why) *why = refused;
      return false;
    }
  }
  // Written straight to the file: a large project with its results has no
  // room for a second copy of itself in memory when memory runs short.
  const auto write = [this, flags](std::ostream& out) {
    WriteFile(out, flags);
    return static_cast<bool>(out);
  };
  return ci::replace_file_streamed(ci::path_from_wide(path), write, why);
}

bool ProjectData::Save(const std::wstring& path, int flags, std::error_code* why) {
  if (!SaveCopy(path, flags, why)) return false;
  modified = false;
  resultsUnsaved = false;
  return true;
}

void ProjectData::Load(const std::wstring& path, int type, int flags) {
  const bool text = (flags & kSaveText) || (!path.empty() && (path.back() == L'p' || path.back() == L'P'));
  if (GetForeignProjectFormat(path) == 0) {
    ci::RegularFileStream in(ci::path_from_wide(path));
    if (!in.is_open() && in.error() == ci::not_a_regular_file()) fail(kNotARegularFile);
    if (!in.is_open() || !(type & (kProjectCurrent | kProjectSibling))) fail("Can't open file");
    Read(in, text);
  }
  ApplyDefaults(3, true);
  RemakeIncompleteGeneratedAreas();
  modified = false;
  resultsUnsaved = false;
}

bool ProjectData::RemakeIncompleteGeneratedAreas() {
  if (!graph) return false;
  bool remade = false;
  for (int a = 0; a < graph->CountConstructions(); ++a) {
    bool incomplete = false;
    for (int b = 0; b < graph->CountConstructionBranches(a) && !incomplete; ++b)
      incomplete = !graph->GeneratedAreasRefusal(a, b).empty();
    if (!incomplete) continue;
    if (const auto lines = graph->GetConstructionLinesValidator(a)) {
      lines->Invalidate();
      remade = true;
    }
  }
  return remade;
}

void ProjectData::Read(std::istream& in, bool text) {
  char magic[kProjectMagicSize];
  if (!in.read(magic, kProjectMagicSize)) fail("Unknown file format");
  if (std::memcmp(magic, kProjectMagic, kProjectMagicSize) != 0 &&
      std::memcmp(magic, kSiblingProjectMagic, kProjectMagicSize) != 0)
    fail("Unknown file format");
  if (!ReadProjectHeader(in)) fail("Obsolete software");
  // The archive body resets the project first; a file that fails must not
  // make the user's unsaved work look saved, nor leave the scripts and the
  // settings it read before failing in their place (a clear keeps both).
  const bool wasModified = modified;
  std::vector<script_t> hadScripts = scripts;
  Settings hadSettings = application_settings;
  const auto restore = [&] {
    modified = wasModified;
    scripts = std::move(hadScripts);
    application_settings = std::move(hadSettings);
  };
  try {
    ReadPayload(in, text);
  } catch (const std::bad_alloc&) {
    // The archive bounds every count it reads: a request it lets through
    // that cannot be met is the system's want of memory, not damage.
    restore();
    fail(kNotEnoughMemory);
  } catch (const std::length_error&) {
    restore();
    fail("Damaged project file");
  } catch (...) {
    restore();
    throw;
  }
}

void ProjectData::ReadPayload(std::istream& in, bool text) {
  // The report part reaches its reader only after the archive loaded: a
  // refused file leaves the open report as it was.
  std::string block;
  std::streambuf& source = *in.rdbuf();
  std::streamoff archiveStart = -1;
  std::optional<std::pair<std::streamoff, std::uint64_t>> noted;
  // Where the archive stands, for the load's note of where the graph ends.
  readPosition = [&source] { return source.pubseekoff(0, std::ios::cur, std::ios::in); };
  struct Forget {
    std::function<std::streamoff()>& f;
    ~Forget() { f = nullptr; }
  } forget{readPosition};
  if (text) {
    block = read_text_extra_data(in);
    archiveStart = readPosition();
    ci::archive::text_iarchive ia(in);
    ia >> boost::serialization::make_nvp("project", *this);
  } else {
    archiveStart = readPosition();
    // The archive's bytes are digested as they pass: the stages' check
    // below need not read the file a second time.
    ci::DigestingInputBuffer digesting(source);
    // Only the stretch up to the first note is digested (the results after
    // the stages may be far larger): a later note is checked the old way.
    if (archiveStart >= 0)
      readPosition = [&digesting, &noted] {
        const std::streamoff at = digesting.pubseekoff(0, std::ios::cur, std::ios::in);
        if (at >= 0 && !noted) {
          noted.emplace(at, digesting.Digest());
          digesting.StopDigest();
        }
        return at;
      };
    {
      std::istream archived(archiveStart >= 0 ? static_cast<std::streambuf*>(&digesting) : &source);
      ci::archive::binary_iarchive ia(archived);
      ia >> *this;
    }
    // The report part follows from where the archive ended (a source that
    // told its position goes back to it).
    digesting.Release();
    block.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  CheckStoredStages(source, archiveStart, noted);
  read_report_part(block, extraReader, reportRefusal);
}

void ProjectData::CheckStoredStages(std::streambuf& source, std::streamoff archiveStart,
                                    const std::optional<std::pair<std::streamoff, std::uint64_t>>& noted) {
  bool current = false;
  // The archive keeps 1 for a stamp of this build's rules (stage_rules).
  if (storedStageRules == 1 && !storedStagesDigest.empty()) {
    const std::optional<std::uint64_t> digest =
        noted && noted->first == storedStagesEnd && archiveStart >= 0 && storedStagesEnd >= archiveStart
            ? std::optional<std::uint64_t>(noted->second)
            : ci::digest_of_stretch(source, archiveStart, storedStagesEnd);
    current = digest && ci::digest_text(*digest) == storedStagesDigest;
  }
  if (!current) MarkStoredStagesOld();
}

void ProjectData::MarkStoredStagesOld() {
  // From the drawing's lines on, every stage is made again at the next run
  // (the user's materials and conditions pass to the new areas and edges
  // as after an edit); the results stay, shown as old until then.
  for (int a = 0; a < graph->CountConstructions(); ++a)
    if (const auto lines = graph->GetConstructionLinesValidator(a)) lines->Invalidate();
  if (const auto simulation = graph->GetSimulatorValidator()) simulation->Invalidate();
  storedStagesOld = true;
}

}  // namespace Ombrelquasite
