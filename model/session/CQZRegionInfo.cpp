/*
 * Turns the XML text of a region list into CQZRegionInfo values, with ReadList walking the list
 * and the constructor reading one region's node.
 */
#include "CQZRegionInfo.h"

#include <memory>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "QZRecordXml.h"

bool CQZRegionInfo::ReadList(const PMString& text, K2Vector<CQZRegionInfo>* regions) {
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(text);
  IIDXMLDOMNode* list = document ? CQZMXmlUtils::GetNodeByName("regions", document.get()) : nullptr;
  if (!list) return false;
  // Earlier contents are dropped only once a list is found; a list without usable entries still
  // succeeds and leaves the result empty.
  regions->clear();
  for (IIDXMLDOMNode* child = list->GetFirstChild(); child; child = child->GetNextSibling()) {
    CQZRegionInfo region(child);
    if (!region.GetDomain().IsEmpty()) regions->push_back(region);
  }
  return true;
}

CQZRegionInfo::CQZRegionInfo(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name == u"domain") {
      fDomain = qz::ElementText(child);
    } else if (name == u"regionName") {
      fRegionName = qz::ElementText(child);
    } else if (name == u"label") {
      // The label comes from the first "en" child; without one it stays empty, whatever other
      // languages are present.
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
