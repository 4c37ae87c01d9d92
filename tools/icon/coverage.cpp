#include "coverage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace larkomir::icon {
namespace {

// sqrt(r² − u²), factored so that it stays accurate where u is close to r.
double circle_height(double u, double radius) {
  return u >= radius ? 0.0 : std::sqrt((radius - u) * (radius + u));
}

// Antiderivative of sqrt(r² − u²) on [0, r]: the area under a quarter circle up to u. The angle
// comes from atan2, not asin(u / r), whose slope near 1 would magnify rounding errors.
double quarter_circle_integral(double u, double radius) {
  const double clamped = std::clamp(u, 0.0, radius);
  const double height = circle_height(clamped, radius);
  return 0.5 * (clamped * height + radius * radius * std::atan2(clamped, height));
}

// Area of [u0, u1] × [v0, v1] (all coordinates ≥ 0, relative to the circle's centre) that lies
// inside the circle of the given radius. The circle's height is decreasing in u, so the strip
// splits into a part under the full box height, a part under the arc, and a part outside.
double box_in_quarter_disc(double u0, double u1, double v0, double v1, double radius) {
  if (u0 >= u1 || v0 >= v1) return 0.0;
  const double full_until = std::clamp(circle_height(v1, radius), u0, u1);
  const double arc_until = std::clamp(circle_height(v0, radius), u0, u1);
  const double full_part = (full_until - u0) * (v1 - v0);
  const double arc_part = quarter_circle_integral(arc_until, radius) -
                          quarter_circle_integral(full_until, radius) -
                          v0 * (arc_until - full_until);
  return full_part + arc_part;
}

}  // namespace

double overlap_area(const Box& a, const Box& b) {
  const double width = std::min(a.right, b.right) - std::max(a.left, b.left);
  const double height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return width > 0.0 && height > 0.0 ? width * height : 0.0;
}

double rounded_square_coverage(const Box& pixel, double side, double radius) {
  double covered = overlap_area(pixel, Box{0.0, 0.0, side, side});
  if (radius <= 0.0) return covered;

  // Each corner box [corner, corner ± radius]² loses what lies outside its quarter disc. The
  // pixel is mirrored into the disc's first quadrant so that one formula serves all four corners.
  struct Corner {
    double centre_x;
    double centre_y;
    Box box;
  };
  const double far = side - radius;
  const std::array corners{
      Corner{radius, radius, Box{0.0, 0.0, radius, radius}},
      Corner{far, radius, Box{far, 0.0, side, radius}},
      Corner{radius, far, Box{0.0, far, radius, side}},
      Corner{far, far, Box{far, far, side, side}},
  };
  for (const Corner& corner : corners) {
    const Box part{std::max(pixel.left, corner.box.left), std::max(pixel.top, corner.box.top),
                   std::min(pixel.right, corner.box.right),
                   std::min(pixel.bottom, corner.box.bottom)};
    if (part.left >= part.right || part.top >= part.bottom) continue;
    const double u_a = std::abs(part.left - corner.centre_x);
    const double u_b = std::abs(part.right - corner.centre_x);
    const double v_a = std::abs(part.top - corner.centre_y);
    const double v_b = std::abs(part.bottom - corner.centre_y);
    const double inside = box_in_quarter_disc(std::min(u_a, u_b), std::max(u_a, u_b),
                                              std::min(v_a, v_b), std::max(v_a, v_b), radius);
    covered -= (part.right - part.left) * (part.bottom - part.top) - inside;
  }
  return std::max(covered, 0.0);
}

}  // namespace larkomir::icon
