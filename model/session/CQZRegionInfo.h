#pragma once
// One published region: the label shown to the user, the server address of
// the region and its identifier.
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

class CQZRegionInfo {
 public:
  CQZRegionInfo() = default;
  explicit CQZRegionInfo(IIDXMLDOMNode* node);
  PMString GetLabel() const { return fLabel; }
  PMString GetDomain() const { return fDomain; }
  PMString GetRegionName() const { return fRegionName; }

  // The regions a published list offers, in its order, each one with a
  // server address (an entry without one is left out). False, with
  // `regions` untouched, when the text is no such list.
  static bool ReadList(const PMString& text, K2Vector<CQZRegionInfo>* regions);

 private:
  PMString fLabel;
  PMString fDomain;
  PMString fRegionName;
};
