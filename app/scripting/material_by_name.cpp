/*
 * Looks up the areas and segments whose material has the name given in a map of values and writes
 * those values onto them, but only when the run would use what is written. Copies of the found
 * materials are first given the values, and each key is then put to a check that knows which
 * properties a kind of material ignores. The editor is changed only after the last key has passed,
 * so a refusal leaves the drawing as it was and only fills in the reason.
 */
#include "app/scripting/material_by_name.h"

#include "app/drawing/material_matching.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

namespace hc = ci::heat_conduction_2d;

// The kinds whose conductivity the run takes from elsewhere, and where from.
const wchar_t* conductivity_source(int type) {
  switch (type) {
    case hc::kMaterialAdiabatic: return L"an adiabatic material conducts no heat";
    case hc::kMaterialInsulationPanel:
      return L"an EN ISO 10077-2 insulation panel conducts 0.035 W/(m\u00b7K) whatever value it holds";
    case hc::kMaterialCavity:
      return L"a cavity's conductivity is computed from its size and the temperatures and emissivities around it";
    case hc::kMaterialGas: return L"a gas cavity's conductivity is computed from its gas and the faces around it";
    case hc::kMaterialTransparent: return L"a transparent area is not part of the solved section";
    // Null tells the caller that the kind of the material gives no reason to ignore its own
    // conductivity.
    default: return nullptr;
  }
}

// The name the boundary stage gives the cavities it finds in closed voids
// (in the session's language, or as saved in another).
bool found_cavity_name(const std::wstring& name) {
  const char* kName = "10077-2 Cavity";
  return name == ci::translate(kName) || name == ci::utf8_to_wide(kName);
}

}  // namespace

std::wstring unused_material_value(const std::string& key, const hc::Material& m) {
  if (key == "conductivity_x" || key == "conductivity_y") {
    if (const wchar_t* source = conductivity_source(m.type)) return source;
    if (!m.constant_conductivity) return L"the material's conductivity follows its temperature curves";
    // After a change to x 0.2 and y 0.3 an isotropic material refuses conductivity_y; with 0.2 for
    // both, nothing is lost and the key passes.
    if (key == "conductivity_y" && m.isotropic && m.conductivity.y != m.conductivity.x)
      return L"the material is isotropic: its conductivity_x serves both directions";
  }
  if (key == "emissivity" && (m.type == hc::kMaterialCavity || m.type == hc::kMaterialGas))
    return L"a cavity radiates with the emissivities of the faces around it: set 'emissivity' on the materials "
           L"that bound it";
  return {};
}

bool set_material_by_name(ci::geometry::AreasGUIManager& editor, const ci::ParameterMap& values, std::wstring& why) {
  if (!editor.graph) {
    why = L"the project has no areas";
    return false;
  }
  hc::Material wanted;
  wanted.ReadParameterMap(values);
  const auto found = VexalmorinthapelWidgets::collect_by_material(*editor.graph,
                                                                  VexalmorinthapelWidgets::same_material_name, wanted);
  if (found.areas.empty() && found.segments.empty()) {
    why = found_cavity_name(wanted.name)
              ? L"\"" + wanted.name + L"\" is the material of the cavities the program finds in the section's "
                L"closed voids, not of an area of the drawing: each cavity's conductivity is computed from its size "
                L"and the temperatures and emissivities around it (set 'emissivity' on the materials that bound it)"
              : L"no area or segment has the material \"" + wanted.name + L"\"";
    return false;
  }
  // Each value must reach the run through one material of the name at least.
  std::vector<hc::Material> changed;
  // These are copies, so trying the values on them leaves the drawing untouched. A segment without
  // a material of its own is tried as a default one.
  for (const auto* c : found.areas) changed.push_back(*c);
  for (const auto* a : found.segments) changed.push_back(a->material ? *a->material : hc::Material());
  for (hc::Material& m : changed) m.ReadParameterMap(values);
  for (const auto& [key, value] : values) {
    std::wstring unused;
    for (const hc::Material& m : changed) {
      unused = unused_material_value(key, m);
      // One material that uses the value is enough. If none does, the reason kept is that of the
      // last one tried; the list cannot be empty here, because an empty find has returned above.
      if (unused.empty()) break;
    }
    if (!unused.empty()) {
      why = L"'" + ci::utf8_to_wide(key) + L"' of \"" + wanted.name + L"\" would not reach the simulation: " + unused;
      return false;
    }
  }
  editor.SetAreaMaterialFromParameters(found.areas, values);
  editor.SetSegmentMaterialFromParameters(found.segments, values);
  return true;
}

}  // namespace Ombrelquasite
