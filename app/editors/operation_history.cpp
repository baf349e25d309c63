/*
 * Keeps results in one vector split by position_: those before it count as applied, those from it
 * on wait for redo. Push cuts off the waiting part, while Undo and Redo move the position by one
 * and let the result make the change. Results rest in their recorded orientation, so Redo can
 * apply them directly.
 */
#include "app/editors/operation_history.h"

#include <algorithm>

namespace ci::geometry {

void Graph2DOperationResultRoot::Invert() {
  switch (kind) {
    case Insert: kind = Remove; break;
    case Remove: kind = Insert; break;
    case ApplyNew: kind = ApplyOld; break;
    case ApplyOld: kind = ApplyNew; break;
    case SelectNew: kind = SelectOld; break;
    case SelectOld: kind = SelectNew; break;
    case Compound:
      // Later entries may build on earlier ones, so the inverse runs last to first: {SelectNew,
      // Remove} becomes {Insert, SelectOld}.
      std::reverse(subResults.begin(), subResults.end());
      for (const Ptr& r : subResults) r->Invert();
      break;
  }
}

void Graph2DOperationResultRoot::ApplyChange() {
  if (kind != Compound) return;
  for (const Ptr& r : subResults) r->Apply();
}

void Graph2DOperationHistory::Push(Ptr result) {
  // The redo tail goes before the limit is checked: with limit 3, three results and position 1,
  // the oldest result stays.
  results_.erase(results_.begin() + static_cast<std::ptrdiff_t>(position_), results_.end());
  while (static_cast<long long>(results_.size()) >= limit_) results_.erase(results_.begin());
  results_.push_back(std::move(result));
  position_ = results_.size();
}

void Graph2DOperationHistory::Undo(bool discardRedo) {
  if (position_ == 0) return;
  --position_;
  const Ptr result = results_[position_];  // held while it applies
  result->Invert();
  result->Apply();
  result->Invert();
  if (discardRedo) results_.erase(results_.begin() + static_cast<std::ptrdiff_t>(position_), results_.end());
}

void Graph2DOperationHistory::Redo() {
  if (position_ >= results_.size()) return;
  const Ptr result = results_[position_];
  result->Apply();
  ++position_;
}

void Graph2DOperationHistory::Clear() {
  results_.clear();
  position_ = 0;
}

void Graph2DOperationHistory::SetOperationCallback(const Graph2DOperationResultRoot::Callback& callback,
                                                   OperationType kind) {
  for (auto it = results_.rbegin(); it != results_.rend(); ++it) {
    if ((*it)->kind == kind) {
      (*it)->SetCallback(callback);
      return;
    }
    // Unlike the entries, sub-results are searched front to back, so a compound's first match
    // wins.
    for (const Ptr& sub : (*it)->subResults)
      if (sub->kind == kind) {
        sub->SetCallback(callback);
        return;
      }
  }
}

void Graph2DOperationHistory::ClearOperationCallbacks() {
  for (const Ptr& r : results_) {
    r->SetCallback(nullptr);
    for (const Ptr& sub : r->subResults) sub->SetCallback(nullptr);
  }
}

}  // namespace ci::geometry
