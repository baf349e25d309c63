/*
 * Assembles one descriptor group per label kind from a shared pool of parameter entries.
 * make_label_descriptors constructs an Entries, which builds and translates each entry through
 * entry(), then copies the ones a kind needs into a list and hands that list to group(). The lists
 * for screen, world and directed labels are derived from one another, so the order of those steps
 * matters. Translated text is never kept between calls; only the untranslated kind names are
 * static.
 */
#include "app/labels/label_descriptors.h"

#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using vec2f = ci::math::vec2<float>;
using vec3f = ci::math::vec3<float>;
using vec4f = ci::math::vec4<float>;

// The default is stored with exactly the type the caller passes, since boost::any converts
// nothing: 0.05f stays a float, a free text needs a std::wstring and a choice a std::string.
ParameterMap entry(const char* bind, const char* type, const char* name, boost::any def) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = ci::translate(name);
  d["default"] = std::move(def);
  return d;
}

ParameterMap text_entry() {
  ParameterMap d = entry("text", "string", "Text", ci::translate("Empty label"));
  d["size"] = ci::math::vec2<int>(200, 80);
  return d;
}

// Format and unit are wide strings, unlike bind and type. With "%.3f" a coordinate of 1.5 reads
// 1.500.
ParameterMap world_point(const char* bind, const char* name) {
  ParameterMap d = entry(bind, "vec3", name, vec3f(0, 0, 0));
  d["format"] = std::wstring(L"%.3f");
  d["unit"] = std::wstring(L"m");
  return d;
}

// Members are built afresh with each Entries, so their names follow the language in force at that
// time. Some members share a bind and are alternatives, such as background and backgroundOn, point
// and firstPoint, or screenPosition and worldPosition; a group may take only one of each, or two
// entries would describe the same value.
struct Entries {
  ParameterMap text = text_entry();
  ParameterMap condition = entry("text_not_condition", "string", "Show only if text is not", ci::translate("-"));
  ParameterMap name = entry("name", "string", "Name", std::wstring());
  // Each choice pairs the text shown with the value stored, so the default has to be a stored
  // value: "regular", which the user sees as Small.
  ParameterMap font = [] {
    ParameterMap d = entry("font", "choice", "Font", std::string("regular"));
    d["choices"] = ci::DescriptorChoices{
        {ci::translate("Small"), "regular"}, {ci::translate("Medium"), "medium"}, {ci::translate("Large"), "large"}};
    return d;
  }();
  ParameterMap foreground = entry("foreground_color", "color", "Foreground color", vec4f(0, 0, 0, 1));
  ParameterMap background = entry("background_active", "bool", "Background", false);
  // Same bind as background but on by default; dimension labels take this one.
  ParameterMap backgroundOn = entry("background_active", "bool", "Background", true);
  ParameterMap backgroundColor = entry("background_color", "color", "Background color", vec4f(1, 1, 1, 1));
  ParameterMap border = entry("border_active", "bool", "Border", true);
  ParameterMap borderColor = entry("border_color", "color", "Border color", vec4f(0, 0, 0, 1));
  // The lower bound agrees with the editor, which treats a negative layer as hidden.
  ParameterMap layer = [] {
    ParameterMap d = entry("layer", "int", "Layer", 0);
    d["min"] = 0;
    d["max"] = 32;
    return d;
  }();
  ParameterMap screenPosition = entry("position", "vec2", "Screen position", vec2f(0.5f, 0.5f));
  ParameterMap worldPosition = world_point("position", "World position");
  ParameterMap point = world_point("point_position_0", "Point position");
  ParameterMap firstPoint = world_point("point_position_0", "First point position");
  ParameterMap secondPoint = world_point("point_position_1", "Second point position");
  ParameterMap distance = [] {
    ParameterMap d = entry("orthogonal_distance", "float", "Orthogonal distance", 0.05f);
    d["format"] = std::wstring(L"%.2f");
    return d;
  }();
  ParameterMap decimals = entry("decimal_figures", "int", "Decimal figures", 2);
  ParameterMap unit = [] {
    ParameterMap d = entry("unit", "choice", "Unit", std::string("m"));
    d["choices"] = ci::DescriptorChoices{{L"mm", "mm"}, {L"dm", "dm"}, {L"m", "m"}};
    return d;
  }();
  ParameterMap dimension = [] {
    ParameterMap d = entry("dimension", "string", "Dimension", std::wstring());
    d["visible"] = false;
    return d;
  }();
  ParameterMap sampleType = [] {
    ParameterMap d = entry("sample_type", "choice", "Sample type", std::string("temperature"));
    d["choices"] = ci::DescriptorChoices{{ci::translate("Temperature"), "temperature"},
                                         {ci::translate("Flow"), "flow"},
                                         {ci::translate("Material"), "material"}};
    return d;
  }();
  ParameterMap autoHeight = entry("auto_height", "bool", "Auto height", true);
  ParameterMap interpolation = entry("show_view_interpolation", "bool", "Show on view interpolation", true);
};

// Every group binds to "label", so "__descriptor_name__" is what tells the kinds apart.
ParameterMap group(const char* kind, const char* typeName, std::vector<ParameterMap> entries) {
  ParameterMap d;
  d["name"] = ci::translate("Properties");
  d["type_name"] = ci::translate(typeName);
  d["bind"] = std::string("label");
  d["__descriptor_name__"] = std::string(kind);
  d["type"] = std::string("parameter_map");
  d["parameter_map_style"] = std::string("tabbed");
  d["parameter_map"] = std::move(entries);
  return d;
}

}  // namespace

// Built once, on the first call, and valid until the program ends. A new kind must be added here
// and at the same place in the list returned by make_label_descriptors.
const std::vector<std::string>& label_kind_names() {
  static const std::vector<std::string> names{kScreenLabelKind, kWorldLabelKind, kDirectedLabelKind,
                                              kDimensionLabelKind, kSampleLabelKind};
  return names;
}

std::vector<ParameterMap> make_label_descriptors() {
  const Entries e;
  // The world position must stay last, because the screen list is made by replacing the last
  // entry.
  std::vector<ParameterMap> world{e.text,       e.condition,   e.name,   e.font,          e.foreground,
                                  e.background, e.backgroundColor, e.border, e.borderColor, e.layer,
                                  e.worldPosition};
  std::vector<ParameterMap> screen(world);
  screen.back() = e.screenPosition;
  std::vector<ParameterMap> directed(world);
  directed.push_back(e.point);
  // Runs after the copies are made: appended earlier, this entry would be the last one and
  // screen.back() would overwrite it instead of the world position. Screen and world end with 12
  // entries, directed with 13.
  for (auto* list : {&screen, &world, &directed}) list->push_back(e.interpolation);
  // Dimension and sample labels list their entries in full because they differ too much from the
  // world list: the first has no text, and neither has the condition on it.
  return {
      group(kScreenLabelKind, "Fixed label", std::move(screen)),
      group(kWorldLabelKind, "Label", std::move(world)),
      group(kDirectedLabelKind, "Directed label", std::move(directed)),
      group(kDimensionLabelKind, "Dimension label",
            {e.name, e.font, e.foreground, e.backgroundOn, e.backgroundColor, e.border, e.borderColor, e.layer,
             e.firstPoint, e.secondPoint, e.distance, e.decimals, e.unit, e.dimension, e.interpolation}),
      group(kSampleLabelKind, "Sample label",
            {e.text, e.name, e.font, e.foreground, e.background, e.backgroundColor, e.border, e.borderColor,
             e.layer, e.worldPosition, e.point, e.autoHeight, e.sampleType, e.decimals, e.interpolation}),
  };
}

}  // namespace Ombrelquasite
