// The per-parameter editor of the parameter panel and its factory. An editor
// is made for one descriptor, creates its controls in the page's grid-bag
// sizer, shows a value (made to fit its type first), and when the user
// commits an edit takes the value from its controls and calls the change
// callback with the descriptor's "bind". Controls belong to the parent
// window; editors never delete them.
#pragma once

#include <boost/any.hpp>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/parameter_map.h"
#include "engine/core/units.h"

class wxGridBagSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace VexalmorinthapelWidgets {

// Layout options of a parameter panel and of the editors it makes.
struct VexalParamsPanelOptions {
  int orientation = 0;  // 0: editors in successive rows; 1: side by side in columns
  int layoutStyle = 0;  // nested maps without their own style: 0 in place, 1 tabbed, 2 popup
  int treeFlag = 0;  // 1: the panel shows its nested maps as a group tree
  int border = 5;  // pixels around labels, controls and the group tree
  int notebookBorder = 5;  // pixels around the notebook of tabbed nested maps
  bool centreHorizontally = true;  // the editor grid between two stretch spacers
  bool centreVertically = true;  // tabbed nested panels between two stretch spacers
  bool fixedWidthTabs = true;  // (tab widths are set where the toolkit supports it)
  bool freshNestedStructure = true;  // a newly chosen nested structure starts empty
};

using ValueChangedCallback = std::function<void(const std::string& bind)>;
using UnitsPtr = std::shared_ptr<const ci::UnitsManager>;

class ParamDescriptorGUI : public wxEvtHandler {
 public:
  // alternatives: 1 when an alternatives choice occupies the column after
  // the label (the editor's control moves one column right), else -1.
  ParamDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                     int alternatives);
  ~ParamDescriptorGUI() override = default;

  const boost::any& GetValue() const { return value_; }
  // Makes a value fit the editor's type: the value rule of the descriptor's
  // type (kinds without a rule keep anything).
  virtual void ConformValue(boost::any& value);
  // Holds (and shows) the conformed value; the base holds what it is given.
  virtual void SetValue(const boost::any& value) { value_ = value; }
  // Adds the position of the editor's label (or main control) relative to
  // its parent window; unchanged without one.
  virtual void GetPosition(wxPoint& out) { (void)out; }
  virtual void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options,
                              int row, int column) {
    (void)parent, (void)sizer, (void)options, (void)row, (void)column;
  }
  // Takes the value from the controls (value editors) and reports the bind;
  // an editor made without callback (used only to conform values) reports
  // nothing.
  virtual void NotifyChanged();

  const ci::ParameterMap& GetDescriptor() const { return descriptor_; }
  const std::string& GetBind() const { return bind_; }
  int GetRowsUsed() const { return rows_; }
  int GetColumnsUsed() const { return columns_; }
  bool IsVisible() const;
  bool IsReadOnly() const;

 protected:
  ci::ParameterMap descriptor_;
  ValueChangedCallback changed_;
  UnitsPtr units_;
  int rows_ = 0;
  int columns_ = 0;
  int alternatives_;
  boost::any value_;
  std::string bind_;
};

// An editor for the descriptor's "type" (empty for "irregular_spectrum"; a
// plain editor without controls for types it does not know).
std::shared_ptr<ParamDescriptorGUI> CreateParamDescriptorGUI(const ci::ParameterMap& descriptor,
                                                             ValueChangedCallback changed, UnitsPtr units,
                                                             int alternatives, const wxString& resourceDirectory);

// The extra column an alternatives choice takes after the label.
inline int alternatives_column(int alternatives) { return alternatives == 1 ? 1 : 0; }

// The descriptor's "name" as a label at (row, column); false, nothing made,
// when the name is empty.
bool AddDescriptorLabel(const ci::ParameterMap& descriptor, wxWindow* parent, wxGridBagSizer* sizer,
                        const VexalParamsPanelOptions& options, int row, int column, bool rightAligned, bool centred,
                        int columnSpan, wxStaticText*& label);

// The text field of a descriptor ("size" when useSize, multi-line above 50
// pixels high, read-only by "read_only"), placed at (row, column) when place.
wxTextCtrl* CreateDescriptorTextCtrl(const ci::ParameterMap& descriptor, wxWindow* parent, wxGridBagSizer* sizer,
                                     const VexalParamsPanelOptions& options, int row, int column, bool useSize,
                                     bool setToolTip, bool place);

// "size" as a wxSize, a vec2 of int or a list of two ints; wxDefaultSize
// without one.
wxSize DescriptorSize(const ci::ParameterMap& descriptor);

// A descriptor text as the toolkit's text (wide or narrow entries).
wxString DescriptorText(const char* key, const ci::ParameterMap& descriptor);

}  // namespace VexalmorinthapelWidgets
