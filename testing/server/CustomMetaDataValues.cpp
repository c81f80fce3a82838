/*
 * Turns the custom-metadata part of a job's XML into one stored string per field and folds such
 * strings into a stored job. ReadCustomValues walks the parsed tree with null-tolerant helpers and
 * copies out what it needs before the tree is freed. MergeCustomValues then works on those copies
 * alone, so the two share no state.
 */
#include "CustomMetaDataValues.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace qzserver {

namespace {

// Text nodes such as white space between elements fail the type test, and a null node is simply
// not a match.
bool CustomMetaDataValuesNamed(const xmlNode* node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(node->name)) == name;
}

// A null parent gives null, so calls can be nested without checking each step.
const xmlNode* Child(const xmlNode* parent, const char* name) {
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (CustomMetaDataValuesNamed(child, name)) return child;
  return nullptr;
}

// libxml2 returns an allocated copy here, which the unique_ptr hands back to xmlFree.
std::string Text(const xmlNode* node) {
  if (!node) return std::string();
  std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(node), xmlFree);
  return content ? reinterpret_cast<const char*>(content.get()) : "";
}

// The element as it stands, in UTF-8, escapes included.
std::string CustomMetaDataValuesSerialized(xmlDoc* doc, xmlNode* node) {
  std::unique_ptr<xmlBuffer, void (*)(xmlBuffer*)> buffer(xmlBufferCreate(), xmlBufferFree);
  if (!buffer || xmlNodeDump(buffer.get(), doc, node, 0, 0) < 0) return std::string();
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace

std::optional<std::vector<StoredCustomValue>> ReadCustomValues(const std::string& jobXML) {
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(jobXML.data(), static_cast<int>(jobXML.size()), "job.xml", "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!CustomMetaDataValuesNamed(root, "JobTO")) return std::nullopt;
  const xmlNode* list = Child(root, "customMetaDataValueListTO");
  if (!list) return std::nullopt;
  std::vector<StoredCustomValue> values;
  // A list element without the inner list gives an empty vector, not nullopt: the client sent a
  // list, but with no values.
  for (xmlNode* value = Child(list, "customMetaDataListTO") ? Child(list, "customMetaDataListTO")->children : nullptr;
       value; value = value->next) {
    if (!CustomMetaDataValuesNamed(value, "CustomMetaDataValueTO")) continue;
    const std::string fieldID = Text(Child(Child(value, "customMetaDataFieldRef"), "uniqueIdentifier"));
    if (fieldID.empty()) continue;
    values.push_back(StoredCustomValue{fieldID, CustomMetaDataValuesSerialized(doc.get(), value)});
  }
  return values;
}

// With A=1, B=2 stored, the values B=3, C=4, C=5 leave A=1, B=3, C=5, since a field just appended
// is found by the next value.
void MergeCustomValues(StoredJob& job, const std::vector<StoredCustomValue>& values) {
  for (const StoredCustomValue& value : values) {
    bool replaced = false;
    for (StoredCustomValue& stored : job.customValues)
      if (stored.fieldID == value.fieldID) {
        stored = value;
        replaced = true;
      }
    // Appending waits until the inner loop is done, because push_back may invalidate the iterators
    // it runs on.
    if (!replaced) job.customValues.push_back(value);
  }
}

}  // namespace qzserver
