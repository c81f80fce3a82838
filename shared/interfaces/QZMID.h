#pragma once
// IDs of the model plug-in. Interface, implementation, boss and message IDs
// are separate number spaces inside the range that begins at 0x1A4F00.
#include "PMTypes.h"

constexpr uint32 kQZMPrefix = 0x1A4F00;

// Interfaces
constexpr PMIID IID_IQZSERVERFACADE{0x1A4F00};
constexpr PMIID IID_IQZMODELPREFDATA{0x1A4F01};
constexpr PMIID IID_IQZUTILS{0x1A4F02};
constexpr PMIID IID_IQZLOGINRESPONSEDATA{0x1A4F03};
constexpr PMIID IID_IQZCOOKIELISTDATA{0x1A4F04};
constexpr PMIID IID_IQZCHANGEPASSWORDRESPONSEDATA{0x1A4F05};
constexpr PMIID IID_IQZTENANTLISTRESPONSEDATA{0x1A4F06};
constexpr PMIID IID_IQZJOBSCONTROLLER{0x1A4F07};
constexpr PMIID IID_IQZJOBSMODEL{0x1A4F08};
constexpr PMIID IID_IQZTRANSFERDATA{0x1A4F0C};
constexpr PMIID IID_IQZGRIDCOLUMNINFO{0x1A4F0E};
constexpr PMIID IID_IQZQUZARAPREFERENCE{0x1A4F17};
constexpr PMIID IID_IQZMDOCUMENTUTILS{0x1A4F1A};
constexpr PMIID IID_IQZMCHECKOUTJOBSDATA{0x1A4F26};
constexpr PMIID IID_IQZCONFIGURATIONDATA{0x1A4F27};
constexpr PMIID IID_IQZMCURRENTPANEL{0x1A4F28};
constexpr PMIID IID_IQZSERVERERRORRESPONSEDATA{0x1A4F2B};
constexpr PMIID IID_IQZZIPUTILS{0x1A4F32};
constexpr PMIID IID_IQZSAVEDFILTERS{0x1A4F4C};
constexpr PMIID IID_IQZSIMPLETRANSFERDATA{0x1A4F56};
// Carried by the idle tasks of the download and upload processes, so the
// session's idle-task manager can find a running one.
constexpr PMIID IID_IQZDOWNLOADPROCESS{0x1A4F1D};
constexpr PMIID IID_IQZUPLOADPROCESS{0x1A4F1F};

// Implementations
constexpr ImplementationID kQZMServerFacadeImpl{0x1A4F01};
constexpr ImplementationID kQZMPrefDataImpl{0x1A4F02};
constexpr ImplementationID kQZMUtilsImpl{0x1A4F04};
constexpr ImplementationID kQZMServerResponseDataImpl{0x1A4F05};
constexpr ImplementationID kQZMCookieListDataImpl{0x1A4F07};
constexpr ImplementationID kQZMJobsModelImpl{0x1A4F08};
constexpr ImplementationID kQZMTransferDataImpl{0x1A4F09};
constexpr ImplementationID kQZMJobsGridColumnInfoImpl{0x1A4F0C};
constexpr ImplementationID kQZMQuzaraPreferenceImpl{0x1A4F12};
constexpr ImplementationID kQZMDocumentUtilsImpl{0x1A4F17};
constexpr ImplementationID kQZMCheckoutJobsDataImpl{0x1A4F23};
constexpr ImplementationID kQZMConfigurationDataImpl{0x1A4F24};
constexpr ImplementationID kQZMZipUtilsImpl{0x1A4F3D};
constexpr ImplementationID kQZMSimpleTransferDataImpl{0x1A4F69};
constexpr ImplementationID kQZMIntDataImpl{0x1A4F80};  // no fixed number elsewhere

// Messages (subject protocols)
constexpr PMIID kQZMTransferProgressMsg{0x1A4F0C};

// --- Jobs model: its boss and its notify-observer command ---
constexpr PMIID IID_IQZMNOTIFYOBSERVERDATA{0x1A4F40};
constexpr ClassID kQZMNotifyObserverCmdBoss{0x1A4F27};
// A jobs model of its own, for an operation that needs one beside the workspace's.
constexpr ClassID kQZMJobsModelBoss{0x1A4F20};
constexpr ImplementationID kQZMNotifyObserverCmdImpl{0x1A4F81};   // no fixed number elsewhere
constexpr ImplementationID kQZMNotifyObserverDataImpl{0x1A4F82};  // no fixed number elsewhere
