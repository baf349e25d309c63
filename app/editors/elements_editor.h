// The editor of one element group: its regions, edited as the areas of a
// construction are (the element-region instance of the area editor), and its
// section lines, drawn, deleted, reshaped by their handles and given their
// properties through four section-line modes. Every section-line change is
// one undo step holding the section object itself, so undo puts back the very
// line it took away. The section lines live in the element graph's parameter
// map (shared with the project); the editor owns its history.
#pragma once

#include "app/editors/cyclic_editor.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_list.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ci::geometry {

class Graph2DElementsGUIManager;

// A recorded change of the section lines (or, with none listed, a change of
// the element regions, applied as the cycle records are).
class Graph2DElementsOperationResult : public Graph2DCyclicOperationResult<elements_graph_t, ElementAreasGUIManager> {
 public:
  using Base = Graph2DCyclicOperationResult<elements_graph_t, ElementAreasGUIManager>;
  using SectionPtr = boost::shared_ptr<ci::heat_conduction_2d::SectionElement>;
  using Base::Base;

  std::vector<SectionPtr> sectionElements;  // added, removed or changed
  std::vector<ci::heat_conduction_2d::SectionElement> sectionsBefore;
  std::vector<ci::heat_conduction_2d::SectionElement> sectionsAfter;

 protected:
  void ApplyChange() override;
};

class Graph2DElementsGUIManager : public ElementAreasGUIManager {
 public:
  using SectionElement = ci::heat_conduction_2d::SectionElement;
  using SectionPtr = boost::shared_ptr<SectionElement>;
  using SectionResult = Graph2DElementsOperationResult;
  // Edits a copy of a line's options; true when the user accepted.
  using PropertiesCallback = std::function<bool(ci::ParameterMap&)>;

  enum SecondaryMode : std::int32_t {
    NoSecondaryMode = 10,
    DrawSection = 11,
    DeleteSection = 12,
    ReshapeSection = 13,
    SectionProperties = 14,
  };

  Graph2DElementsGUIManager(std::shared_ptr<ci::UnitsManager> units_, std::shared_ptr<lines_graph_t> lines,
                            std::shared_ptr<elements_graph_t> elements, int historyLimit)
      : ElementAreasGUIManager(std::move(units_), std::move(lines), std::move(elements), historyLimit) {}

  // ---- Slots.
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const SnapSwitches& switches, bool& perpendicularFound) override;
  bool OnLeftDown(const point3& p, double tolerance) override;
  bool OnLeftDoubleClick(const point3& p, double tolerance) override;
  bool OnLeftUp(const point3& p, double tolerance) override;
  bool OnMouseMove(const point3& p, bool leftDown, bool rightDown, double tolerance) override;
  std::int32_t LiveEditTool() const override {
    return secondaryMode != NoSecondaryMode ? secondaryMode : this->tool;
  }

  // A value above 9 sets area tool 0 and that section-line mode; 0 to 9 set
  // the area tool and leave the section-line modes.
  void SetToolMode(std::int32_t mode);
  // The section-line mode, or the area tool when none is set.
  std::int32_t GetToolMode() const { return secondaryMode == NoSecondaryMode ? this->tool : secondaryMode; }

  // The first handle strictly within the tolerance, lines in list order and
  // handles in the order 1, 2, 3, 4, 0, 5, 6 (1, 2, 5 and 6 only for lines
  // that affect the heat flow). False with both outputs -1 when none.
  bool PickSectionHandle(const point& p, double tolerance, std::int32_t& index, std::int32_t& handle) const;
  // The properties of a line, edited on a copy through the callback; with
  // `record` an accepted change is one undo step. False when declined;
  // without a callback the line stays as it is and counts as accepted.
  bool EditSectionProperties(const SectionPtr& section, bool record);
  // A new line from the first two collected points (across the drag with
  // Shift or Ctrl: the drag is then its cut), offered to the properties
  // first; the gesture ends either way.
  void CreateSectionFromPoints();
  // The scripts' section line: a width at or below the double epsilon takes
  // half the start-to-end distance; the entries replace the options of the
  // same keys. One undo step.
  void AddSectionElement(const point& start, const point& end, double lengthOffset, double width,
                         double widthOffset, const ci::ParameterMap& entries);

  // The list operations of the undo records.
  std::vector<SectionPtr>& SectionElements() { return ci::heat_conduction_2d::get_section_elements(*this->graph); }
  void InsertSectionElement(const SectionPtr& s) { SectionElements().push_back(s); }
  void EraseSectionElement(const SectionPtr& s);
  void AssignSectionElement(const SectionPtr& s, const SectionElement& value);

  // Where a handle of the line sits, and what dragging it by d does.
  static point HandlePosition(const SectionElement& s, std::int32_t handle);
  static void DragHandle(SectionElement& s, std::int32_t handle, const point& d);

  std::int32_t secondaryMode = NoSecondaryMode;
  std::int32_t pickedSection = -1;
  std::int32_t pickedHandle = -1;
  PropertiesCallback propertiesCallback;

 private:
  std::shared_ptr<SectionResult> MakeSectionResult(Graph2DOperationResultRoot::OperationType kind) {
    return std::make_shared<SectionResult>(
        kind, this->graph, std::static_pointer_cast<ElementAreasGUIManager>(this->shared_from_this()));
  }
  bool OpenProperties(const point& p, double tolerance);
  bool PickedLineValid() { return pickedSection >= 0 && pickedSection < static_cast<int>(SectionElements().size()); }
  void EndGesture() {
    this->step = 0;
    this->collectedPoints.clear();
    this->preview.clear();
  }
};

}  // namespace ci::geometry
