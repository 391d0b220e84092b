// The field readers of every component schema. The input is a component type name, a newline,
// and a JSON object of its fields; it is read both ways a file is: checked against the schema,
// and filled into a fresh component.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/TypeRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldSchema.h"
#include "platform/data/JsonFields.h"
#include "platform/data/ObjectFiles.h"

using namespace murkwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (FieldSchemas::PrepareAll(), true);
  (void)prepared;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  if (newline == std::string::npos) return 0;
  const std::string type = input.substr(0, newline);
  const ComponentSchema* schema = FieldSchemas::Find(type);
  if (!schema) return 0;
  std::shared_ptr<const AssetDocument> doc;
  try {
    doc = ParseAssetDocument(input.substr(newline + 1), "fuzz.json", "Fuzz/Case");
  } catch (const DataError&) {
    return 0;
  }
  std::vector<PendingRef> refs;
  try {
    JsonFieldReader check(doc->json, "fuzz.json", "", refs, JsonFieldReader::Mode::Check, {"type", "enabled"});
    FieldSchemas::Replay(schema->fields, check);
    check.Finish();
  } catch (const DataError&) {
  }
  try {
    auto component = TypeRegistry::Create(type);
    refs.clear();
    JsonFieldReader fill(doc->json, "fuzz.json", "", refs, JsonFieldReader::Mode::Fill, {"type", "enabled"});
    component->DeclareFields(fill);
    fill.Finish();
  } catch (const DataError&) {
  }
  return 0;
}
