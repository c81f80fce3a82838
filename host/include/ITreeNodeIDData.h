#pragma once
// The node a tree view's row widget shows now (on the row widget's boss,
// IID_ITREENODEIDDATA). Rows are reused as the tree scrolls, so the node of
// a row changes; handlers on a row read it when they act.
#include "IPMUnknown.h"
#include "NodeID.h"

constexpr PMIID IID_ITREENODEIDDATA{0x0671};

class ITreeNodeIDData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITREENODEIDDATA.Get() };
  virtual const NodeID& Get() const = 0;
  virtual void Set(const NodeID& node) = 0;
};

#include "HostIDs.h"

// The host's row widget boss: a panel that carries the row's node. A
// plug-in's own row boss lists kTreeNodeIDDataImpl under
// IID_ITREENODEIDDATA.
constexpr ClassID kTreeNodeWidgetBoss{0x0661};
constexpr ImplementationID kTreeNodeIDDataImpl{0x02A0};
