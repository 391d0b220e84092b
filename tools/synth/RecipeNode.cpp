/*
 * Turns the JSON of a recipe file into typed, checked values and reports a bad one as a
 * RecipeError. Each step down, by member, index, Elements or Members, makes a new node whose path
 * is the old one plus a slash and the key or index, and the readers check the kind before they
 * convert. A node holds only a pointer into the parsed JSON, so the object returned by Load has to
 * outlive every node made from it. The readers with a fallback ask Has first and then take the
 * same route as a required member.
 */
#include "RecipeNode.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace murkwell::synth {

namespace {

const char* KindName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

std::string Join(std::initializer_list<const char*> words) {
    std::string out;
    for (const char* w : words) {
        if (!out.empty()) out += ", ";
        out += w;
    }
    return out;
}

// Streams print six significant digits and no padding, so 0.5 reads "0.5" in a message where
// std::to_string would give "0.500000".
std::string FormatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

nlohmann::json RecipeNode::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecipeError(file + ": cannot be opened");
    std::stringstream text;
    // An empty file leaves the text empty, which the parser rejects, so it ends as a RecipeError
    // too.
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw RecipeError(file + ": not valid JSON: " + e.what());
    }
}

void RecipeNode::Fail(const std::string& message) const { throw RecipeError(_file, _path, message); }

RecipeNode RecipeNode::operator[](const char* key) const {
    if (!_value->is_object()) Fail(std::string("expected an object, found ") + KindName(*_value));
    auto it = _value->find(key);
    // Fail never returns, so the iterator is valid on the next line.
    if (it == _value->end()) Fail(std::string("missing \"") + key + "\"");
    return RecipeNode(*it, _file, _path + "/" + key);
}

RecipeNode RecipeNode::operator[](int index) const {
    if (!_value->is_array()) Fail(std::string("expected an array, found ") + KindName(*_value));
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    if (index < 0 || size_t(index) >= _value->size()) Fail("needs at least " + std::to_string(index + 1) + " elements");
    return RecipeNode((*_value)[size_t(index)], _file, _path + "/" + std::to_string(index));
}

std::vector<RecipeNode> RecipeNode::Elements() const {
    // Without this check an empty object or a null would pass as an empty list, since the loop
    // below would never run.
    ExpectArray();
    std::vector<RecipeNode> out;
    for (size_t i = 0; i < _value->size(); ++i) out.push_back((*this)[int(i)]);
    return out;
}

std::vector<std::pair<std::string, RecipeNode>> RecipeNode::Members() const {
    if (!_value->is_object()) Fail(std::string("expected an object, found ") + KindName(*_value));
    std::vector<std::pair<std::string, RecipeNode>> out;
    for (auto it = _value->begin(); it != _value->end(); ++it)
        out.emplace_back(it.key(), RecipeNode(it.value(), _file, _path + "/" + it.key()));
    return out;
}

double RecipeNode::Number() const {
    if (!_value->is_number()) Fail(std::string("expected a number, found ") + KindName(*_value));
    const double v = _value->get<double>();
    if (!std::isfinite(v)) Fail("expected a finite number");
    return v;
}

double RecipeNode::Number(double lo, double hi) const {
    const double v = Number();
    // Both ends belong to the range: with lo 0 and hi 1, the values 0 and 1 pass.
    if (v < lo || v > hi)
        Fail(FormatNumber(v) + " is out of range [" + FormatNumber(lo) + ", " + FormatNumber(hi) + "]");
    return v;
}

std::string RecipeNode::String() const {
    if (!_value->is_string()) Fail(std::string("expected a string, found ") + KindName(*_value));
    return _value->get<std::string>();
}

bool RecipeNode::Bool() const {
    if (!_value->is_boolean()) Fail(std::string("expected true or false, found ") + KindName(*_value));
    return _value->get<bool>();
}

// The fallback is returned without a range check. A member written as null counts as present, so
// it fails as a non-number instead of taking the fallback.
double RecipeNode::Number(const char* key, double fallback, double lo, double hi) const {
    return Has(key) ? (*this)[key].Number(lo, hi) : fallback;
}

int RecipeNode::Integer(const char* key, int fallback, int lo, int hi) const {
    if (!Has(key)) return fallback;
    const RecipeNode node = (*this)[key];
    const double v = node.Number(lo, hi);
    // 4.0 is accepted and 4.5 is not. The range check has already kept v between two ints, so the
    // cast below cannot overflow, and failing on the member's node puts its own path in the
    // message.
    if (v != std::floor(v)) node.Fail("expected a whole number, found " + FormatNumber(v));
    return static_cast<int>(v);
}

std::string RecipeNode::String(const char* key, const std::string& fallback) const {
    return Has(key) ? (*this)[key].String() : fallback;
}

bool RecipeNode::Bool(const char* key, bool fallback) const { return Has(key) ? (*this)[key].Bool() : fallback; }

// The result is the position in the caller's list, so reordering that list changes what each
// number means to the caller. The match is exact, including case.
size_t RecipeNode::Choice(std::initializer_list<const char*> choices) const {
    const std::string text = String();
    size_t i = 0;
    for (const char* c : choices) {
        if (text == c) return i;
        ++i;
    }
    Fail("unknown value \"" + text + "\" (expected one of: " + Join(choices) + ")");
}

size_t RecipeNode::Choice(const char* key, std::initializer_list<const char*> choices, size_t fallback) const {
    return Has(key) ? (*this)[key].Choice(choices) : fallback;
}

void RecipeNode::ExpectObject(std::initializer_list<const char*> known) const {
    if (!_value->is_object()) Fail(std::string("expected an object, found ") + KindName(*_value));
    for (auto it = _value->begin(); it != _value->end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        // Stops at the first unknown member and builds a node for it, so the path in the message
        // leads to that member and not to the object around it.
        if (!ok)
            RecipeNode(it.value(), _file, _path + "/" + it.key())
                .Fail("unknown member \"" + it.key() + "\" (known here: " + Join(known) + ")");
    }
}

void RecipeNode::ExpectArray() const {
    if (!_value->is_array()) Fail(std::string("expected an array, found ") + KindName(*_value));
}

}  // namespace murkwell::synth
