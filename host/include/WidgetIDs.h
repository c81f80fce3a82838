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
