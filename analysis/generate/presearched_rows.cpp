// Writes every matrix row numbered from b1, from b2 and so on to b9 (one to
// three inputs, every set of combinations) as the entries of a C++ array, for
// the program to look up instead of searching at run time:
// presearched_rows OUTPUT.

#include <cstdio>
#include <string>

#include "analysis/matrix_derivation.h"

namespace {

std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: presearched_rows OUTPUT\n");
    return 2;
  }
  std::string text = "// Written by the build (analysis/generate/presearched_rows.cpp).\n";
  for (int first = 1; first <= quorvane::kPresearchedFirst; ++first) {
    for (int n = 1; n <= 3; ++n) {
      for (unsigned combinations = 0; combinations < (1u << (1 << n)); ++combinations) {
        const quorvane::MatrixRow row =
            quorvane::SearchMatrixRow(n, std::uint8_t(combinations), first);
        text += "{{" + Literal(row.cells[0]) + ", " + Literal(row.cells[1]) + ", " +
                Literal(row.cells[2]) + "}, " + std::to_string(row.variables) + "},\n";
      }
    }
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
