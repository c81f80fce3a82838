/*
 * Fills the tenant record from the children of the given node, passing over elements without a
 * branch and leaving a field at its default when its element is missing.
 */
#include "CQZTenantInfoTO.h"

#include "IIDXMLDOMNode.h"
#include "QZRecordXml.h"

CQZTenantInfoTO::CQZTenantInfoTO(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    // Stored still encoded, because GetName decodes at each call.
    if (name == u"name") fName = qz::ElementText(child);
    else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
    else if (name == u"kind") fKind = qz::ElementInt(child);
    else if (name == u"DPSEnabled") fDPSEnabled = qz::ElementBool(child);
    else if (name == u"HTMLEditorEnabled") fHTMLEditorEnabled = qz::ElementBool(child);
    else if (name == u"toolboxExportEnabled") fToolboxExportEnabled = qz::ElementBool(child);
    else if (name == u"toolboxTaggingEnabled") fToolboxTaggingEnabled = qz::ElementBool(child);
    else if (name == u"overviewEnabled") fOverviewEnabled = qz::ElementBool(child);
  });
}
