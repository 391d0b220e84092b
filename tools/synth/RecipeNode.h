// A view of one value inside a recipe file that knows where it sits, so every
// complaint names the file and the JSON path of the fault.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace murkwell::synth {

class RecipeError : public std::runtime_error {
public:
    RecipeError(const std::string& file, const std::string& path, const std::string& message)
        : std::runtime_error(file + ": at " + (path.empty() ? "/" : path) + ": " + message) {}
    explicit RecipeError(const std::string& text) : std::runtime_error(text) {}
};

class RecipeNode {
public:
    RecipeNode(const nlohmann::json& value, std::string file, std::string path = "")
        : _value(&value), _file(std::move(file)), _path(std::move(path)) {}

    // Reads and parses a whole file; a missing file or broken JSON is a RecipeError.
    static nlohmann::json Load(const std::string& file);

    const nlohmann::json& Raw() const { return *_value; }
    const std::string& File() const { return _file; }
    const std::string& Path() const { return _path; }

    bool IsObject() const { return _value->is_object(); }
    bool IsArray() const { return _value->is_array(); }
    bool IsString() const { return _value->is_string(); }
    bool IsNumber() const { return _value->is_number(); }
    bool Has(const char* key) const { return _value->is_object() && _value->contains(key); }
    size_t Size() const { return _value->size(); }

    RecipeNode operator[](const char* key) const;  // required member
    RecipeNode operator[](int index) const;        // required element
    std::vector<RecipeNode> Elements() const;      // of an array
    std::vector<std::pair<std::string, RecipeNode>> Members() const;  // of an object

    // This node as a value of a given kind.
    double Number() const;
    double Number(double lo, double hi) const;
    std::string String() const;
    bool Bool() const;

    // A member read with a default when absent, checked against a range when present.
    double Number(const char* key, double fallback, double lo, double hi) const;
    int Integer(const char* key, int fallback, int lo, int hi) const;
    std::string String(const char* key, const std::string& fallback) const;
    bool Bool(const char* key, bool fallback) const;
    // One of `choices`, reported with the list of choices when it is none of them.
    size_t Choice(const char* key, std::initializer_list<const char*> choices, size_t fallback) const;
    size_t Choice(std::initializer_list<const char*> choices) const;

    // Rejects members not in `known` (a typo would otherwise be silently ignored).
    void ExpectObject(std::initializer_list<const char*> known) const;
    void ExpectArray() const;

    [[noreturn]] void Fail(const std::string& message) const;

private:
    const nlohmann::json* _value;
    std::string _file;
    std::string _path;
};

}  // namespace murkwell::synth
