// Guards the results panel's width: the accuracy a run's passes fell short
// of ("The passes ran out before the accuracy asked: ...") was one line 400
// pixels wide on the simulation's tab, which pushed the colour bar and the
// Visualization choice out of view, left the other values right-aligned
// beyond the panel's edge and cut the sentence. Every read-only text row
// now takes the panel's field width and wraps in as many lines as it needs
// (the field turns multi-line above 50 pixels), in English and Italian,
// runs stored with the old row included; other rows are left alone.
#include "app/main_window/results_panel_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using Size = ci::math::vec2<int>;

ParameterMap row(const char* bind, const char* type, bool readOnly) {
  return {{"bind", std::string(bind)}, {"type", std::string(type)}, {"name", std::wstring(L"n")},
          {"read_only", readOnly}};
}

// A run's panel: Lf2D, the sides, the simulation's tab (triangles, quality,
// the accuracy as an earlier version stored it) and the "Advanced" window.
std::vector<ParameterMap> panel() {
  ParameterMap accuracy = row("passes_warning", "string", true);
  accuracy["size"] = Size(400, -1);
  ParameterMap advanced = row("advanced_results", "parameter_map", false);
  advanced["parameter_map_style"] = std::string("popup");
  advanced["parameter_map"] = std::vector<ParameterMap>{row("note", "string", true)};
  ParameterMap tab = row("simulation_1", "parameter_map", false);
  tab["parameter_map"] = std::vector<ParameterMap>{row("triangles", "int", true), row("mesh_quality", "choice", true),
                                                   accuracy, advanced};
  return {row("lf2d", "double", true), row("sides_note", "string", true), row("remark", "string", false), tab};
}

const ParameterMap& nested(const std::vector<ParameterMap>& rows, std::size_t at, std::size_t inner) {
  return boost::any_cast<const std::vector<ParameterMap>&>(rows[at].at("parameter_map"))[inner];
}

TEST(ResultsPanelRows, LongTextsWrapInThePanelsWidth) {
  const std::string english =
      "The passes ran out before the accuracy asked: the heat flows' estimated error is 0.25 % (target 0.1 %) and "
      "the surface temperatures' 0.0381 K (target 0.01 K).";
  const std::wstring italian =
      L"I passaggi sono finiti prima dell'accuratezza richiesta: l'errore stimato dei flussi termici \u00e8 0.25 % "
      L"(obiettivo 0.1 %) e quello delle temperature superficiali 0.0381 K (obiettivo 0.01 K).";
  struct Case {
    const char* what;
    boost::any accuracy;  // a run stores it narrow; wide texts are the same
    std::wstring text;
  };
  const Case cases[] = {{"English", english, ci::utf8_to_wide(english)}, {"Italian", italian, italian}};
  for (const Case& c : cases) {
    ParameterMap simulation{{"triangles", 2896}, {"mesh_quality", std::string("high")},
                            {"passes_warning", c.accuracy}, {"note", std::wstring(400, L'x')}};
    const ParameterMap results{{"lf2d", 0.556}, {"sides_note", std::wstring(L"interior: the side warmer")},
                               {"remark", std::wstring(300, L'y')}, {"simulation_1", simulation}};
    const std::vector<ParameterMap> given = panel();
    const std::vector<ParameterMap> rows = fit_results_panel_rows(given, results);
    ASSERT_EQ(rows.size(), given.size()) << c.what;
    const ParameterMap& accuracy = nested(rows, 3, 2);
    const Size size = ci::parameter_value<Size>("size", accuracy);
    EXPECT_EQ(size.x, 200) << c.what << ": the width of the panel's other text fields";
    EXPECT_GT(size.y, 50) << c.what << ": a multi-line field";
    EXPECT_GE((size.y - 8) / 17, static_cast<int>((c.text.size() + 25) / 26)) << c.what << ": a line of 26 "
                                                                               "characters each";
    EXPECT_EQ(ci::parameter_wstring("tooltip", accuracy), c.text) << c.what << ": the whole sentence";
    EXPECT_EQ(ci::parameter_value<Size>("size", rows[1]), Size(200, -1)) << c.what << ": a short text, one line";
    EXPECT_FALSE(ci::has_parameter("tooltip", rows[1])) << c.what;
    for (const auto& [at, inner] : {std::pair<std::size_t, int>{0, -1}, {2, -1}, {3, 0}, {3, 1}, {3, 3}}) {
      const ParameterMap& left = inner < 0 ? rows[at] : nested(rows, at, inner);
      const ParameterMap& before = inner < 0 ? given[at] : nested(given, at, inner);
      EXPECT_EQ(left.size(), before.size()) << c.what << ": a figure, an editable text and the Advanced window";
    }
  }
}

}  // namespace
}  // namespace Ombrelquasite
