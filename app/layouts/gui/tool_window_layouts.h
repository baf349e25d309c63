// Layouts of the main window's tool windows: the views window, the label
// tool, the message dialog and the Python console. Each builds its widgets
// and routes its events to virtual handlers that skip by default; the real
// windows derive from them. Widgets are owned by the toolkit; the pointers
// here never own.
#pragma once

#include <wx/dialog.h>
#include <wx/frame.h>

#include "app/layouts/gui/main_frame_base.h"
#include "widgets/wx/layout_connections.h"

class wxBitmapButton;
class wxBoxSizer;
class wxCheckBox;
class wxListBox;
class wxPanel;
class wxScrolledWindow;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;
class wxToolBar;

namespace Ombrelquasite {

#define OMBREL_VIEWS_FRAME_HANDLERS(X)                                                                    \
  X(OnClose, wxCloseEvent) X(OnViewsLeftUp, wxMouseEvent) X(OnViewSelected, wxCommandEvent)              \
  X(OnAddView, wxCommandEvent) X(OnRemoveView, wxCommandEvent) X(OnRemoveAllViews, wxCommandEvent)       \
  X(OnRefreshView, wxCommandEvent) X(OnMoveViewUp, wxCommandEvent) X(OnMoveViewDown, wxCommandEvent)     \
  X(OnScreenshot, wxCommandEvent) X(OnPlay, wxCommandEvent) X(OnPause, wxCommandEvent)

// The views window: saved views, their parameters, edit and play buttons.
class ViewsFrameBase : public wxFrame {
 public:
  ViewsFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style);
  ~ViewsFrameBase() override;
  bool DisconnectEvents();
  static const VexalmorinthapelWidgets::LayoutConnections<ViewsFrameBase>& Connections();

 protected:
  wxListBox* m_listBoxViews;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsView;
  wxBitmapButton* m_buttonAddView;
  wxBitmapButton* m_buttonRemoveView;
  wxBitmapButton* m_buttonRemoveAllViews;
  wxBitmapButton* m_buttonRefreshView;
  wxBitmapButton* m_buttonViewUp;
  wxBitmapButton* m_buttonViewDown;
  wxBitmapButton* m_buttonScreenshot;
  wxBitmapButton* m_buttonPlay;
  wxBitmapButton* m_buttonPause;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsPlayback;

  OMBREL_VIEWS_FRAME_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)
};

#define OMBREL_LABEL_TOOL_HANDLERS(X)                                                                        \
  X(OnClose, wxCloseEvent) X(OnCreateScreenLabel, wxCommandEvent) X(OnCreateWorldLabel, wxCommandEvent)     \
  X(OnCreateDirectedLabel, wxCommandEvent) X(OnCreateDimensionLabel, wxCommandEvent)                        \
  X(OnCreateSampleLabel, wxCommandEvent) X(OnRemoveLabels, wxCommandEvent) X(OnCloneLabels, wxCommandEvent) \
  X(OnInsertTag, wxCommandEvent) X(OnUpdateInsertTag, wxUpdateUIEvent) X(OnOpenLibrary, wxCommandEvent)     \
  X(OnLabelsSelected, wxCommandEvent) X(OnLayersSelected, wxCommandEvent)

// The label tool: a tool bar of label commands, the labels and layers lists
// and the selected label's parameters.
class LabelToolFrameBase : public wxFrame {
 public:
  LabelToolFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style);
  ~LabelToolFrameBase() override;
  bool DisconnectEvents();
  static const VexalmorinthapelWidgets::LayoutConnections<LabelToolFrameBase>& Connections();

 protected:
  wxToolBar* m_toolBar;
  wxStaticText* m_staticTextLabels;
  wxListBox* m_listBoxLabels;
  wxStaticText* m_staticTextLayers;
  wxListBox* m_listBoxLayers;
  wxScrolledWindow* m_scrolledWindow;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsLabel;

  OMBREL_LABEL_TOOL_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)
};

#define OMBREL_MESSAGE_DIALOG_HANDLERS(X) X(OnDontShowAgain, wxCommandEvent)

// A message the user may switch off: the text on a white panel and a
// "Do not show this message anymore" check box.
class MessageDlgBase : public wxDialog {
 public:
  MessageDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style);
  ~MessageDlgBase() override;
  bool DisconnectEvents();
  static const VexalmorinthapelWidgets::LayoutConnections<MessageDlgBase>& Connections();

 protected:
  wxBoxSizer* m_sizerMain;
  wxPanel* m_panelMessage;
  wxBoxSizer* m_sizerMessage;
  wxCheckBox* m_checkBoxDontShow;
  wxStaticText* m_staticTextMessage;

  OMBREL_MESSAGE_DIALOG_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)
};

#define OMBREL_PYTHON_CONSOLE_HANDLERS(X) \
  X(OnClose, wxCloseEvent) X(OnTextEnter, wxCommandEvent) X(OnRunScript, wxCommandEvent) X(OnStopScript, wxCommandEvent)

// The Python console: read-only output, an input line, run and stop tools.
class PythonConsoleBaseFrame : public wxFrame {
 public:
  PythonConsoleBaseFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style);
  ~PythonConsoleBaseFrame() override;
  bool DisconnectEvents();
  static const VexalmorinthapelWidgets::LayoutConnections<PythonConsoleBaseFrame>& Connections();

 protected:
  wxTextCtrl* m_textOutput;
  wxTextCtrl* m_textInput;
  wxToolBar* m_toolBar;
  wxStatusBar* m_statusBar;

  OMBREL_PYTHON_CONSOLE_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)
};

}  // namespace Ombrelquasite
