#pragma once
// A profile's output types, read from "outputTypeRefTOs".
#include "CQZReferenceTO.h"

class CQZOutputTypeRefTOs : public CQZGenericListOfReferenceTO {
 public:
  CQZOutputTypeRefTOs() = default;
  explicit CQZOutputTypeRefTOs(IIDXMLDOMNode* node) : CQZGenericListOfReferenceTO(node) {}

  virtual PMString GenerateXML() const;
  // The output types' names joined with ", ".
  virtual PMString GetMediaTypeValues() const;
};
