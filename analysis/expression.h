#pragma once
// Answer expressions read by meaning: a matrix cell over the free variables
// b1, b2, ..., and a graph arc or formula over the input names (and Q).
// "n" negates, juxtaposition or "*" is AND, "v" is OR, parentheses group.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class Expression {
 public:
  // Value under the assignment whose bit j is the value of variable j.
  bool Evaluate(std::uint32_t assignment) const { return Eval(m_root, assignment); }

  // Set when the text is a plain sum of products: letters, "n" once before a
  // letter, "*" or nothing between letters, "v" between terms; no parentheses,
  // no constants. Each term lists (variable, plain) pairs in text order.
  using Literal = std::pair<int, bool>;
  const std::optional<std::vector<std::vector<Literal>>>& PlainSop() const { return m_sop; }

 private:
  friend class ExpressionParser;
  struct Node {
    enum class Kind : std::uint8_t { Constant, Variable, Not, And, Or } kind;
    int a = 0;  // constant value, variable number, or first operand
    int b = 0;  // second operand
  };
  bool Eval(int node, std::uint32_t assignment) const;

  std::vector<Node> m_nodes;
  int m_root = -1;
  std::optional<std::vector<std::vector<Literal>>> m_sop;
};

struct ParsedExpression {
  std::optional<Expression> expression;
  std::string error;  // why the text does not parse, when it does not
};

// A matrix cell: "b" with digits names a variable (added to `variables`, which
// a row's cells share, on first sight), "0" and "1" are constants. An empty
// text does not parse.
ParsedExpression ParseMatrixCell(std::string_view text, std::vector<std::string>& variables);

// A graph arc or formula: each name in `names` is variable j (matched longest
// first); an empty text is the empty sum, 0.
ParsedExpression ParseCondition(std::string_view text, const std::vector<std::string>& names);

}  // namespace quorvane
