#include "CQZRegionInfo.h"

#include "QZRecordXml.h"

CQZRegionInfo::CQZRegionInfo(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name == u"domain") {
      fDomain = qz::ElementText(child);
    } else if (name == u"regionName") {
      fRegionName = qz::ElementText(child);
    } else if (name == u"label") {
      fLabel = PMString();
      for (IIDXMLDOMNode* language = child->GetFirstChild(); language; language = language->GetNextSibling()) {
        if (qz::ElementName(language) == u"en") {
          fLabel = qz::ElementText(language);
          break;
        }
      }
    }
  });
}
