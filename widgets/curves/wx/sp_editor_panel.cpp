/*
 * Builds the spline key editor's two toolbars and connects them to a SplineKeyEditor, which holds
 * the curve. Control events run through a static connection table to virtual handlers, and the
 * overrides in SpEditorMainPanel forward them to the editor. The editor answers through its
 * listener interface, and the panel writes the reported state back into the controls or passes
 * repaint and mouse capture on to the canvas. The subclasses at the end supply the concrete editor
 * and insert the canvas from their constructors; until then the canvas pointer is null and calls
 * meant for it are skipped.
 */
#include "widgets/curves/wx/sp_editor_panel.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/valtext.h>

#include <algorithm>

#include "engine/core/translate.h"
#include "widgets/curves/gl/sp_editor_canvas.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

// One toolbar button as data, so the constructor can add the fixed run of tools in a loop.
struct ToolRow {
  int id;
  wxItemKind kind;
  const char* icon;
  const char* tip;  // null: a separator picture, no tip
};

// Array order is the order on the bar. The four radio rows must stay next to each other, since
// wxToolBar makes one exclusive group out of consecutive radio tools.
constexpr ToolRow kModeAndCommandTools[] = {
    {kToolAddKey, wxITEM_RADIO, "Icons/SpEditorAddKey.png", ci::catalog_text("Add key")},
    {kToolDeleteKey, wxITEM_RADIO, "Icons/SpEditorDeleteKey.png", ci::catalog_text("Delete key")},
    {kToolMove, wxITEM_RADIO, "Icons/SpEditorMove.png", ci::catalog_text("Move")},
    {kToolMoveTangent, wxITEM_RADIO, "Icons/SpEditorMoveTangent.png", ci::catalog_text("Move tangent")},
    {kToolDeleteAllKeys, wxITEM_NORMAL, "Icons/SpEditorDeleteAllKeys.png", ci::catalog_text("Delete all keys")},
    {kToolSeparator1, wxITEM_NORMAL, "Icons/SpEditorToolSeparator.png", nullptr},
    {kToolZoomIn, wxITEM_NORMAL, "Icons/SpEditorZoomIn.png", ci::catalog_text("Zoom in")},
    {kToolZoomOut, wxITEM_NORMAL, "Icons/SpEditorZoomOut.png", ci::catalog_text("Zoom out")},
    {kToolZoomExtents, wxITEM_NORMAL, "Icons/SpEditorZoomExtents.png", ci::catalog_text("Zoom extents")},
    {kToolSeparator2, wxITEM_NORMAL, "Icons/SpEditorToolSeparator.png", nullptr},
    {kToolWeighted, wxITEM_CHECK, "Icons/SpEditorWeighted.png", ci::catalog_text("Weighted tangents")},
    {kToolSeparator3, wxITEM_NORMAL, "Icons/SpEditorToolSeparator.png", nullptr},
};

// For the separators that stand between choices and fields, which are added one by one rather than
// from the table above.
constexpr const char* kSeparatorIcon = "Icons/SpEditorToolSeparator.png";

// Same order as the tool ids from kToolAddKey to kToolMoveTangent, because ModeCursor finds a
// cursor by its distance from the first id.
constexpr const char* kCursorFiles[4] = {"Cursors/SpEditorAddKey.cur", "Cursors/SpEditorDeleteKey.cur",
                                         "Cursors/SpEditorMove.cur", "Cursors/SpEditorMoveTangent.cur"};

void add_tool(wxToolBar* bar, int id, wxItemKind kind, const char* icon, const char* tip) {
  const wxString help = tip ? ui_text(tip) : wxString();
  bar->AddTool(id, wxEmptyString, LoadIcon(icon, kToolIconSize), wxNullBitmap, kind, help, wxEmptyString);
}

// The controls of the toolbars, each added to its bar as it is made.
wxChoice* tool_choice(wxToolBar* bar, std::initializer_list<const char*> entries, const char* tip) {
  wxArrayString items;
  for (const char* e : entries) items.Add(ui_text(e));
  // The bar is the parent, as AddControl requires. No entry is chosen here; the selection is set
  // when the editor reports its state.
  auto* c = new wxChoice(bar, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, 0, wxDefaultValidator, "choice");
  c->SetToolTip(ui_text(tip));
  bar->AddControl(c);
  return c;
}

// The numeric filter restricts which characters can be typed, but unfinished input such as a lone
// minus sign can still occur and reaches the editor as text.
wxTextCtrl* tool_field(wxToolBar* bar, const char* name) {
  auto* t = new wxTextCtrl(bar, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1), wxTE_PROCESS_ENTER,
                           wxTextValidator(wxFILTER_NUMERIC), "text");
  t->SetToolTip(ui_text(name));
  bar->AddControl(t);
  return t;
}

wxStaticText* tool_label(wxToolBar* bar, const char* text) {
  wxStaticText* label = make_text(bar, text);
  bar->AddControl(label);
  return label;
}

wxToolBar* make_toolbar(wxWindow* parent) {
  auto* bar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
  bar->SetToolBitmapSize(wxSize(kToolIconSize, kToolIconSize));
  return bar;
}

// Shared by the pre- and post-infinity choices. The position in the list is the number exchanged
// with the editor, so "Cycle" is 2 in both directions; reordering the entries would change what a
// selection means.
const std::initializer_list<const char*> kInfinityRules = {ci::catalog_text("Constant"), ci::catalog_text("Linear"), ci::catalog_text("Cycle"),
                                                           ci::catalog_text("Cycle relative"), ci::catalog_text("Oscillate")};

}  // namespace

// ---- layout ----

MainPanel::MainPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel((BeginLayout(), parent), id, pos, size, style, "panel") {
  m_mainSizer = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxEmptyString), wxVERTICAL);

  m_toolBar = make_toolbar(this);
  for (const ToolRow& t : kModeAndCommandTools) add_tool(m_toolBar, t.id, t.kind, t.icon, t.tip);
  m_preInfinityLabel = tool_label(m_toolBar, ci::catalog_text("Pre-infinity:"));
  m_preInfinityChoice = tool_choice(m_toolBar, kInfinityRules, ci::catalog_text("Pre-infinity type"));
  add_tool(m_toolBar, kToolSeparator4, wxITEM_NORMAL, kSeparatorIcon, nullptr);
  m_postInfinityLabel = tool_label(m_toolBar, ci::catalog_text("Post-infinity:"));
  m_postInfinityChoice = tool_choice(m_toolBar, kInfinityRules, ci::catalog_text("Post-infinity type"));
  // Realize has to follow the last tool and control, since it is what lays out the bar with
  // everything added so far.
  m_toolBar->Realize();
  // The first toolbar becomes sizer item 0 and the key toolbar item 1; InsertCanvas relies on
  // these positions.
  m_mainSizer->Add(m_toolBar, 0, wxEXPAND | wxALL, 5);

  m_keyToolBar = make_toolbar(this);
  m_posLabel = tool_label(m_keyToolBar, ci::catalog_text("Pos:"));
  m_posXText = tool_field(m_keyToolBar, ci::catalog_text("Pos X"));
  m_posYText = tool_field(m_keyToolBar, ci::catalog_text("Pos Y"));
  add_tool(m_keyToolBar, kToolSeparator5, wxITEM_NORMAL, kSeparatorIcon, nullptr);
  m_inTangentLabel = tool_label(m_keyToolBar, ci::catalog_text("In-tangent:"));
  m_inAngleText = tool_field(m_keyToolBar, ci::catalog_text("In-angle"));
  m_inWeightText = tool_field(m_keyToolBar, ci::catalog_text("In-weight"));
  // The selected position goes to the editor as it is. "Smooth" is 3 here but 4 in the out-tangent
  // list, where "Step" comes before it, so the two numberings cannot be mixed.
  m_inTangentChoice = tool_choice(m_keyToolBar, {ci::catalog_text("Fixed"), ci::catalog_text("Linear"), ci::catalog_text("Flat"), ci::catalog_text("Smooth")}, ci::catalog_text("In-tangent type"));
  add_tool(m_keyToolBar, kToolSeparator6, wxITEM_NORMAL, kSeparatorIcon, nullptr);
  m_outTangentLabel = tool_label(m_keyToolBar, ci::catalog_text("Out-tangent:"));
  m_outAngleText = tool_field(m_keyToolBar, ci::catalog_text("Out-angle"));
  m_outWeightText = tool_field(m_keyToolBar, ci::catalog_text("Out-weight"));
  m_outTangentChoice = tool_choice(m_keyToolBar, {ci::catalog_text("Fixed"), ci::catalog_text("Linear"), ci::catalog_text("Flat"), ci::catalog_text("Step"), ci::catalog_text("Smooth")}, ci::catalog_text("Out-tangent type"));
  m_keyToolBar->Realize();
  m_mainSizer->Add(m_keyToolBar, 0, wxEXPAND | wxALL, 5);

  SetSizer(m_mainSizer);
  Layout();
  // Needs the controls to exist, because the table's OnControl entries look them up through the
  // member pointers.
  Connections().Connect(*this);
}

// The controls are still alive here; wxPanel's base destructors destroy them afterwards.
MainPanel::~MainPanel() { Connections().Disconnect(*this); }

const LayoutConnections<MainPanel>& MainPanel::Connections() {
  using Self = MainPanel;
  // One table for all panels, built on first use. Tools are matched by id and the other controls
  // by member pointer. The four mouse mode tools have no entry, as ActiveMode reads their state
  // when asked.
  static const auto table = LayoutConnections<Self>()
                                .OnId(kToolDeleteAllKeys, wxEVT_TOOL, &Self::OnDeleteAllKeys)
                                .OnId(kToolZoomIn, wxEVT_TOOL, &Self::OnZoomIn)
                                .OnId(kToolZoomOut, wxEVT_TOOL, &Self::OnZoomOut)
                                .OnId(kToolZoomExtents, wxEVT_TOOL, &Self::OnZoomExtents)
                                .OnId(kToolWeighted, wxEVT_TOOL, &Self::OnWeighted)
                                .OnControl(&Self::m_preInfinityChoice, wxEVT_CHOICE, &Self::OnPreInfinity)
                                .OnControl(&Self::m_postInfinityChoice, wxEVT_CHOICE, &Self::OnPostInfinity)
                                .OnControl(&Self::m_posXText, wxEVT_TEXT, &Self::OnPosX)
                                .OnControl(&Self::m_posYText, wxEVT_TEXT, &Self::OnPosY)
                                .OnControl(&Self::m_inAngleText, wxEVT_TEXT, &Self::OnInAngle)
                                .OnControl(&Self::m_inWeightText, wxEVT_TEXT, &Self::OnInWeight)
                                .OnControl(&Self::m_inTangentChoice, wxEVT_CHOICE, &Self::OnInTangentType)
                                .OnControl(&Self::m_outAngleText, wxEVT_TEXT, &Self::OnOutAngle)
                                .OnControl(&Self::m_outWeightText, wxEVT_TEXT, &Self::OnOutWeight)
                                .OnControl(&Self::m_outTangentChoice, wxEVT_CHOICE, &Self::OnOutTangentType);
  return table;
}

// ---- editor window ----

SpEditorMainPanel::SpEditorMainPanel(wxWindow* parent, std::unique_ptr<SplineKeyEditor> editor)
    : MainPanel(parent), editor_(std::move(editor)) {
  // The toolkit prompter is a member and already constructed at this point, so the editor can be
  // given it before any caller sets another.
  editor_->SetPrompter(&toolkitPrompter_);
  editor_->SetListener(this);
  for (std::size_t i = 0; i < cursors_.size(); ++i) {
    cursors_[i] = LoadCursorFile(kCursorFiles[i]);
    // A cursor that did not load is replaced by the arrow, so ModeCursor returns a usable cursor
    // for each mode.
    if (!cursors_[i].IsOk()) cursors_[i] = wxCursor(wxCURSOR_ARROW);
  }
  // Separators are ordinary tools showing a picture; disabling them keeps them from being clicked.
  // Each id has to be disabled on the bar that holds it, hence the two loops.
  for (const int id : {kToolSeparator1, kToolSeparator2, kToolSeparator3, kToolSeparator4})
    m_toolBar->EnableTool(id, false);
  for (const int id : {kToolSeparator5, kToolSeparator6}) m_keyToolBar->EnableTool(id, false);
}

SpEditorMainPanel::~SpEditorMainPanel() {
  // Detached first, so that nothing the editor does during the teardown calls back into this
  // panel.
  editor_->SetListener(nullptr);
  // The canvas reads the editor while it lives: it goes before the editor.
  delete canvas_;
  // Deleting a wx child window also removes it from its parent, so the base destructor does not
  // delete it again.
  canvas_ = nullptr;
}

// canvas_ is set first so that repaint requests from the editor already reach it. Index 1 puts it
// between the two toolbars, and proportion 1 gives it the spare height. The view is reset after
// Layout, when the canvas has been given its place.
void SpEditorMainPanel::InsertCanvas(SpEditorGLCanvas* canvas) {
  canvas_ = canvas;
  m_mainSizer->Insert(1, canvas, 1, wxEXPAND | wxTOP | wxBOTTOM, 5);
  Layout();
  editor_->ResetView();
}

void SpEditorMainPanel::SetCurve(const Builder& curve) { editor_->SetCurve(curve); }

void SpEditorMainPanel::SetPrompter(Prompter* prompter) {
  editor_->SetPrompter(prompter ? prompter : &toolkitPrompter_);
}

void SpEditorMainPanel::SetFontFolder(const std::wstring& folder) {
  // Without a canvas the folder is dropped, not kept for later, so call this after InsertCanvas.
  if (canvas_) canvas_->SetFontFolder(folder);
}

CurveMouseMode SpEditorMainPanel::ActiveMode() const {
  for (const int id : {kToolAddKey, kToolDeleteKey, kToolMove, kToolMoveTangent}) {
    // The tool ids double as CurveMouseMode values, so the cast works only while both enumerations
    // keep the same numbers.
    if (m_toolBar->GetToolState(id)) return static_cast<CurveMouseMode>(id);
  }
  return CurveMouseMode::kAddKey;
}

const wxCursor& SpEditorMainPanel::ModeCursor(CurveMouseMode mode) const {
  // Turns the mode into an array index: kToolMove is 1002, and 1002 - 1000 = 2 selects the third
  // cursor. The clamp keeps a value outside the four modes within 0 to 3.
  const int index = std::clamp(static_cast<int>(mode) - kToolAddKey, 0, static_cast<int>(cursors_.size()) - 1);
  return cursors_[index];
}

// The order must match KeyControls::texts, as KeyControlsChanged pairs the two by index.
std::array<wxTextCtrl*, 6> SpEditorMainPanel::Fields() const {
  return {m_posXText, m_posYText, m_inAngleText, m_inWeightText, m_outAngleText, m_outWeightText};
}

// ---- handlers ----

void SpEditorMainPanel::OnDeleteAllKeys(wxCommandEvent&) { editor_->DeleteAllKeys(); }
// Like the other overrides here, it does not call Skip, so the event stops at the panel, unlike in
// the base handlers.
void SpEditorMainPanel::OnZoomIn(wxCommandEvent&) { editor_->ZoomIn(); }
void SpEditorMainPanel::OnZoomOut(wxCommandEvent&) { editor_->ZoomOut(); }
void SpEditorMainPanel::OnZoomExtents(wxCommandEvent&) { editor_->ZoomExtents(); }
// The toolbar has flipped the check tool before it sends the event, so the state read here is the
// new one.
void SpEditorMainPanel::OnWeighted(wxCommandEvent&) { editor_->SetWeighted(m_toolBar->GetToolState(kToolWeighted)); }
void SpEditorMainPanel::OnPreInfinity(wxCommandEvent&) {
  editor_->SetPreInfinity(m_preInfinityChoice->GetSelection());
}
void SpEditorMainPanel::OnPostInfinity(wxCommandEvent&) {
  editor_->SetPostInfinity(m_postInfinityChoice->GetSelection());
}
// wxEVT_TEXT comes with each change of the text, so the editor follows the typing without waiting
// for Enter.
void SpEditorMainPanel::OnPosX(wxCommandEvent&) { FieldChanged(KeyField::kPosX, m_posXText); }
void SpEditorMainPanel::OnPosY(wxCommandEvent&) { FieldChanged(KeyField::kPosY, m_posYText); }
void SpEditorMainPanel::OnInAngle(wxCommandEvent&) { FieldChanged(KeyField::kInAngle, m_inAngleText); }
void SpEditorMainPanel::OnInWeight(wxCommandEvent&) { FieldChanged(KeyField::kInWeight, m_inWeightText); }
void SpEditorMainPanel::OnOutAngle(wxCommandEvent&) { FieldChanged(KeyField::kOutAngle, m_outAngleText); }
void SpEditorMainPanel::OnOutWeight(wxCommandEvent&) { FieldChanged(KeyField::kOutWeight, m_outWeightText); }
void SpEditorMainPanel::OnInTangentType(wxCommandEvent&) {
  editor_->SetInTangentChoice(m_inTangentChoice->GetSelection());
}
void SpEditorMainPanel::OnOutTangentType(wxCommandEvent&) {
  editor_->SetOutTangentChoice(m_outTangentChoice->GetSelection());
}

// Passes the text on unparsed; what an empty or half-typed number means is left to the editor.
void SpEditorMainPanel::FieldChanged(KeyField field, wxTextCtrl* text) {
  editor_->SetField(field, text->GetValue().ToStdWstring());
}

// ---- what the editor reports ----

void SpEditorMainPanel::Repaint() {
  if (canvas_) canvas_->RequestRepaint();
}

void SpEditorMainPanel::KeyControlsChanged(const KeyControls& controls) {
  // Overwrites the six fields by position, from Pos X at 0 to Out-weight at 5.
  const auto fields = Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i]->ChangeValue(controls.texts[i]);  // no text event: the key stays as it is
    // Fields turn read-only, so their text can still be selected and copied, while the two choices
    // below are disabled outright.
    fields[i]->SetEditable(controls.editable);
  }
  m_inTangentChoice->Enable(controls.editable);
  m_outTangentChoice->Enable(controls.editable);
  // SetSelection sends no wxEVT_CHOICE, so showing the editor's state does not come back as a
  // user's choice.
  m_inTangentChoice->SetSelection(controls.in_choice);
  m_outTangentChoice->SetSelection(controls.out_choice);
}

// Neither SetSelection nor ToggleTool raises an event, so this report does not call the editor's
// setters again.
void SpEditorMainPanel::CurveControlsChanged(const CurveControls& controls) {
  m_preInfinityChoice->SetSelection(controls.pre_infinity);
  m_postInfinityChoice->SetSelection(controls.post_infinity);
  m_toolBar->ToggleTool(kToolWeighted, controls.weighted);
}

void SpEditorMainPanel::CaptureMouse() {
  // The editor decides when a drag needs the mouse, but the capture belongs to the canvas window.
  if (canvas_) canvas_->Capture();
}

void SpEditorMainPanel::ReleaseMouse() {
  if (canvas_) canvas_->Release();
}

// ---- the dialogs' panels ----

CurveEditorMainPanel::CurveEditorMainPanel(wxWindow* parent, int)
    : SpEditorMainPanel(parent, std::make_unique<TimeCurveEditor>()) {
  // The canvas needs this panel as its parent, so it is made in the body, once the base
  // constructor has set up the toolbars and the editor.
  InsertCanvas(new SpEditorGLCanvas(this, 0));
}

std::wstring CurveEditorMainPanel::SetCurveType(int type, std::shared_ptr<const ci::UnitsManager> units) {
  // TimeEditor's static_cast is valid because the constructor above always hands the base a
  // TimeCurveEditor.
  return TimeEditor().SetCurveType(type, std::move(units));
}

void CurveEditorMainPanel::SetTimeUnitCallback(std::function<void(const std::wstring&)> callback) {
  TimeEditor().SetTimeUnitCallback(std::move(callback));
}

VCMPCurveEditorMainPanel::VCMPCurveEditorMainPanel(wxWindow* parent)
    : SpEditorMainPanel(parent, std::make_unique<MaterialCurveEditor>()) {
  // The local pointer is kept for the measurer below, which the editor holds on to. The base
  // destructor deletes the canvas before the editor goes, so the measurer must not be called after
  // that.
  auto* canvas = new SpEditorGLCanvas(this, 0);
  InsertCanvas(canvas);
  // Labels are placed by their measured width once the font is loaded.
  MaterialEditor().SetTextMeasurer([canvas](const std::wstring& text) {
    const int w = canvas->LabelWidth(text);
    // Until the canvas can report a width, 7 pixels per character stand in: a label of 5
    // characters counts as 35.
    return w > 0 ? w : 7 * static_cast<int>(text.size());
  });
}

}  // namespace VexalmorinthapelWidgets
