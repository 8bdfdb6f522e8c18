// Counters that grow with changes of the scene, for systems that keep state derived from it (the
// UI's rectangles, the pointer's hit) and want to know cheaply whether anything it rests on
// changed since they last looked: equal counters mean nothing changed, so the derived state still
// holds. One pair for the process, main thread only like the object model; a change in another
// runtime only costs a needless refresh.
#pragma once

#include <cstdint>

namespace engine {

struct ChangeStamps {
  // The shape of the scene: activation, enabling, components added or destroyed, parents and
  // sibling order, fields set by name, and the values the UI counts (rectangle sizes and anchors,
  // canvas groups' switches, sorting orders, raycast targets: see Counted).
  static std::uint64_t structure() { return structure_; }
  static void BumpStructure() { ++structure_; }
  // Moves of the transforms that count them (the UI's: Transform::CountMoves).
  static std::uint64_t countedMoves() { return counted_moves_; }
  static void BumpCountedMoves() { ++counted_moves_; }

 private:
  static inline std::uint64_t structure_ = 0;
  static inline std::uint64_t counted_moves_ = 0;
};

// A value whose assignments count as a change of the scene's structure, for public fields whose
// changes derived state must see (a canvas's sortingOrder, a graphic's raycastTarget). Reads
// convert to the value.
template <class T>
class Counted {
 public:
  Counted(const T& v = T()) : value_(v) {}  // NOLINT: a field's initialiser
  Counted(const Counted& other) = default;
  Counted& operator=(const T& v) {
    value_ = v;
    ChangeStamps::BumpStructure();
    return *this;
  }
  Counted& operator=(const Counted& other) { return *this = other.value_; }
  operator const T&() const { return value_; }  // NOLINT: reads as the value
  const T& get() const { return value_; }

 private:
  T value_;
};

}  // namespace engine
