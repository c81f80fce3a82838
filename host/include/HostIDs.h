#pragma once
// IDs of the host's own bosses and interfaces. The plug-ins' ranges begin at
// 0x1A4F00 (model) and 0x1AA100 (UI); the host's lie below them.
#include "PMTypes.h"

// Boss classes
constexpr ClassID kSessionBoss{0x0101};
constexpr ClassID kWorkspaceBoss{0x0102};
constexpr ClassID kUtilsBoss{0x0103};
constexpr ClassID kXMLParserServiceBoss{0x17C0E};
constexpr ClassID kTimerBoss{0x010D};  // a host timer (ITimer)
// Objects of a document's database
constexpr ClassID kDocBoss{0x0104};                // the root object of every document
constexpr ClassID kPageItemBoss{0x0105};           // a labelled page item (frame)
constexpr ClassID kPlacedFileLinkBoss{0x8C42};     // the host's two kinds of link object
constexpr ClassID kPlacedStoryLinkBoss{0x8C44};
constexpr ClassID kPageBoss{0x050F};               // a page of a document
constexpr ClassID kStoryBoss{0x0107};              // a story (the text of one or more frames)
constexpr ClassID kSectionBoss{0x0108};            // a section of a document's pages
constexpr ClassID kGroupItemBoss{0x0109};          // a group of page items (IHierarchy holds its members)
constexpr ClassID kSpreadBoss{0x010A};             // a spread after a document's first (its root)
// Commands
constexpr ClassID kSetWorkspaceBoolPrefCmdBoss{0x0273};  // sets IWorkspaceBoolPref of a workspace

// Interfaces
constexpr PMIID IID_ISESSION{0x0110};
constexpr PMIID IID_IWORKSPACE{0x0111};
constexpr PMIID IID_ISERVICEREGISTRY{0x0120};  // the session's service registry
constexpr PMIID IID_ISUBJECT{0x0130};
constexpr PMIID IID_IOBSERVER{0x0131};
constexpr PMIID IID_IXMLDOMPARSER{0x17C13};
constexpr PMIID IID_IDOCUMENTLIST{0x0140};  // on the session: the open documents
constexpr PMIID IID_IIDLETASKMGR{0x014F};   // on the session: the installed idle tasks
constexpr PMIID IID_IPANELMGR{0x0150};      // on the session: the application's panels
constexpr PMIID IID_ICONTROLVIEW{0x0151};   // a panel's view
constexpr PMIID IID_ITIMER{0x011E};
constexpr PMIID IID_ICOMMAND{0x0160};
constexpr PMIID IID_IIDLETASK{0x0161};
// Generic data interfaces of command bosses; their implementations may be
// placed on any boss under a plug-in's own IID as well.
constexpr PMIID IID_IBOOLDATA{0x1003};
constexpr PMIID IID_IUIDDATA{0x1004};
constexpr PMIID IID_ISTRINGDATA{0x1007};
constexpr PMIID IID_IDOCUMENT{0x0E02};
constexpr PMIID IID_ISCRIPTLABEL{0x7703};    // key/value labels of documents, page items and links
constexpr PMIID IID_IPAGELIST{0x052C};        // on a document: its pages in order
constexpr PMIID IID_ISECTIONLIST{0x4C02};     // on a document: its sections
constexpr PMIID IID_IGEOMETRY{0x16C8};        // bounds of a page or a page item
constexpr PMIID IID_ISPREAD{0x0502};          // on a document: its pages on the pasteboard
constexpr PMIID IID_ISPREADLIST{0x0501};      // on a document: its spreads in order
constexpr PMIID IID_IHIERARCHY{0x2C04};       // a page item's group and a group's members
constexpr PMIID IID_IPAGEITEM{0x0E10};        // a frame's page, layer and content
constexpr PMIID IID_ISTORYTEXT{0x0E11};       // a story's text
constexpr PMIID IID_ISTORYSTATE{0x2C50};      // a story's edited state
constexpr PMIID IID_IINCOPYSTORYLIST{0xAB0D}; // on a document: the stories it presents for editing
constexpr PMIID IID_ILINK{0x8C3C};            // a link: its resource and the object it feeds
constexpr PMIID IID_ILINKMANAGER{0x8C3D};     // on a document: its links
constexpr PMIID IID_IPLACEGUN{0x7302};        // on a document: files loaded for placing
constexpr PMIID IID_IDISPLAYSETTING{0x01C8};    // on the session workspace
constexpr PMIID IID_IWORKSPACEBOOLPREF{0x0244}; // on the session workspace and each document
// Utilities of the host on the utilities boss
constexpr PMIID IID_IDOCFILEHANDLER{0x015F};      // save, save-as and close of documents
constexpr PMIID IID_IDOCUMENTCOMMANDS{0x16309};   // opening files as documents
constexpr PMIID IID_ILINKFACADE{0x8C57};          // link states, updates and relinks
constexpr PMIID IID_IINCOPYWORKFLOWUTILS{0x18E0C};  // the text editor's story workflow

// Service IDs of the service registry
constexpr uint32 kXMLParserService = 0x17C05;

// Host implementations
constexpr ImplementationID kSessionImpl{0x0201};
constexpr ImplementationID kWorkspaceImpl{0x0202};
constexpr ImplementationID kServiceRegistryImpl{0x0203};
constexpr ImplementationID kSubjectImpl{0x0204};
constexpr ImplementationID kXMLDOMParserImpl{0x0205};
constexpr ImplementationID kDocumentListImpl{0x0210};
constexpr ImplementationID kDocumentImpl{0x0211};
constexpr ImplementationID kScriptLabelImpl{0x0212};
constexpr ImplementationID kBoolDataImpl{0x0220};
constexpr ImplementationID kUIDDataImpl{0x0221};
constexpr ImplementationID kStringDataImpl{0x0222};
constexpr ImplementationID kTimerImpl{0x0223};
constexpr ImplementationID kIdleTaskMgrImpl{0x0224};
constexpr ImplementationID kPanelMgrImpl{0x0225};
constexpr ImplementationID kControlViewImpl{0x0226};
constexpr ImplementationID kPageListImpl{0x0230};
constexpr ImplementationID kSectionListImpl{0x0231};
constexpr ImplementationID kGeometryImpl{0x0232};
constexpr ImplementationID kPageItemImpl{0x0233};
constexpr ImplementationID kStoryTextImpl{0x0234};
constexpr ImplementationID kStoryStateImpl{0x0235};
constexpr ImplementationID kInCopyStoryListImpl{0x0236};
constexpr ImplementationID kLinkImpl{0x0237};
constexpr ImplementationID kLinkManagerImpl{0x0238};
constexpr ImplementationID kPlaceGunImpl{0x0239};
constexpr ImplementationID kSectionImpl{0x023A};
constexpr ImplementationID kDisplaySettingImpl{0x023B};
constexpr ImplementationID kWorkspaceBoolPrefImpl{0x023C};
constexpr ImplementationID kSetWorkspaceBoolPrefCmdImpl{0x023D};
constexpr ImplementationID kSpreadImpl{0x023E};
constexpr ImplementationID kHierarchyImpl{0x023F};
constexpr ImplementationID kSpreadListImpl{0x0245};
constexpr ImplementationID kDocFileHandlerImpl{0x0240};
constexpr ImplementationID kDocumentCommandsImpl{0x0241};
constexpr ImplementationID kLinkFacadeImpl{0x0242};
constexpr ImplementationID kInCopyWorkflowUtilsImpl{0x0243};
constexpr ImplementationID kInCopyStoryUtilsImpl{0x09A0};
constexpr ImplementationID kInCopyStoryStateImpl{0x09A1};
constexpr ImplementationID kHostApplicationImpl{0x0250};
constexpr ImplementationID kDialogMgrImpl{0x0251};
constexpr ImplementationID kWorkspaceWriterImpl{0x0252};

// --- the application shell: commands, selection, layout views, tools ---
constexpr ImplementationID kCommandProcessorImpl{0x0900};
constexpr ImplementationID kIntDataImpl{0x0901};
constexpr ImplementationID kHostCommandImpl{0x0902};
constexpr ImplementationID kSelectionMgrImpl{0x0903};
constexpr ImplementationID kSelectionUtilsImpl{0x0904};
constexpr ImplementationID kSelectionIntegratorImpl{0x0905};
constexpr ImplementationID kLayoutTargetImpl{0x0906};
constexpr ImplementationID kTextTargetImpl{0x0907};
constexpr ImplementationID kTextModelCmdsImpl{0x0908};
constexpr ImplementationID kInsertTextCmdImpl{0x0909};
constexpr ImplementationID kAdornmentListImpl{0x090A};
constexpr ImplementationID kLayoutUIUtilsImpl{0x090B};
constexpr ImplementationID kEventDispatcherImpl{0x090C};
constexpr ImplementationID kToolBoxUtilsImpl{0x090D};
constexpr ImplementationID kHostToolImpl{0x090E};
constexpr ImplementationID kPointerTrackerImpl{0x090F};
constexpr ImplementationID kTextTrackerImpl{0x0910};
constexpr ImplementationID kStartupShutdownRunnerImpl{0x0911};
constexpr ImplementationID kHostActionComponentImpl{0x0912};
constexpr ImplementationID kClipboardControllerImpl{0x0913};
constexpr ImplementationID kCopyCmdDataImpl{0x0914};
constexpr ImplementationID kCopyCmdImpl{0x0915};
constexpr ImplementationID kDuplicateCmdImpl{0x0916};
constexpr ImplementationID kActionToStyleMapImpl{0x0917};
constexpr ImplementationID kPDFExportStyleListImpl{0x0918};
constexpr ImplementationID kTextFocusImpl{0x0919};
constexpr ImplementationID kShellFileActionsImpl{0x091A};
constexpr ImplementationID kPlaceGunUtilsImpl{0x091B};
constexpr ImplementationID kLinksTreeAdapterImpl{0x091C};
constexpr ImplementationID kLinksTreeWidgetMgrImpl{0x091D};
