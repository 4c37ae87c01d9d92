#pragma once

// Exact area of a pixel square covered by the icon's shapes. Antialiasing from exact areas keeps
// every size of the artwork sharp and symmetric, with no sampling pattern to tune.
namespace larkomir::icon {

// An axis-aligned rectangle in canvas units: x grows to the right, y downwards.
struct Box {
  double left;
  double top;
  double right;
  double bottom;
};

// Area of the intersection of two boxes (0 when they do not overlap).
[[nodiscard]] double overlap_area(const Box& a, const Box& b);

// Area of the part of `pixel` that lies inside the square [0, side]² whose corners are rounded
// with `radius` (radius at most side / 2).
[[nodiscard]] double rounded_square_coverage(const Box& pixel, double side, double radius);

}  // namespace larkomir::icon
