#pragma once
// One published region: the label shown to the user, the server address of
// the region and its identifier.
#include "PMString.h"

class IIDXMLDOMNode;

class CQZRegionInfo {
 public:
  CQZRegionInfo() = default;
  explicit CQZRegionInfo(IIDXMLDOMNode* node);
  PMString GetLabel() const { return fLabel; }
  PMString GetDomain() const { return fDomain; }
  PMString GetRegionName() const { return fRegionName; }

 private:
  PMString fLabel;
  PMString fDomain;
  PMString fRegionName;
};
