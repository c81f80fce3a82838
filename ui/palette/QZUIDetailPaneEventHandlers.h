#pragma once
// The detail pane's event handlers (keys in the name and note boxes, the
// delete icon of a note, double clicks on shown values) and the widget
// bosses that carry them in the jobs panel's resources.
#include "PMTypes.h"

class IControlView;
class IJobsPanelController;

constexpr ImplementationID kQZUIJobNameContentEditBoxEHImpl{0x1AA195};
constexpr ImplementationID kQZUIJobNoteContentEditBoxEHImpl{0x1AA136};
constexpr ImplementationID kQZUIJobNoteDeleteIconEHImpl{0x1AA12D};
constexpr ImplementationID kQZUIDeleteNoteToolTipIconImpl{0x1AA140};
constexpr ImplementationID kQZUIStdMetaDataStaticTextEHImpl{0x1AA12E};
constexpr ImplementationID kQZUINameValueStaticTextEHImpl{0x1AA151};

constexpr ClassID kQZUIJobNameEditBoxBoss{0x1AA2C9};
constexpr ClassID kQZUIJobNoteEditBoxBoss{0x1AA2CA};
constexpr ClassID kQZUIJobNoteDeleteIconBoss{0x1AA2CB};
constexpr ClassID kQZUIStdMetaDataStaticTextBoss{0x1AA2CC};
constexpr ClassID kQZUINameValueStaticTextBoss{0x1AA2CD};

namespace QZUIDetailPaneEditWidgets {
// The editor a double-clicked value text leads to: in a custom metadata
// row by the row's display type, else by the standard field it shows;
// nullptr for none.
IControlView* EditWidgetOf(IControlView* clicked, IJobsPanelController* panel);
}  // namespace QZUIDetailPaneEditWidgets
