#include "platform/Fields.h"

#include "platform/Component.h"

#include "platform/data/Resources.h"

namespace murkwell {

GameObject* TemplateRef::Get() const { return path.empty() ? nullptr : Resources::Load(path); }

namespace {
class ReferenceSetter final : public FieldWalker {
 public:
  ReferenceSetter(const char* field, Object* value) : field_(field), value_(value) {}
  bool done = false;
  void Reference(const char* name, const RefField& ref) override {
    if (name && field_ == name) done = ref.set(ref.slot, value_);
  }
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
