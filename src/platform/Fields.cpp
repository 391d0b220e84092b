/*
 * Puts a field's limits into words, loads templates by path, and sets one reference field by
 * running the component's own DeclareFields with a walker that acts on a matching name.
 */
#include "platform/Fields.h"

#include "platform/Component.h"

#include "platform/data/Resources.h"

namespace murkwell {

std::string Limits::Describe() const {
  auto number = [](double v) {
    std::string text = std::to_string(v);
    // std::to_string writes six decimals: 0.5 comes as 0.500000 and is cut to 0.5, while 10 is cut
    // to "10.", the point shielding its own zero.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  const bool open = low == -std::numeric_limits<double>::infinity();
  const bool unbounded = high == std::numeric_limits<double>::infinity();
  if (open && unbounded) return {};
  if (open) return "at most " + number(high);
  if (unbounded) return (lowExcluded ? "above " : "at least ") + number(low);
  return (lowExcluded ? "above " + number(low) + " and up to " : "from " + number(low) + " to ") + number(high);
}

GameObject* TemplateRef::Get() const { return path.empty() ? nullptr : Resources::Load(path); }

namespace {
class ReferenceSetter final : public FieldWalker {
 public:
  ReferenceSetter(const char* field, Object* value) : field_(field), value_(value) {}
  bool done = false;
  void Reference(const char* name, const RefField& ref) override {
    // List elements arrive with a null name, which must not reach the string comparison.
    if (name && field_ == name) done = ref.set(ref.slot, value_);
  }
  // Staying out of structs keeps a nested member of the same name from matching.
  bool BeginStruct(const char*) override { return false; }

 private:
  std::string field_;
  Object* value_;
};
}  // namespace

bool SetReferenceField(Component& component, const char* field, Object* value) {
  ReferenceSetter setter(field, value);
  component.DeclareFields(setter);
  return setter.done;
}

}  // namespace murkwell
