// The spline key editor panel: its generated layout (two toolbars of mouse
// modes, commands, choices and key fields), the editor window over a
// SplineKeyEditor (which holds the curve and does all editing), and the two
// panels of the curve editor dialogs, which add their canvas and units.
#pragma once

#include <wx/cursor.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "widgets/curves/curve_editors.h"
#include "widgets/curves/curve_readout.h"
#include "widgets/curves/spline_key_editor.h"
#include "widgets/wx/layout_connections.h"
#include "widgets/wx/toolkit_prompter.h"

class wxChoice;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;

namespace VexalmorinthapelWidgets {

class SpEditorGLCanvas;

// Tool identifiers of the two toolbars: the four mouse modes, the commands
// and the disabled separator pictures.
enum SpEditorTool : int {
  kToolAddKey = 1000,
  kToolDeleteKey = 1001,
  kToolMove = 1002,
  kToolMoveTangent = 1003,
  kToolDeleteAllKeys = 1004,
  kToolSeparator1 = 1005,
  kToolZoomIn = 1006,
  kToolZoomOut = 1007,
  kToolZoomExtents = 1008,
  kToolSeparator2 = 1009,
  kToolWeighted = 1010,
  kToolSeparator3 = 1011,
  kToolSeparator4 = 1012,
  kToolSeparator5 = 1013,
  kToolSeparator6 = 1014,
};

// The generated layout; its fifteen handlers let the events go on.
class MainPanel : public wxPanel {
 public:
  MainPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxSize(-1, 400), long style = wxTAB_TRAVERSAL);
  ~MainPanel() override;

  static const LayoutConnections<MainPanel>& Connections();

 protected:
  wxStaticBoxSizer* m_mainSizer;
  wxToolBar* m_toolBar;
  wxStaticText* m_preInfinityLabel;
  wxChoice* m_preInfinityChoice;
  wxStaticText* m_postInfinityLabel;
  wxChoice* m_postInfinityChoice;
  wxToolBar* m_keyToolBar;
  wxStaticText* m_posLabel;
  wxTextCtrl* m_posXText;
  wxTextCtrl* m_posYText;
  wxStaticText* m_inTangentLabel;
  wxTextCtrl* m_inAngleText;
  wxTextCtrl* m_inWeightText;
  wxChoice* m_inTangentChoice;
  wxStaticText* m_outTangentLabel;
  wxTextCtrl* m_outAngleText;
  wxTextCtrl* m_outWeightText;
  wxChoice* m_outTangentChoice;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnDeleteAllKeys, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnZoomIn, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnZoomOut, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnZoomExtents, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnWeighted, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnPreInfinity, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnPostInfinity, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnPosX, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnPosY, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInAngle, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInWeight, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInTangentType, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOutAngle, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOutWeight, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOutTangentType, wxCommandEvent)
};

// The editor window: hands the toolbars' commands and the typed fields to
// its SplineKeyEditor and shows what the editor reports back. Subclasses
// choose the editor and create the canvas.
class SpEditorMainPanel : public MainPanel, private SplineKeyEditorListener {
 public:
  using Builder = SplineKeyEditor::Builder;

  ~SpEditorMainPanel() override;

  SplineKeyEditor& Editor() { return *editor_; }
  const SplineKeyEditor& Editor() const { return *editor_; }
  SpEditorGLCanvas* Canvas() const { return canvas_; }

  // Takes the keys and settings of `curve`; clears the selection and fits.
  void SetCurve(const Builder& curve);
  // The panel's curve itself: callers copy it before the panel goes.
  const Builder& GetCurve() const { return editor_->GetCurve(); }
  // Asks "Delete all keys"; null for the toolkit's message box.
  void SetPrompter(Prompter* prompter);
  void SetFontFolder(const std::wstring& folder);

  // The mouse mode of the first radio tool that is down (1000 to 1003).
  CurveMouseMode ActiveMode() const;
  // The cursor shown over the canvas in a mode (the standard one when its
  // file is missing).
  const wxCursor& ModeCursor(CurveMouseMode mode) const;

 protected:
  SpEditorMainPanel(wxWindow* parent, std::unique_ptr<SplineKeyEditor> editor);
  // Puts the canvas between the toolbars and fits the view.
  void InsertCanvas(SpEditorGLCanvas* canvas);

  void OnDeleteAllKeys(wxCommandEvent& event) override;
  void OnZoomIn(wxCommandEvent& event) override;
  void OnZoomOut(wxCommandEvent& event) override;
  void OnZoomExtents(wxCommandEvent& event) override;
  void OnWeighted(wxCommandEvent& event) override;
  void OnPreInfinity(wxCommandEvent& event) override;
  void OnPostInfinity(wxCommandEvent& event) override;
  void OnPosX(wxCommandEvent& event) override;
  void OnPosY(wxCommandEvent& event) override;
  void OnInAngle(wxCommandEvent& event) override;
  void OnInWeight(wxCommandEvent& event) override;
  void OnInTangentType(wxCommandEvent& event) override;
  void OnOutAngle(wxCommandEvent& event) override;
  void OnOutWeight(wxCommandEvent& event) override;
  void OnOutTangentType(wxCommandEvent& event) override;

 private:
  void Repaint() override;
  void KeyControlsChanged(const KeyControls& controls) override;
  void CurveControlsChanged(const CurveControls& controls) override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void FieldChanged(KeyField field, wxTextCtrl* text);
  std::array<wxTextCtrl*, 6> Fields() const;

  std::unique_ptr<SplineKeyEditor> editor_;
  std::array<wxCursor, 4> cursors_;
  SpEditorGLCanvas* canvas_ = nullptr;
  ToolkitPrompter toolkitPrompter_{this};
};

// The time-curve editor's panel: seconds of a year across, shown in the
// unit the visible span calls for, values in the units manager's unit.
class CurveEditorMainPanel : public SpEditorMainPanel {
 public:
  // `unused` is kept from the layout's call.
  CurveEditorMainPanel(wxWindow* parent, int unused);

  TimeCurveEditor& TimeEditor() { return static_cast<TimeCurveEditor&>(Editor()); }
  // The value unit's label, empty for a type without units.
  std::wstring SetCurveType(int type, std::shared_ptr<const ci::UnitsManager> units);
  void SetTimeUnitCallback(std::function<void(const std::wstring&)> callback);

  // A text the dialog hands over for the canvas (kept; nothing draws it).
  void SetCanvasText(const std::wstring& text) { m_texts.SetCanvasText(text); }
  // Where the panel's readouts go: the dialog's label below the editor.
  void SetReadoutFunction(CurveEditorTexts::ReadoutFunction f) { m_texts.SetReadoutFunction(std::move(f)); }
  const CurveEditorTexts& Texts() const { return m_texts; }

 private:
  CurveEditorTexts m_texts;
};

// The material property editor's panel: temperatures across and
// conductivities up, both in the units manager's units.
class VCMPCurveEditorMainPanel : public SpEditorMainPanel {
 public:
  explicit VCMPCurveEditorMainPanel(wxWindow* parent);

  MaterialCurveEditor& MaterialEditor() { return static_cast<MaterialCurveEditor&>(Editor()); }
};

}  // namespace VexalmorinthapelWidgets
