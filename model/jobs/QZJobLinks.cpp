/*
 * Starts a layout's walk over its document's links: the document's job ID label leads to the
 * model's job, whose record does the walking. Without a database, the document service or a known
 * job, nothing happens.
 */
#include "QZJobLinks.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZServices.h"

namespace QZJobLinks {

void InterrogateLinks(IQZJobsModel& model, IDataBase* db, UID document, const PMString& className) {
  ModelLogInfo(className, "InterrogateLinks", PMString());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!db || !documentUtils) return;
  const UIDRef doc(db, document);
  // The found record is owned here and freed on return.
  const std::unique_ptr<CQZJobTO> layout(IQZJobsModel::Known(model.FindJob(documentUtils->GetItemJobID(doc))));
  if (layout) layout->InterrogateLinks(doc, &model, 0);
}

}  // namespace QZJobLinks
