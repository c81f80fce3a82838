#pragma once
// IDs of the host's widgets, dialogs, tree views, menus and actions: the
// interfaces plug-ins query on widget bosses, the protocols their subjects
// change under, and the messages they send. Kept apart from HostIDs.h so that
// only UI code sees them.
#include "HostIDs.h"
#include "PMTypes.h"

using WidgetID = int32;
using ActionID = int32;
using PluginID = uint32;
constexpr WidgetID kInvalidWidgetID = 0;
constexpr ActionID kInvalidActionID = 0;

// The buttons every dialog may carry; pressing them runs the controller's
// life cycle (OK: validate, apply, close; Cancel: cancelled, close; Reset:
// reset the fields).
constexpr WidgetID kOKButtonWidgetID = 1;
constexpr WidgetID kCancelButtonWidgetID = 2;
constexpr WidgetID kResetButtonWidgetID = 3;

// Widget interfaces. The data interfaces are also the protocols their
// widget's subject changes under.
constexpr PMIID IID_IPANELCONTROLDATA{0x0607};
constexpr PMIID IID_IBOOLEANCONTROLDATA{0x0602};     // buttons: pressed
constexpr PMIID IID_ITEXTCONTROLDATA{0x0603};
constexpr PMIID IID_ITRISTATECONTROLDATA{0x062B};
constexpr PMIID IID_ISTRINGLISTCONTROLDATA{0x0636};
constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{0x0637};
constexpr PMIID IID_IDIALOGCONTROLLER{0x062A};
constexpr PMIID IID_IDIALOG{0x062D};
constexpr PMIID IID_IDIALOGMGR{0x011C};
constexpr PMIID IID_ITREEVIEWCONTROLLER{0x066A};     // selection; also its protocol
constexpr PMIID IID_ITREEVIEWMGR{0x066B};            // rows and expansion; also its protocol
constexpr PMIID IID_ITREEVIEWHIERARCHYADAPTER{0x066C};
constexpr PMIID IID_ITREEVIEWWIDGETMGR{0x066D};      // columns and cell texts
constexpr PMIID IID_IACTIONCOMPONENT{0xD201};
constexpr PMIID IID_IACTIONMANAGER{0xD200};          // on the session
constexpr PMIID IID_ISHORTCUTMANAGER{0xD203};        // on the session
constexpr PMIID IID_IMENUMANAGER{0xD204};            // on the session; also its protocol
constexpr PMIID IID_IDYNAMICMENU{0xD205};

// Messages (the theChange of ISubject::Change).
constexpr ClassID kTrueStateMessage{0x0768};          // a button was pressed
constexpr ClassID kTextChangeStateMessage{0x0769};    // an edit box's text changed
constexpr ClassID kTriStateChangeMessage{0x076A};     // a check box's state changed
constexpr ClassID kPopupChangeStateMessage{0x076C};   // a drop-down's choice changed
constexpr ClassID kListSelectionChangedMessage{0x076B};  // a tree view's selection changed
constexpr ClassID kNodeExpandedMessage{0x078E};
constexpr ClassID kNodeCollapsedMessage{0x078F};
constexpr ClassID kMenuChangedMessage{0xD202};        // items added to or removed from a menu

// Host widget bosses, one per kind. A plug-in that needs its own interfaces
// on a widget names its own boss in the view resource and lists the host's
// implementations below in its boss table.
constexpr ClassID kPanelWidgetBoss{0x0600};
constexpr ClassID kStaticTextWidgetBoss{0x0601};
constexpr ClassID kEditBoxWidgetBoss{0x0602};
constexpr ClassID kButtonWidgetBoss{0x0603};
constexpr ClassID kCheckBoxWidgetBoss{0x0604};
constexpr ClassID kDropDownWidgetBoss{0x0605};
constexpr ClassID kTreeViewWidgetBoss{0x0606};
constexpr ClassID kDialogBoss{0x0607};
constexpr ClassID kActionManagerBoss{0x0608};

// Host implementations of widget interfaces.
constexpr ImplementationID kPanelControlDataImpl{0x0260};
constexpr ImplementationID kTextControlDataImpl{0x0261};
constexpr ImplementationID kTriStateControlDataImpl{0x0262};
constexpr ImplementationID kStringListControlDataImpl{0x0263};
constexpr ImplementationID kDropDownListControllerImpl{0x0264};
constexpr ImplementationID kTreeViewControllerImpl{0x0265};
constexpr ImplementationID kTreeViewMgrImpl{0x0266};
constexpr ImplementationID kDialogImpl{0x0267};
constexpr ImplementationID kActionManagerImpl{0x0268};
constexpr ImplementationID kMenuManagerImpl{0x0269};
constexpr ImplementationID kShortcutManagerImpl{0x026A};
// kControlViewImpl and kSubjectImpl (HostIDs.h) complete every widget boss.

// --- widget kinds of the palette and the job dialogs, and their services ---
// Interfaces (also the protocols their subjects change under).
constexpr PMIID IID_IVIEWLISTBOXCONTROLDATA{0x0604};
constexpr PMIID IID_IWIDGETPARENT{0x060B};
constexpr PMIID IID_IPANORAMA{0x0612};
constexpr PMIID IID_IPANORAMASYNCER{0x0613};
constexpr PMIID IID_IEVENTHANDLER{0x0640};
constexpr PMIID IID_IMOUSEROLLOVER{0x0641};
constexpr PMIID IID_ITIP{0x0642};
constexpr PMIID IID_ITEXTMEASURE{0x0644};
constexpr PMIID IID_IINTERFACEFONTS{0x0645};            // on the session
constexpr PMIID IID_ISCROLLBARCONTROLDATA{0x0646};
constexpr PMIID IID_IWIDGETUTILS{0x0680};               // on the utilities boss
constexpr PMIID IID_ISPLITTERPANELCONTROLDATA{0x069F};
constexpr PMIID IID_ISPLITTERCONTROL{0x06A0};
constexpr PMIID IID_ICOLUMNHEADERDATA{0x06B8};
constexpr PMIID IID_ICOLUMNHEADERCLICK{0x06BB};         // a protocol only: a click on the header

// Messages.
constexpr ClassID kListBoxRowsChangedMessage{0x0770};   // rows added to or removed from a list box
constexpr ClassID kSplitterMovedMessage{0x0771};        // a splitter's panes were laid out again
constexpr ClassID kScrollBarChangedMessage{0x0772};     // a scroll bar's value changed
constexpr ClassID kColumnResizedMessage{0x06FD};        // a header column's width changed
constexpr ClassID kColumnMovedMessage{0x06FE};          // a header column was dragged to another place
constexpr ClassID kColumnHeaderClickMessage{0x06FF};    // the mouse was released over the header
constexpr ClassID kPanoramaChangedMessage{0x079F};      // a panorama scrolled or its bounds changed

// Bosses.
constexpr ClassID kPanoramaSyncerBoss{0x0618};
constexpr ClassID kListBoxWidgetBoss{0x0620};
constexpr ClassID kRadioClusterWidgetBoss{0x0621};
constexpr ClassID kRadioButtonWidgetBoss{0x0622};
constexpr ClassID kMultiLineEditWidgetBoss{0x0623};
constexpr ClassID kImageWidgetBoss{0x0624};
constexpr ClassID kSplitterWidgetBoss{0x0625};
constexpr ClassID kScrollPanelWidgetBoss{0x0626};
constexpr ClassID kScrollBarWidgetBoss{0x0627};
constexpr ClassID kColumnHeaderWidgetBoss{0x0628};
constexpr ClassID kFileChooserWidgetBoss{0x0629};
constexpr ClassID kComboBoxWidgetBoss{0x062A};
constexpr ClassID kGroupBoxWidgetBoss{0x062F};

// Implementations, for plug-in bosses that extend a host kind.
constexpr ImplementationID kWidgetParentImpl{0x0280};
constexpr ImplementationID kViewListBoxControlDataImpl{0x0281};
constexpr ImplementationID kRadioButtonControlDataImpl{0x0282};
constexpr ImplementationID kWidgetFileDataImpl{0x0283};      // ISysFileData of image views
constexpr ImplementationID kSplitterPanelControlDataImpl{0x0284};
constexpr ImplementationID kSplitterControlImpl{0x0285};
constexpr ImplementationID kPanoramaImpl{0x0286};            // CPanorama
constexpr ImplementationID kPanoramaSyncerImpl{0x0287};
constexpr ImplementationID kScrollBarControlDataImpl{0x0288};
constexpr ImplementationID kColumnHeaderDataImpl{0x0289};
constexpr ImplementationID kTextMeasureImpl{0x028A};
constexpr ImplementationID kEditBoxEventHandlerImpl{0x028B}; // CIDEditBoxEventHandler
constexpr ImplementationID kInterfaceFontsImpl{0x028C};
constexpr ImplementationID kWidgetUtilsImpl{0x028D};
