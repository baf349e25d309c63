// Guards the languages: the catalog list, the toolkit language of each
// settings language, our Italian catalogs (built beside the program in the
// build tree) reaching both the settings labels and the engine's texts
// through ci::translate, English without catalogs, silence about missing
// catalogs, and translation on several threads at once.
#include "app/startup/message_catalogs.h"

#include <gtest/gtest.h>

#include <libintl.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/intl.h>

#include <atomic>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/drawing/primitive_entries.h"
#include "app/layouts/layout_tables.h"
#include "app/labels/label_descriptors.h"
#include "app/main_window/equivalent_conductivity.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/result_display.h"
#include "app/main_window/undrawn_cavities.h"
#include "app/startup/program_folders.h"
#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"
#include "app/project/view.h"
#include "app/reports/report_steps.h"
#include "app/startup/settings.h"
#include "engine/core/number_format.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/write_failure.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/material_overlap.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/simulation_settings_validator.h"
#include "widgets/boundary/surface_resistance_inputs.h"
#include "widgets/materials/material_editing.h"

namespace {

// The catalogs of the build tree: the test runs from build/app, whose
// program folder is the build folder.
std::string built_catalogs() {
  const std::string exe = Ombrelquasite::running_executable_path();
  return Ombrelquasite::program_folder_for(Ombrelquasite::executable_folder(exe)) + "/locale";
}

class MessageCatalogs : public ::testing::Test {
 protected:
  void SetUp() override { Ombrelquasite::install_translation_hooks(); }
  void TearDown() override {
    Ombrelquasite::LoadCatalogs("en_US", "");
    ci::set_translator({});
    ci::set_wide_translator({});
  }
  wxInitializer wx_;
};

// A run refused for generated adiabatic areas names its cut end in
// Italian too, the places filled into the translated sentence.
TEST_F(MessageCatalogs, ItalianNamesTheCutEndARunCannotClose) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  using P = ci::math::vec2<double>;
  const std::string text = ci::geometry::strips_refusal_text(ci::geometry::kStripsRefusal, {P(0, 1), P(0.3, 1)});
  EXPECT_EQ(text.rfind("Le aree adiabatiche non possono essere generate: l'estremit\xC3\xA0 tagliata da "
                       "(0.0000 m, 1.0000 m) a (0.3000 m, 1.0000 m) (lunga 300.00 mm) di una delle sezioni",
                       0),
            0u)
      << text;
  // Stored without its cut end (an older file): the sentence as before.
  EXPECT_EQ(ci::geometry::strips_refusal_text(ci::geometry::kStripsRefusal, {}).rfind("Le aree adiabatiche", 0), 0u);
}

// Two sections neither one nor two apart are refused in Italian too, with
// the gap and its place, as a run's sentence and as a merge's clause.
TEST_F(MessageCatalogs, ItalianNamesTheGapBetweenTwoSections) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  using P = ci::math::vec2<double>;
  const ci::geometry::SectionGap gap{P(0, 0.5), P(-0.0005, 0.5), 0.0005};
  const std::string run = ci::geometry::section_gap_text(gap, false);
  EXPECT_EQ(run.rfind("Due sezioni separate del disegno distano 0.500 mm, in (0.00000 m, 0.50000 m) e "
                      "(-0.00050 m, 0.50000 m): le sezioni entro 0.0625 mm",
                      0),
            0u)
      << run;
  const std::string merge = ci::geometry::section_gap_text(gap, true);
  EXPECT_EQ(merge.rfind("due sezioni separate del disegno disterebbero 0.500 mm", 0), 0u) << merge;
  EXPECT_NE(merge.find("devono distare almeno 3 mm"), std::string::npos) << merge;
}

// The progress a run reports on the status bar is in the session's
// language: the passes' texts ("Pass 1 of 3: solving, 830 triangles")
// stayed English in an Italian session, their catalog entries lost because
// the extraction did not look into the helper that fills them. Every text
// of an Italian run differs from the English run's, and the passes read as
// the catalog has them.
TEST_F(MessageCatalogs, ItalianProgressOfARun) {
  auto texts_of_a_run = [] {
    const Ombrelquasite::testing::Sample s("plain_wall.kdp");
    s.Drawing().Quality("medium");
    std::vector<std::wstring> texts;
    s.project->GetValidatorGraph()->GetSimulatorValidator()->SetFunctionRecursive(
        [&texts](int, const std::wstring& text) {
          if (!text.empty()) texts.push_back(text);
        });
    s.Simulate();
    return texts;
  };
  const std::vector<std::wstring> english = texts_of_a_run();
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  const std::vector<std::wstring> italian = texts_of_a_run();
  ASSERT_EQ(italian.size(), english.size());
  ASSERT_GE(english.size(), 3u);
  for (std::size_t i = 0; i < english.size(); ++i)
    EXPECT_NE(italian[i], english[i]) << ci::wide_to_utf8(english[i]);
  bool pass = false, refining = false;
  for (const std::wstring& text : italian) {
    pass = pass || (text.rfind(L"Passo 1 di ", 0) == 0 && text.find(L": soluzione, ") != std::wstring::npos);
    refining = refining || text.find(L": raffinamento della mesh") != std::wstring::npos;
  }
  EXPECT_TRUE(pass && refining);
}

// The rule that named the interior, and the month a run takes where heat
// leaves the room in no month, are said in Italian too.
TEST_F(MessageCatalogs, ItalianSaysWhichRuleNamedTheInterior) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  namespace hc = ci::heat_conduction_2d;
  hc::SideCondition store, outside;
  store.id = 0;
  store.setsTemperature = outside.setsTemperature = true;
  store.temperature = -20.0;
  store.resistance = 0.13;
  outside.id = 2;
  outside.temperature = 4.0;
  outside.resistance = 0.04;
  const ci::ParameterMap sides = hc::sides_parameter_map(hc::find_section_sides({store, outside}, {}));
  EXPECT_EQ(ci::parameter_value<std::wstring>("note", ci::parameter_value<ci::ParameterMap>("labels", sides)),
            L"interno: il lato della resistenza superficiale interna, l'altro a una resistenza esterna");
  EXPECT_EQ(ci::translate("not chosen: no month is colder outside than in the room"),
            L"non scelto: in nessun mese l'esterno è più freddo del locale");
}

// A merge, or a drag of its held copy, that would lay the copy's areas over
// the drawing's is refused in Italian too, with the overlap's area, place
// and width.
TEST_F(MessageCatalogs, ItalianNamesTheOverlapOfAreas) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  const std::string clause = ci::geometry::material_overlap_text(
      ci::geometry::MaterialOverlap{ci::math::vec2<double>(0.3495, 0.5), 1e-3, 1e-3, 2.002});
  EXPECT_EQ(clause,
            "le sue aree si sovrapporrebbero ad aree del disegno aperto: 1000 mm\u00B2 di sovrapposizione, il pezzo "
            "più grande in (0.3495 m, 0.5 m) e largo circa 1 mm; le aree possono toccarsi ma non sovrapporsi");
  EXPECT_EQ(ci::translate_filled("The merged drawing was not moved: %s.", {L"x"}),
            L"Il disegno unito non \u00E8 stato spostato: x.");
}

// A save the disk refuses says so in Italian too, the engine's reasons and
// the project's, with the place the changes are kept in filled in and
// that place's name.
// A report the user stopped says so in Italian, with what the report's
// window says while it is made.
TEST_F(MessageCatalogs, ItalianSaysTheReportWasStopped) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  EXPECT_EQ(Ombrelquasite::ReportSteps::StoppedText(), L"La relazione \u00E8 stata fermata; il progetto \u00E8 invariato.");
  EXPECT_EQ(ci::translate("Generating report"), L"Generazione della relazione");
  EXPECT_EQ(ci::translate("Stop"), L"Ferma");
}

// A file cut short is said so in Italian; the archive's other details
// name its own parts and stay as they are.
TEST_F(MessageCatalogs, ItalianSaysAFileEndsEarly) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  EXPECT_EQ(Ombrelquasite::cannot_open_file_text(L"/w/a.kdn", "Corrupt file: the file ends early"),
            L"Impossibile aprire il file \"/w/a.kdn\". Operazione annullata.\nFile danneggiato: il file finisce prima "
            L"del previsto");
}

TEST_F(MessageCatalogs, ItalianSaysWhyAWriteFailedAndWhereTheChangesAre) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  EXPECT_EQ(ci::write_failure_reason(std::make_error_code(std::errc::no_space_on_device)),
            L"Il disco \u00E8 pieno: libera spazio, o salva su un altro disco.");
  const std::wstring project = Ombrelquasite::cannot_save_file_text(
      L"/mnt/full/muro.kdn", std::make_error_code(std::errc::no_space_on_device), true);
  EXPECT_NE(project.find(L"\nIl disco \u00E8 pieno: libera spazio, o salva il progetto su un altro disco con "
                         L"\"Salva con nome...\"."),
            std::wstring::npos)
      << ci::wide_to_utf8(project);
  EXPECT_EQ(Ombrelquasite::unsaved_changes_place_text(L"/home/u/muro (unsaved changes).kdn"),
            L"Le sue modifiche sono conservate in \"/home/u/muro (unsaved changes).kdn\" finch\u00E9 non viene "
            L"salvato.");
  // The kept copy's own name is in the user's language as well.
  const auto taken = [](const std::wstring& p) { return p == L"/home/u/muro (modifiche non salvate).kdn"; };
  EXPECT_EQ(Ombrelquasite::unsaved_changes_path(L"/home/u/muro.kdn", L"", taken),
            L"/home/u/muro (modifiche non salvate 2).kdn");
  // Where a script's load or clear put the replaced project's changes, why
  // it left the project open, and what the end of a batch run still has.
  const std::wstring kept = L"/home/u/muro (modifiche non salvate).kdn";
  EXPECT_EQ(Ombrelquasite::replaced_project_changes_text(kept),
            L"Le modifiche non salvate del progetto sostituito sono state salvate in \"" + kept +
                L"\": apri quel file per riprenderle.");
  EXPECT_EQ(Ombrelquasite::replaced_project_stays_text(),
            L"il progetto resta aperto. Salvalo su un altro disco con \"Salva con nome...\" prima che un altro "
            L"progetto prenda il suo posto.");
  EXPECT_EQ(Ombrelquasite::earlier_changes_kept_text(L"/mnt/pieno/muro (modifiche non salvate).kdn", kept),
            L"Non \u00E8 stato possibile salvare le ultime modifiche del progetto in \"/mnt/pieno/muro (modifiche non "
            L"salvate).kdn\": sono andate perse; le modifiche precedenti sono conservate in \"" + kept + L"\".");
}

// The undrawn space a run takes for a cavity is named in Italian too, its
// size and place filled into the translated line.
TEST_F(MessageCatalogs, ItalianNamesTheUndrawnSpaceTakenForACavity) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  using P = ci::math::vec2<double>;
  const std::string text = ci::wide_to_utf8(Ombrelquasite::undrawn_cavities_text({{P(0.1, 0), P(0.1035, 1.2)}}, nullptr));
  EXPECT_EQ(text.rfind("Le aree adiabatiche generate chiudono uno spazio non disegnato", 0), 0u) << text;
  EXPECT_NE(text.find("\n3.50 mm per 1200.00 mm, attorno a (101.75 mm, 600.00 mm).\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Genera automaticamente le aree adiabatiche"), std::string::npos) << text;
}

// The grooves a run closes across their opening are named in Italian too,
// with the setting that decides it under its Italian name.
TEST_F(MessageCatalogs, ItalianNamesTheGroovesClosedAsCavities) {
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  using P = ci::math::vec2<double>;
  const std::string text = ci::wide_to_utf8(
      Ombrelquasite::closed_grooves_text({{P(0.011, 0.01), P(0.019, 0.02), P(0.019, 0.02), P(0.011, 0.02)}}, nullptr));
  EXPECT_EQ(text.rfind("Le scanalature strette della superficie della sezione", 0), 0u) << text;
  EXPECT_NE(text.find("\nApertura larga 8.00 mm attorno a (15.00 mm, 20.00 mm), la scanalatura 8.00 mm per 10.00 mm.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Rilevamento delle cavit\u00E0\" della pagina \"Aree\""), std::string::npos) << text;
}

// A session on the "C" locale (no language set) gets a UTF-8 character
// type at start, so narrow texts carry a path such as "Muratura è.kdn";
// a UTF-8 character type already set is kept.
TEST(CharacterType, UtF8AtStartWhateverTheEnvironment) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_TRUE(Ombrelquasite::ensure_utf8_character_type());
  char bytes[8] = {};
  EXPECT_EQ(std::wcstombs(bytes, L"\u00E8", sizeof bytes), 2u) << "one character, two bytes";
  const std::string now = std::setlocale(LC_CTYPE, nullptr);
  EXPECT_TRUE(Ombrelquasite::ensure_utf8_character_type());
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), now) << "kept";
  std::setlocale(LC_CTYPE, saved.c_str());
}

// The run says in Italian which condition a frame's zone took where the
// list holds none of the room's air at a larger resistance, and why a
// frame whose sides' values look swapped has no figures; the condition the
// run makes is named in Italian too.
TEST_F(MessageCatalogs, ItalianSaysWhichConditionTheZoneTook) {
  // The program-wide settings lists are built once, in the language of
  // their first use: in English here, as the other tests read them.
  {
    const Ombrelquasite::testing::Sample english("window_frame.kdp");
    english.Drawing().Quality("low");
    english.Simulate();
  }
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  const ci::ParameterMap outside{{"air_temperature", 0.0}, {"surface_resistance", 0.04}};
  {
    const Ombrelquasite::testing::Sample s("window_frame.kdp");
    s.Drawing().Quality("low");
    s.SetFlows(1, outside);
    s.Simulate();
    const std::wstring sides = s.Text("sides_note");
    EXPECT_NE(sides.find(L"zona a resistenza maggiorata su \u201CInternal\u201D: la sua aria a 0.20 m\u00B2K/W, il "
                         L"valore della norma, poich\u00E9 nessuna condizione sui bordi \u00E8 quell'aria con una "
                         L"resistenza superficiale maggiore e l'elenco non ne ha nessuna a quel valore"),
              std::wstring::npos)
        << ci::wide_to_utf8(sides);
    const ci::heat_conduction_2d::SectionSides record = ci::heat_conduction_2d::sides_from_parameter_map(
        ci::parameter_value<ci::ParameterMap>("sides", ci::parameter_value<ci::ParameterMap>("simulation_1", s.Results())));
    ASSERT_FALSE(record.conditions.empty());
    EXPECT_EQ(record.conditions.back().name, L"Internal, resistenza maggiorata");
  }
  const Ombrelquasite::testing::Sample s("window_frame.kdp");
  s.Drawing().Quality("low");
  // The outside's values sent to the room's condition, which the stored
  // couple still names the room.
  s.SetFlows(0, {{"air_temperature", 0.0}, {"surface_resistance", 0.04}});
  s.SetFlows(2, {{"air_temperature", 20.0}, {"surface_resistance", 0.13}});
  boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      s.Drawing().Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock())
      ->SetParameter("couples", std::vector<ci::ParameterMap>{{{"internal_id", 0}, {"external_id", 2}}});
  s.Simulate();
  EXPECT_EQ(s.Text("frame_check").rfind(L"Nessun valore del telaio: la condizione dell'interno \u201CInternal\u201D ha "
                                        L"la resistenza superficiale minore (0.04 m\u00B2K/W)",
                                        0),
            0u)
      << ci::wide_to_utf8(s.Text("frame_check"));
}

TEST_F(MessageCatalogs, DomainsAndToolkitLanguages) {
  const auto& d = Ombrelquasite::catalog_domains();
  ASSERT_EQ(d.size(), 15u);
  EXPECT_EQ(d[0], "wxVexalSoftware1App");
  EXPECT_EQ(d[1], "ombrelquasite");
  EXPECT_EQ(d[2], "ci");
  EXPECT_EQ(d[14], "wxVexalImageLibraryDlg");
  EXPECT_EQ(Ombrelquasite::toolkit_language_for("en_US"), wxLANGUAGE_ENGLISH);
  EXPECT_EQ(Ombrelquasite::toolkit_language_for("it_IT"), wxLANGUAGE_ITALIAN_ITALY);
  EXPECT_EQ(Ombrelquasite::toolkit_language_for("fr_FR"), wxLANGUAGE_DEFAULT);
}

TEST_F(MessageCatalogs, ItalianReachesSettingsAndEngineTexts) {
  const auto loaded = Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  EXPECT_EQ(loaded, (std::vector<std::string>{"ombrelquasite", "ci"}));
  EXPECT_EQ(ci::translate("January"), L"Gennaio") << "engine text, narrow hook";
  EXPECT_EQ(ci::translate("Boundary condition"), L"Condizione al contorno");
  EXPECT_EQ(ci::translate(L"Warning"), L"Avviso") << "wide hook";
  EXPECT_EQ(ci::translate("not in any catalog \xC3\xA8"), L"not in any catalog \u00e8");
  EXPECT_EQ(ci::format_number(INFINITY, L"%.3f"), L"irraggiungibile") << "an infinite fRsi,min";

  Ombrelquasite::RefreshSettingsDescriptors();
  const auto& list = Ombrelquasite::GetSettingsDescriptors();
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", list[0]), L"Localizzazione");

  Ombrelquasite::LoadCatalogs("en_US", built_catalogs());
  EXPECT_EQ(ci::translate("January"), L"January");
  Ombrelquasite::RefreshSettingsDescriptors();
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", list[0]), L"Localization");
}

// The toolkit's own texts follow the chosen language on a system with no
// Italian locale: wx's stock labels from its catalog, GTK's stock buttons
// and dialogs (the toolkit leaves the messages locale at "C", where the C
// library answers in English whatever LANGUAGE says).
TEST_F(MessageCatalogs, ToolkitTextsFollowTheLanguage) {
  const struct {
    const char* language;
    const char* wxCancel;
    const char* gtkCancel;
  } cases[] = {
      {"it_IT", "&Annulla", "A_nnulla"},
      {"en_US", "&Cancel", "Stock label\004_Cancel"},  // no catalog: the key itself
  };
  const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C"), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Ombrelquasite::LoadCatalogs(c.language, built_catalogs());
    EXPECT_EQ(wxGetTranslation("&Cancel"), c.wxCancel) << "package wx3.2-i18n (scripts/install-deps)";
    EXPECT_STREQ(dgettext("gtk30", "Stock label\004_Cancel"), c.gtkCancel);
  }
  std::setlocale(LC_MESSAGES, messages.c_str());
}

TEST_F(MessageCatalogs, MissingCatalogsAreSilent) {
  // A language without catalogs, or a catalog folder that does not exist:
  // English texts, nothing logged, no exception.
  struct Recording : wxLog {
    int records = 0;
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++records; }
  };
  auto* log = new Recording;
  wxLog* previous = wxLog::SetActiveTarget(log);
  EXPECT_TRUE(Ombrelquasite::LoadCatalogs("de_DE", built_catalogs()).empty());
  EXPECT_TRUE(Ombrelquasite::LoadCatalogs("xx_YY", "/no/such/folder").empty());
  EXPECT_EQ(ci::translate("January"), L"January");
  wxLog::FlushActive();
  EXPECT_EQ(log->records, 0);
  delete wxLog::SetActiveTarget(previous);
}

TEST_F(MessageCatalogs, WorkersTranslateWhileOthersDo) {
  // Translation on worker threads reads the catalogs only: every thread
  // gets the right text every time.
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&wrong, t] {
      for (int i = 0; i < 2000; ++i) {
        const bool even = (i + t) % 2 == 0;
        const std::wstring r = ci::translate(even ? "Month" : "not translated");
        if (r != (even ? L"Mese" : L"not translated")) ++wrong;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(wrong, 0);
}

// Guards the results of a project run in one language and opened in the
// other: their labels, kept in the file, are shown in the session's
// language (a trailing ":", " #" or number kept), whichever language they
// were saved in; texts neither language has stay as they are.
TEST_F(MessageCatalogs, ResultLabelsInTheSessionsLanguage) {
  using List = std::vector<ci::ParameterMap>;
  auto named = [](const wchar_t* name) { return ci::ParameterMap{{"name", std::wstring(name)}}; };
  // A file gives its names back as UTF-8 narrow texts.
  auto read_back = [](const wchar_t* name) { return ci::ParameterMap{{"name", ci::wide_to_utf8(name)}}; };
  auto saved = [&](const wchar_t* time, const wchar_t* period, const wchar_t* simulation) {
    ci::ParameterMap grid = named(L"Monthly coupling");
    grid["grid_cols"] = List{named(period), named(L"Ti,min")};
    ci::ParameterMap table = named(L"Monthly couplings");
    table["parameter_map"] = grid;
    ci::ParameterMap advanced = named(L"Advanced");
    advanced["parameter_map"] = List{named(L"Triangles")};
    return List{named(time), table, advanced, read_back(simulation)};
  };
  auto names = [](const List& list) {
    const ci::ParameterMap& table = list[1];
    const auto& grid = boost::any_cast<const ci::ParameterMap&>(table.at("parameter_map"));
    const auto& cols = boost::any_cast<const List&>(grid.at("grid_cols"));
    const auto& advanced = boost::any_cast<const List&>(list[2].at("parameter_map"));
    std::vector<std::wstring> out;
    for (const ci::ParameterMap* m : {&list[0], &table, &cols[0], &cols[1], &advanced[0]})
      out.push_back(ci::parameter_value<std::wstring>("name", *m));
    out.push_back(ci::utf8_to_wide(ci::parameter_value<std::string>("name", list[3])));
    return out;
  };
  const std::vector<std::wstring> english = {L"Simulation time:", L"Monthly couplings", L"Period #",
                                             L"Ti,min",           L"Triangles",         L"Simulation 1"};
  const std::vector<std::wstring> italian = {L"Tempo di simulazione:", L"Accoppiamenti mensili", L"Periodo #",
                                             L"Ti,min",                L"Triangoli",             L"Simulazione 1"};
  const struct {
    const char* session;
    std::vector<std::wstring> shown;
  } sessions[] = {{"it_IT", italian}, {"en_US", english}};
  for (const auto& s : sessions) {
    SCOPED_TRACE(s.session);
    Ombrelquasite::LoadCatalogs(s.session, built_catalogs());
    for (const auto* from : {&english, &italian}) {
      List list = saved((*from)[0].c_str(), (*from)[2].c_str(), (*from)[5].c_str());
      Ombrelquasite::relabel_descriptors(list, Ombrelquasite::label_in_current_language);
      EXPECT_EQ(names(list), s.shown) << "saved in " << (from == &english ? "English" : "Italian");
    }
  }
  EXPECT_EQ(Ombrelquasite::label_in_current_language(L"Uf 12"), L"Uf 12");
  EXPECT_EQ(Ombrelquasite::label_in_current_language(L""), L"");
}

// The month a run wrote among its figures (the simulation time, the rows of
// the monthly tables) is shown in the session's language too: a project run
// in English showed "January" in an Italian session until it was run again.
TEST_F(MessageCatalogs, ResultMonthsInTheSessionsLanguage) {
  auto results = [](const wchar_t* time, const std::string& month) {
    ci::ParameterMap simulation{{"simulation_time_readable", std::wstring(time)}};
    simulation["monthly_couplings"] = std::vector<ci::ParameterMap>{{{"month", month}}};
    return ci::ParameterMap{{"simulation_1", simulation}};
  };
  auto shown = [](const ci::ParameterMap& r) {
    const auto& simulation = boost::any_cast<const ci::ParameterMap&>(r.at("simulation_1"));
    const auto& rows = boost::any_cast<const std::vector<ci::ParameterMap>&>(simulation.at("monthly_couplings"));
    return std::make_pair(ci::parameter_value<std::wstring>("simulation_time_readable", simulation),
                          ci::utf8_to_wide(ci::parameter_value<std::string>("month", rows[0])));
  };
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  for (const auto& saved : {results(L"January (worst)", "February"),
                            results(L"Gennaio (peggiore)", "Febbraio")}) {
    ci::ParameterMap r = saved;
    Ombrelquasite::relabel_result_texts(r, Ombrelquasite::label_in_current_language);
    EXPECT_EQ(shown(r), std::make_pair(std::wstring(L"Gennaio (peggiore)"), std::wstring(L"Febbraio")));
  }
  Ombrelquasite::LoadCatalogs("en_US", built_catalogs());
  ci::ParameterMap r = results(L"Gennaio", "Febbraio");
  Ombrelquasite::relabel_result_texts(r, Ombrelquasite::label_in_current_language);
  EXPECT_EQ(shown(r), std::make_pair(std::wstring(L"January"), std::wstring(L"February")));
}

struct ItalianText {
  const char* english;
  const wchar_t* italian;
};

TEST_F(MessageCatalogs, ItalianCoversTheClimateDialogs) {
  // The group dialog's warning is looked up with its corrected spelling;
  // titles, texts kept by the logic and a line-broken explanation follow.
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  const ItalianText texts[] = {
      {"WARNING: creating groups will set grouping mode to \"group\"",
       L"ATTENZIONE: la creazione di gruppi imposterà la modalità di raggruppamento a \"group\""},
      {"Climatic Zone", L"Zona climatica"},
      {"\u0394T factor:", L"Fattore \u0394T:"},
      {"Ground", L"Terreno"},
      {"Air temperature 23\u00B0C, relative humidity 80%", L"Temperatura dell'aria 23\u00B0C, umidit\u00E0 relativa 80%"},
  };
  for (const auto& t : texts) EXPECT_EQ(ci::translate(t.english), t.italian) << t.english;
}

TEST_F(MessageCatalogs, ItalianCoversTextsHeldOutsideTheLookupCalls) {
  // Menu entries and buttons made by the layouts' helpers, tool tables, and
  // the label tool and its library.
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  const ItalianText texts[] = {
      {"Zoom Rectangle", L"Zoom rettangolo"},
      {"Undo", L"Annulla"},
      {"Add view", L"Aggiungi una vista"},
      {"Set selection threshold small", L"Imposta una soglia di selezione piccola"},
      {"Attic - airy", L"Sottotetto - ventilato"},
      {"Label library", L"Libreria delle etichette"},
      {"User Labels", L"Etichette dell'utente"},
      {"Report Tags", L"Tag della relazione"},
      {"Unable to create label; you must perform a simulation first.",
       L"Impossibile creare l'etichetta; occorre prima eseguire una simulazione."},
  };
  for (const auto& t : texts) EXPECT_EQ(ci::translate(t.english), t.italian) << t.english;
  // The open error is Italian to its end.
  EXPECT_EQ(Ombrelquasite::cannot_open_file_text(L"/w/a.kdn"),
            L"Impossibile aprire il file \"/w/a.kdn\". Operazione annullata.");
}

TEST_F(MessageCatalogs, ItalianHasEveryTextOfTheReportEditorTables) {
  // The report editor's menus and tool tips are held in tables, out of the
  // lookup calls' reach: they stayed English in an Italian session.
  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  std::set<std::string> texts;
  for (const auto& menu : Ombrelquasite::layouts::report_editor_menus()) {
    texts.insert(menu.title);
    for (const auto& row : menu.items)
      if (row.label) texts.insert(row.label);
  }
  for (const auto& tool : Ombrelquasite::layouts::report_editor_tools())
    if (tool.shortHelp) texts.insert(tool.shortHelp);
  ASSERT_GT(texts.size(), 50u);
  for (const std::string& text : texts)
    EXPECT_NE(wxTranslations::Get()->GetTranslatedString(wxString::FromUTF8(text)), nullptr) << text;
  const ItalianText known[] = {
      {"Save report as...", L"Salva la relazione come..."},
      {"Undo\tCtrl+Z", L"Annulla\tCtrl+Z"},
      {"Lists", L"Elenchi"},
      {"Add template to list", L"Aggiungi il modello all'elenco"},
      {"Table parameters", L"Parametri della tabella"},
  };
  for (const auto& t : known) EXPECT_EQ(ci::translate(t.english), t.italian) << t.english;
}

// The texts a descriptor shows: names, group captions and choice labels,
// through nested groups and grid columns.
void collect_shown_texts(const std::vector<ci::ParameterMap>& list, std::set<std::wstring>& out) {
  for (const ci::ParameterMap& d : list) {
    for (const auto& [key, value] : d) {
      if (const auto* nested = boost::any_cast<std::vector<ci::ParameterMap>>(&value)) {
        collect_shown_texts(*nested, out);
      } else if (const auto* choices = boost::any_cast<ci::DescriptorChoices>(&value)) {
        for (const auto& [label, unused] : *choices)
          if (!label.empty()) out.insert(label);
      } else if (key == "name" || key == "type_name") {
        if (const auto* text = boost::any_cast<std::wstring>(&value); text && !text->empty()) out.insert(*text);
      }
    }
  }
}

TEST_F(MessageCatalogs, ItalianHasEveryTextOfTheParameterTables) {
  // The tables are built by helpers that translate their arguments, where no
  // lookup call marks the text: each text they show in English must have an
  // Italian entry, or the Simulation page and the dialogs stay English.
  Ombrelquasite::LoadCatalogs("en_US", built_catalogs());
  namespace hc = ci::heat_conduction_2d;
  std::set<std::wstring> texts;
  collect_shown_texts(hc::build_simulation_settings_descriptors(), texts);
  collect_shown_texts(hc::build_rendering_settings_descriptors(), texts);
  collect_shown_texts(hc::make_section_elements_descriptor(), texts);
  collect_shown_texts(hc::boundary_coupling_descriptors(), texts);
  collect_shown_texts(hc::boundary_grouping_descriptors(), texts);
  collect_shown_texts(hc::boundary_timing_descriptors(), texts);
  for (const char* variant : {"flows", "dew", "mold"})
    for (bool dynamic : {false, true}) {
      std::vector<ci::ParameterMap> results;
      hc::make_advanced_results_descriptors(results, variant, dynamic);
      collect_shown_texts(results, texts);
    }
  collect_shown_texts(hc::build_material_descriptors(), texts);
  collect_shown_texts(ci::geometry::make_pslg_boundary_descriptors(), texts);
  collect_shown_texts(ci::geometry::make_increased_resistance_descriptors(), texts);
  Ombrelquasite::RefreshSettingsDescriptors();
  collect_shown_texts(Ombrelquasite::GetSettingsDescriptors(), texts);
  collect_shown_texts(Ombrelquasite::make_label_descriptors(), texts);
  collect_shown_texts(Ombrelquasite::make_transformation_dialog_descriptors(), texts);
  collect_shown_texts(Ombrelquasite::make_view_descriptors(), texts);
  collect_shown_texts(Ombrelquasite::equivalent_conductivity_descriptors(), texts);
  for (auto kind : {Ombrelquasite::TypedEntryKind::Move, Ombrelquasite::TypedEntryKind::Line,
                    Ombrelquasite::TypedEntryKind::Vertex, Ombrelquasite::TypedEntryKind::Rectangle,
                    Ombrelquasite::TypedEntryKind::Arch, Ombrelquasite::TypedEntryKind::Circle})
    collect_shown_texts(Ombrelquasite::typed_entry_descriptors(kind, {}), texts);
  collect_shown_texts(VexalmorinthapelWidgets::make_external_surface_resistance_descriptors(), texts);
  collect_shown_texts(VexalmorinthapelWidgets::make_internal_surface_resistance_descriptors(), texts);
  collect_shown_texts(VexalmorinthapelWidgets::resistance_calculator_descriptors(), texts);
  collect_shown_texts(VexalmorinthapelWidgets::screw_calculator_descriptors(), texts);
  collect_shown_texts(VexalmorinthapelWidgets::equivalent_thickness_calculator_descriptors(), texts);
  collect_shown_texts(VexalmorinthapelWidgets::permeability_calculator_descriptors(), texts);
  ASSERT_GT(texts.size(), 100u);
  // Codes and unit symbols are shown as they are, in every language.
  for (const wchar_t* code : {L"En US", L"It IT", L"SI", L"US", L"mm", L"dm", L"m"}) texts.erase(code);

  Ombrelquasite::LoadCatalogs("it_IT", built_catalogs());
  for (const std::wstring& text : texts)
    EXPECT_NE(wxTranslations::Get()->GetTranslatedString(wxString(text)), nullptr) << wxString(text).utf8_string();

  // A few the Simulation page shows, as the user reads them.
  const ItalianText known[] = {
      {"Simulation settings", L"Impostazioni di simulazione"},
      {"Basic", L"Base"},
      {"Max iterations", L"Iterazioni massime"},
      {"Very high", L"Molto alta"},
  };
  for (const auto& t : known) EXPECT_EQ(ci::translate(t.english), t.italian) << t.english;
}

}  // namespace
