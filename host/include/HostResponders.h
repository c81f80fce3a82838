#pragma once
// Sending signals to the registered responders (IResponder.h).
//
// The host's own document and link operations send them: opening a file as
// a document (IDocumentCommands::Open: before open, during open, after
// open), saving it (IDocFileHandler::Save and SaveAs: before save, after
// save), closing it (IDocFileHandler::Close and what calls it: before close,
// after close), and a document's links (ILinkManager::CreateLink: link
// added; ILinkFacade::RelinkLink: link replaced; ILinkManager::DeleteLink:
// both links-removed signals, before the link goes). A responder fails an
// open by leaving a global error code other than kSuccess after the
// after-open signal: the document is closed again and Open answers the
// code. Tests send signals directly with the functions here.
//
// The responders of a signal run in the order their bosses are declared. A
// responder that lets an exception out is reported on stderr and the signal
// goes on to the next: a plug-in's fault never ends the host's operation.
#include "IResponder.h"

namespace HostResponders {

// Sends a document signal; answers how many responders received it.
int32 SendDocumentSignal(ServiceID signal, const UIDRef& doc, const IDFile& file, int32 uiFlags,
                         bool16 skipped = kFalse, IPMUnknown* source = nullptr);
// Sends a link signal: `list` holds the items the links feed for links added
// or replaced, the links themselves for links removed (all of one document).
int32 SendLinkSignal(ServiceID signal, const UIDList& list);
// kNewPageItemSignal for an item just made (HostLayout::CreateFrame sends it).
int32 SendNewPageItemSignal(const UIDRef& item);

}  // namespace HostResponders
