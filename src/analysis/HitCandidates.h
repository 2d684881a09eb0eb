#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/DrawingObject.h"

namespace symbol_extract {

// How near a leader end must come to a text box or a piece of geometry, in drawing
// units. Fixed for every drawing: symbol drawings are drawn to one scale.
inline constexpr double kHitTolerance = 0.0001;

// A spatial index over one list of drawing objects, read once: each object's range,
// widened by more than the hit tolerance. A query answers the positions of the
// objects that can lie within the tolerance of a point, in list order, so the exact
// tests that follow meet them in the order the linear walk would. Objects whose kind
// or range cannot be read are answered by every query: their exact test then fails
// the way it fails in the walk.
class HitIndex {
 public:
  explicit HitIndex(const std::vector<host::DrawingObjectPtr>& objects);
  ~HitIndex();
  HitIndex(const HitIndex&) = delete;
  HitIndex& operator=(const HitIndex&) = delete;

  // Positions of the candidates near (x, y), ascending; `out` is overwritten.
  void Near(double x, double y, std::vector<std::size_t>& out) const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
  std::vector<std::size_t> unread_;
};

// The indexes of the lists one leader step searches, built on first use. Only lists
// named here are answered from an index; any other list is walked.
class HitCandidates {
 public:
  HitCandidates(const std::vector<host::DrawingObjectPtr>& partNameBoxes,
                const std::vector<host::DrawingObjectPtr>& primitives);
  ~HitCandidates();

  // The index of `list` when it is one of the two, else nothing.
  const HitIndex* For(const std::vector<host::DrawingObjectPtr>& list);

 private:
  struct Entry {
    const std::vector<host::DrawingObjectPtr>* list;
    std::size_t size;
    std::unique_ptr<HitIndex> index;
  };
  Entry entries_[2];
};

// Makes `candidates` the form's indexes for the lifetime of the scope.
class HitCandidatesScope {
 public:
  HitCandidatesScope(HitCandidates*& slot, HitCandidates& candidates)
      : slot_(slot), previous_(slot) {
    slot_ = &candidates;
  }
  ~HitCandidatesScope() { slot_ = previous_; }
  HitCandidatesScope(const HitCandidatesScope&) = delete;
  HitCandidatesScope& operator=(const HitCandidatesScope&) = delete;

 private:
  HitCandidates*& slot_;
  HitCandidates* previous_;
};

}  // namespace symbol_extract
