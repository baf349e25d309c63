
/*
 * Turns a parameter descriptor into the editor for its type and supplies what the editors share.
 * The factory maps the descriptor's "type" to a kind and builds the matching class, and the base
 * class keeps the descriptor, the units and the callback that reports a change by bind. The free
 * functions read texts and sizes from a descriptor and place labels and text fields in the panel's
 * grid. Windows they make belong to the parent window, so callers keep plain pointers to them.
 */
#include "widgets/params/wx/descriptor_editor.h"
#include "widgets/wx/text_fields.h"

#include <wx/gbsizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "engine/core/math/vec.h"
#include "widgets/params/descriptor_conform.h"
#include "widgets/params/wx/collection_editors.h"
#include "widgets/params/wx/colour_editors.h"
#include "widgets/params/wx/grid_editor.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/result_editors.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/params/wx/string_list_editor.h"
#include "widgets/params/wx/vector_editors.h"

namespace VexalmorinthapelWidgets {

ParamDescriptorGUI::ParamDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                       UnitsPtr units, int alternatives)
    : descriptor_(descriptor),
      changed_(std::move(changed)),
      units_(std::move(units)),
      alternatives_(alternatives),
      bind_(ci::parameter_value<std::string>("bind", descriptor)) {}

// Passes on the bind and not the value, so an override has to bring value_ up to date before it
// calls this. Without a callback nothing happens.
void ParamDescriptorGUI::NotifyChanged() {
  if (changed_) changed_(bind_);
}

// Changes the value in place to fit the descriptor. The flag is a static one, read at each call,
// so switching it affects every editor from its next conform on.
void ParamDescriptorGUI::ConformValue(boost::any& value) {
  ConformDescriptorValue(descriptor_, value, ParameterMapDescriptorGUI::s_rebuildNestedMaps);
}

bool ParamDescriptorGUI::IsVisible() const {
  // Starts as true, so a descriptor that does not mention "visible" is shown.
  bool visible = true;
  ci::get_parameter_bool("visible", descriptor_, visible);
  return visible;
}

bool ParamDescriptorGUI::IsReadOnly() const { return ci::parameter_bool("read_only", descriptor_); }

std::shared_ptr<ParamDescriptorGUI> CreateParamDescriptorGUI(const ci::ParameterMap& descriptor,
                                                             ValueChangedCallback changed, UnitsPtr units,
                                                             int alternatives, const wxString& resourceDirectory) {
  using K = DescriptorEditorKind;
  // Short names keep the cases below to one line each. They are references, and each editor is
  // handed the same descriptor, callback and units.
  auto& d = descriptor;
  auto& c = changed;
  auto& u = units;
  const int a = alternatives;
  switch (descriptor_editor_kind(ci::parameter_value<std::string>("type", descriptor))) {
    case K::None:
      // Some types have no editor at all, so callers must be ready for null.
      return nullptr;
    case K::String:
      return std::make_shared<StringDescriptorGUI>(d, c, u, a, false);
    case K::File:
      return std::make_shared<FileDescriptorGUI>(d, c, u, a);
    case K::Float:
      return std::make_shared<FloatDescriptorGUI>(d, c, u, a, false);
    case K::Double:
      return std::make_shared<DoubleDescriptorGUI>(d, c, u, a, false);
    case K::Int:
      return std::make_shared<IntDescriptorGUI>(d, c, u, a, false);
    case K::Bool:
      return std::make_shared<BoolDescriptorGUI>(d, c, u, a);
    case K::Choice:
      return std::make_shared<ChoiceDescriptorGUI>(d, c, u, a);
    case K::Separator:
      return std::make_shared<SeparatorDescriptorGUI>(d, c, u, a);
    case K::ParameterMap:
      // This kind, the string list, the multi-map and the vector take the resource directory in
      // place of the alternatives count.
      return std::make_shared<ParameterMapDescriptorGUI>(d, c, u, resourceDirectory);
    case K::Color:
      return std::make_shared<ColorDescriptorGUI>(d, c, u, a);
    case K::GainedColor:
      return std::make_shared<GainedColorDescriptorGUI>(d, c, u, a);
    case K::Blackbody:
      return std::make_shared<BlackbodyDescriptorGUI>(d, c, u, a);
    case K::Grid:
      return std::make_shared<GridDescriptorGUI>(d, c, u, a);
    // Both vector sizes share one class. The last argument is the number of components.
    case K::Vec2:
      return std::make_shared<FloatVecDescriptorGUI>(d, c, u, a, 2);
    case K::Vec3:
      return std::make_shared<FloatVecDescriptorGUI>(d, c, u, a, 3);
    case K::Plot:
      return std::make_shared<PlotDescriptorGUI>(d, c, u, a);
    case K::DynamicLagResults:
      return std::make_shared<HC2DDynamicLagResultsDescriptorGUI>(d, c, u, a);
    case K::SectionLineResults:
      return std::make_shared<SectionLineResultsDescriptorGUI>(d, c, u, a);
    case K::StringList:
      return std::make_shared<StringListDescriptorGUI>(d, c, u, resourceDirectory);
    case K::MultiMap:
      return std::make_shared<MultiMapDescriptorGUI>(d, c, u, resourceDirectory);
    case K::ParameterVector:
      return std::make_shared<ParameterVectorDescriptorGUI>(d, c, u, resourceDirectory);
    default:
      // Kinds whose editors this program does not show yet keep their value.
      return std::make_shared<ParamDescriptorGUI>(d, c, u, a);
  }
}

// A missing key leaves the text empty, which callers treat as "no label" or "no tooltip" without a
// separate check.
wxString DescriptorText(const char* key, const ci::ParameterMap& descriptor) {
  std::wstring text;
  ci::get_parameter(key, descriptor, text);
  return wxString(text);
}

bool AddDescriptorLabel(const ci::ParameterMap& descriptor, wxWindow* parent, wxGridBagSizer* sizer,
                        const VexalParamsPanelOptions& options, int row, int column, bool rightAligned, bool centred,
                        int columnSpan, wxStaticText*& label) {
  const wxString text = DescriptorText("name", descriptor);
  // With no name nothing is placed and label keeps its old value, so callers should start it as
  // null. The result tells them whether a column was used up.
  if (text.empty()) return false;
  // The start position lies above the visible area, so the label is not seen at the corner of the
  // panel before the sizer lays it out.
  auto* t = new wxStaticText(parent, wxID_ANY, text, wxPoint(0, -100), wxDefaultSize, rightAligned ? wxALIGN_RIGHT : 0,
                             "staticText");
  t->SetToolTip(DescriptorText("tooltip", descriptor));
  int flags = wxALIGN_CENTER_VERTICAL | wxALL;
  if (rightAligned) flags |= wxALIGN_RIGHT;
  if (centred) flags |= wxALIGN_CENTER_HORIZONTAL;
  // The toolkit refuses right alignment together with centring in a cell.
  if (rightAligned && centred) flags &= ~wxALIGN_RIGHT;
  // A span below 1 is raised to 1, since a grid cell has to cover at least one column.
  sizer->Add(t, wxGBPosition(row, column), wxGBSpan(1, columnSpan < 1 ? 1 : columnSpan), flags, options.border);
  label = t;
  return true;
}

// Accepts three ways of writing "size" and tries them in turn: a wxSize, a pair of ints, and a
// list of two values. Whatever fits none of them gives the default size.
wxSize DescriptorSize(const ci::ParameterMap& descriptor) {
  wxSize size = wxDefaultSize;
  ci::math::vec2<int> pair;
  const std::vector<boost::any>* list = nullptr;
  if (ci::get_parameter("size", descriptor, size)) return size;
  if (ci::get_parameter("size", descriptor, pair)) return wxSize(pair.x, pair.y);
  // The list counts only with exactly two elements that are both int: {120, 80} gives 120 by 80,
  // while {120, 80.0} falls through to the default.
  if (ci::get_parameter_ptr("size", descriptor, list) && list->size() == 2) {
    const int* w = boost::any_cast<int>(&(*list)[0]);
    const int* h = boost::any_cast<int>(&(*list)[1]);
    if (w && h) return wxSize(*w, *h);
  }
  return wxDefaultSize;
}

wxTextCtrl* CreateDescriptorTextCtrl(const ci::ParameterMap& descriptor, wxWindow* parent, wxGridBagSizer* sizer,
                                     const VexalParamsPanelOptions& options, int row, int column, bool useSize,
                                     bool setToolTip, bool place) {
  const wxSize size = useSize ? DescriptorSize(descriptor) : wxDefaultSize;
  // A height above 50 makes the field multi-line, and exactly 50 still gives a single
  // right-aligned line. The default size has height -1, so a field without a size is single-line
  // too.
  const long style = size.y > 50 ? wxTE_PROCESS_ENTER | wxTE_MULTILINE : wxTE_PROCESS_ENTER | wxTE_RIGHT;
  wxTextCtrl* text = new_text_ctrl(parent, wxID_ANY, wxEmptyString, wxPoint(0, -100), size, style);
  if (setToolTip) text->SetToolTip(DescriptorText("tooltip", descriptor));
  // A field made non-editable still lets its text be selected and copied, which a disabled one
  // would not.
  text->SetEditable(!ci::parameter_bool("read_only", descriptor));
  // When place is false the field belongs to no sizer yet, and the caller has to add it to one.
  // Otherwise it stays at its start position above the visible area.
  if (place)
    sizer->Add(text, wxGBPosition(row, column), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
               options.border);
  return text;
}

}  // namespace VexalmorinthapelWidgets
