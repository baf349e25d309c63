// Guards the results inputs of section elements: which class ids each kind
// answers, the defaults of a fresh record, and the file forms: every field
// through both archive kinds and through parameter-map values (also under
// the misspelt twin keys), wide text of older versions against UTF-8 text of
// the current ones, fields missing from older versions, newer versions
// refused.
#include "engine/heat_conduction_2d/section_element_results_input.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <string>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/app_value_types.h"

namespace {

using ci::ParameterMap;
using namespace ci::heat_conduction_2d;
using Base = SectionElementResultsInput;
using MonthlyGlaser = SectionElementResultsInputGlaser13788;
using AtSimulation = SectionElementResultsInputGlaserSimulation;
using Sample = SectionElementResultsInputSample;
using P = ci::math::vec2<double>;

struct ValueTypesForResultsInput : ::testing::Environment {
  void SetUp() override { Ombrelquasite::register_value_types(); }
};
const auto* const kValueTypesForResultsInput = ::testing::AddGlobalTestEnvironment(new ValueTypesForResultsInput);

// Non-Latin text that only survives as UTF-8 or UTF-16, never as Latin-1.
const std::wstring kVerdict = L"Kondensat \u00fc \u2014 \u7d50\u9732 \U0001F4A7";

// Each kind answers the common part's id and its own, with a plain pointer to
// the very object as the asked class; any other id leaves the result alone.
TEST(SectionElementResultsInput, QueryAnswersTheCommonPartAndItsOwnKindOnly) {
  Base base;
  MonthlyGlaser monthly;
  AtSimulation at_simulation;
  Sample sample;
  Base* objects[] = {&base, &monthly, &at_simulation, &sample};
  const ci::interface_id_t ids[] = {Base::iid, MonthlyGlaser::iid, AtSimulation::iid, Sample::iid};
  EXPECT_EQ(Base::iid, ci::make_interface_id("{f253d1e2-27e5-4565-a4aa-dc4b07093c9a}"));
  for (int o = 0; o < 4; ++o) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("object " + std::to_string(o) + ", id " + std::to_string(i));
      void* out = &out;  // a sentinel: the result variable's own address
      const bool answered = objects[o]->query_interface(ids[i], &out);
      EXPECT_EQ(answered, i == 0 || i == o);
      if (!answered) {
        EXPECT_EQ(out, &out) << "result variable touched";
      } else if (i == 0) {
        EXPECT_EQ(static_cast<Base*>(out), objects[o]);
      } else {
        EXPECT_EQ(out, static_cast<void*>(objects[o]));  // single inheritance: the same address
      }
    }
  }
  void* out = nullptr;
  EXPECT_FALSE(sample.query_interface(ci::heat_conduction_2d::i_simulator_t::iid, &out));
}

// A fresh monthly record: everything empty or zero, (500, 250) to print.
TEST(SectionElementResultsInput, FreshMonthlyRecord) {
  const MonthlyGlaser m;
  EXPECT_TRUE(m.thicknesses.empty() && m.materials.empty() && m.temperatures.empty() && m.condensation_balance.empty());
  EXPECT_EQ(m.print_size, ci::math::vec2<int>(500, 250));
  EXPECT_EQ(m.start_boundary, 0);
  EXPECT_EQ(m.start_month, 0);
  EXPECT_EQ(m.evaporation_month, 0);
  EXPECT_EQ(m.worst_month, 0);
  EXPECT_EQ(m.print_month, 0);
  EXPECT_EQ(m.width_type, kGlaserWidthDefault);
  EXPECT_EQ(m.label_type, kGlaserLabelAccumulated);
  EXPECT_TRUE(m.condensation_unit.empty());
  EXPECT_TRUE(m.result.empty() && m.result_type.empty());
}

void fill_common(Base& in) {
  in.start_boundary = 2;
  in.end_boundary = -1;
  in.start = P(0.25, -1.5);
  in.end = P(0.25, 1e-3);
  in.thicknesses = {0.0, 0.1, 0.0};
  in.extremities = {{0, 0}, {0, 0.1}, {0.1, 0.1}};
  in.resistances = {0.13, 0.05, 0.04};
  in.vapour_diffusions = {0, 30, 0};
  in.widths = {0, 0, 3, 3};
  in.materials.resize(3);
  in.materials[1].name = L"Ziegel";
  in.materials[1].conductivity = P(2, 2);
  in.materials_params = {ParameterMap{{"name", std::wstring(L"Ziegel")}}, {}, {}};
  in.result_type = "evaporated_condensation";
  in.result = kVerdict;
  in.print_size = ci::math::vec2<int>(640, -1);
}

void expect_common(const Base& a, const Base& b) {
  EXPECT_EQ(a.start_boundary, b.start_boundary);
  EXPECT_EQ(a.end_boundary, b.end_boundary);
  EXPECT_EQ(a.start, b.start);
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.thicknesses, b.thicknesses);
  EXPECT_EQ(a.extremities, b.extremities);
  EXPECT_EQ(a.resistances, b.resistances);
  EXPECT_EQ(a.vapour_diffusions, b.vapour_diffusions);
  EXPECT_EQ(a.widths, b.widths);
  ASSERT_EQ(a.materials.size(), b.materials.size());
  for (std::size_t i = 0; i < a.materials.size(); ++i) EXPECT_TRUE(a.materials[i] == b.materials[i]);
  ASSERT_EQ(a.materials_params.size(), b.materials_params.size());
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", a.materials_params[0]), L"Ziegel");
  EXPECT_EQ(a.result_type, b.result_type);
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.print_size, b.print_size);
}

boost::shared_ptr<MonthlyGlaser> monthly_sample() {
  auto m = boost::make_shared<MonthlyGlaser>();
  fill_common(*m);
  m->temperatures.assign(12, {20.0, 5.5, -3.0});
  m->pressures.assign(12, {2337.0, 903.0, 476.0});
  m->intersected_pressures.assign(12, {1200.0, 700.0, 300.0});
  m->humidity_produced.assign(12, {0.0, 1e-3, 0.0});
  m->humidity_content.assign(12, {0.0, 2e-3, 0.0});
  m->per_month_humidity_content.assign(12, 2e-3);
  m->relative_widths = {0, 0, 3, 0};
  m->condensation_balance = {0, 0.004, 0};
  m->condensation_maximum = {0, 0.006, 0};
  m->condensation_maximum_month = {0, 1, 0};
  m->total_condensation = 0.004;
  m->maximum_condensation = 0.006;
  m->start_month = 10;
  m->evaporation_month = -1;
  m->worst_month = 1;
  m->print_month = kPrintWorstMonth;
  m->width_type = kGlaserWidthReal;
  m->label_type = kGlaserLabelSaturationPressure;
  m->condensation_unit = L"g/m\u00b2";
  return m;
}

boost::shared_ptr<AtSimulation> at_simulation_sample() {
  auto s = boost::make_shared<AtSimulation>();
  fill_common(*s);
  s->temperatures = {20, 10, 0};
  s->pressures = {2337, 1228, 610.5};
  s->intersected_pressures = {1200, 900, 600};
  s->humidity_content = {0, 0, 0};
  s->relative_widths = {0, 1.5, 1.5};
  s->total_condensation = 0.25;
  s->maximum_condensation = 0.125;
  s->width_type = kGlaserWidthEven;
  s->label_type = kGlaserLabelPressure;
  s->condensation_unit = L"kg/m\u00b2";
  s->month = 10;
  return s;
}

template <class O, class I>
ParameterMap round_trip(const ParameterMap& m) {
  ParameterMap back;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(m), back);
  return back;
}

template <class O, class I>
void every_field_round_trips() {
  auto monthly = monthly_sample();
  auto at_simulation = at_simulation_sample();
  auto sample = boost::make_shared<Sample>();
  fill_common(*sample);
  sample->result_type = "temperature";
  sample->samples = {{}, {20.0, 12.5, 5.0}, {}};
  auto base = boost::make_shared<Base>();
  fill_common(*base);
  ParameterMap m{{"monthly", monthly}, {"simulation", at_simulation}, {"sample", sample}, {"base", base}};
  // The same object seen as the common part, as a holder may keep it.
  m["as_base"] = boost::shared_ptr<Base>(monthly);
  const ParameterMap back = round_trip<O, I>(m);

  const auto mb = boost::any_cast<boost::shared_ptr<MonthlyGlaser>>(back.at("monthly"));
  expect_common(*mb, *monthly);
  EXPECT_EQ(mb->temperatures, monthly->temperatures);
  EXPECT_EQ(mb->pressures, monthly->pressures);
  EXPECT_EQ(mb->intersected_pressures, monthly->intersected_pressures);
  EXPECT_EQ(mb->humidity_produced, monthly->humidity_produced);
  EXPECT_EQ(mb->humidity_content, monthly->humidity_content);
  EXPECT_EQ(mb->per_month_humidity_content, monthly->per_month_humidity_content);
  EXPECT_EQ(mb->relative_widths, monthly->relative_widths);
  EXPECT_EQ(mb->condensation_balance, monthly->condensation_balance);
  EXPECT_EQ(mb->condensation_maximum, monthly->condensation_maximum);
  EXPECT_EQ(mb->condensation_maximum_month, monthly->condensation_maximum_month);
  EXPECT_EQ(mb->total_condensation, monthly->total_condensation);
  EXPECT_EQ(mb->maximum_condensation, monthly->maximum_condensation);
  EXPECT_EQ(mb->start_month, 10);
  EXPECT_EQ(mb->evaporation_month, -1);
  EXPECT_EQ(mb->worst_month, 1);
  EXPECT_EQ(mb->print_month, kPrintWorstMonth);
  EXPECT_EQ(mb->width_type, kGlaserWidthReal);
  EXPECT_EQ(mb->label_type, kGlaserLabelSaturationPressure);
  EXPECT_EQ(mb->condensation_unit, monthly->condensation_unit);
  EXPECT_EQ(boost::any_cast<boost::shared_ptr<Base>>(back.at("as_base")).get(), mb.get()) << "one object";

  const auto sb = boost::any_cast<boost::shared_ptr<AtSimulation>>(back.at("simulation"));
  expect_common(*sb, *at_simulation);
  EXPECT_EQ(sb->temperatures, at_simulation->temperatures);
  EXPECT_EQ(sb->pressures, at_simulation->pressures);
  EXPECT_EQ(sb->intersected_pressures, at_simulation->intersected_pressures);
  EXPECT_EQ(sb->humidity_content, at_simulation->humidity_content);
  EXPECT_EQ(sb->relative_widths, at_simulation->relative_widths);
  EXPECT_EQ(sb->total_condensation, 0.25);
  EXPECT_EQ(sb->maximum_condensation, 0.125);
  EXPECT_EQ(sb->width_type, kGlaserWidthEven);
  EXPECT_EQ(sb->label_type, kGlaserLabelPressure);
  EXPECT_EQ(sb->condensation_unit, at_simulation->condensation_unit);
  EXPECT_EQ(sb->month, 10);

  const auto pb = boost::any_cast<boost::shared_ptr<Sample>>(back.at("sample"));
  expect_common(*pb, *sample);
  EXPECT_EQ(pb->samples, sample->samples);
  expect_common(*boost::any_cast<boost::shared_ptr<Base>>(back.at("base")), *base);
}

TEST(SectionElementResultsInputArchive, EveryFieldRoundTripsInBothKinds) {
  every_field_round_trips<ci::archive::text_oarchive, ci::archive::text_iarchive>();
  every_field_round_trips<ci::archive::binary_oarchive, ci::archive::binary_iarchive>();
}

// A file that holds the value under the misspelt twin key loads into the
// same kind, with its fields.
TEST(SectionElementResultsInputArchive, TwinKeyLoadsTheSameKind) {
  ParameterMap m{{"glaser", monthly_sample()}};
  std::string text = ci::archive::save_to_string<ci::archive::text_oarchive>(m);
  const std::string key = "51 hc2d_section_element_results_input_glaser_13788_ptr";
  ASSERT_NE(text.find(key), std::string::npos);
  text.replace(text.find(key), key.size(), "50 hc2d_section_element_reults_input_glaser_13788_ptr");
  ParameterMap back;
  ci::archive::load_from_string<ci::archive::text_iarchive>(text, back);
  const auto* held = boost::any_cast<boost::shared_ptr<MonthlyGlaser>>(&back.at("glaser"));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ((*held)->result, kVerdict);
  EXPECT_EQ((*held)->start_month, 10);
}

// ---- older and newer versions, derived from the current text -------------------------

// Replaces a class version of the text, given by its token: the archive's
// header items are "22 serialization::archive <version>", then the saved
// object's class information "<tracking> <class version>" (token 4), its
// object id, and for a kind its common part's class information (token 7).
std::string with_class_version(std::string text, int token, int version) {
  std::size_t at = 0;
  for (int i = 0; i < token; ++i) at = text.find_first_not_of(" \n", text.find_first_of(" \n", at));
  text.replace(at, text.find_first_of(" \n", at) - at, std::to_string(version));
  return text;
}

// The UTF-8 item " <bytes> <text>" written in the older wide form.
std::string as_wide_item(std::string text, const std::wstring& value) {
  const std::string utf8 = ci::wide_to_utf8(value);
  const std::string item = " " + std::to_string(utf8.size()) + " " + utf8;
  const std::size_t at = text.rfind(item);
  EXPECT_NE(at, std::string::npos);
  const std::u16string units = ci::wide_to_utf16(value);
  std::string wide = " " + std::to_string(units.size()) + " ";
  for (char16_t c : units) wide += {char(c & 0xFF), char(c >> 8)};
  return text.replace(at, item.size(), wide);
}

// Everything after the item " <size> <marker>" dropped.
std::string cut_after(std::string text, const std::string& marker) {
  const std::string item = " " + std::to_string(marker.size()) + " " + marker;
  const std::size_t at = text.find(item);
  EXPECT_NE(at, std::string::npos);
  return text.substr(0, at + item.size());
}

std::string common_text() {
  Base in;
  fill_common(in);
  in.materials_params.clear();
  return ci::archive::save_to_string<ci::archive::text_oarchive>(in);
}

// "result" is wide text in version 3 and UTF-8 in version 4; version 1 has
// neither it nor the print size or material maps, which keep their defaults.
TEST(SectionElementResultsInputArchive, CommonPartVersions) {
  const std::string v4 = common_text();
  ASSERT_EQ(with_class_version(v4, 4, 4), v4);
  EXPECT_NE(v4.find(ci::wide_to_utf8(kVerdict)), std::string::npos) << "stored as UTF-8";

  Base v3;
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(as_wide_item(v4, kVerdict), 4, 3), v3);
  EXPECT_EQ(v3.result, kVerdict);
  EXPECT_EQ(v3.print_size, ci::math::vec2<int>(640, -1));

  Base v1;
  const std::string cut = cut_after(v4, "evaporated_condensation");
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(cut, 4, 1), v1);
  EXPECT_EQ(v1.print_size, ci::math::vec2<int>(500, 250));
  EXPECT_TRUE(v1.materials_params.empty());
  EXPECT_TRUE(v1.result.empty());
  EXPECT_EQ(v1.result_type, "evaporated_condensation");
  EXPECT_EQ(v1.resistances, (std::vector<double>{0.13, 0.05, 0.04}));
  EXPECT_EQ(v1.materials[1].name, L"Ziegel");
}

// The units of both Glaser kinds: wide text in monthly version 4 and
// simulation version 1, UTF-8 after; monthly version 2 has no month of the
// maxima and no unit.
TEST(SectionElementResultsInputArchive, GlaserKindVersions) {
  auto monthly = monthly_sample();
  monthly->condensation_unit = kVerdict;
  const std::string m5 = ci::archive::save_to_string<ci::archive::text_oarchive>(*monthly);
  MonthlyGlaser m4;
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(as_wide_item(m5, kVerdict), 4, 4), m4);
  EXPECT_EQ(m4.condensation_unit, kVerdict);
  EXPECT_EQ(m4.result, kVerdict);
  EXPECT_EQ(m4.condensation_maximum_month, monthly->condensation_maximum_month);

  // Version 2 ends after the three print options: the month list (three
  // ints) and the unit are dropped from the end.
  const std::string unit = " " + std::to_string(ci::wide_to_utf8(kVerdict).size()) + " " + ci::wide_to_utf8(kVerdict);
  std::string m2 = m5.substr(0, m5.rfind(unit));
  const std::string months = " 3 0 0 1 0";  // count, item version, values
  ASSERT_EQ(m2.substr(m2.size() - months.size()), months);
  m2.resize(m2.size() - months.size());
  MonthlyGlaser old;
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(m2, 4, 2), old);
  EXPECT_EQ(old.label_type, kGlaserLabelSaturationPressure);
  EXPECT_TRUE(old.condensation_maximum_month.empty());
  EXPECT_TRUE(old.condensation_unit.empty());

  // At simulation: version 3 ends with the month, which versions 2 and 1
  // do not have: they load with the month not stored.
  auto at_simulation = at_simulation_sample();
  at_simulation->condensation_unit = kVerdict;
  const std::string s3 = ci::archive::save_to_string<ci::archive::text_oarchive>(*at_simulation);
  const std::string month = " 10";
  ASSERT_EQ(s3.substr(s3.find_last_not_of(" \n") + 1 - month.size(), month.size()), month);
  const std::string s2 = s3.substr(0, s3.find_last_not_of(" \n") + 1 - month.size());
  AtSimulation v2;
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(s2, 4, 2), v2);
  EXPECT_EQ(v2.condensation_unit, kVerdict);
  EXPECT_EQ(v2.temperatures, at_simulation->temperatures);
  EXPECT_EQ(v2.month, kGlaserMonthNotStored);
  AtSimulation s1;
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(as_wide_item(s2, kVerdict), 4, 1), s1);
  EXPECT_EQ(s1.condensation_unit, kVerdict);
  EXPECT_EQ(s1.label_type, kGlaserLabelPressure);
  EXPECT_EQ(s1.month, kGlaserMonthNotStored);
}

template <class T>
std::function<void(const std::string&)> loader() {
  return [](const std::string& text) {
    T object;
    ci::archive::load_from_string<ci::archive::text_iarchive>(text, object);
  };
}

// A version above the newest of each class, the common part inside a kind
// included, is refused with "Obsolete software".
TEST(SectionElementResultsInputArchive, NewerVersionsAreRefused) {
  const auto save = [](const auto& object) { return ci::archive::save_to_string<ci::archive::text_oarchive>(object); };
  const Sample sample;
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const std::string&)> load;
  };
  const Case cases[] = {
      {"common part", with_class_version(common_text(), 4, 5), loader<Base>()},
      {"monthly", with_class_version(save(*monthly_sample()), 4, 6), loader<MonthlyGlaser>()},
      {"at simulation", with_class_version(save(*at_simulation_sample()), 4, 4), loader<AtSimulation>()},
      {"sample", with_class_version(save(sample), 4, 2), loader<Sample>()},
      {"common part of a sample", with_class_version(save(sample), 7, 5), loader<Sample>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.load(c.text);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Obsolete software");
    }
  }
}

}  // namespace
