// The asset document reader and the object file checker: any bytes as a scene file and as a
// template file. A refusal is a DataError; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/data/DataError.h"
#include "platform/data/FieldSchema.h"
#include "platform/data/ObjectFiles.h"

using namespace murkwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (FieldSchemas::PrepareAll(), true);
  (void)prepared;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const AssetDocument> doc;
  try {
    doc = ParseAssetDocument(text, "fuzz.json", "Fuzz/Case");
  } catch (const DataError&) {
    return 0;
  }
  for (bool scene : {true, false}) {
    try {
      TemplateDocuments templates;  // templates it uses come from assets/
      ObjectFileReader reader(templates, ObjectFileReader::Mode::Check);
      if (scene) {
        reader.ReadScene(*doc);
      } else {
        reader.ReadTemplate(*doc);
      }
    } catch (const DataError&) {
    }
  }
  return 0;
}
