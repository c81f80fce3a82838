#pragma once
// IDs of the host's own bosses and interfaces. The plug-ins' ranges begin at
// 0x1A4F00 (model) and 0x1AA100 (UI); the host's lie below them.
#include "PMTypes.h"

// Boss classes
constexpr ClassID kSessionBoss{0x0101};
constexpr ClassID kWorkspaceBoss{0x0102};
constexpr ClassID kUtilsBoss{0x0103};
constexpr ClassID kXMLParserServiceBoss{0x17C0E};

// Interfaces
constexpr PMIID IID_ISESSION{0x0110};
constexpr PMIID IID_IWORKSPACE{0x0111};
constexpr PMIID IID_ISERVICEREGISTRY{0x0120};  // the session's service registry
constexpr PMIID IID_ISUBJECT{0x0130};
constexpr PMIID IID_IOBSERVER{0x0131};
constexpr PMIID IID_IXMLDOMPARSER{0x17C13};

// Service IDs of the service registry
constexpr uint32 kXMLParserService = 0x17C05;

// Host implementations
constexpr ImplementationID kSessionImpl{0x0201};
constexpr ImplementationID kWorkspaceImpl{0x0202};
constexpr ImplementationID kServiceRegistryImpl{0x0203};
constexpr ImplementationID kSubjectImpl{0x0204};
constexpr ImplementationID kXMLDOMParserImpl{0x0205};
