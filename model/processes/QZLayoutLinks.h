#pragma once
// The links of a layout as the layout job processor reads them: its
// unmanaged links grouped by the file they place, in one pass.
#include <map>
#include <string>

#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IQZMDocumentUtils;

namespace QZLayoutLinks {

// The widget ID of the host's links panel.
constexpr int32 kLinksPanelWidgetID = 0x20601;

// The document's links without a job label, by their path as UTF-8 text;
// each path's links in document order.
std::map<std::string, UIDList> UnmanagedLinksByFile(IQZMDocumentUtils& documents, const UIDRef& document);

}  // namespace QZLayoutLinks
