// The model plug-in's boss definitions: which of its implementations each
// boss class carries under which interface ID.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "QZMID.h"

namespace {
const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraModel",
      {
          {kUtilsBoss, "kUtilsBoss", {{IID_IQZUTILS, kQZMUtilsImpl}, {IID_IQZZIPUTILS, kQZMZipUtilsImpl}, {IID_IQZSERVERFACADE, kQZMServerFacadeImpl}, {IID_IQZMDOCUMENTUTILS, kQZMDocumentUtilsImpl}}},
          {kWorkspaceBoss,
           "kWorkspaceBoss",
           {
               {IID_IQZMODELPREFDATA, kQZMPrefDataImpl},
               {IID_IQZLOGINRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZCHANGEPASSWORDRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZTENANTLISTRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZSERVERERRORRESPONSEDATA, kQZMServerResponseDataImpl},
               {IID_IQZCOOKIELISTDATA, kQZMCookieListDataImpl},
               {IID_IQZQUZARAPREFERENCE, kQZMQuzaraPreferenceImpl},
               {IID_IQZMCHECKOUTJOBSDATA, kQZMCheckoutJobsDataImpl},
               {IID_IQZMCURRENTPANEL, kQZMIntDataImpl},
               {IID_IQZTRANSFERDATA, kQZMTransferDataImpl},
               {IID_IQZSIMPLETRANSFERDATA, kQZMSimpleTransferDataImpl},
               {IID_IQZJOBSMODEL, kQZMJobsModelImpl},
               {IID_IQZCONFIGURATIONDATA, kQZMConfigurationDataImpl},
               {IID_IQZGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl},
           }},
          // --- Jobs model ---
          {kQZMNotifyObserverCmdBoss,
           "kQZMNotifyObserverCmdBoss",
           {{IID_ICOMMAND, kQZMNotifyObserverCmdImpl}, {IID_IQZMNOTIFYOBSERVERDATA, kQZMNotifyObserverDataImpl}}},
          {kQZMJobsModelBoss,
           "kQZMJobsModelBoss",
           {{IID_IQZJOBSMODEL, kQZMJobsModelImpl}, {IID_ISUBJECT, kSubjectImpl}, {IID_IQZGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl}}},
          // --- end of jobs model ---
      });
  return true;
}();
}  // namespace
