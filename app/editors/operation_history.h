// Recorded edits and the undo history of an editor. A result is one change
// of a graph or of a node selection that can apply itself again and turn into
// its own inverse; undo and redo replay results and never copy the graph.
// Results are owned through shared pointers; the history owns those it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ci::geometry {

class Graph2DOperationResultRoot {
 public:
  // The pairs 0/1, 2/3 and 4/5 are mutually inverse; a compound inverts by
  // reversing its list and inverting every entry.
  enum OperationType : std::int32_t {
    Insert = 0,
    Remove = 1,
    ApplyNew = 2,
    ApplyOld = 3,
    SelectNew = 4,
    SelectOld = 5,
    Compound = 6,
  };
  using Callback = std::function<void(OperationType)>;
  using Ptr = std::shared_ptr<Graph2DOperationResultRoot>;

  explicit Graph2DOperationResultRoot(OperationType kind_) : kind(kind_) {}
  Graph2DOperationResultRoot(const Graph2DOperationResultRoot&) = delete;
  Graph2DOperationResultRoot& operator=(const Graph2DOperationResultRoot&) = delete;
  virtual ~Graph2DOperationResultRoot() = default;

  // Carries out the change, then tells the callback the kind it had.
  void Apply() {
    ApplyChange();
    if (callback) callback(kind);
  }
  void Invert();
  void SetCallback(Callback c) { callback = std::move(c); }

  OperationType kind;
  std::vector<Ptr> subResults;  // only for Compound
  Callback callback;

 protected:
  // A compound applies its entries in order; the root does nothing else.
  virtual void ApplyChange();
};

// The undo list of one editor, oldest first, with the position after the
// last applied result.
class Graph2DOperationHistory {
 public:
  using Ptr = Graph2DOperationResultRoot::Ptr;
  using OperationType = Graph2DOperationResultRoot::OperationType;

  // A limit below 1 would leave nothing to drop from; it is taken as 1.
  explicit Graph2DOperationHistory(int limit = 40) : limit_(limit < 1 ? 1 : limit) {}

  // Drops the redo tail and, at the limit, the oldest results; appends.
  void Push(Ptr result);
  // Steps back over one result (inverted, applied, inverted back); with
  // discardRedo also drops it and everything after it. Nothing to undo:
  // nothing happens.
  void Undo(bool discardRedo = false);
  // Re-applies the result at the position; nothing to redo: nothing happens.
  void Redo();
  void Clear();
  void Reset() { Clear(); }

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < results_.size(); }
  int Limit() const { return limit_; }
  const std::vector<Ptr>& Results() const { return results_; }
  std::size_t Position() const { return position_; }

  // Gives the newest result of `kind` (an entry, or one of its direct
  // sub-results, looked at after the entry itself) the callback.
  void SetOperationCallback(const Graph2DOperationResultRoot::Callback& callback, OperationType kind);
  // Empties the callbacks of every entry and of its direct sub-results.
  void ClearOperationCallbacks();

 private:
  std::vector<Ptr> results_;
  std::size_t position_ = 0;
  int limit_;
};

}  // namespace ci::geometry
