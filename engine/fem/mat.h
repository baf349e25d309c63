// Small fixed-size value types of the element kinds and solvers: positions and
// conductivity pairs are mat<double, 2, 1>, a nodal temperature mat<double, 1, 1>.
// Unaligned so that they can sit anywhere (inside callables, packed records).
#pragma once

#include <Eigen/Core>

namespace sim {

template <typename T, int R, int C>
using mat = Eigen::Matrix<T, R, C,
                          Eigen::DontAlign | ((R == 1 && C != 1) ? Eigen::RowMajor : Eigen::ColMajor)>;

}  // namespace sim
