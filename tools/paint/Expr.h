// Numbers in recipes: a plain number, or a small arithmetic expression over the
// frame's variables ("$t", "$mouth", ...). Parsed once, evaluated per frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace murkwell::paint {

// Variables visible to an expression. Scopes chain: a repeat index or a "use" argument
// shadows the frame's state variables, which shadow the look's defaults.
class Scope {
public:
  explicit Scope(const Scope* parent = nullptr) : parent_(parent) {}
  void Set(const std::string& name, double value) { numbers_[name] = value; }
  void SetText(const std::string& name, std::string value) { texts_[name] = std::move(value); }
  const double* Find(const std::string& name) const;
  const std::string* FindText(const std::string& name) const;

private:
  const Scope* parent_;
  std::map<std::string, double> numbers_;
  std::map<std::string, std::string> texts_;
};

class ExprError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A parsed expression. Grammar: sums and products of numbers, $names, parenthesised
// expressions, unary minus and the functions sin cos abs min max clamp mix step pow.
class Expr {
public:
  struct Node;
  static Expr Parse(const std::string& text);  // throws ExprError
  static Expr Constant(double value);
  double Eval(const Scope& scope) const;       // throws ExprError on an unknown name
  bool IsConstant() const;

private:
  std::shared_ptr<const Node> root_;
};

}  // namespace murkwell::paint
