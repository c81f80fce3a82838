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
constexpr PMIID IID_IQZMDOCUMENTUTILS{0x1A4F1A};
constexpr PMIID IID_IQZCONFIGURATIONDATA{0x1A4F27};
constexpr PMIID IID_IQZZIPUTILS{0x1A4F32};
constexpr PMIID IID_IQZSAVEDFILTERS{0x1A4F4C};
constexpr PMIID IID_IQZSIMPLETRANSFERDATA{0x1A4F56};

// Implementations
constexpr ImplementationID kQZMServerFacadeImpl{0x1A4F01};
constexpr ImplementationID kQZMUtilsImpl{0x1A4F04};
constexpr ImplementationID kQZMTransferDataImpl{0x1A4F09};
constexpr ImplementationID kQZMZipUtilsImpl{0x1A4F3D};
constexpr ImplementationID kQZMSimpleTransferDataImpl{0x1A4F69};

// Messages (subject protocols)
constexpr PMIID kQZMTransferProgressMsg{0x1A4F0C};
