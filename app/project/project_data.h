// The open project: the validator graph (drawing, materials, boundaries,
// results), the picture library, the saved views with their playback
// parameters, the measuring boxes, the summary of the last frame
// simulation, the scripts, the project's copy of the application settings
// and the report parameters; plus what is never stored: the simulation
// context with its simulator, the task list and the extra-data callbacks.
//
// Owned through boost::shared_ptr (PrepareTasks binds the box generator to
// the project weakly). The project owns everything it holds. One lives for
// the whole program; New and Open reset and refill it in place.
//
// Files: Save/Load (project_file.cpp), archive form class version 6
// (project_archive.cpp), defaults (project_defaults.cpp).
#pragma once

#include <atomic>
#include <cstdint>

#include <functional>
#include <ios>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>
#include <optional>
#include <utility>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include "app/project/box_dimension.h"
#include "app/project/view.h"
#include "app/startup/settings.h"
#include "engine/core/image/image_library.h"
#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "engine/heat_conduction_2d/simulation_context.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace Ombrelquasite {

class BoxDimensionGenerator;

// The descriptors of the views-playback parameters ("never_hide_label_layer",
// "hide_labels_vc", "iconize", "repeat", "play_startup"); built once.
const std::vector<ci::ParameterMap>& make_views_playback_descriptors();

// Save flags.
inline constexpr int kSaveDropResults = 1;  // bit 0: the file holds no simulation results
inline constexpr int kSaveText = 2;         // bit 1: text payload (else binary)

class ProjectData;

// What the window, the report and a script say of the project's results
// when they are not those of the project as it is (translated); empty when
// they are, or there are none. Results a file stored with stages found old
// (StoredStagesOld) are said to be another program's or of a changed file.
std::wstring results_out_of_date_note(const ProjectData& project);

class ProjectData : public boost::enable_shared_from_this<ProjectData> {
 public:
  using graph_t = ci::heat_conduction_2d::ValidatorGraph<double>;
  using task_list_t = ci::heat_conduction_2d::SimulatorValidator::task_list_t;
  using script_t = std::pair<std::string, std::string>;  // name, UTF-8 text
  // The extra data after (binary) or before (text) the archive: the report
  // editor's document. The project only checks its nesting and size
  // (check_report_document) before the reader gets it.
  using extra_writer_t = std::function<void(std::ostream&)>;
  using extra_reader_t = std::function<void(std::istream&)>;

  // Creates the simulation context, the frame simulation task in the task
  // list and the (empty) validator graph; Reset(true) builds the graph.
  explicit ProjectData(std::vector<ci::heat_conduction_2d::ClimaticCountry> climatic = {},
                       const Settings& settings = Settings(), std::pair<double, double> startSize = {2.0, 2.0});
  ~ProjectData();
  ProjectData(const ProjectData&) = delete;
  ProjectData& operator=(const ProjectData&) = delete;

  // Clears the project to a new one (graph rebuilt when rebuild), its
  // measuring boxes too; scripts and the settings copy stay.
  void Reset(bool rebuild);
  // Gives every task the project's box generator, then prepares it with the
  // simulation context. Once, after the project is owned by a shared pointer.
  void PrepareTasks();
  // Mode 3: every boundary dictionary of the graph gets the default
  // conditions of the ids it lacks below 4 (existing entries untouched).
  void ApplyDefaults(int mode, bool afterLoad);
  // A drawing saved with a generated adiabatic area missing (made by an
  // older fill) would be refused at every run: its lines are worked out
  // again, which makes the areas anew (its stored results then show as
  // out of date). True when any was.
  bool RemakeIncompleteGeneratedAreas();
  // Copies "lf2d", "uf", "bf", "bp", "dp", "psi" of the simulation
  // validator's map into the summary (0.0 where missing or not numeric).
  void UpdateSummary();

  // Writes the project to path (flags kSaveDropResults, kSaveText). The file
  // is replaced only by a complete new one. False, modified kept, when
  // nothing was written (a foreign extension, an unwritable folder or file,
  // a failing writer); `why`, when given, then holds the file system's
  // reason (empty when the writer failed or the extension is foreign).
  bool Save(const std::wstring& path, int flags, std::error_code* why = nullptr);
  // The same written as a copy: the project stays modified (and its results
  // unsaved), as the user left it. Out of memory while writing answers
  // false with `why` not_enough_memory.
  bool SaveCopy(const std::wstring& path, int flags, std::error_code* why = nullptr);
  // Reads the project from path, of the type GetProjectFileType found.
  // Throws std::runtime_error (or an archive error) on any failure, leaving
  // modified, the scripts and the settings as they were.
  void Load(const std::wstring& path, int type, int flags);
  // What Load does with the file's bytes, from the magic on (the payload
  // as text or binary): the defaults are not applied. Throws as Load does.
  void Read(std::istream& in, bool text);
  // The file's bytes as Save writes them (flags kSaveDropResults, kSaveText).
  void Write(std::ostream& out, int flags) { WriteFile(out, flags); }
  // Why the last Load refused the file's report part (the drawing and the
  // results loaded; the reader got an empty document); empty when it did not.
  const std::string& GetReportRefusal() const { return reportRefusal; }
  // The last Load (or Read) found the stages the file stored beside its
  // drawing (boundaries, zone, generated strips, results) made by other
  // rules than this program's, or the file changed since the program wrote
  // it: they are marked old and made again at the next run, and the
  // results it held are shown as old. A file holds its stages' rules
  // number and a digest of their bytes in its summary map; one without
  // them is an older program's. True until the next run (or Reset).
  bool StoredStagesOld() const;

  const boost::shared_ptr<graph_t>& GetValidatorGraph() const { return graph; }
  const boost::shared_ptr<SimulationContext>& GetSimulationContext() const { return context; }
  const boost::shared_ptr<ci::image::ImageLibraryOGL>& GetImageLibrary() const { return images; }
  const task_list_t& GetTasks() const { return tasks; }
  // Null before PrepareTasks.
  const boost::shared_ptr<BoxDimensionGenerator>& GetBoxDimensionGenerator() const { return generator; }

  std::vector<View>& GetViews() { return views; }
  ci::ParameterMap& GetViewsParams() { return views_params; }
  const ci::ParameterMap& GetSummary() const { return summry; }
  ci::ParameterMap& GetReportParams() { return report_params; }
  std::vector<script_t>& GetScripts() { return scripts; }
  const Settings& GetSettings() const { return application_settings; }
  void SetSettings(const Settings& settings) { application_settings = settings; }
  void SetExtraDataWriter(extra_writer_t writer) { extraWriter = std::move(writer); }
  void SetExtraDataReader(extra_reader_t reader) { extraReader = std::move(reader); }

  std::vector<BoxDimension>& GetBoxDimensions() { return box_dimensions; }
  BoxDimension& SetBoxDimension(std::size_t index, const BoxDimension& box);
  void ClearBoxDimensions();
  void AddBoxDimension(const BoxDimension& box);
  // The "generateBoxDimensions" flag: the frame task has the boxes made
  // from the drawing at every run.
  bool GetLockFlag() const { return generateBoxDimensions; }
  void SetLockFlag(bool generate) { generateBoxDimensions = generate; }

  // Both read from any thread (the thread that watches for ends).
  bool IsModified() const { return modified; }
  void SetModified(bool value = true) {
    modified = value;
    if (value) ++changes;
  }
  // Counts the changes marked since the project was made: a copy kept at one
  // count holds every change while the count stays.
  std::uint64_t Changes() const { return changes; }
  // The simulation results (and the measuring boxes a run made) are newer
  // than the file's: the file stores them, but nothing the user made
  // changed. Cleared as modified is (Reset, Save, Load).
  bool ResultsUnsaved() const { return resultsUnsaved; }
  void SetResultsUnsaved(bool value = true) { resultsUnsaved = value; }

  // Archive form: class version 6 (project_archive.cpp).
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()

 private:
  // After a load: every simulation mesh in the simulation validator's map
  // gets its boundary solver bound to this project's simulator again.
  void RelinkSimulationData();
  void WriteFile(std::ostream& out, int flags);
  void ReadPayload(std::istream& in, bool text);
  // Marks the stored stages old unless the file's rules number is this
  // program's and its digest is that of the graph's bytes as read, from
  // `archiveStart` (where the archive starts in `source`).
  // `noted`, where given: the digest of the archive's bytes up to the
  // position the load noted last, taken as they were read.
  void CheckStoredStages(std::streambuf& source, std::streamoff archiveStart,
                         const std::optional<std::pair<std::streamoff, std::uint64_t>>& noted = std::nullopt);
  void MarkStoredStagesOld();

  boost::shared_ptr<ci::image::ImageLibraryOGL> images;
  boost::shared_ptr<SimulationContext> context;
  task_list_t tasks;
  boost::shared_ptr<graph_t> graph;
  boost::shared_ptr<BoxDimensionGenerator> generator;
  std::vector<BoxDimension> box_dimensions;
  bool generateBoxDimensions = true;
  std::vector<View> views;
  ci::ParameterMap views_params;
  Settings application_settings;
  extra_writer_t extraWriter;
  extra_reader_t extraReader;
  ci::ParameterMap summry;
  ci::ParameterMap report_params;
  std::vector<script_t> scripts;
  std::string reportRefusal;
  // While a file is written: the digest of the archive's bytes so far;
  // while one is read: where reading stands in it.
  std::function<std::uint64_t()> stagesDigest;
  std::function<std::streamoff()> readPosition;
  // From the file being read: where the graph's bytes end, and the rules
  // number and digest stored for them (0 and empty when none).
  std::streamoff storedStagesEnd = -1;
  int storedStageRules = 0;
  std::string storedStagesDigest;
  bool storedStagesOld = false;
  std::atomic<bool> modified{false};
  bool resultsUnsaved = false;
  std::atomic<std::uint64_t> changes{0};
};

}  // namespace Ombrelquasite

BOOST_CLASS_VERSION(Ombrelquasite::ProjectData, 6)
