/*
 * Reads an answer text into a tree that can be evaluated for any assignment of its variables.
 * ParseMatrixCell and ParseCondition each split their own kind of text into tokens closed by an
 * End token, then give them to an ExpressionParser. Its recursive descent, from OR through AND to
 * single factors, appends nodes to the Expression, and Eval later walks them from the root. The
 * first failure stops the parse and its message is returned in place of an expression.
 */
#include "analysis/expression.h"

#include <algorithm>

namespace quorvane {

namespace {

// The value is the variable number or the constant's 0 or 1; for the other kinds it stays 0 and is
// not read.
struct Token {
  enum class Kind : std::uint8_t { Not, Or, And, Open, Close, Variable, Constant, End } kind;
  int value = 0;
  std::size_t position = 0;  // from 0
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string At(std::size_t position) { return " at position " + std::to_string(position + 1); }

}  // namespace

// Good for one Run: the result is moved out of m_expr and m_next is not reset. In the parse
// methods -1 means failure, with the reason already in m_error.
class ExpressionParser {
 public:
  explicit ExpressionParser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

  ParsedExpression Run(bool emptyIsZero) {
    ParsedExpression result;
    // A lone End token means the text was empty.
    if (m_tokens.size() == 1) {
      if (!emptyIsZero) {
        result.error = "empty";
        return result;
      }
      m_expr.m_root = Add({Expression::Node::Kind::Constant, 0, 0});
      // The empty sum has no terms at all, unlike ReadPlainSop's list, which starts with one.
      m_expr.m_sop.emplace();
      result.expression = std::move(m_expr);
      return result;
    }
    const int root = ParseOr();
    // A parse that succeeds stops at End or at an unmatched ")", since any other token would have
    // been consumed. "A)" thus reports position 2.
    if (root < 0 || Peek().kind != Token::Kind::End) {
      if (m_error.empty()) m_error = "unexpected \")\"" + At(Peek().position);
      result.error = m_error;
      return result;
    }
    m_expr.m_root = root;
    // Read only after the grammar has accepted the tokens, so a dangling operator such as in
    // "AvvB" cannot leave an empty term.
    m_expr.m_sop = ReadPlainSop();
    result.expression = std::move(m_expr);
    return result;
  }

 private:
  using Node = Expression::Node;

  const Token& Peek() const { return m_tokens[m_next]; }
  // Nodes refer to each other by index because growing the vector may move them; operands are
  // added before the node that uses them.
  int Add(Node node) {
    m_expr.m_nodes.push_back(node);
    return int(m_expr.m_nodes.size()) - 1;
  }
  int Fail(const std::string& message) {
    if (m_error.empty()) m_error = message;
    return -1;
  }

  int ParseOr() {
    int left = ParseAnd();
    while (left >= 0 && Peek().kind == Token::Kind::Or) {
      ++m_next;
      const int right = ParseAnd();
      if (right < 0) return -1;
      left = Add({Node::Kind::Or, left, right});
    }
    return left;
  }

  bool StartsFactor(Token::Kind kind) const {
    return kind == Token::Kind::Not || kind == Token::Kind::Open || kind == Token::Kind::Variable ||
           kind == Token::Kind::Constant;
  }

  // AND binds tighter than OR. Where the next token starts a factor without a "*", nothing is
  // consumed here and ParseUnary takes it as the right operand; after a "*" a factor is required,
  // so "A*" fails.
  int ParseAnd() {
    int left = ParseUnary();
    while (left >= 0) {
      if (Peek().kind == Token::Kind::And) {
        ++m_next;
      } else if (!StartsFactor(Peek().kind)) {
        break;
      }
      const int right = ParseUnary();
      if (right < 0) return -1;
      left = Add({Node::Kind::And, left, right});
    }
    return left;
  }

  int ParseUnary() {
    const Token token = Peek();
    switch (token.kind) {
      case Token::Kind::Not: {
        ++m_next;
        // Negation covers just the next factor: "nAB" is (nA)B. Repeated signs nest, so "nnA"
        // parses.
        const int operand = ParseUnary();
        return operand < 0 ? -1 : Add({Node::Kind::Not, operand, 0});
      }
      case Token::Kind::Variable:
        ++m_next;
        return Add({Node::Kind::Variable, token.value, 0});
      case Token::Kind::Constant:
        ++m_next;
        return Add({Node::Kind::Constant, token.value, 0});
      case Token::Kind::Open: {
        ++m_next;
        const int inner = ParseOr();
        if (inner < 0) return -1;
        if (Peek().kind != Token::Kind::Close) return Fail("missing \")\"" + At(Peek().position));
        ++m_next;
        return inner;
      }
      case Token::Kind::End:
        return Fail("a term is missing at the end");
      default:
        return Fail("a term is missing" + At(token.position));
    }
  }

  // With A, B, C as variables 0, 1, 2, "AnBvC" gives the terms {(0, true), (1, false)} and {(2,
  // true)}. Repeated letters and terms are kept. A double "n", a parenthesis or a constant gives
  // nullopt, though the expression itself is still valid.
  std::optional<std::vector<std::vector<Expression::Literal>>> ReadPlainSop() const {
    std::vector<std::vector<Expression::Literal>> terms(1);
    bool negate = false;
    for (const Token& token : m_tokens) {
      switch (token.kind) {
        case Token::Kind::Variable:
          terms.back().push_back({token.value, !negate});
          negate = false;
          break;
        case Token::Kind::Not:
          if (negate) return std::nullopt;
          negate = true;
          break;
        case Token::Kind::And:
          break;
        case Token::Kind::Or:
          terms.emplace_back();
          break;
        case Token::Kind::End:
          return terms;
        default:
          return std::nullopt;
      }
    }
    return terms;
  }

  std::vector<Token> m_tokens;
  // Stays within m_tokens because End is never consumed.
  std::size_t m_next = 0;
  Expression m_expr;
  std::string m_error;
};

// Bit j of the assignment is variable j: under 2 (binary 10), variable 0 is false and variable 1
// true. Variable numbers must be below 32 for the shift to be defined.
bool Expression::Eval(int node, std::uint32_t assignment) const {
  const Node& n = m_nodes[node];
  switch (n.kind) {
    case Node::Kind::Constant:
      return n.a != 0;
    case Node::Kind::Variable:
      return (assignment >> n.a) & 1u;
    case Node::Kind::Not:
      return !Eval(n.a, assignment);
    case Node::Kind::And:
      return Eval(n.a, assignment) && Eval(n.b, assignment);
    case Node::Kind::Or:
      return Eval(n.a, assignment) || Eval(n.b, assignment);
  }
  return false;
}

namespace {

// The operators shared by both kinds of text, or nullopt.
std::optional<Token::Kind> OperatorAt(char c) {
  switch (c) {
    case 'n':
      return Token::Kind::Not;
    case 'v':
      return Token::Kind::Or;
    case '(':
      return Token::Kind::Open;
    case ')':
      return Token::Kind::Close;
    default:
      return std::nullopt;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Variables are numbered by first sight, not by their digits: if "b3" comes first in the row it is
// variable 0. Names compare as text, so "b1" and "b01" differ. Names added before an error stay in
// the list. "*" is not accepted here.
ParsedExpression ParseMatrixCell(std::string_view text, std::vector<std::string>& variables) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (auto op = OperatorAt(c)) {
      tokens.push_back({*op, 0, i++});
    } else if (c == 'b') {
      std::size_t end = i + 1;
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end == i + 1) return {std::nullopt, "\"b\" without a number" + At(i)};
      const std::string name(text.substr(i, end - i));
      auto found = std::find(variables.begin(), variables.end(), name);
      // Inserting may reallocate, so the iterator must be taken anew before the index is computed
      // from it.
      if (found == variables.end()) found = variables.insert(variables.end(), name);
      tokens.push_back({Token::Kind::Variable, int(found - variables.begin()), i});
      i = end;
    } else if (c == '0' || c == '1') {
      tokens.push_back({Token::Kind::Constant, c - '0', i++});
    } else {
      return {std::nullopt, "unexpected " + Quoted(text.substr(i, 1)) + At(i)};
    }
  }
  tokens.push_back({Token::Kind::End, 0, text.size()});
  return ExpressionParser(std::move(tokens)).Run(false);
}

ParsedExpression ParseCondition(std::string_view text, const std::vector<std::string>& names) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    // Operators are tested before names, so a name beginning with "n", "v" or a parenthesis cannot
    // match.
    if (auto op = OperatorAt(text[i])) {
      tokens.push_back({*op, 0, i++});
      continue;
    }
    if (text[i] == '*') {
      tokens.push_back({Token::Kind::And, 0, i++});
      continue;
    }
    int best = -1;
    for (std::size_t j = 0; j < names.size(); ++j) {
      const std::string& name = names[j];
      // An empty name would match everywhere without advancing i, so it is skipped but keeps its
      // number. The longest match wins: with names "A" and "AB", "ABA" reads as variables 1, 0. Of
      // equal names the first is taken.
      if (!name.empty() && text.substr(i).starts_with(name) &&
          (best < 0 || name.size() > names[best].size()))
        best = int(j);
    }
    if (best < 0) return {std::nullopt, "unknown letter " + Quoted(text.substr(i, 1)) + At(i)};
    tokens.push_back({Token::Kind::Variable, best, i});
    i += names[best].size();
  }
  tokens.push_back({Token::Kind::End, 0, text.size()});
  return ExpressionParser(std::move(tokens)).Run(true);
}

}  // namespace quorvane
