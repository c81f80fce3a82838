#include "QZJobListReply.h"

#include <memory>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"

namespace qzjobs {

namespace {

// Text between elements is no job: only element children become records.
void AppendJobElements(IIDXMLDOMNode* parent, K2Vector<CQZJobTO>& jobs) {
  for (IIDXMLDOMNode* node = parent ? parent->GetFirstChild() : nullptr; node; node = node->GetNextSibling())
    if (node->GetNodeType() == IIDXMLDOMNode::kElementNode) jobs.push_back(CQZJobTO(node));
}

IIDXMLDOMNode* FirstElement(IIDXMLDOMNode* parent) {
  for (IIDXMLDOMNode* node = parent->GetFirstChild(); node; node = node->GetNextSibling())
    if (node->GetNodeType() == IIDXMLDOMNode::kElementNode) return node;
  return nullptr;
}

IIDXMLDOMNode* RootJobsOf(IIDXMLDOMNode* resultList) {
  IIDXMLDOMNode* view = FirstElement(resultList);
  if (!view) return nullptr;
  for (IIDXMLDOMNode* node = view->GetFirstChild(); node; node = node->GetNextSibling())
    if (node->GetNodeType() == IIDXMLDOMNode::kElementNode && node->GetNodeNameUTF8() == "children") return node;
  return nullptr;
}

}  // namespace

ListReplyJobs JobsOfListReply(const PMString& reply, ListShape shape) {
  ListReplyJobs result;
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
  if (!document) return result;
  IIDXMLDOMNode* resultList = CQZMXmlUtils::GetNodeByName("resultList", document.get());
  if (!resultList) return result;
  result.hasResultList = true;
  AppendJobElements(shape == ListShape::kFlat ? resultList : RootJobsOf(resultList), result.jobs);
  return result;
}

}  // namespace qzjobs
