/*
 * Turns recipe text into a tree of nodes and computes its value against a chain of variable
 * scopes. Parser descends from sums to products, signs and atoms, so the nesting of its methods
 * sets the operator precedence. Syntax, function names and argument counts are checked while
 * parsing, whereas variables are looked up during evaluation, so a missing one is reported only
 * then. The finished nodes are shared as const, which lets one expression be evaluated repeatedly
 * with different scopes.
 */
#include "Expr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace murkwell::paint {

// The nearest scope wins. The result points into that scope's map, and null means the name is
// absent, which keeps it distinct from a stored 0. Parents are plain pointers and must outlive
// their children.
const double* Scope::Find(const std::string& name) const {
  for (const Scope* s = this; s; s = s->parent_) {
    auto it = s->numbers_.find(name);
    if (it != s->numbers_.end()) return &it->second;
  }
  return nullptr;
}

// Texts are searched apart from numbers, so a number of the same name in a nearer scope does not
// hide a text further out.
const std::string* Scope::FindText(const std::string& name) const {
  for (const Scope* s = this; s; s = s->parent_) {
    auto it = s->texts_.find(name);
    if (it != s->texts_.end()) return &it->second;
  }
  return nullptr;
}

// Number uses value, Var and Call use name, and the operators and Call keep their operands in
// args, in source order.
struct Expr::Node {
  enum class Kind { Number, Var, Neg, Add, Sub, Mul, Div, Call } kind = Kind::Number;
  double value = 0;
  std::string name;
  std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expr::Node>;
using Kind = Expr::Node::Kind;

constexpr double kTau = 6.283185307179586;

struct Function {
  const char* name;
  size_t arity;
};
// Each entry needs a matching branch in EvalNode; a name listed only here would parse and then
// evaluate to 0.
constexpr Function kFunctions[] = {
    {"sin", 1}, {"cos", 1}, {"abs", 1}, {"min", 2}, {"max", 2},
    {"clamp", 3}, {"mix", 3}, {"step", 2}, {"pow", 2}, {"wave", 1},
};

// Keeps a reference to the text, which must therefore outlive the parser.
class Parser {
public:
  explicit Parser(const std::string& text) : text_(text) {}

  NodePtr ParseAll() {
    NodePtr n = Sum();
    Skip();
    // Leftover text is an error: "2 3" parses the 2, then fails at column 3.
    if (pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return n;
  }

private:
  [[noreturn]] void Fail(const std::string& why) {
    throw ExprError("bad expression \"" + text_ + "\" at column " + std::to_string(pos_ + 1) + ": " + why);
  }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  static NodePtr Make(Kind k, std::vector<NodePtr> args = {}, double v = 0, std::string name = {}) {
    auto n = std::make_shared<Expr::Node>();
    n->kind = k;
    n->args = std::move(args);
    n->value = v;
    n->name = std::move(name);
    return n;
  }
  // Each new operator takes the tree so far as its left operand, so "1 - 2 - 3" means (1 - 2) - 3,
  // which is -4.
  NodePtr Sum() {
    NodePtr left = Product();
    for (;;) {
      if (Eat('+')) left = Make(Kind::Add, {left, Product()});
      else if (Eat('-')) left = Make(Kind::Sub, {left, Product()});
      else return left;
    }
  }
  NodePtr Product() {
    NodePtr left = Unary();
    for (;;) {
      if (Eat('*')) left = Make(Kind::Mul, {left, Unary()});
      else if (Eat('/')) left = Make(Kind::Div, {left, Unary()});
      else return left;
    }
  }
  // Recursion allows repeated signs and a sign after an operator, as in "3 * -2".
  NodePtr Unary() {
    if (Eat('-')) return Make(Kind::Neg, {Unary()});
    if (Eat('+')) return Unary();
    return Atom();
  }
  std::string Word() {
    size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  NodePtr Atom() {
    Skip();
    if (pos_ >= text_.size()) Fail("expression ends too early");
    char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      NodePtr n = Sum();
      if (!Eat(')')) Fail("missing ')'");
      return n;
    }
    if (c == '$') {
      ++pos_;
      // Word does not skip spaces, so "$ t" yields an empty name and is rejected.
      std::string name = Word();
      if (name.empty()) Fail("'$' without a name");
      return Make(Kind::Var, {}, 0, name);
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const char* begin = text_.c_str() + pos_;
      char* end = nullptr;
      double v = std::strtod(begin, &end);
      // A lone "." reaches this check, since strtod finds no digits and consumes nothing.
      if (end == begin) Fail("bad number");
      pos_ += static_cast<size_t>(end - begin);
      return Make(Kind::Number, {}, v);
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
      std::string name = Word();
      if (name == "pi") return Make(Kind::Number, {}, kTau / 2);
      if (name == "tau") return Make(Kind::Number, {}, kTau);
      const Function* fn = nullptr;
      for (const Function& f : kFunctions)
        if (name == f.name) fn = &f;
      if (!fn) Fail("unknown function '" + name + "'");
      if (!Eat('(')) Fail("'(' expected after " + name);
      std::vector<NodePtr> args;
      // Empty parentheses still go on to the count check, so "sin()" reports 0 arguments.
      if (!Eat(')')) {
        do args.push_back(Sum());
        while (Eat(','));
        if (!Eat(')')) Fail("missing ')' after the arguments of " + name);
      }
      // EvalNode indexes args without checking and relies on this count.
      if (args.size() != fn->arity)
        Fail(name + " takes " + std::to_string(fn->arity) + " argument(s), got " + std::to_string(args.size()));
      return Make(Kind::Call, std::move(args), 0, name);
    }
    Fail("unexpected '" + std::string(1, c) + "'");
  }

  const std::string& text_;
  size_t pos_ = 0;
};

double EvalNode(const Expr::Node& n, const Scope& scope) {
  // Operands are evaluated on demand, so one that a branch does not ask for cannot raise an error.
  auto arg = [&](size_t i) { return EvalNode(*n.args[i], scope); };
  switch (n.kind) {
    case Kind::Number: return n.value;
    case Kind::Var: {
      const double* v = scope.Find(n.name);
      if (!v) throw ExprError("unknown variable $" + n.name);
      return *v;
    }
    case Kind::Neg: return -arg(0);
    case Kind::Add: return arg(0) + arg(1);
    case Kind::Sub: return arg(0) - arg(1);
    case Kind::Mul: return arg(0) * arg(1);
    case Kind::Div: {
      // The divisor comes first; when it is 0 the numerator is not evaluated at all.
      double d = arg(1);
      return d == 0 ? 0 : arg(0) / d;  // a zero divisor reads as 0 rather than a NaN picture
    }
    case Kind::Call: {
      const std::string& f = n.name;
      if (f == "sin") return std::sin(arg(0));
      if (f == "cos") return std::cos(arg(0));
      if (f == "wave") return std::sin(arg(0) * kTau);  // one full swing per unit
      if (f == "abs") return std::fabs(arg(0));
      if (f == "min") return std::min(arg(0), arg(1));
      if (f == "max") return std::max(arg(0), arg(1));
      // std::clamp needs its bounds in order, so they are sorted here: clamp(5, 10, 0) gives 5.
      if (f == "clamp") return std::clamp(arg(0), std::min(arg(1), arg(2)), std::max(arg(1), arg(2)));
      if (f == "mix") return arg(0) + (arg(1) - arg(0)) * arg(2);
      // The threshold is the first argument and counts as reached: step(0.5, 0.5) is 1.
      if (f == "step") return arg(1) >= arg(0) ? 1.0 : 0.0;
      // The sign of the base is dropped so that fractional powers stay real: pow(-4, 0.5) is 2,
      // but pow(-2, 3) is 8.
      if (f == "pow") return std::pow(std::fabs(arg(0)), arg(1));
      break;
    }
  }
  return 0;
}

}  // namespace

Expr Expr::Parse(const std::string& text) {
  Expr e;
  e.root_ = Parser(text).ParseAll();
  return e;
}

Expr Expr::Constant(double value) {
  auto n = std::make_shared<Node>();
  n->value = value;
  Expr e;
  e.root_ = n;
  return e;
}

// A default-constructed expression has no tree and evaluates to 0.
double Expr::Eval(const Scope& scope) const { return root_ ? EvalNode(*root_, scope) : 0.0; }

// Nothing is folded: "pi" counts as constant, but "-1" and "2 * 3" do not, because their roots are
// operators.
bool Expr::IsConstant() const { return !root_ || root_->kind == Node::Kind::Number; }

}  // namespace murkwell::paint
