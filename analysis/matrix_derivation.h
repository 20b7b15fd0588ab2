#pragma once
// A transition matrix row over the fewest free variables b1, b2, ...: the
// search for the simplest cells whose values over every assignment yield
// exactly the transition's input combinations.

#include <cstdint>
#include <string>

namespace quorvane {

struct MatrixRow {
  std::string cells[3];  // input i's cell
  int variables = 0;     // b-variables used
};
// One transition's matrix cells over the fewest free variables, numbered from
// firstVariable: "0"/"1" for a fixed input, otherwise the simplest expression
// (fewest letters, simpler earlier inputs, fewest negations). No combination:
// every cell empty.
MatrixRow DeriveMatrixRow(int inputCount, std::uint8_t combinations, int firstVariable);

// The rows numbered from b1, b2, ... up to this one the build searches ahead:
// every matrix a derivation makes, whose last row starts at b9 at the latest.
inline constexpr int kPresearchedFirst = 9;

// The same row searched afresh. The build searches every row numbered from b1
// once and the program looks them up; the build's step and the tests call this.
MatrixRow SearchMatrixRow(int inputCount, std::uint8_t combinations, int firstVariable);

}  // namespace quorvane
